// The scene input of the meeting setup ("meetingSetupScene": devices and
// display name before joining) and what the scene hands back when the user
// confirms it.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "UI/Q3XMeetingConnectInfos.h"
#include "UI/Q3XSceneController.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

struct IQ3XMeetingSetupController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMeetingSetupController, IQ3XSceneController, "{AE16E25C-D376-4B02-B05E-F8D3E39D6B4E}")
  // Inverts the process-wide expert mode (not stored).
  virtual void ToggleDebugMode() = 0;
  // Opens the video background scene in a modal stage over the setup.
  virtual void ShowBackgroundFilters() = 0;
  // The user confirms with the name typed; a guest must give one.
  virtual void Confirm(const std::string& AFullname) = 0;
  // The name of the last Confirm, without leading and trailing blanks.
  virtual std::string GetConfirmFullname() = 0;
  // The user's choice to see the setup again before the next meeting.
  virtual bool GetShowMeetingWizard() = 0;
  virtual void SetShowMeetingWizard(bool Value) = 0;
};

// Run when the user confirms the setup, with the setup scene's controller.
using TQ3XMeetingSetupProc = std::function<void(const Ptr<IQ3XMeetingSetupController>& AController)>;

struct IQ3XMeetingSetupSceneInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingSetupSceneInfos, IInterface, "{784D980B-6E96-442A-A2BC-D12CC4A8E398}")
  virtual Ptr<IQ3XConnectInfos> GetConnectInfos() = 0;
  virtual Ptr<IQ3XMeetingConnectInfos> GetMeetingConnectInfos() = 0;
  // The connection host that frames the setup scene; nil until it is pushed.
  virtual Ptr<IQ3XSceneController> GetHostController() = 0;
  virtual void SetHostController(const Ptr<IQ3XSceneController>& Value) = 0;
  // May be nil.
  virtual TQ3XMeetingSetupProc GetValidProc() = 0;
  virtual void Setup(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                     const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                     const Ptr<IQ3XSceneController>& AHostController, TQ3XMeetingSetupProc AValidProc) = 0;
};

class TQ3XMeetingSetupSceneInfos final : public TInterfacedObject, public IQ3XMeetingSetupSceneInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingSetupSceneInfos)
  TQ3XMeetingSetupSceneInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                             const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                             const Ptr<IQ3XSceneController>& AHostController,
                             TQ3XMeetingSetupProc AValidProc) {
    Setup(AConnectInfos, AMeetingConnectInfos, AHostController, std::move(AValidProc));
  }
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return FConnectInfos; }
  Ptr<IQ3XMeetingConnectInfos> GetMeetingConnectInfos() override { return FMeetingConnectInfos; }
  Ptr<IQ3XSceneController> GetHostController() override { return FHostController; }
  void SetHostController(const Ptr<IQ3XSceneController>& Value) override { FHostController = Value; }
  TQ3XMeetingSetupProc GetValidProc() override { return FValidProc; }
  void Setup(const Ptr<IQ3XConnectInfos>& AConnectInfos,
             const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
             const Ptr<IQ3XSceneController>& AHostController, TQ3XMeetingSetupProc AValidProc) override {
    FConnectInfos = AConnectInfos;
    FMeetingConnectInfos = AMeetingConnectInfos;
    FHostController = AHostController;
    FValidProc = std::move(AValidProc);
  }

 private:
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XMeetingConnectInfos> FMeetingConnectInfos;
  Ptr<IQ3XSceneController> FHostController;
  TQ3XMeetingSetupProc FValidProc;
};

}  // namespace q3x
