// doda-toy's socket stream: what a phone process sends to the toy server, fed to the server's
// input path as the socket would deliver it. An input is a list of steps, each starting with a
// step byte (low two bits):
//   0  raw bytes: a length byte, then that many bytes of the stream as they are
//   1  one framed message: type, flag, then a, b and data, each a length byte and its bytes
//   2  time: a byte of hundredths of a second the toy's clock moves on
//   3  a control line (a framed Control message): the text up to a newline
#include <cstddef>
#include <cstdint>
#include <vector>

#include "apps/doda-toy/DodaToyServer.h"
#include "fuzz/FuzzSupport.h"
#include "toy/ToyWire.h"

namespace {

std::string Piece(fuzz::Reader& in) {
  std::string text;
  for (uint8_t n = in.Byte(); n > 0 && !in.empty(); --n) text.push_back(static_cast<char>(in.Byte()));
  return text;
}

void FeedMessage(DodaToyServer& server, const ToyWire::Message& message) {
  std::vector<uint8_t> bytes;
  ToyWire::Append(bytes, message);
  server.Feed(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  DodaToyServer::Options options;
  options.socketPath = (fuzz::ScratchDir() / "unused.sock").string();
  options.stateFile = (fuzz::FreshDir("toy-socket") / "toy-state").string();
  DodaToyServer server(options, fuzz::NullStream(), false);
  fuzz::Reader in(data, size);
  double now = 0;
  while (!in.empty()) {
    const uint8_t step = in.Byte();
    switch (step & 3) {
      case 0: {
        const std::string raw = Piece(in);
        server.Feed({reinterpret_cast<const uint8_t*>(raw.data()), raw.size()});
        break;
      }
      case 1: {
        ToyWire::Message m;
        m.type = static_cast<ToyWire::Type>(in.Byte());
        m.flag = in.Byte();
        m.a = Piece(in);
        m.b = Piece(in);
        const std::string bytes = Piece(in);
        m.data.assign(bytes.begin(), bytes.end());
        FeedMessage(server, m);
        break;
      }
      case 2:
        now += in.Byte() / 100.0;
        server.toy().Advance(now);
        break;
      case 3: {
        ToyWire::Message m;
        m.type = ToyWire::Type::Control;
        m.a = std::string(fuzz::Text(in.Until('\n')));
        FeedMessage(server, m);
        break;
      }
    }
  }
  server.toy().Advance(now + 60);
  return 0;
}
