#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TaskHandle.h"
#include "game/comms/BLEConstants.h"
#include "game/ui/SubMenus.h"
#include "game/ui/UIBase.h"
#include "game/utils/EnumeratedArrayUIBase.h"
#include "korvane/core/AppAddresses.h"
#include "korvane/utils/SingletonComponent.h"

namespace engine {
class Fields;
}
class GameEventArgs;
class PrankData;

// The screen manager: every screen and dialog of the main scene sits in a slot of subMenus (by
// SubMenus); one full screen is shown at a time, switched with a horizontal slide, and dialogs
// open on top of it. It initialises every screen once after loading, hosts the timed tasks that
// must outlive the screen that started them (the prank and mode starts), and follows the toy's
// mode reports so that a running prank or mode is shown on the prank-in-progress screen.
//
// Screens this class calls into beyond UIBase are reached through small interfaces
// (IUIDialogConfirm, IUIDialogEnterTime, IUIDialogMessage, IUIDialogPrankActivateTimer,
// IUIPrankInProgress, IUIMode, IUIBottomBar, IUIBLESettings) that the screen classes implement;
// a slot whose screen lacks its interface gets an error line and the call does nothing.
class UIManager : public Korvane::Utils::SingletonComponent<UIManager> {
  DODA_DESCRIBED_COMPONENT(UIManager)

 public:
  using SubMenus = ::SubMenus;

  // The maker's product information page as built in; the learn-more and shop buttons open the
  // deployment's (Korvane::Core::AppAddresses::Current().productPage).
  static constexpr std::string_view LEARN_MORE_URL = Korvane::Core::AppAddresses::DEFAULT_PRODUCT_PAGE;
  // Seconds the mode watch waits for the toy's mode report.
  static constexpr double MODE_WATCH_TIME = 5.0;

  UIManager();

  // The screens by slot, filled by the scene.
  EnumeratedArrayUIBase subMenus;
  // Nothing depends on it; kept so that scene data that sets it still loads.
  engine::Ref<engine::Node> menuCamera;
  // The status bar, set in the scene (a component implementing IUIBottomBar).
  engine::Ref<engine::Component> uIBottomBar;

  void Describe(engine::Fields& f) override;
  // First frame: prepares the mode watch, sets up the status bar, shows Home, and listens to
  // the toy's mode reports for the life of the app.
  void Start() override;
  // Gaining focus starts the mode watch; losing it stops the watch.
  void OnApplicationFocus(bool focus) override;

  // Switches full screens: the current one slides out, the new one slides in, every other
  // screen (open dialogs included) is hidden.
  void GotoSubMenu(SubMenus newSubMenu);
  // Calls Init() once on every screen in the slots.
  void Load();

  // Opens the yes/no dialog with the localised Yes and No labels.
  void ShowDialogConfirm(const std::string& question, std::function<void()> onYesCallback,
                         std::function<void()> onNoCallback);
  // Opens the yes/no dialog with the given button labels.
  void ShowDialogConfirm(const std::string& question, const std::string& button1, const std::string& button2,
                         std::function<void()> onYesCallback, std::function<void()> onNoCallback);
  // Opens the leave-the-app confirmation with the Continue and Go Back labels.
  void ShowDialogConfirmLeaveApp(const std::string& question, std::function<void()> onYesCallback,
                                 std::function<void()> onNoCallback);
  // Opens the time entry dialog on a time such as "7:05PM".
  void ShowDialogEnterTime(const std::string& time, const std::string& question,
                           std::function<void(const std::string&)> onYesCallback, std::function<void()> onNoCallback);
  // Opens the one-button message dialog.
  void ShowDialogMessage(const std::string& message, const std::string& buttonText, std::function<void()> onCallback);
  // Opens the second message dialog.
  void ShowDialogMessageIOS(const std::string& message, const std::string& buttonText,
                            std::function<void()> onCallback);
  // Opens the prank-timer dialog for a prank.
  void ShowDialogPrankActivate(PrankData& _prankData);
  // Switches to the prank-in-progress screen and prepares it for the mode.
  void ShowPrankModeInProgress(BLEConstants::Modes mode);
  // Hides one screen.
  void Hide(SubMenus subMenu);
  // Hides the dialog last opened through this manager and forgets it.
  void HideModal();

  // Starts (true, when a toy is connected) or stops (false) the mode watch.
  void CheckMode(bool check);

  // Runs a task that starts a prank or mode on the toy (the 5 s prank and mode starts) on this
  // manager, so that it outlives the screen that armed it; StopAllTasks cancels it.
  void StartToyStart(engine::Task task);
  // Shows what the toy reports it runs: the in-progress screen of a prank or mode; nothing for Default.
  void ShowToyMode(BLEConstants::Modes mode);
  // True from StartToyStart until the task has sent its start: a mode report the toy gives
  // meanwhile tells of the time before the start and must not end it.
    bool ToyStartPending() const { return IsTaskRunning(_toyStart); }

  // The full screen last switched to.
  SubMenus currentMenu() const { return _currentMenu; }
  // The screen shown before the current one (the current one when there was none).
  SubMenus previousMenu() const { return _previousMenu; }
  // The dialog last opened through a Show... operation; null when none.
  UIBase* modalMenu() const { return _modalMenu.get(); }
  // The screen in a slot; null when the slot is empty.
  UIBase* GetSubMenu(SubMenus subMenu) const;

 private:
  // A copy also keeps which screen is current.
  void CopyRuntimeState(const UIManager& other) { _currentMenu = other._currentMenu; }
  // Every mode report of the toy: shows a prank or mode the toy runs.
  void OnUpdateToyMode(const GameEventArgs* args);
  // A mode report arrived while the mode watch waits.
  void OnGotMode(const GameEventArgs* args);
  // The mode watch: asks for the mode and treats five silent seconds as a lost toy.
  engine::Task WatchForModeChange();
  // Stops the running mode watch and prepares a fresh, unstarted one.
  void ResetModeWatch();
  // Tells the pairing screen that a connected toy was lost.
  void OnToyDisconnected();
  // The screen in a slot as an interface; an error line when it is missing.
  template <class I>
  I* SlotAs(SubMenus subMenu, std::string_view what) const;
  // Records a dialog just opened.
  void SetModal(SubMenus subMenu);

  SubMenus _currentMenu = SubMenus::Home;
  SubMenus _previousMenu = SubMenus::Home;
  engine::Ref<UIBase> _modalMenu;
  // The mode watch, prepared but not necessarily running (running while _coBLECheckRunning is).
  engine::Task _coBLECheck;
  engine::TaskHandle _coBLECheckRunning;
  engine::TaskHandle _toyStart;
};
