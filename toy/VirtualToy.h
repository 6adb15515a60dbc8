#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/RandomSource.h"
#include "toy/ToyIdentity.h"
#include "toy/ToyOutput.h"

// The toy's firmware as seen over BLE: identity, GATT table, state, the answer to every command
// and the control surface (power, range, sensors, ...). Time comes from outside: Advance(now)
// runs everything due by `now`, and every output (advertisement, link change, notification) is
// handed to the output sink at its due time. Calls from the phone and controls act at the time of
// the last Advance. Deterministic for a seed; no threads, no clock, no OS calls.
class VirtualToy {
 public:
  // An authentication id: the six bytes after the request type.
  using PhoneId = std::array<uint8_t, 6>;
  // The toy's sensors; each event sends `21 input`.
  enum class Sensor : uint8_t { Mouth, Release, Lift, Down, Tilt, Light, Noise };
  enum class Link : uint8_t { None, Connecting, Connected };

  struct Settings {
    std::string name{ToyIdentity::kName};
    std::string address{ToyIdentity::kAddress};
    uint32_t seed = 1;
    // The host's frame; discovery reports one characteristic per frame.
    double frameStep = 1.0 / 60.0;
    double advertiseLatency = 0.4;
    double connectLatency = 0.3;
    double notifyLatency = 0.02;
    // From a link-breaking event (power off, out of range, drop) to the link-down output.
    double dropLatency = 0.0;
    // A connect to a toy that is off or out of range fails after this long.
    double connectTimeout = 5.0;
    double pairingWindow = 30.0;
    double appModeTimeout = 15.0;
    // Simulated seconds per battery unit lost.
    double batteryDrainPeriod = 600.0;
    int battery = 200;
    std::array<uint8_t, 3> firmware = {1, 4, 2};
  };

  struct Motor {
    uint8_t position = 0;
    bool running = false;
    uint8_t duty = 0;
    uint8_t direction = 0;
    bool operator==(const Motor&) const = default;
  };

  // One field of the state as its readers (the state line, the toy socket) see it.
  struct FieldInfo {
    std::string_view name;
    // Its place in the one-line description (0: not shown there).
    int place = 0;
    // A flag's words there.
    std::string_view yes = "on";
    std::string_view no = "off";
    // Shown after the field before it, as ",VALUE", while that one is on (the alarm's times).
    bool detail = false;
  };

  // What the side panel and the `state` query show.
  struct State {
    bool on = true;
    bool inRange = true;
    bool silent = false;
    Link link = Link::None;
    bool subscribed = false;
    uint8_t mode = 0;
    int battery = 0;
    bool alarmOn = false;
    int32_t alarmNominalMinutes = 0;
    int32_t alarmShiftedMinutes = 0;
    std::vector<PhoneId> accepted;
    bool pairingOpen = false;
    // Whole seconds until the open pairing window closes (0 when closed).
    int pairingSecondsLeft = 0;
    bool appMode = false;
    // The clip being said.
    std::optional<uint16_t> saying;
    // Whole seconds left of the running job (0: none, or no time limit; a phone may give up to
    // 2^32 - 1) and repeats left (-1: no limit).
    uint32_t jobSecondsLeft = 0;
    int jobRepeatsLeft = 0;
    Motor head;
    Motor body;
    int queueFree = 8;
    bool operator==(const State&) const = default;
  };

  // Calls f(info, field) for every field of a motor, in the order of the toy socket's encoding.
  template <class M, class F>
  static void VisitFields(M& m, F&& f) {
    f(FieldInfo{"position"}, m.position);
    f(FieldInfo{"running"}, m.running);
    f(FieldInfo{"duty"}, m.duty);
    f(FieldInfo{"direction"}, m.direction);
  }
  // Calls f(info, field) for every field of a state (State or const State), in the order of the
  // toy socket's encoding; the state line, the encoding and its decoding all read this list.
  template <class S, class F>
    requires std::same_as<std::remove_const_t<S>, State>
  static void VisitFields(S& s, F&& f) {
    f(FieldInfo{"on", 6}, s.on);
    f(FieldInfo{"range", 7, "in", "out"}, s.inRange);
    f(FieldInfo{"silent", 8}, s.silent);
    f(FieldInfo{"link", 9}, s.link);
    f(FieldInfo{"subscribed"}, s.subscribed);
    f(FieldInfo{"mode", 1}, s.mode);
    f(FieldInfo{"battery", 2}, s.battery);
    f(FieldInfo{"alarm", 3}, s.alarmOn);
    f(FieldInfo{"alarmNominalMinutes", 3, "on", "off", true}, s.alarmNominalMinutes);
    f(FieldInfo{"alarmShiftedMinutes", 3, "on", "off", true}, s.alarmShiftedMinutes);
    f(FieldInfo{"pairingOpen"}, s.pairingOpen);
    f(FieldInfo{"pairingSecondsLeft"}, s.pairingSecondsLeft);
    f(FieldInfo{"appMode", 5}, s.appMode);
    f(FieldInfo{"saying", 10}, s.saying);
    f(FieldInfo{"jobSecondsLeft"}, s.jobSecondsLeft);
    f(FieldInfo{"jobRepeatsLeft"}, s.jobRepeatsLeft);
    f(FieldInfo{"head"}, s.head);
    f(FieldInfo{"body"}, s.body);
    f(FieldInfo{"queueFree"}, s.queueFree);
    // Last: the only field of varying length.
    f(FieldInfo{"accepted", 4}, s.accepted);
  }

