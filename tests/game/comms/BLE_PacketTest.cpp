/*
 * Checks how BLE_Packet frames a command: a size byte, then the payload, then a sequence byte
 * taken from a counter that the packets share. The counter is static, so the fixture resets it
 * around each test. Expected sequence bytes therefore count the packets built since that reset,
 * discarded temporaries included.
 */
#include "game/comms/BLE_Packet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class BLE_PacketTest : public ::testing::Test {
 protected:
  void SetUp() override { BLE_Packet::ResetSeqNum(); }
  void TearDown() override { BLE_Packet::ResetSeqNum(); }
};

TEST_F(BLE_PacketTest, FramesSizePayloadAndSequenceByte) {
  const Bytes payload = {0x10, 0x02, 0x01};
  const BLE_Packet packet(0x10, payload);
  EXPECT_EQ(packet.cmd, 0x10);
  EXPECT_EQ(packet.size, 4);
  // The size 0x04 counts the three payload bytes plus the sequence byte, but not itself. The
  // command is the payload's own first byte; cmd adds no extra one.
  EXPECT_EQ(packet.AssemblePacketBytes(), (Bytes{0x04, 0x10, 0x02, 0x01, 0x01}));
  EXPECT_EQ(BLE_Packet::GetSeqNum(), 1);
}

TEST_F(BLE_PacketTest, EmptyConstructorCountsToo) {
  const BLE_Packet empty;
  EXPECT_EQ(empty.size, 0);
  EXPECT_EQ(empty.cmd, 0);
  EXPECT_TRUE(empty.packet.empty());
  EXPECT_EQ(BLE_Packet::GetSeqNum(), 1);
  const Bytes payload = {0x12};
  // The empty packet already used up 1, although it holds no bytes.
  EXPECT_EQ(BLE_Packet(0x12, payload).packet.back(), 2);
}

TEST_F(BLE_PacketTest, CounterWrapsSoThe256thPacketCarriesZero) {
  const Bytes payload = {0x12};
  // The loop builds and drops 254 packets, so the next one carries 255.
  for (int i = 1; i < 255; ++i) BLE_Packet(0x12, payload);
  EXPECT_EQ(BLE_Packet(0x12, payload).packet.back(), 255);
  const BLE_Packet wrapped(0x12, payload);
  EXPECT_EQ(wrapped.packet.back(), 0);
  EXPECT_EQ(BLE_Packet::GetSeqNum(), 0);
  EXPECT_EQ(BLE_Packet(0x12, payload).packet.back(), 1);
}

TEST_F(BLE_PacketTest, CopyKeepsBytesButAdvancesCounterAndMoveDoesNot) {
  const Bytes payload = {0x10, 0x00, 0x00};
  BLE_Packet source(0x10, payload);
  const BLE_Packet copy(source);
  // The copy keeps the source's sequence byte, 1, even though making it moves the counter on to 2.
  EXPECT_EQ(copy.packet, source.packet);
  EXPECT_EQ(copy.size, source.size);
  EXPECT_EQ(copy.cmd, source.cmd);
  EXPECT_EQ(BLE_Packet::GetSeqNum(), 2);

  const BLE_Packet moved(std::move(source));
  EXPECT_EQ(moved.packet, copy.packet);
  EXPECT_EQ(BLE_Packet::GetSeqNum(), 2);
}

TEST_F(BLE_PacketTest, SizeWrapsForA255BytePayload) {
  const Bytes payload(255, 0xAA);
  const BLE_Packet packet(0x10, payload);
  // 255 payload bytes plus the sequence byte make 256, which is 0 in one byte. The vector still
  // holds 1 + 255 + 1 = 257 bytes.
  EXPECT_EQ(packet.size, 0);
  ASSERT_EQ(packet.packet.size(), 257u);
  EXPECT_EQ(packet.packet.front(), 0);
  EXPECT_EQ(packet.packet.back(), 1);
}

}  // namespace
