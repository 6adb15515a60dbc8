/*
 * Simulates the toy as a state machine on a virtual clock: nothing happens on its own, and Advance
 * runs the timers that have come due. The phone's side enters through StartScan, Connect,
 * Subscribe and Write; Write passes packets to Handle, which changes state, starts timers or
 * answers through Notify. The controls enter through calls such as SetPower, PressAccept and
 * SensorEvent and share the same state. What the phone sees leaves through Emit, stamped with the
 * toy's time. Clips, playlist, queue, job, pairing window, alarm and app mode each hold a timer
 * handle, which must be cancelled whenever that activity ends or is replaced.
 */
#include "toy/VirtualToy.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/comms/BLECodes.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/BucketData.h"
#include "game/comms/ByteOrder.h"
#include "game/comms/HLSequences.h"
#include "toy/ToyClips.h"
#include "toy/ToyIdentity.h"
#include "toy/ToyOpcode.h"

namespace {

// The GATT table in discovery order: the generic access service first.
constexpr std::pair<std::string_view, std::string_view> kDiscovery[] = {
    {ToyIdentity::kGenericAccessService, ToyIdentity::kDeviceNameCharacteristic},
    {ToyIdentity::kGenericAccessService, ToyIdentity::kAppearanceCharacteristic},
    {ToyIdentity::kService, ToyIdentity::kWriteCharacteristic},
    {ToyIdentity::kService, ToyIdentity::kNotifyCharacteristic},
};

std::string Hex(std::span<const uint8_t> bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) text += ' ';
    text += fmt::format("{:02X}", bytes[i]);
  }
  return text;
}

std::string ClipName(uint16_t id) { return ToString(static_cast<HLSequences>(id)); }

std::string ModeName(uint8_t mode) { return ToString(static_cast<BLEConstants::Modes>(mode)); }

// These codes arm a job that waits for sensor events; the babble codes below start one that speaks
// on a timer.
bool IsPrankCode(uint8_t code) { return code == 1 || code == 2 || code == 3 || code == 6; }

bool IsBabbleCode(uint8_t code) { return code == 4 || code == 5; }

// The clips a premade prank fires.
std::span<const uint16_t> PrankClips(uint8_t mode) {
  // Reached only for jobs of kind Prank, whose codes are 1, 2, 3 and 6, so the default serves 6.
  switch (mode) {
    case 1: return ToyClips::Group("e_HLS_Bath_Prank");
    case 2: return ToyClips::Group("e_HLS_Fridge_Prank");
    case 3: return ToyClips::Group("e_HLS_Bed_Prank");
    default: return ToyClips::Group("e_HLS_SBK_Kidnapped_Prank");
  }
}

// The custom-prank slots (packet offsets, opcode at 0) that trigger on a sensor.
std::span<const std::size_t> TriggerSlots(VirtualToy::Sensor sensor) {
  // Offsets count from the opcode, while Job::slots starts after it: offset 11 is slots[10]. Their
  // order matters, since the first slot that is set wins.
  static constexpr std::size_t light[] = {11, 12};
  static constexpr std::size_t movement[] = {1, 4, 5};
  static constexpr std::size_t noise[] = {7, 8};
  switch (sensor) {
    case VirtualToy::Sensor::Light: return light;
    case VirtualToy::Sensor::Lift:
    case VirtualToy::Sensor::Down:
    case VirtualToy::Sensor::Tilt: return movement;
    case VirtualToy::Sensor::Noise: return noise;
    default: return {};
  }
}

// Names the first slot that is not 0xFF, the same choice SensorEvent makes, so the log names the
// bucket that will fire.
std::string SlotText(const std::array<uint8_t, 16>& slots, std::span<const std::size_t> offsets) {
  for (auto offset : offsets) {
    const uint8_t bucket = slots[offset - 1];
    if (bucket != 0xFF) return ToString(static_cast<BucketData>(bucket));
  }
  return "off";
}

// The heap's order: the earliest timer first, the first set among equal times.
constexpr auto Later = [](const auto& a, const auto& b) {
  // The standard heap functions keep the greatest element in front; comparing by "later" puts the
  // earliest timer there. The seq part keeps timers of equal time in the order they were set, and
  // so notifications queued at the same moment in their order.
  return a.time > b.time || (a.time == b.time && a.seq > b.seq);
};

// Each sensor: its name (the controls' word) and the `21` input value its event sends.
struct SensorRow {
  VirtualToy::Sensor sensor;
  std::string_view name;
  uint8_t input;
};
// InputValue, SensorName and SensorNamed all search this table. A sensor with no row would get
// input 0 and the name "?".
constexpr SensorRow kSensors[] = {
    {VirtualToy::Sensor::Mouth, "mouth", static_cast<uint8_t>(BLECodes::InputRecorded::MOUTH_TOUCHED)},
    {VirtualToy::Sensor::Release, "release", static_cast<uint8_t>(BLECodes::InputRecorded::MOUTH_RELEASED)},
    {VirtualToy::Sensor::Lift, "lift", static_cast<uint8_t>(BLECodes::InputRecorded::LIFTED)},
    {VirtualToy::Sensor::Down, "down", static_cast<uint8_t>(BLECodes::InputRecorded::NOT_LIFTED)},
    {VirtualToy::Sensor::Tilt, "tilt", static_cast<uint8_t>(BLECodes::InputRecorded::VERTICAL_BALL_TRIGGERED)},
    {VirtualToy::Sensor::Light, "light", static_cast<uint8_t>(BLECodes::InputRecorded::LIGHT_DETECTED)},
    // The input list names no sound input: a sharp noise reports the first unnamed value.
    {VirtualToy::Sensor::Noise, "noise", 10},
};

