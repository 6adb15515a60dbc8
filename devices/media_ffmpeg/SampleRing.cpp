/*
 * Moves float samples between one writing and one reading thread without a lock. Each side stores
 * only its own position, with release after it has touched the slots, and loads the other side's
 * with acquire, so a slot's content is visible before the position announcing it.
 */
#include "devices/media_ffmpeg/SampleRing.h"

#include <algorithm>

namespace devices {

// At least one slot, since the position is taken modulo the size.
SampleRing::SampleRing(std::size_t capacity) : buffer_(std::max<std::size_t>(capacity, 1)) {}

std::size_t SampleRing::Write(const float* samples, std::size_t count) {
  const std::size_t head = head_.load(std::memory_order_relaxed);
  const std::size_t tail = tail_.load(std::memory_order_acquire);
  // With 4 slots, head 6 and tail 3, one slot is free: a write of 2 fills slot 6 % 4 = 2 and drops
  // 1.
  const std::size_t room = buffer_.size() - (head - tail);
  const std::size_t n = std::min(count, room);
  for (std::size_t i = 0; i < n; ++i) buffer_[(head + i) % buffer_.size()] = samples[i];
  head_.store(head + n, std::memory_order_release);
  if (n < count) dropped_.fetch_add(count - n, std::memory_order_relaxed);
  return n;
}

std::size_t SampleRing::Read(float* out, std::size_t count) {
  const std::size_t tail = tail_.load(std::memory_order_relaxed);
  const std::size_t head = head_.load(std::memory_order_acquire);
  const std::size_t n = std::min(count, head - tail);
  for (std::size_t i = 0; i < n; ++i) out[i] = buffer_[(tail + i) % buffer_.size()];
  tail_.store(tail + n, std::memory_order_release);
  return n;
}

std::size_t SampleRing::available() const {
  return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_relaxed);
}

}  // namespace devices
