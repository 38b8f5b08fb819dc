// The server selection scene ("serverSelectionScene"): the first scene of
// the sign-in road, inside the connection host. It checks and formats the
// address, asks the server's version, accepts a 17.1 server, fills the
// connect infos and routes on to "connectSwitchScene"; a failed call is
// retried by itself after 60 s to 10 min, the seconds counted down.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XSignInRules.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XApplicationTerminator.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XThemeChanger.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Async/Q3XAsyncVersionService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

enum class TQ3XServerSelectionSceneState : uint8_t {
  sssNone,
  sssWaiting,
  sssConnect,
  sssConnectError,
  sssDownload
};
using enum TQ3XServerSelectionSceneState;

struct IQ3XServerSelectionSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XServerSelectionSceneController, IQ3XSceneController,
                "{8C0D5E27-9B1F-4E63-A2D4-7F6B3C9E1A58}")
  virtual void Connect(const std::string& AServerAddress) = 0;
  virtual void RemoveServer(const std::string& AServer) = 0;
};

struct IQ3XServerSelectionView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XServerSelectionView, IQ3XSceneView, "{D2B7A914-5E3C-4F08-8B61-0A9C7E4D3F26}")
  virtual void SetUsePublicServer(bool AUsePublicServer) = 0;
  virtual void SetPublicServerAddress(const std::string& APublicAddress) = 0;
  virtual void SetPrivateServerAddress(const std::string& APrivateAddress) = 0;
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void SetErrorCallback(std::function<void()> ACallback) = 0;
  virtual void SetState(TQ3XServerSelectionSceneState ASceneState) = 0;
  virtual void SetQVMDownloadProgress(const std::string& AVersion, uint8_t APercent) = 0;
  virtual void AddServer(const std::string& AServerAddress, bool AIsSelected) = 0;
  virtual void CreateServersListbox(const std::string& AFilter) = 0;
};

class TQ3XServerSelectionFmxSceneView final : public TFinalizableInterfacedFrame,
                                              public IQ3XServerSelectionView,
                                              public IQ3XFmxSceneView,
                                              public IQ3XThemeChangerListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XServerSelectionView, IQ3XFmxSceneView,
                 IQ3XThemeChangerListener)
  TQ3XServerSelectionFmxSceneView();
  ~TQ3XServerSelectionFmxSceneView() override;
  void SetController(const Ptr<IQ3XServerSelectionSceneController>& AController);
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void SetUsePublicServer(bool AUsePublicServer) override;
  void SetPublicServerAddress(const std::string& APublicAddress) override {
    FPublicServerAddress = APublicAddress;
  }
  void SetPrivateServerAddress(const std::string& APrivateAddress) override;
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetErrorCallback(std::function<void()> ACallback) override { FErrorCallback = std::move(ACallback); }
  void SetState(TQ3XServerSelectionSceneState ASceneState) override;
  void SetQVMDownloadProgress(const std::string& AVersion, uint8_t APercent) override;
  void AddServer(const std::string& AServerAddress, bool AIsSelected) override;
  void CreateServersListbox(const std::string& AFilter) override;
  void ThemeChanged(const IInterfacePtr&) override {}
  void Finalize() override;
  TQ3XServerSelectionSceneState State() const { return FSceneState; }
  const std::string& ErrorText() const { return FErrorText; }
  const std::string& ErrorStyle() const { return FErrorStyle; }
  // The known addresses the autocomplete list shows now.
  std::vector<std::string> Suggestions() const;

 private:
  void OkClick();
  void Layout();
  Ptr<IQ3XServerSelectionSceneController> Controller();

  ui::Rectangle* FMXScene;
  ui::Panel* FBackground;
  ui::Layout* FCenterLayout;
  ui::Label* FTitleLbl;
  ui::Layout* FFormLayout;
  ui::RadioButton* FPublicServerRdBtn;
  ui::RadioButton* FPrivateServerRdBtn;
  ui::Edit* FServerAddressTxtBox;
  ui::Button* FOkBtn;
  ui::ListBox* FServersListBox;
  ui::Label* FWaitingAnimation;
  ui::Layout* FDownloadLayout;
  ui::Label* FDownloadLabel;
  ui::Layout* FBottomLayout;
  ui::Panel* FErrorPanel;
  ui::Label* FErrorMsgLb;
  Ptr<IQ3XWeakRef> FServerSelectionController;
  TQ3XServerSelectionSceneState FSceneState = sssNone;
  bool FDisablePrivateServerRdBtnChange = false;
  std::string FPublicServerAddress;
  std::string FPrivateServerAddress = "https://";
  std::vector<std::string> FServers;
  std::vector<std::string> FShown;
  std::function<void()> FErrorCallback;
  std::string FErrorText, FErrorStyle;
};

