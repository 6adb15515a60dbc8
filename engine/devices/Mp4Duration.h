#pragma once
#include <filesystem>
#include <optional>
#include <span>

namespace engine {

// The running time of an MP4/MOV file from its movie header box ("moov"/"mvhd"), without
// decoding anything: what a host without a decoder needs to "play" a movie for its length.
class Mp4Duration {
 public:
  // Seconds, or nothing when the file cannot be read or has no usable movie header.
  static std::optional<double> Read(const std::filesystem::path& file);
  // The same from the file's bytes.
  static std::optional<double> Parse(std::span<const unsigned char> bytes);
};

}  // namespace engine
