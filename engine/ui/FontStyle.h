#pragma once
#include "engine/serialization/EnumTraits.h"

namespace engine {

// The base style of a text widget; rich-text tags add to it.
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

}  // namespace engine

DODA_ENUM_NAMES(engine::FontStyle, {engine::FontStyle::Normal, "Normal"}, {engine::FontStyle::Bold, "Bold"},
                {engine::FontStyle::Italic, "Italic"}, {engine::FontStyle::BoldAndItalic, "BoldAndItalic"});