ToyOutput Output(ToyOutput::Kind kind) {
  ToyOutput output;
  output.kind = kind;
  return output;
}

}  // namespace

VirtualToy::VirtualToy() : VirtualToy(Settings()) {}

// The generator and the battery read the member settings_, not the moved-from parameter, so
// settings_ has to be declared before them in the class.
VirtualToy::VirtualToy(Settings settings)
    : settings_(std::move(settings)), random_(settings_.seed), battery_(std::clamp(settings_.battery, 0, 255)) {
  ScheduleDrain();
}

void VirtualToy::Log(std::string_view line) {
  if (log_) log_(line);
}

// Runs fn once when Advance reaches the time. The returned handle is the only way to cancel it,
// and it names the timer by seq because heap positions change.
VirtualToy::TimerHandle VirtualToy::At(double time, std::function<void()> fn) {
  // A microsecond early: a latency that is a whole number of frames (0.3 s at 60 Hz) then falls
  // in that frame and not, by a rounding error, in the next.
  const uint64_t seq = seq_++;
  timers_.push_back(Timer{time - 1e-6, seq, std::move(fn)});
  std::push_heap(timers_.begin(), timers_.end(), Later);
  return TimerHandle{seq};
}

// Clears the handle even when the timer has already run, so cancelling twice does nothing.
void VirtualToy::Cancel(TimerHandle& handle) {
  if (handle.seq == 0) return;
  const auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.seq == handle.seq; });
  handle = {};
  if (it == timers_.end()) return;
  timers_.erase(it);
  // Erasing from the middle breaks the heap order, so the heap is rebuilt.
  std::make_heap(timers_.begin(), timers_.end(), Later);
}

void VirtualToy::Cancel(std::vector<TimerHandle>& handles) {
  for (TimerHandle& handle : handles) Cancel(handle);
  handles.clear();
}

bool VirtualToy::Pending(TimerHandle handle) const {
  return handle.seq != 0 &&
         std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.seq == handle.seq; });
}

// Collects the timers that must die with the link. Handles of finished timers are dropped first,
// or the list would grow with each notification of a long connection.
void VirtualToy::OnLink(TimerHandle handle) {
  std::erase_if(linkTimers_, [this](TimerHandle h) { return !Pending(h); });
  linkTimers_.push_back(handle);
}

// Runs due timers in time order, including those that callbacks add within the same step. The
// clock does not go back: an earlier time counts as the current one.
void VirtualToy::Advance(double now) {
  if (now < now_) now = now_;
  while (!timers_.empty() && timers_.front().time <= now) {
    std::pop_heap(timers_.begin(), timers_.end(), Later);
    // The timer leaves the heap before its function runs, because that function may add or cancel
    // timers and so change timers_.
    Timer timer = std::move(timers_.back());
    timers_.pop_back();
    // The clock stands at the timer's own time during the call, so a follow-up counts from there
    // and not from the end of the step. One Advance over ten drain periods therefore lowers the
    // battery ten times.
    now_ = std::max(now_, timer.time);
    timer.fn();
  }
  now_ = now;
}

// Infinity means that no timer is waiting.
double VirtualToy::nextDue() const {
  return timers_.empty() ? std::numeric_limits<double>::infinity() : timers_.front().time;
}

void VirtualToy::Emit(ToyOutput output) {
  output.time = now_;
  if (output.kind == ToyOutput::Kind::Advertised || output.kind == ToyOutput::Kind::Connected) {
    output.address = settings_.address;
  }
  if (output.kind == ToyOutput::Kind::Advertised) output.name = settings_.name;
  if (output_) output_(output);
}

// --- The air. ---

void VirtualToy::ScheduleAdvert() {
  // Gives at most one advertisement per StartScan. The callback tests the same conditions again
  // because they may change during the latency.
  if (!scanning_ || advertised_ || !Advertising()) return;
  Cancel(advertTimer_);
  advertTimer_ = At(now_ + settings_.advertiseLatency, [this] {
    if (!scanning_ || advertised_ || !Advertising()) return;
    advertised_ = true;
    Emit(Output(ToyOutput::Kind::Advertised));
  });
}

void VirtualToy::StartScan() {
  scanning_ = true;
  // A new scan may report the toy again, even if the last one already did.
  advertised_ = false;
  Cancel(advertTimer_);
  ScheduleAdvert();
}

void VirtualToy::StopScan() {
  scanning_ = false;
  Cancel(advertTimer_);
}

// Moves from None through Connecting to Connected. The result arrives later, as a Connected output
// followed by the characteristics, or as a Disconnected output.
void VirtualToy::Connect() {
  if (link_ != Link::None) {
    Log("connect ignored: link busy");
    return;
  }
  link_ = Link::Connecting;
  Cancel(linkTimers_);
  Cancel(advertTimer_);
  // A toy that cannot be reached still holds the link in Connecting until the timeout. The choice
  // is made here, so switching the toy on meanwhile does not turn this attempt into a success.
  if (!on_ || !inRange_) {
    OnLink(At(now_ + settings_.connectTimeout, [this] {
      if (link_ == Link::Connecting) EndLink("connection timed out", true);
    }));
    return;
  }
  OnLink(At(now_ + settings_.connectLatency, [this] {
    if (link_ != Link::Connecting) return;
    link_ = Link::Connected;
    Log("connected");
    Emit(Output(ToyOutput::Kind::Connected));
    // Spreads discovery over time: the four rows of kDiscovery come 1, 2, 3 and 4 frame steps
    // after the connection.
    for (std::size_t k = 0; k < std::size(kDiscovery); ++k) {
      OnLink(At(now_ + static_cast<double>(k + 1) * settings_.frameStep, [this, k] {
        if (link_ != Link::Connected) return;
        ToyOutput output = Output(ToyOutput::Kind::Characteristic);
        output.service = kDiscovery[k].first;
        output.characteristic = kDiscovery[k].second;
        Emit(std::move(output));
      }));
    }
  }));
}

