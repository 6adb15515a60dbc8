/*
 * Forwards the radio's calls straight to a toy it owns. Scan, link, write and control calls move
 * changes_ on without checking whether the state really changed, while Advance does so only when
 * something was due. Outputs return through a sink that appends to the vector of the Advance under
 * way.
 */
#pragma once
#include "devices/ble_sim/IToyEndpoint.h"

// A virtual toy living in this process, on the host's clock.
class InProcessToyEndpoint : public IToyEndpoint {
 public:
  InProcessToyEndpoint();
  explicit InProcessToyEndpoint(VirtualToy::Settings settings);

  // The toy itself, for hosts that show or drive it directly.
  VirtualToy& toy() { return toy_; }

  void StartScan() override { ++changes_, toy_.StartScan(); }
  void StopScan() override { ++changes_, toy_.StopScan(); }
  void Connect() override { ++changes_, toy_.Connect(); }
  void Disconnect() override { ++changes_, toy_.Disconnect(); }
  void Subscribe(bool on) override { ++changes_, toy_.Subscribe(on); }
  void Write(std::span<const uint8_t> data) override { ++changes_, toy_.Write(data); }
  void Advance(double now, std::vector<ToyOutput>& out) override;
  // Counts even a malformed line or a mere question: a viewer may look once too often.
  ToyControls::Result Control(std::string_view line) override { return ++changes_, ToyControls::Run(toy_, line); }
  std::optional<VirtualToy::State> state() const override { return toy_.state(); }
  std::optional<VirtualToy::Received> received() const override { return toy_.received(); }
  std::string address() const override { return toy_.settings().address; }
  void SetLogSink(std::function<void(std::string_view)> sink) override { toy_.SetLogSink(std::move(sink)); }
  uint64_t changes() const override { return changes_; }
  double nextDue() const override { return toy_.nextDue(); }

 private:
  VirtualToy toy_;
  uint64_t changes_ = 0;
  // Borrowed from the caller for the length of one Advance, null otherwise.
  std::vector<ToyOutput>* out_ = nullptr;
};
