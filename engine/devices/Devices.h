#pragma once

namespace engine {

class IAudioOutput;
class IBLECentral;
class ICpuUsageCounter;
class IKeepAwake;
class IMailSender;
class ILocationService;
class IPermissions;
class IWallClock;
class IMoviePlayer;
class IUrlOpener;
class IVibration;
class IWebViews;
class ICamera;
class IMicrophone;
class IVideoRecorderFactory;
class IGallery;
class IFileChooser;
class IShareSheet;

// The device backends the host plugged in. Game code reaches devices only through here.
// A missing BLE radio reads as nullptr and callers log and carry on; for the movie player, the
// URL opener and the vibration the headless twins (which log what they are asked) stand in
// until a host plugs in its own, so they are never nullptr.
class Devices {
 public:
  static IBLECentral* ble();
  // Plugs in the BLE radio (nullptr: none). The backend must outlive its use.
  static void SetBLE(IBLECentral* ble);

  static IMoviePlayer* movie();
  // Plugs in the full-screen movie player (nullptr: the headless one).
  static void SetMovie(IMoviePlayer* movie);
  static IUrlOpener* urlOpener();
  // Plugs in the URL opener (nullptr: the headless one).
  static void SetUrlOpener(IUrlOpener* opener);
  static IVibration* vibration();
  // Plugs in the vibration (nullptr: the headless one).
  static void SetVibration(IVibration* vibration);
  // Makes the in-app web views; HeadlessWebViews (which record and answer as a page would)
  // until a host plugs in its own.
  static IWebViews* webViews();
  static void SetWebViews(IWebViews* webViews);
  // The sound output; until a host plugs in its own, a HeadlessAudioOutput records what the
  // audio sources play (so it is never nullptr).
  static IAudioOutput* audio();
  // Plugs in the sound output (nullptr: the headless one). Audio sources open fresh channels
  // on a newly plugged output.
  static void SetAudio(IAudioOutput* audio);

  // Android runtime permissions, the location service and the phone's wall clock; until a host
  // plugs in its own, the headless twins answer (HeadlessPermissions: nothing granted, requests
  // wait; HeadlessLocationService: on; HeadlessWallClock: a fixed start running with the
  // engine's clock), so they are never nullptr.
  static IPermissions* permissions();
  static void SetPermissions(IPermissions* permissions);
  static ILocationService* location();
  static void SetLocation(ILocationService* location);
  static IWallClock* wallClock();
  static void SetWallClock(IWallClock* clock);
  // Keeping the screen awake; HeadlessKeepAwake (logs the request) until a host plugs in its own.
  static IKeepAwake* keepAwake();
  static void SetKeepAwake(IKeepAwake* keepAwake);
  // Outgoing mail; HeadlessMailSender (keeps the messages, reports them delivered) until a host
  // plugs in its own.
  static IMailSender* mail();
  static void SetMail(IMailSender* mail);
  // The machine's processor usage; HeadlessCpuUsageCounter (reads 0) until a host plugs in its own.
  static ICpuUsageCounter* cpuUsage();
  static void SetCpuUsage(ICpuUsageCounter* counter);

  // The video recording devices; until a host plugs in its own, the headless twins stand in
  // (HeadlessCamera: a test picture; HeadlessMicrophone: a tone; HeadlessVideoRecorderFactory:
  // text files in the temporary folder; FolderGallery: albums in the temporary folder;
  // HeadlessFileChooser: answers what it is told; HeadlessShareSheet: logs), so they are never
  // nullptr.
  static ICamera* camera();
  static void SetCamera(ICamera* camera);
  static IMicrophone* microphone();
  static void SetMicrophone(IMicrophone* microphone);
  static IVideoRecorderFactory* videoRecorder();
  static void SetVideoRecorder(IVideoRecorderFactory* factory);
  static IGallery* gallery();
  static void SetGallery(IGallery* gallery);
  static IFileChooser* fileChooser();
  static void SetFileChooser(IFileChooser* chooser);
  static IShareSheet* shareSheet();
  static void SetShareSheet(IShareSheet* share);
};

}  // namespace engine