void VirtualToy::Disconnect() { EndLink("closed by the phone", false); }

// The one way a link ends. With report false the phone hears nothing, as when it closed the link
// itself; a link already down is left alone, so a drop is reported once.
void VirtualToy::EndLink(std::string_view reason, bool report) {
  if (link_ == Link::None) return;
  link_ = Link::None;
  subscribed_ = false;
  Cancel(linkTimers_);
  Log(fmt::format("link down ({})", reason));
  if (report) {
    // Kept out of linkTimers_ on purpose: a quick Connect cancels those and would swallow the
    // report. The reason is copied because the view may not outlive this call.
    At(now_ + settings_.dropLatency, [this, why = std::string(reason)] {
      ToyOutput output = Output(ToyOutput::Kind::Disconnected);
      output.reason = why;
      Emit(std::move(output));
    });
  }
  ScheduleAdvert();
}

void VirtualToy::Subscribe(bool on) {
  if (link_ != Link::Connected) {
    Log("subscribe ignored: no link");
    return;
  }
  // Repeating the current setting changes nothing, so the counter counts only changes from off to
  // on.
  if (subscribed_ == on) return;
  subscribed_ = on;
  if (on) ++received_.subscriptions;
  Log(on ? "notifications on" : "notifications off");
}

void VirtualToy::Write(std::span<const uint8_t> data) {
  if (link_ != Link::Connected) {
    Log(fmt::format("write without link: {}", Hex(data)));
    return;
  }
  // A silent toy still receives; it only does not act.
  ++received_.writes;
  received_.bytes += data.size();
  if (silent_) {
    Log(fmt::format("silent, not answering {}", Hex(data)));
    return;
  }
  Handle(data);
}

// Every answer and report passes here. Without a connected, subscribed link, or while silent, the
// bytes are logged and dropped, not kept for later.
void VirtualToy::Notify(std::vector<uint8_t> bytes) {
  if (link_ != Link::Connected || !subscribed_) {
    Log(fmt::format("unsent {} ({})", Hex(bytes), link_ == Link::Connected ? "not subscribed" : "no link"));
    return;
  }
  if (silent_) {
    Log(fmt::format("silent, unsent {}", Hex(bytes)));
    return;
  }
  OnLink(At(now_ + settings_.notifyLatency, [this, bytes = std::move(bytes)] {
    // The phone may unsubscribe or the toy go silent during the latency. A lost link needs no test
    // of its own: EndLink clears subscribed_ and cancels this timer.
    if (!subscribed_ || silent_) return;
    Log(fmt::format("sent {}", Hex(bytes)));
    ToyOutput output = Output(ToyOutput::Kind::Notification);
    output.characteristic = ToyIdentity::kNotifyCharacteristic;
    output.data = bytes;
    Emit(std::move(output));
  }));
}

// --- Commands. ---

void VirtualToy::Ignore(std::span<const uint8_t> data, std::string_view why) {
  Log(fmt::format("ignored {} ({})", Hex(data), why));
}

