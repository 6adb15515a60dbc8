/*
 * Checks SampleRing by pushing rising numbers through it, so that a lost, repeated or swapped
 * sample shows as a wrong value. The first test fills a tiny ring from one thread until it must
 * drop samples; the second runs a producer and a consumer thread at full speed.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "devices/media_ffmpeg/SampleRing.h"

namespace {

TEST(SampleRingTest, KeepsOrderAcrossTheWrapAndDropsWhatDoesNotFit) {
  devices::SampleRing ring(8);
  std::vector<float> out(8);
  float next = 0, expected = 0;
  // Writes of 5 and reads of 3 go round the ring several times.
  for (int round = 0; round < 6; ++round) {
    std::vector<float> in(5);
    for (float& v : in) v = next++;
    const std::size_t taken = ring.Write(in.data(), in.size());
    // Two samples stay after the first round and four after the second, so the third has room for
    // only 4 of its 5. Stepping back lets the next block begin with the first refused number.
    next -= static_cast<float>(in.size() - taken);  // what was dropped is never read
    const std::size_t n = ring.Read(out.data(), 3);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(out[i], expected++);
  }
  EXPECT_GT(ring.dropped(), 0u) << "five in, three out: the ring filled up";
  while (std::size_t n = ring.Read(out.data(), out.size())) {
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(out[i], expected++);
  }
  EXPECT_EQ(expected, next);
}

TEST(SampleRingTest, AProducerAndAConsumerThreadLoseNothingThatFits) {
  devices::SampleRing ring(4096);
  // Small enough for a float to hold each whole number exactly.
  constexpr int kTotal = 200000;
  std::thread producer([&ring] {
    std::vector<float> block(256);
    for (int sent = 0; sent < kTotal;) {
      const int n = std::min<int>(256, kTotal - sent);
      for (int i = 0; i < n; ++i) block[i] = static_cast<float>(sent + i);
      // A full ring may take only part of a block, so the rest is offered again until the consumer
      // has made room.
      int done = 0;
      while (done < n) done += static_cast<int>(ring.Write(block.data() + done, n - done));
      sent += n;
    }
  });
  // Larger than the producer's blocks of 256, so reads need not line up with writes.
  std::vector<float> out(300);
  int received = 0;
  bool inOrder = true;
  while (received < kTotal) {
    const std::size_t n = ring.Read(out.data(), out.size());
    for (std::size_t i = 0; i < n; ++i) inOrder = inOrder && out[i] == static_cast<float>(received + i);
    received += static_cast<int>(n);
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(received, kTotal);
}

}  // namespace
