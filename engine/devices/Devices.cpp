#include "engine/devices/Devices.h"

#include "engine/audio/HeadlessAudioOutput.h"
#include "engine/devices/FolderGallery.h"
#include "engine/devices/HeadlessCamera.h"
#include "engine/devices/HeadlessCpuUsageCounter.h"
#include "engine/devices/HeadlessFileChooser.h"
#include "engine/devices/HeadlessKeepAwake.h"
#include "engine/devices/HeadlessMailSender.h"
#include "engine/devices/HeadlessMicrophone.h"
#include "engine/devices/HeadlessMoviePlayer.h"
#include "engine/devices/HeadlessShareSheet.h"
#include "engine/devices/HeadlessUrlOpener.h"
#include "engine/devices/HeadlessVibration.h"
#include "engine/devices/HeadlessVideoRecorder.h"
#include "engine/devices/HeadlessWebView.h"
#include "engine/platform/HeadlessLocationService.h"
#include "engine/platform/HeadlessPermissions.h"
#include "engine/platform/HeadlessWallClock.h"

namespace engine {

namespace {
// In all of these nullptr means that the host has plugged nothing in. They are
// constant-initialized, so a setter that runs during another file's static initialization is not
// undone afterwards.
IBLECentral* g_ble = nullptr;
IMoviePlayer* g_movie = nullptr;
IUrlOpener* g_urlOpener = nullptr;
IVibration* g_vibration = nullptr;
IWebViews* g_webViews = nullptr;
IAudioOutput* g_audio = nullptr;
IPermissions* g_permissions = nullptr;
ILocationService* g_location = nullptr;
IWallClock* g_wallClock = nullptr;
IKeepAwake* g_keepAwake = nullptr;
IMailSender* g_mail = nullptr;
ICpuUsageCounter* g_cpuUsage = nullptr;
ICamera* g_camera = nullptr;
IMicrophone* g_microphone = nullptr;
IVideoRecorderFactory* g_videoRecorder = nullptr;
IGallery* g_gallery = nullptr;
IFileChooser* g_fileChooser = nullptr;
IShareSheet* g_shareSheet = nullptr;

// The stand-ins live as long as the program: a backend handed out must not die under its user.
template <class T>
T& Twin() {
  static T* twin = new T();
  return *twin;
}
}  // namespace

IBLECentral* Devices::ble() { return g_ble; }
void Devices::SetBLE(IBLECentral* ble) { g_ble = ble; }

// The getters below follow this pattern. After SetMovie(nullptr) the next call returns the same
// twin as before, not a fresh one, so what it remembers carries over between tests in one process.
IMoviePlayer* Devices::movie() { return g_movie ? g_movie : &Twin<HeadlessMoviePlayer>(); }
void Devices::SetMovie(IMoviePlayer* movie) { g_movie = movie; }
IUrlOpener* Devices::urlOpener() { return g_urlOpener ? g_urlOpener : &Twin<HeadlessUrlOpener>(); }
void Devices::SetUrlOpener(IUrlOpener* opener) { g_urlOpener = opener; }
IVibration* Devices::vibration() { return g_vibration ? g_vibration : &Twin<HeadlessVibration>(); }
void Devices::SetVibration(IVibration* vibration) { g_vibration = vibration; }
IWebViews* Devices::webViews() { return g_webViews ? g_webViews : &Twin<HeadlessWebViews>(); }
void Devices::SetWebViews(IWebViews* webViews) { g_webViews = webViews; }
IAudioOutput* Devices::audio() { return g_audio ? g_audio : &Twin<HeadlessAudioOutput>(); }
void Devices::SetAudio(IAudioOutput* audio) { g_audio = audio; }

IPermissions* Devices::permissions() { return g_permissions ? g_permissions : &Twin<HeadlessPermissions>(); }
void Devices::SetPermissions(IPermissions* permissions) { g_permissions = permissions; }
ILocationService* Devices::location() { return g_location ? g_location : &Twin<HeadlessLocationService>(); }
void Devices::SetLocation(ILocationService* location) { g_location = location; }
IWallClock* Devices::wallClock() { return g_wallClock ? g_wallClock : &Twin<HeadlessWallClock>(); }
void Devices::SetWallClock(IWallClock* clock) { g_wallClock = clock; }

IKeepAwake* Devices::keepAwake() { return g_keepAwake ? g_keepAwake : &Twin<HeadlessKeepAwake>(); }
void Devices::SetKeepAwake(IKeepAwake* keepAwake) { g_keepAwake = keepAwake; }

IMailSender* Devices::mail() { return g_mail ? g_mail : &Twin<HeadlessMailSender>(); }
void Devices::SetMail(IMailSender* mail) { g_mail = mail; }
ICpuUsageCounter* Devices::cpuUsage() { return g_cpuUsage ? g_cpuUsage : &Twin<HeadlessCpuUsageCounter>(); }
void Devices::SetCpuUsage(ICpuUsageCounter* counter) { g_cpuUsage = counter; }
ICamera* Devices::camera() { return g_camera ? g_camera : &Twin<HeadlessCamera>(); }
void Devices::SetCamera(ICamera* camera) { g_camera = camera; }
IMicrophone* Devices::microphone() { return g_microphone ? g_microphone : &Twin<HeadlessMicrophone>(); }
void Devices::SetMicrophone(IMicrophone* microphone) { g_microphone = microphone; }
IVideoRecorderFactory* Devices::videoRecorder() {
  return g_videoRecorder ? g_videoRecorder : &Twin<HeadlessVideoRecorderFactory>();
}
void Devices::SetVideoRecorder(IVideoRecorderFactory* factory) { g_videoRecorder = factory; }
IGallery* Devices::gallery() {
  if (g_gallery) return g_gallery;
  // Twin cannot build this one because FolderGallery needs its two folders at construction. The
  // lambda runs once, at the first call without a plugged-in gallery, so the paths are fixed from
  // then on unless changed on the object itself. With the error_code overload a failed lookup of
  // the temporary folder does not throw but gives an empty path, which makes both folders relative
  // to the working directory.
  static FolderGallery* twin = [] {
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec) / "doda-gallery";
    return new FolderGallery(tmp / "Videos", tmp / "playback");
  }();
  return twin;
}
void Devices::SetGallery(IGallery* gallery) { g_gallery = gallery; }
IFileChooser* Devices::fileChooser() { return g_fileChooser ? g_fileChooser : &Twin<HeadlessFileChooser>(); }
void Devices::SetFileChooser(IFileChooser* chooser) { g_fileChooser = chooser; }
IShareSheet* Devices::shareSheet() { return g_shareSheet ? g_shareSheet : &Twin<HeadlessShareSheet>(); }
void Devices::SetShareSheet(IShareSheet* share) { g_shareSheet = share; }

}  // namespace engine