// Dispatches on the first byte. Offsets in the cases count from that opcode, and need(n) must pass
// before any later byte is read. Longer packets are accepted in most cases and their extra bytes
// ignored.
void VirtualToy::Handle(std::span<const uint8_t> d) {
  if (d.empty()) {
    Log("ignored an empty write");
    return;
  }
  const auto need = [&](std::size_t n) {
    if (d.size() >= n) return true;
    Ignore(d, "too short");
    return false;
  };
  const auto le16 = [&](int offset) { return static_cast<uint16_t>(ByteOrder::readLEValue(d, offset, 2)); };
  const auto le32 = [&](int offset) { return ByteOrder::readLEValue(d, offset, 4); };
  // Logs the refusal itself, so the callers only have to skip a null.
  const auto motor = [&](uint8_t which) -> Motor* {
    if (which == 0) return &head_;
    if (which == 1) return &body_;
    Ignore(d, "unknown motor");
    return nullptr;
  };
  const auto motorName = [](uint8_t which) { return which == 0 ? "head" : "body"; };

  switch (static_cast<ToyOpcode>(d[0])) {
    case ToyOpcode::Authenticate:
      if (need(8)) Authenticate(d);
      break;
    case ToyOpcode::Playlist:
      if (need(3)) {
        // Ending the old playlist first sends its end report before the new one takes its place.
        if (playlist_) EndPlaylist("cut");
        playlist_ = le16(1);
        Cancel(playlistTimer_);
        Log(fmt::format("playlist {} playing", *playlist_));
        playlistTimer_ = At(now_ + ToyClips::Duration(*playlist_), [this] {
          if (playlist_) EndPlaylist("finished");
        });
      }
      break;
    case ToyOpcode::Enqueue:
      if (need(3)) {
        const uint16_t id = le16(1);
        if (queue_.size() >= kQueueSlots) {
          Log(fmt::format("queue full, dropped {}", ClipName(id)));
        } else {
          queue_.push_back(id);
          Log(fmt::format("queued {} ({} free)", ClipName(id), kQueueSlots - queue_.size()));
          // Only the first entry starts the timer; later ones are reached when ScheduleQueue
          // chains to the next. Starting it for each entry would restart the clip at the front.
          if (queue_.size() == 1) ScheduleQueue();
        }
      }
      break;
    case ToyOpcode::StopQueue:
      queue_.clear();
      Cancel(queueTimer_);
      Log("queue stopped");
      if (playlist_) EndPlaylist("stopped");
      break;
    case ToyOpcode::QueueFree:
      // The clip at the front keeps its slot until it has played, so it still counts as used here.
      Notify({Byte(ToyOpcode::QueueFree), static_cast<uint8_t>(kQueueSlots - queue_.size())});
      break;
    case ToyOpcode::MotorRun:
      if (need(5)) {
        if (Motor* m = motor(d[1])) {
          // The byte order differs from MotorGoto: here state, duty, direction; there direction,
          // duty, position. The position is left as it was.
          m->running = d[2] == static_cast<uint8_t>(BLECodes::MotorState::MOTOR_STATE_RUN);
          m->duty = d[3];
          m->direction = d[4];
          Log(fmt::format("motor {} {} duty {} {}", motorName(d[1]),
                          ToString(static_cast<BLECodes::MotorState>(d[2])), d[3],
                          ToString(static_cast<BLECodes::MotorDirection>(d[4]))));
        }
      }
      break;
    case ToyOpcode::Clip:
      // Type comes before the id: 17 00 2C 01 plays clip 0x012C, which is 300, with type 0. The
      // true asks for a report when it ends.
      if (need(4)) PlayClip(le16(2), d[1], true);
      break;
    case ToyOpcode::StopClip:
      if (need(2)) {
        if (clip_) {
          EndClip("stopped");
        } else {
          Log("stop: nothing playing");
        }
      }
      break;
    case ToyOpcode::MotorGoto:
      if (need(5)) {
        if (Motor* m = motor(d[1])) {
          m->direction = d[2];
          m->duty = d[3];
          m->position = d[4];
          m->running = false;
          Log(fmt::format("motor {} to position {} duty {} {}", motorName(d[1]), d[4], d[3],
                          ToString(static_cast<BLECodes::MotorDirection>(d[2]))));
        }
      }
      break;
    case ToyOpcode::Mode:
      Notify({Byte(ToyOpcode::Mode), mode_});
      break;
    case ToyOpcode::Battery:
      Notify({Byte(ToyOpcode::Battery), static_cast<uint8_t>(battery_)});
      break;
    case ToyOpcode::Firmware:
      Notify({Byte(ToyOpcode::Firmware), settings_.firmware[0], settings_.firmware[1], settings_.firmware[2]});
      break;
    case ToyOpcode::HeadReset:
      if (need(2)) {
        if (d[1] != kHeadResetCode) {
          Ignore(d, "unknown command");
        } else {
          head_ = Motor{};
          body_ = Motor{};
          Log("head reset: both motors home");
        }
      }
      break;
    case ToyOpcode::AppMode:
      if (need(2)) {
        if (d[1] == static_cast<uint8_t>(BLECodes::AppModeSignalCodes::APP_MODE_SIGNAL_KEEP_ALIVE)) {
          if (!appMode_) {
            appMode_ = true;
            Log("app mode on");
          }
          // Each keep-alive restarts the countdown, not only the one that turned app mode on.
          TouchAppMode();
        } else if (d[1] == BLECodes::LeaveAppModeCode) {
          if (appMode_) LeaveAppMode("asked");
        } else {
          Ignore(d, "unknown app mode signal");
        }
      }
      break;
    case ToyOpcode::Paired:
      Notify({Byte(ToyOpcode::Paired), 0x01});
      break;
    case ToyOpcode::Prank:
      // The two-byte form stands for one repeat within 180 * 60 = 10800 seconds. The long form
      // carries the repeats in byte 2 and the seconds as a little-endian number from byte 3.
      if (d.size() == 2) {
        StartPrank(d[1], 1, 180 * 60, true, d);
      } else if (need(9)) {
        StartPrank(d[1], d[2], le32(3), true, d);
      }
      break;
    case ToyOpcode::SetAlarm:
      // In the short form one byte of minutes serves as both the nominal and the shifted time.
      if (d.size() == 2) {
        SetAlarm(d[1], d[1]);
      } else if (need(9)) {
        SetAlarm(static_cast<int32_t>(le32(1)), static_cast<int32_t>(le32(5)));
      }
      break;
    case ToyOpcode::Alarm: {
      std::vector<uint8_t> reply = {Byte(ToyOpcode::Alarm), static_cast<uint8_t>(alarmOn_ ? 1 : 0)};
      // The answer puts the shifted minutes first, the reverse of the order in SetAlarm.
      for (auto b : ByteOrder::INT2LE(MinutesLeft(alarmShiftedAt_))) reply.push_back(b);
      for (auto b : ByteOrder::INT2LE(MinutesLeft(alarmNominalAt_))) reply.push_back(b);
      Notify(std::move(reply));
      break;
    }
    case ToyOpcode::CustomPrank:
      if (need(17)) {
        Job job;
        job.mode = static_cast<uint8_t>(BLEConstants::Modes::Custom);
        job.kind = JobKind::Custom;
        // Zero repeats means no limit, held as -1 so that Fire does not count it down. Repeats and
        // seconds come from the last CustomPrankTimes, which must therefore arrive before this
        // packet.
        job.repeatsLeft = customRepeats_ == 0 ? -1 : customRepeats_;
        std::copy(d.begin() + 1, d.begin() + 17, job.slots.begin());
        Log(fmt::format("custom prank armed: light {}, movement {}, noise {}; {} repeats, {} s",
                        SlotText(job.slots, TriggerSlots(Sensor::Light)), SlotText(job.slots, TriggerSlots(Sensor::Lift)),
                        SlotText(job.slots, TriggerSlots(Sensor::Noise)), customRepeats_, customSeconds_));
        StartJob(job, customSeconds_);
      }
      break;
    case ToyOpcode::CustomPrankTimes:
      if (need(6)) {
        // Only stored for the next custom prank; a job already running keeps its own count and
        // end.
        customRepeats_ = d[1];
        customSeconds_ = le32(2);
        Log(fmt::format("custom prank times: {} repeats, {} s", customRepeats_, customSeconds_));
      }
      break;
    default:
      Ignore(d, "unknown command");
      break;
  }
}

