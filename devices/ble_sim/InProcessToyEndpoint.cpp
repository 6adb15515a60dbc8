#include "devices/ble_sim/InProcessToyEndpoint.h"

InProcessToyEndpoint::InProcessToyEndpoint() : InProcessToyEndpoint(VirtualToy::Settings()) {}

InProcessToyEndpoint::InProcessToyEndpoint(VirtualToy::Settings settings) : toy_(std::move(settings)) {
  // Outputs only fall due inside Advance, so out_ is always set when this runs.
  toy_.SetOutputSink([this](const ToyOutput& o) {
    if (out_) out_->push_back(o);
  });
}

void InProcessToyEndpoint::Advance(double now, std::vector<ToyOutput>& out) {
  if (toy_.nextDue() <= now) ++changes_;
  out_ = &out;
  toy_.Advance(now);
  out_ = nullptr;
}
