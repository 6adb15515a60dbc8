#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Reads a sound's length from its header without decoding it.
class SoundHeader {
 public:
  // The length in seconds of a WAV (data size over byte rate) or an Ogg Vorbis file (last
  // granule position over sample rate); other formats read as 0. False with the reason when
  // the header is broken.
  static bool ReadLength(const std::filesystem::path& path, float& seconds, std::string& why);
  static bool WavLength(std::string_view bytes, float& seconds, std::string& why);
  static bool OggLength(std::string_view bytes, float& seconds, std::string& why);
};

}  // namespace engine