void VirtualToy::Authenticate(std::span<const uint8_t> d) {
  PhoneId id{};
  std::copy(d.begin() + 2, d.begin() + 8, id.begin());
  // Remembered for check and request alike, whether or not the phone is accepted.
  lastPhone_ = id;
  const bool known = accepted_.count(id) > 0;
  switch (d[1]) {
    case 0:
      Log(fmt::format("phone {} {}", HexId(id), known ? "is accepted" : "is not accepted"));
      Notify({Byte(ToyOpcode::Authenticate), static_cast<uint8_t>(known ? 1 : 0)});
      break;
    case 1: {
      if (known) {
        Log(fmt::format("phone {} already accepted", HexId(id)));
        Notify({Byte(ToyOpcode::Authenticate), 0x01});
        break;
      }
      // A newer request takes over the window: the id is replaced and the time starts afresh, and
      // the phone that asked before gets no answer.
      pairingFor_ = id;
      Cancel(pairingTimer_);
      Log(fmt::format("pairing window open for {} ({} s)", HexId(id), settings_.pairingWindow));
      pairingEndsAt_ = now_ + settings_.pairingWindow;
      pairingTimer_ = At(pairingEndsAt_, [this] {
        if (pairingFor_) ClosePairing(false);
      });
      break;
    }
    default:
      Ignore(d, "unknown request type");
      break;
  }
}

// Needs an open window, since it reads pairingFor_ unchecked. The id is copied before the reset
// because the rest still uses it.
void VirtualToy::ClosePairing(bool accepted) {
  const PhoneId id = *pairingFor_;
  pairingFor_.reset();
  Cancel(pairingTimer_);
  if (accepted) {
    accepted_.insert(id);
    Log(fmt::format("accepted phone {}", HexId(id)));
    if (acceptedChanged_) acceptedChanged_();
    Notify({Byte(ToyOpcode::Authenticate), 0x01});
  } else {
    Log(fmt::format("pairing window closed, phone {} not accepted", HexId(id)));
    Notify({Byte(ToyOpcode::Authenticate), 0x00});
  }
}

// --- Jobs. ---

void VirtualToy::StartPrank(uint8_t code, int repeats, uint32_t seconds, bool fromPhone,
                            std::span<const uint8_t> data) {
  if (code == 0) {
    if (job_) {
      EndJob("stopped");
    } else {
      mode_ = 0;
      Log("mode Default");
    }
    return;
  }
  Job job;
  job.mode = code;
  if (IsPrankCode(code)) {
    job.kind = JobKind::Prank;
    job.repeatsLeft = repeats == 0 ? -1 : repeats;
    Log(fmt::format("prank {} armed: {} repeats, {} s", ModeName(code), repeats, seconds));
  } else if (IsBabbleCode(code)) {
    job.kind = JobKind::Babble;
    // Repeats play no part here; the job lasts until its time is up or it is stopped or replaced.
    Log(fmt::format("mode {} for {} s", ModeName(code), seconds));
  } else if (fromPhone) {
    Ignore(data, "unknown prank code");
    return;
  } else {
    // Only SetMode gets here: it may set a code the phone's command would have refused, and the
    // job then keeps the default kind.
    Log(fmt::format("mode {} for {} s", ModeName(code), seconds));
  }
  StartJob(job, seconds);
}

// Replaces a running job without going through EndJob. Zero seconds sets no end timer, and state()
// shows an infinite end as 0 seconds left.
void VirtualToy::StartJob(Job job, uint32_t seconds) {
  Cancel(jobEndTimer_);
  // The babble callback checks only that some babble job runs. An old timer left alive would join
  // the new job and start a second chain of clips.
  Cancel(babbleTimer_);
  if (seconds > 0) job.endTime = now_ + seconds;
  mode_ = job.mode;
  job_ = job;
  if (seconds > 0) {
    jobEndTimer_ = At(job.endTime, [this] {
      if (job_) EndJob("time is up");
    });
  }
  if (job.kind == JobKind::Babble) ScheduleBabble();
}

void VirtualToy::EndJob(std::string_view why) {
  if (!job_) return;
  Log(fmt::format("{} ended ({}), mode Default", ModeName(job_->mode), why));
  job_.reset();
  Cancel(jobEndTimer_);
  Cancel(babbleTimer_);
  mode_ = 0;
  // An app mode countdown that ran out during the job did nothing and is gone. Without a new one,
  // app mode would stay on with no keep-alive.
  if (appMode_) TouchAppMode();
}