  // What the toy's radio took in over its links since it started: lets a soak compare what the
  // phone sent with what arrived.
  struct Received {
    uint64_t writes = 0;
    uint64_t bytes = 0;
    // Times the phone switched notifications on.
    uint64_t subscriptions = 0;
  };

  static constexpr int kQueueSlots = 8;

  VirtualToy();
  explicit VirtualToy(Settings settings);

  using LogSink = std::function<void(std::string_view line)>;
  using OutputSink = std::function<void(const ToyOutput& output)>;
  // Where the toy's log lines go ("playing e_HLS_PrankMode_03"; the host adds its prefix).
  void SetLogSink(LogSink sink) { log_ = std::move(sink); }
  // Where due outputs go, from inside Advance.
  void SetOutputSink(OutputSink sink) { output_ = std::move(sink); }
  // Called whenever the set of accepted phones changes (the standalone toy saves it).
  void SetAcceptedChanged(std::function<void()> fn) { acceptedChanged_ = std::move(fn); }
  // Called whenever the alarm is set, cleared or rings.
  void SetAlarmChanged(std::function<void()> fn) { alarmChanged_ = std::move(fn); }

  // The alarm's seconds from now (nominal time, shifted time) while it is set.
  struct AlarmLeft {
    double nominal = 0;
    double shifted = 0;
  };
  std::optional<AlarmLeft> alarmLeft() const;
  // Sets the alarm an earlier run of the toy remembered; ignored when off or already past.
  void RestoreAlarm(const AlarmLeft& left);

  // Runs everything due by now (the host's clock, in seconds); time never goes back.
  void Advance(double now);
  double now() const { return now_; }
  // The time of the next thing due (infinity when nothing is).
  double nextDue() const;

  const Settings& settings() const { return settings_; }
  const Received& received() const { return received_; }
  State state() const;
  // One line: "mode=Default battery=200 alarm=off accepted=none appMode=off on=on range=in ...".
  static std::string Describe(const State& state);
  // Twelve upper-case hex digits.
  static std::string HexId(const PhoneId& id);
  static std::optional<PhoneId> ParseId(std::string_view hex);
  // The `21` input value a sensor event sends.
  static uint8_t InputValue(Sensor sensor);
  static std::string_view SensorName(Sensor sensor);
  // A sensor by its name ("lift").
  static std::optional<Sensor> SensorNamed(std::string_view name);

  // --- The phone's side of the air. ---
  // The phone scans; the toy is reported once per scan while it advertises.
  void StartScan();
  void StopScan();
  // The phone connects: link up after connectLatency, then one characteristic per frame.
  void Connect();
  // The phone drops the link (no link-down output: the phone asked for it).
  void Disconnect();
  // The phone enables or disables notifications on the notify characteristic.
  void Subscribe(bool on);
  // The phone writes a command to the write characteristic.
  void Write(std::span<const uint8_t> data);

  // --- Controls. ---
  void SetPower(bool on);
  void SetInRange(bool inRange);
  // The toy's "accept" control: accepts the phone whose pairing window is open.
  void PressAccept();
  void SensorEvent(Sensor sensor);
  void SetBattery(int level);
  // A job of that mode starts as if started on the toy itself (Default stops any job).
  void SetMode(uint8_t mode);
  // A silent toy keeps its link but neither acts on commands nor sends anything.
  void SetSilent(bool silent);
  // Drops the link as a radio fault would.
  void DropLink();
  // Sends these bytes as one notification, whatever they are (for scenarios of bad input).
  void SendRaw(std::vector<uint8_t> bytes);
  // The toy accepts this phone from now on / accepts nobody.
  void AcceptPhone(const PhoneId& id);
  void AcceptNone();
  void SetAccepted(std::set<PhoneId> accepted);
  // Forgets what the toy remembers between runs: the accepted phones and the alarm.
  void Forget();
  const std::set<PhoneId>& accepted() const { return accepted_; }
  // The id of the last phone that sent an authentication request.
  const std::optional<PhoneId>& lastPhone() const { return lastPhone_; }

