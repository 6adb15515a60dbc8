#pragma once
#include <atomic>
#include <cstddef>
#include <vector>

namespace devices {

// A single-producer, single-consumer ring of float samples: the microphone's thread writes, the
// encoder's thread reads, and neither ever waits for the other. A write that does not fit is
// cut short (the samples that do not fit are dropped and counted).
class SampleRing {
 public:
  explicit SampleRing(std::size_t capacity);

  // Producer: appends up to count samples; returns how many were taken.
  std::size_t Write(const float* samples, std::size_t count);
  // Consumer: moves up to count samples into out; returns how many.
  std::size_t Read(float* out, std::size_t count);
  // Consumer: samples waiting.
  std::size_t available() const;
  // Samples dropped because the ring was full.
  std::size_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  std::vector<float> buffer_;
  // Free-running positions; the slot is position % capacity.
  std::atomic<std::size_t> head_{0};
  std::atomic<std::size_t> tail_{0};
  std::atomic<std::size_t> dropped_{0};
};

}  // namespace devices
