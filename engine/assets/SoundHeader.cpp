/*
 * Works out how long a sound plays from a few header fields, without decoding any audio.
 * ReadLength picks the parser by extension and hands it the whole file; each parser checks that a
 * field lies within the bytes before reading it.
 */
#include "engine/assets/SoundHeader.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// The caller must make sure that four bytes are there. The uint8_t casts keep bytes of 0x80 and
// above from being sign-extended: 44 AC 00 00 gives 0xAC44, or 44100.
uint32_t Little32(std::string_view b, std::size_t at) {
  return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) | (uint32_t(uint8_t(b[at + 2])) << 16) |
         (uint32_t(uint8_t(b[at + 3])) << 24);
}

uint64_t Little64(std::string_view b, std::size_t at) {
  return uint64_t(Little32(b, at)) | (uint64_t(Little32(b, at + 4)) << 32);
}

}  // namespace

bool SoundHeader::WavLength(std::string_view b, float& seconds, std::string& why) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
    why = "not a WAV file (no RIFF/WAVE header)";
    return false;
  }
  uint32_t byteRate = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    std::string_view id = b.substr(at, 4);
    uint32_t size = Little32(b, at + 4);
    // The byte rate lies 8 bytes into the chunk's body, which itself starts 8 bytes after `at`.
    if (id == "fmt " && at + 20 <= b.size()) byteRate = Little32(b, at + 16);
    if (id == "data") {
      // "fmt " must come before "data"; without a rate there is nothing to divide by. With 44100
      // bytes a second, 88200 held bytes give 2 seconds.
      if (byteRate == 0) break;
      // A truncated file plays what it holds.
      uint64_t held = std::min<uint64_t>(size, b.size() - (at + 8));
      seconds = static_cast<float>(static_cast<double>(held) / byteRate);
      return true;
    }
    at += 8 + size + (size & 1);
  }
  why = "the WAV file has no \"fmt \" and \"data\" chunks";
  return false;
}

bool SoundHeader::OggLength(std::string_view b, float& seconds, std::string& why) {
  // The first page carries the Vorbis identification header (sample rate at byte 12 of the
  // packet); the last page's granule position is the total number of samples.
  auto id = b.find("\x01vorbis");
  if (b.substr(0, 4) != "OggS" || id == std::string_view::npos || id + 16 > b.size()) {
    why = "not an Ogg Vorbis file";
    return false;
  }
  uint32_t rate = Little32(b, id + 12);
  auto last = b.rfind("OggS");
  // rfind cannot fail here, as the file starts with "OggS". The granule position fills bytes 6 to
  // 13 of the page, hence the 14; 441000 samples at 44100 give 10 seconds.
  if (rate == 0 || last + 14 > b.size()) {
    why = "the Ogg file has no sample rate or final page";
    return false;
  }
  seconds = static_cast<float>(static_cast<double>(Little64(b, last + 6)) / rate);
  return true;
}

bool SoundHeader::ReadLength(const std::filesystem::path& path, float& seconds, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot open the file";
    return false;
  }
  auto ext = path.extension();
  seconds = 0;
  // Other formats succeed with length 0, provided that the file opens.
  if (ext != ".wav" && ext != ".ogg") return true;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ext == ".wav" ? WavLength(bytes, seconds, why) : OggLength(bytes, seconds, why);
}

}  // namespace engine