 private:
  enum class JobKind : uint8_t { Prank, Babble, Custom, Plain };
  struct Job {
    uint8_t mode = 0;
    JobKind kind = JobKind::Plain;
    int repeatsLeft = -1;
    double endTime = std::numeric_limits<double>::infinity();
    std::array<uint8_t, 16> slots{};
  };
  struct Clip {
    uint16_t id = 0;
    uint8_t type = 0;
    bool report = false;
  };
  struct Timer {
    double time;
    uint64_t seq;
    std::function<void()> fn;
  };
  // Names one pending timer so that its owner can cancel it; a handle to a timer that ran or
  // was cancelled is harmless.
  struct TimerHandle {
    uint64_t seq = 0;  // 0: none
  };

  void Log(std::string_view line);
  TimerHandle At(double time, std::function<void()> fn);
  // Cancels the timer if it is still pending and empties the handle.
  void Cancel(TimerHandle& handle);
  void Cancel(std::vector<TimerHandle>& handles);
  bool Pending(TimerHandle handle) const;
  // Keeps a timer that belongs to the link: it dies with the link.
  void OnLink(TimerHandle handle);
  void Emit(ToyOutput output);
  bool Advertising() const { return on_ && inRange_ && link_ == Link::None; }
  void ScheduleAdvert();
  void EndLink(std::string_view reason, bool report);
  void Notify(std::vector<uint8_t> bytes);
  void Handle(std::span<const uint8_t> data);
  void Ignore(std::span<const uint8_t> data, std::string_view why);

  void Authenticate(std::span<const uint8_t> data);
  void ClosePairing(bool accepted);
  void StartPrank(uint8_t code, int repeats, uint32_t seconds, bool fromPhone, std::span<const uint8_t> data);
  void StartJob(Job job, uint32_t seconds);
  void EndJob(std::string_view why);
  void ScheduleBabble();
  void Fire(std::span<const uint16_t> clips);
  void SetAlarm(int32_t nominal, int32_t shifted);
  void SetAlarmAt(double nominalAt, double shiftedAt);
  int32_t MinutesLeft(double at) const;
  void PlayClip(uint16_t id, uint8_t type, bool report);
  void EndClip(std::string_view how);
  void TouchAppMode();
  void LeaveAppMode(std::string_view why);
  void ScheduleQueue();
  void EndPlaylist(std::string_view how);
  void ScheduleDrain();
  uint16_t Pick(std::span<const uint16_t> clips);

  Settings settings_;
  engine::RandomSource random_;
  LogSink log_;
  OutputSink output_;
  std::function<void()> acceptedChanged_;
  std::function<void()> alarmChanged_;
  double now_ = 0;
  uint64_t seq_ = 1;
  std::vector<Timer> timers_;  // a min-heap on (time, seq)

  bool on_ = true;
  bool inRange_ = true;
  bool silent_ = false;
  bool scanning_ = false;
  bool advertised_ = false;  // already reported to this scan
  TimerHandle advertTimer_;
  Link link_ = Link::None;
  bool subscribed_ = false;
  Received received_;
  // The connect, discovery and notification timers of the current link.
  std::vector<TimerHandle> linkTimers_;

  std::set<PhoneId> accepted_;
  std::optional<PhoneId> lastPhone_;
  std::optional<PhoneId> pairingFor_;
  TimerHandle pairingTimer_;
  double pairingEndsAt_ = 0;

  bool appMode_ = false;
  TimerHandle appModeTimer_;

  uint8_t mode_ = 0;
  std::optional<Job> job_;
  TimerHandle jobEndTimer_;
  TimerHandle babbleTimer_;
  // The custom prank's repeats and seconds from the last 87 packet.
  int customRepeats_ = 1;
  uint32_t customSeconds_ = 10800;

  int battery_ = 200;
  TimerHandle drainTimer_;

  bool alarmOn_ = false;
  double alarmNominalAt_ = 0;
  double alarmShiftedAt_ = 0;
  TimerHandle alarmTimer_;

  std::optional<Clip> clip_;
  TimerHandle clipTimer_;

  std::vector<uint16_t> queue_;
  TimerHandle queueTimer_;
  std::optional<uint16_t> playlist_;
  TimerHandle playlistTimer_;

  Motor head_;
  Motor body_;
};