void VirtualToy::ScheduleBabble() {
  // Speaks after a random 20 to 60 seconds, then sets the next wait, so the chain lasts as long as
  // the job.
  babbleTimer_ = At(now_ + random_.RangeIntInclusive(20, 60), [this] {
    if (!job_ || job_->kind != JobKind::Babble) return;
    PlayClip(Pick(ToyClips::Group(job_->mode == 4 ? "e_HLS_Party_Babble" : "e_HLS_Night_Idle")), 0, false);
    ScheduleBabble();
  });
}

// Needs a running job and may end it: with 3 repeats the count goes 2, 1, 0 and the third firing
// calls EndJob. Callers must not touch job_ afterwards. A count of -1 is not lowered.
void VirtualToy::Fire(std::span<const uint16_t> clips) {
  PlayClip(Pick(clips), 0, false);
  if (job_->repeatsLeft > 0 && --job_->repeatsLeft == 0) EndJob("last repeat");
}

uint16_t VirtualToy::Pick(std::span<const uint16_t> clips) {
  // An empty group falls back to clip id 0.
  if (clips.empty()) return 0;
  return clips[static_cast<std::size_t>(random_.RangeInt(0, static_cast<int>(clips.size())))];
}

// --- Alarm, clips, queue, app mode, battery. ---

void VirtualToy::SetAlarm(int32_t nominal, int32_t shifted) {
  if (nominal == 0) {
    Cancel(alarmTimer_);
    alarmOn_ = false;
    Log("alarm off");
    if (alarmChanged_) alarmChanged_();
    return;
  }
  Log(fmt::format("alarm set: {} min (shifted {} min)", nominal, shifted));
  SetAlarmAt(now_ + nominal * 60.0, now_ + shifted * 60.0);
}

// The shifted time is the one that rings. With 30 minutes nominal and 25 shifted, the alarm sounds
// after 25. A shifted time already past is moved to now and rings on the next Advance.
void VirtualToy::SetAlarmAt(double nominalAt, double shiftedAt) {
  Cancel(alarmTimer_);
  alarmOn_ = true;
  alarmNominalAt_ = nominalAt;
  alarmShiftedAt_ = shiftedAt;
  alarmTimer_ = At(std::max(now_, alarmShiftedAt_), [this] {
    if (!alarmOn_) return;
    // Cleared first, so that the listener called at the end already sees the alarm as off.
    alarmOn_ = false;
    alarmTimer_ = {};
    Log("alarm ringing");
    PlayClip(Pick(ToyClips::Group("e_HLS_Def_Alarm")), 0, false);
    Notify({Byte(ToyOpcode::Alarm), 0, 0, 0, 0, 0, 0, 0, 0, 0});
    if (alarmChanged_) alarmChanged_();
  });
  if (alarmChanged_) alarmChanged_();
}

// Gives seconds left instead of clock times, so RestoreAlarm can apply them where the toy's clock
// stands elsewhere.
std::optional<VirtualToy::AlarmLeft> VirtualToy::alarmLeft() const {
  if (!alarmOn_) return std::nullopt;
  return AlarmLeft{alarmNominalAt_ - now_, alarmShiftedAt_ - now_};
}

void VirtualToy::RestoreAlarm(const AlarmLeft& left) {
  // An alarm whose shifted time has passed is dropped, not rung late. The rounded minutes below
  // are for the log only; the exact seconds are set.
  if (!on_ || left.shifted <= 0) return;
  Log(fmt::format("alarm remembered: {} min (shifted {} min)", static_cast<int>(std::ceil(left.nominal / 60.0)),
                  static_cast<int>(std::ceil(left.shifted / 60.0))));
  SetAlarmAt(now_ + left.nominal, now_ + left.shifted);
}

int32_t VirtualToy::MinutesLeft(double at) const {
  if (!alarmOn_ || at <= now_) return 0;
  // Rounds up, so 61 seconds left reads as 2 minutes. The small subtraction keeps a rounding error
  // from turning exactly 5 minutes into 6.
  return static_cast<int32_t>(std::ceil((at - now_) / 60.0 - 1e-9));
}

// One clip plays at a time. A clip still playing is cut first, so its report, if it owes one, is
// queued before the new clip starts. Only clips the phone asked for set report.
void VirtualToy::PlayClip(uint16_t id, uint8_t type, bool report) {
  if (clip_) EndClip("cut");
  Cancel(clipTimer_);
  clip_ = Clip{id, type, report};
  Log(fmt::format("playing {}", ClipName(id)));
  clipTimer_ = At(now_ + ToyClips::Duration(id), [this] {
    if (clip_) EndClip("finished");
  });
}

// Needs a playing clip. Being cut or stopped reports the same way as finishing: clip 300 of type 0
// sends 17 00 2C 01.
void VirtualToy::EndClip(std::string_view how) {
  const Clip clip = *clip_;
  clip_.reset();
  Cancel(clipTimer_);
  Log(fmt::format("{} {}", how, ClipName(clip.id)));
  if (clip.report) {
    const auto le = ByteOrder::UINT16LE(clip.id);
    Notify({Byte(ToyOpcode::Clip), clip.type, le[0], le[1]});
  }
}

void VirtualToy::ScheduleQueue() {
  if (queue_.empty()) return;
  Cancel(queueTimer_);
  // Queued clips are only timed: they do not go through PlayClip, so clip_ is not touched and the
  // phone gets no end report for them.
  queueTimer_ = At(now_ + ToyClips::Duration(queue_.front()), [this] {
    if (queue_.empty()) return;
    Log(fmt::format("queue played {}", ClipName(queue_.front())));
    queue_.erase(queue_.begin());
    ScheduleQueue();
  });
}