class TQ3XServerSelectionSceneController final : public TQ3XFinalizableWeakInterfacedObject,
                                                 public IQ3XServerSelectionSceneController,
                                                 public IQ3XObserver,
                                                 public IQ3XThemeChangerCallback {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XServerSelectionSceneController, IQ3XObserver,
                 IQ3XThemeChangerCallback)
  TQ3XServerSelectionSceneController(const Ptr<IQ3XStageController>& AStageController,
                                     const Ptr<IQ3XStageController>& AMainStageController,
                                     const Ptr<IQ3XServerSelectionView>& AView,
                                     const Ptr<IQ3XAsyncVersionService>& AVersionService,
                                     const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                     const Ptr<IQ3XApplicationTerminator>& ATerminator, bool AStartHidden,
                                     bool ASilentMode, const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                     const Ptr<IQ3XMainFormManager>& AMainFormManager = nullptr);
  ~TQ3XServerSelectionSceneController() override;
  void Initialize() override;
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FServerSelectionView; }
  std::string GetSceneName() override { return "serverSelectionScene"; }
  void Connect(const std::string& AServerAddress) override;
  void RemoveServer(const std::string& AServer) override;
  void Update(const IInterfacePtr& AObservable) override;
  void OnThemeChanged(Q3XThemeChangeStatus AStatus) override;
  void Finalize() override;
  // Tests: the random source of the reconnect delay, the countdown.
  void SetRandomSource(TQ3XRandomBelow ARandom) { FRandom = std::move(ARandom); }
  int32_t ReconnectTimeMs() const { return FReconnectTimeMs; }
  const std::string& Address() const { return FAddress; }

 private:
  void AutoConnect(const std::string& AAddress, const std::string& APublicAddress);
  void SaveSelectedServer();
  void ScheduleReconnect();
  void CountdownTimerFired();
  void ReconnectTimerFired();
  void SetError(const std::string& AMessage, std::function<void()> ACallback);
  void ContinueWithServer();
  Ptr<IQ3XStageController> Stage();
  Ptr<IQ3XStageController> MainStage();

  Ptr<IQ3XWeakRef> FMainStageController;
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XServerSelectionView> FServerSelectionView;
  Ptr<IQ3XAsyncVersionService> FVersionService;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  std::string FAddress;
  std::string FErrorMessage;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XApplicationTerminator> FApplicationTerminator;
  std::unique_ptr<TQ3XUITimer> FCountDownTimer;
  int32_t FReconnectTimeMs = 0;
  std::unique_ptr<TQ3XUITimer> FReconnectTimer;
  std::unique_ptr<TQ3XUITimer> FThemeChangerTimeoutTimer;
  bool FStartHidden = false, FSilentMode = false;
  Ptr<IQ3XThemeChanger> FThemeChanger;
  bool FOnThemeChangedCalled = false;
  Ptr<IQ3XVersionInfos> FVersion;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XMainFormManager> FMainFormManager;
  bool FSubProcess = false, FNoQVM = false, FDebugTheme = false;
  // The missing update key was logged.
  bool FNoUpdateKeyLogged = false;
  uint32_t FDeactivateCount = 0;
  bool FAutoUpdate = false;
  uint64_t FArchiveSizeMax = uint64_t{2} << 30;
  bool FAutoConnect = false;
  TQ3XRandomBelow FRandom;
};

class TQ3XServerSelectionSceneFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TQ3XServerSelectionSceneFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                  const Ptr<IQ3XAsyncServiceFactory>& AAsyncVersionServiceFactory,
                                  const Ptr<IQ3XApplicationTerminator>& AApplicationTerminator,
                                  bool AStartHidden, bool ASilentMode,
                                  const Ptr<IQ3XMainFormManager>& AMainFormManager = nullptr);
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XAsyncServiceFactory> FAsyncVersionServiceFactory;
  Ptr<IQ3XApplicationTerminator> FApplicationTerminator;
  bool FStartHidden, FSilentMode;
  Ptr<IQ3XMainFormManager> FMainFormManager;
};

// The public cloud server's address (a build setting).
std::string PublicServerAddress();

}  // namespace q3x
