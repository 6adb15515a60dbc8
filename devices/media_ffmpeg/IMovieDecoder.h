#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// The pictures of a movie file, converted to RGBA as its clock passes: AdvanceTo(t) shows the
// last frame due by t seconds. The movie player reaches the FFmpeg decoder through this, so
// that it can live outside the FFmpeg plugin.
class IMovieDecoder {
 public:
  virtual ~IMovieDecoder() = default;
  // Opens the file's first video stream; false with the reason in error.
  virtual bool Open(const std::filesystem::path& file, std::string& error) = 0;
  // Closes the file and frees the decoder's frames and picture.
  virtual void Close() = 0;
  virtual bool isOpen() const = 0;
  // Seconds of the movie (from the container; 0 when unknown).
  virtual double duration() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Decodes up to the last frame whose time is at most t (the first frame whatever its time);
  // true when the picture changed.
  virtual bool AdvanceTo(double t) = 0;
  // True once every frame was shown.
  virtual bool finished() const = 0;
  // The picture shown: width × height RGBA pixels, rows top to bottom.
  virtual std::span<const uint8_t> rgba() const = 0;
  // Frames shown so far.
  virtual int framesShown() const = 0;
};
