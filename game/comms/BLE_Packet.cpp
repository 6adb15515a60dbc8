/*
 * Builds frames whose last byte comes from one shared counter, so the order of construction, not
 * of sending, decides the numbering.
 */
#include "game/comms/BLE_Packet.h"

BLE_Packet::BLE_Packet() { ++seq_num; }

BLE_Packet::BLE_Packet(uint8_t cmd, std::span<const uint8_t> data)
    : size(static_cast<uint8_t>(data.size() + 1)), cmd(cmd) {
  // Advanced before it is written, so the first frame after ResetSeqNum ends in 1.
  ++seq_num;
  packet.reserve(data.size() + 2);
  packet.push_back(size);
  packet.insert(packet.end(), data.begin(), data.end());
  packet.push_back(seq_num);
}

BLE_Packet::BLE_Packet(const BLE_Packet& target) : size(target.size), cmd(target.cmd), packet(target.packet) {
  ++seq_num;
}

uint8_t BLE_Packet::GetSeqNum() { return seq_num; }

void BLE_Packet::ResetSeqNum() { seq_num = 0; }

std::vector<uint8_t> BLE_Packet::AssemblePacketBytes() const { return packet; }
