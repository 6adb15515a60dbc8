#pragma once

namespace engine {

// The base style of a text widget; rich-text tags add to it.
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

}  // namespace engine