// Needs a running playlist; the index is copied before the reset because the log and the report
// use it.
void VirtualToy::EndPlaylist(std::string_view how) {
  const uint16_t index = *playlist_;
  playlist_.reset();
  Cancel(playlistTimer_);
  Log(fmt::format("playlist {} {}", index, how));
  const auto le = ByteOrder::UINT16LE(index);
  Notify({Byte(ToyOpcode::Playlist), le[0], le[1]});
}

void VirtualToy::TouchAppMode() {
  Cancel(appModeTimer_);
  appModeTimer_ = At(now_ + settings_.appModeTimeout, [this] {
    // While a job runs the countdown waits; it starts again when the job ends.
    if (appMode_ && !job_) LeaveAppMode("no keep-alive");
  });
}

void VirtualToy::LeaveAppMode(std::string_view why) {
  appMode_ = false;
  Cancel(appModeTimer_);
  Log(fmt::format("app mode off ({})", why));
}

void VirtualToy::ScheduleDrain() {
  Cancel(drainTimer_);
  drainTimer_ = At(now_ + settings_.batteryDrainPeriod, [this] {
    // The timer keeps running while the toy is off, but the level falls only while it is on, and
    // stops at 0.
    if (on_ && battery_ > 0) --battery_;
    ScheduleDrain();
  });
}

// --- Controls. ---

void VirtualToy::SetPower(bool on) {
  if (on == on_) return;
  on_ = on;
  if (on) {
    Log("power on");
    PlayClip(Pick(ToyClips::Group("e_HLS_PowerOn")), 0, false);
    ScheduleAdvert();
    return;
  }
  Log("power off");
  // Comes first, so the phone is told about the drop. The activities below are then reset directly
  // instead of through their End methods, which would log and try to report each one.
  EndLink("power off", true);
  // Everything but the accepted phones and the battery lives in memory that power off clears.
  clip_.reset();
  Cancel(clipTimer_);
  job_.reset();
  Cancel(jobEndTimer_);
  Cancel(babbleTimer_);
  mode_ = 0;
  appMode_ = false;
  Cancel(appModeTimer_);
  pairingFor_.reset();
  Cancel(pairingTimer_);
  // The listener is called only if an alarm was lost, and after the flag is cleared.
  const bool hadAlarm = alarmOn_;
  alarmOn_ = false;
  Cancel(alarmTimer_);
  if (hadAlarm && alarmChanged_) alarmChanged_();
  queue_.clear();
  Cancel(queueTimer_);
  playlist_.reset();
  Cancel(playlistTimer_);
}

void VirtualToy::SetInRange(bool inRange) {
  if (inRange == inRange_) return;
  inRange_ = inRange;
  Log(inRange ? "in range" : "out of range");
  if (inRange) {
    ScheduleAdvert();
  } else {
    EndLink("out of range", true);
  }
}

void VirtualToy::PressAccept() {
  if (!on_) {
    Log("accept ignored: power off");
    return;
  }
  if (!pairingFor_) {
    Log("accept pressed, no pairing request");
    return;
  }
  ClosePairing(true);
}

// Reports the input first, then lets a running job react; the input is sent with or without a job.
void VirtualToy::SensorEvent(Sensor sensor) {
  if (!on_) {
    Log(fmt::format("sensor {} ignored: power off", SensorName(sensor)));
    return;
  }
  Log(fmt::format("sensor {}", SensorName(sensor)));
  Notify({Byte(ToyOpcode::Input), InputValue(sensor)});
  if (!job_) return;
  if (job_->kind == JobKind::Prank) {
    // A premade prank reacts to every sensor, so lifting the toy and putting it down uses two
    // repeats.
    Fire(PrankClips(job_->mode));
  } else if (job_->kind == JobKind::Custom) {
    // Takes the first slot that is set: for movement, if slot 1 is 0xFF and slot 4 is not, slot 4
    // decides. Mouth and release have no slots and fire nothing.
    for (auto offset : TriggerSlots(sensor)) {
      const uint8_t bucket = job_->slots[offset - 1];
      if (bucket == 0xFF) continue;
      Fire(ToyClips::ForBucket(bucket));
      // Also needed because Fire may have ended the job, after which job_->slots can no longer be
      // read.
      break;
    }
  }
}

void VirtualToy::SetBattery(int level) {
  battery_ = std::clamp(level, 0, 255);
  Log(fmt::format("battery {}", battery_));
  // A new level starts with a full drain period.
  ScheduleDrain();
}

void VirtualToy::SetMode(uint8_t mode) {
  if (!on_) {
    Log("mode ignored: power off");
    return;
  }
  StartPrank(mode, 1, 180 * 60, false, {});
}

void VirtualToy::SetSilent(bool silent) {
  if (silent == silent_) return;
  silent_ = silent;
  Log(silent ? "silent on" : "silent off");
}

void VirtualToy::SendRaw(std::vector<uint8_t> bytes) {
  Log(fmt::format("send {}", Hex(bytes)));
  // Takes the same road as the toy's own answers, so it also needs a subscribed link and a toy
  // that is not silent.
  Notify(std::move(bytes));
}

void VirtualToy::DropLink() {
  if (link_ == Link::None) {
    Log("drop: no link");
    return;
  }
  EndLink("dropped", true);
}

void VirtualToy::AcceptPhone(const PhoneId& id) {
  // The listener is told only of a real change, not when the phone was already in the set.
  const bool added = accepted_.insert(id).second;
  Log(fmt::format("accepts phone {}", HexId(id)));
  if (added && acceptedChanged_) acceptedChanged_();
}

void VirtualToy::AcceptNone() {
  const bool changed = !accepted_.empty();
  accepted_.clear();
  Log("accepts no phone");
  if (changed && acceptedChanged_) acceptedChanged_();
}

// Unlike AcceptPhone and AcceptNone, this does not call the listener, so loading a stored set does
// not count as a change.
void VirtualToy::SetAccepted(std::set<PhoneId> accepted) { accepted_ = std::move(accepted); }

void VirtualToy::Forget() {
  AcceptNone();
  if (alarmOn_) SetAlarm(0, 0);
}

// --- State. ---

VirtualToy::State VirtualToy::state() const {
  State s;
  s.on = on_;
  s.inRange = inRange_;
  s.silent = silent_;
  s.link = link_;
  s.subscribed = subscribed_;
  s.mode = mode_;
  s.battery = battery_;
  s.alarmOn = alarmOn_;
  s.alarmNominalMinutes = MinutesLeft(alarmNominalAt_);
  s.alarmShiftedMinutes = MinutesLeft(alarmShiftedAt_);
  s.accepted.assign(accepted_.begin(), accepted_.end());
  s.pairingOpen = pairingFor_.has_value();
  if (pairingFor_) s.pairingSecondsLeft = std::max(0, static_cast<int>(std::ceil(pairingEndsAt_ - now_ - 1e-9)));
  s.appMode = appMode_;
  if (clip_) s.saying = clip_->id;
  if (job_) {
    // The job's end was now + seconds: rounding may give one more than the seconds it had.
    const double left = std::clamp(std::ceil(job_->endTime - now_ - 1e-9), 0.0,
                                   static_cast<double>(std::numeric_limits<uint32_t>::max()));
    // An infinite end means no time limit and is shown as 0. The clamp above keeps the cast to 32
    // bits in range.
    s.jobSecondsLeft = std::isinf(job_->endTime) ? 0 : static_cast<uint32_t>(left);
    s.jobRepeatsLeft = job_->repeatsLeft;
  }
  s.head = head_;
  s.body = body_;
  s.queueFree = kQueueSlots - static_cast<int>(queue_.size());
  return s;
}

// Builds one line of name=value parts. Each field's place picks its position, so the order of
// VisitFields and the order shown may differ; place 0 or one beyond the array is not shown.
std::string VirtualToy::Describe(const State& state) {
  constexpr int kPlaces = 11;
  std::array<std::string, kPlaces> parts;
  std::array<bool, kPlaces> on{};
  const auto text = [](const FieldInfo& info, const auto& v) -> std::string {
    using T = std::decay_t<decltype(v)>;
    if constexpr (std::is_same_v<T, bool>) {
      return std::string(v ? info.yes : info.no);
    } else if constexpr (std::is_same_v<T, Link>) {
      return v == Link::Connected ? "connected" : v == Link::Connecting ? "connecting" : "none";
    } else if constexpr (std::is_same_v<T, uint8_t>) {
      // The one byte the line shows is the mode.
      return ModeName(v);
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, uint32_t>) {
      return std::to_string(v);
    } else if constexpr (std::is_same_v<T, std::optional<uint16_t>>) {
      return v ? ClipName(*v) : std::string("none");
    } else if constexpr (std::is_same_v<T, std::vector<PhoneId>>) {
      std::string ids;
      for (const auto& id : v) ids += (ids.empty() ? "" : ",") + HexId(id);
      return ids.empty() ? std::string("none") : ids;
    } else {
      static_assert(std::is_same_v<T, Motor>, "a field the state line cannot show");
      return {};
    }
  };
  VisitFields(state, [&](const FieldInfo& info, const auto& v) {
    if (info.place <= 0 || info.place >= kPlaces) return;
    std::string& part = parts[static_cast<std::size_t>(info.place)];
    if (info.detail) {
      // A detail is added after a comma to the part at the same place, and only when the flag
      // there is true. The flag must therefore be visited before its details.
      if (on[static_cast<std::size_t>(info.place)]) part += "," + text(info, v);
      return;
    }
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, bool>) on[static_cast<std::size_t>(info.place)] = v;
    part = fmt::format("{}={}", info.name, text(info, v));
  });
  std::string line;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!line.empty()) line += ' ';
    line += part;
  }
  return line;
}

// The format applies to each byte, so six bytes give twelve digits that ParseId reads back.
std::string VirtualToy::HexId(const PhoneId& id) { return fmt::format("{:02X}", fmt::join(id, "")); }

std::optional<VirtualToy::PhoneId> VirtualToy::ParseId(std::string_view hex) {
  if (hex.size() != 12) return std::nullopt;
  PhoneId id{};
  for (std::size_t i = 0; i < 12; ++i) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(hex[i])));
    int v;
    if (c >= '0' && c <= '9') {
      v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      v = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    // Even positions fill the high half of a byte, odd ones the low half: "A5" gives 10 << 4 = A0,
    // then A0 | 5 = A5.
    id[i / 2] = static_cast<uint8_t>(id[i / 2] | (i % 2 == 0 ? v << 4 : v));
  }
  return id;
}

uint8_t VirtualToy::InputValue(Sensor sensor) {
  for (const auto& s : kSensors) {
    if (s.sensor == sensor) return s.input;
  }
  return 0;
}

std::string_view VirtualToy::SensorName(Sensor sensor) {
  for (const auto& s : kSensors) {
    if (s.sensor == sensor) return s.name;
  }
  return "?";
}

// Matches the table's lower-case names exactly.
std::optional<VirtualToy::Sensor> VirtualToy::SensorNamed(std::string_view name) {
  for (const auto& s : kSensors) {
    if (s.name == name) return s.sensor;
  }
  return std::nullopt;
}
