// The connect-by-PIN scene ("connectByPinScene"): a guest joins one meeting
// with the meeting ID (three short fields) and the PIN of its invitation.
// In the headless mode the same scene takes a telephone caller's keypad
// digits one by one and guides the caller with spoken prompts (played by
// the sound server's player at the fixed times of a table), three attempts
// and a time-out.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "Client/Src/Q3XConnectByPinController.h"
#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XPopsEvaluator.h"
#include "Client/Src/Q3XUIModalityManager.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionScenesImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/CommandLine/Q3XOutputWriter.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/PlatformTools/Q3XSimpleWavePlayer.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "UI/Q3XMeetingConnectInfos.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XUITimer;

// --- spoken prompts ------------------------------------------------------------------

// Where the prompts of a server installed on this machine are.
inline constexpr char kSIPSoundsFolder[] = "/opt/vexloserver/gwq/SIPSounds/";
inline constexpr int kSIPSoundCount = 12;

// The file-name word of a prompt ("welcome").
std::string_view SIPSoundWord(TQ3XSIPSound ASound);
// The enumeration name of a prompt ("psWelcome"), for the log.
std::string_view SIPSoundName(TQ3XSIPSound ASound);
// How long a prompt plays in ALanguage, in whole seconds (0 for the system
// language and a value outside the enumeration).
int32_t SIPSoundSeconds(TQ3XLanguages ALanguage, TQ3XSIPSound ASound);
// AFolder + "sipin_<code>_<word>.wav".
std::string SIPSoundFileName(const std::string& AFolder, std::string_view ALanguageCode, TQ3XSIPSound ASound);

// Spoken prompts played one after the other, each for its duration in the
// current UI language, from AFolder on APlayer (main thread). The debug log
// lines name ALogName ("<ALogName>.PlayNext LFileName=...") with AOwner as
// their sender.
class TQ3XSIPPromptQueue {
 public:
  TQ3XSIPPromptQueue(const TObject* AOwner, std::string ALogName, Ptr<IQ3XSimpleWavePlayer> APlayer,
                     std::string AFolder);
  ~TQ3XSIPPromptQueue();
  TQ3XSIPPromptQueue(const TQ3XSIPPromptQueue&) = delete;
  TQ3XSIPPromptQueue& operator=(const TQ3XSIPPromptQueue&) = delete;
  // Queues ASound (after the prompts waiting when AEnqueue, else in place of
  // them and of the one playing) and plays it at once when nothing plays.
  void Play(TQ3XSIPSound ASound, bool AEnqueue);
  // No further prompt starts.
  void Stop();

 private:
  void PlayNext();
  const TObject* FOwner;
  std::string FLogName;
  Ptr<IQ3XSimpleWavePlayer> FPlayer;
  std::string FFolder;
  std::unique_ptr<TQ3XUITimer> FTimer;
  std::deque<TQ3XSIPSound> FPlayList;
};

// --- view ----------------------------------------------------------------------------

enum class TQ3XConnectByPinSceneState : uint8_t { pssWaiting, pssLogin, pssLoginError };
using enum TQ3XConnectByPinSceneState;

struct IQ3XConnectByPinView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XConnectByPinView, IQ3XSceneView, "{136856A3-4ABA-419F-9453-66CC565B82B6}")
  virtual void ChangeSceneState(TQ3XConnectByPinSceneState ASceneState) = 0;
  virtual void SetMeetingID(const std::string& AMeetingID) = 0;
  virtual void SetPinCode(const std::string& APIN) = 0;
  virtual void EnterKey(char32_t AKeyChar) = 0;
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void SetServerInfo(const std::string& AServerName) = 0;
  virtual void GiveFocus() = 0;
  virtual void StartAudition() = 0;
  virtual void EndAudition() = 0;
};

// The longest meeting ID and PIN the fields keep, in digits: a keypad
// caller who never presses "#" cannot grow them without bound.
inline constexpr size_t kMaxMeetingIdDigits = 32;
inline constexpr size_t kMaxPinDigits = 32;

// The digits of AText, at most AMax of them.
std::string DigitsOnly(std::string_view AText, size_t AMax);

class TQ3XConnectByPinFmxSceneView final : public TQ3XColumnSceneView, public IQ3XConnectByPinView {
 public:
  Q3X_IMPLEMENTS(TQ3XColumnSceneView, IQ3XConnectByPinView)
  TQ3XConnectByPinFmxSceneView(const Ptr<IQ3XOSTools>& AOSTools, bool ASilentMode);
  // Its handlers go before its members do.
  ~TQ3XConnectByPinFmxSceneView() override;
  void SetController(const Ptr<IQ3XConnectByPinController>& AController);
  void Finalize() override;

  void ChangeSceneState(TQ3XConnectByPinSceneState ASceneState) override;
  void SetMeetingID(const std::string& AMeetingID) override;
  void SetPinCode(const std::string& APIN) override;
  void EnterKey(char32_t AKeyChar) override;
  void SetErrorMessage(const std::string& AErrorMessage) override { SetErrorText(AErrorMessage); }
  void SetServerInfo(const std::string& AServerName) override;
  void GiveFocus() override;
  void StartAudition() override;
  void EndAudition() override;

  // The three fields joined.
  std::string GetMeetingID() const;
  std::string GetPinText() const;
  // In the headless mode: keypad digits go to the PIN now.
  bool KeypadOnPin() const { return FSilentModeCurrentControl == FEditPIN; }
  ui::Edit* Field(int AIndex) const;

 private:
  Ptr<IQ3XConnectByPinController> Controller();
  void ButtonLoginClick();
  void EditPINChange();
  void FieldKeyUp(int AIndex, uint16_t AKey, char32_t AKeyChar);
  void FieldChanged(ui::Edit* AEdit, size_t AMax);
  void FocusField(ui::Edit* AEdit);
  void FirstAuditionTimerOnTimer();
  void CapsLockCheck();
  void UpdateTranslations();

  ui::Button* FServerBtn;
  ui::Label* FLoginLbl;
  ui::Label* FCapsLockOnLabel;
  ui::Edit* FEditMeetingID[3];
  ui::Label* FPINCodeLbl;
  ui::Edit* FEditPIN;
  ui::Button* FButtonLogin;
  ui::Button* FButtonCancel;
  ui::Label* FSignupHtLabel;
  ui::Label* FSupportHtLabel;
  Ptr<IQ3XWeakRef> FConnectByPinController;
  Ptr<IQ3XOSTools> FOSTools;
  bool FSilentMode;
  ui::Edit* FSilentModeCurrentControl = nullptr;
  std::unique_ptr<TQ3XUITimer> FFirstAuditionTimer;
  std::unique_ptr<TQ3XUITimer> FCapsLockCheckTimer;
  std::string FServerName;
  bool FFiltering = false;
};

// --- controller ----------------------------------------------------------------------

// What the controller is made with, in the order of its constructor.
struct TQ3XConnectByPinControllerArgs {
  Ptr<IQ3XApplicationContext> ApplicationContext;
  Ptr<IQ3XStageController> StageController;
  Ptr<IQ3XConnectByPinView> ConnectByPinView;
  Ptr<IQ3XStageController> MainStageController;
  Ptr<IQ3XConnectInfos> ConnectInfos;
  Ptr<IQ3XAsyncServiceOperationList> PendingOperations;
  Ptr<IQ3XHelpService> HelpService;
  Ptr<IQ3XMeetingConnectionService> MeetingConnectionService;
  Ptr<IQ3XAsyncMeetingAttendeeService> MeetingAttendeeService;
  Ptr<IQ3XPopsEvaluator> PopsEvaluator;
  Ptr<IQ3XVersionInfos> VersionInfos;
  Ptr<IQ3XUserFeaturesManager> UserFeaturesManager;
  bool SilentMode = false;
  Ptr<IQ3XSimpleWavePlayer> WavePlayer;
  // The folder of the prompt files (ending in "/").
  std::string SoundsFolder = kSIPSoundsFolder;
};

class TQ3XConnectByPinController final : public TQ3XFinalizableWeakInterfacedObject,
                                         public IQ3XConnectByPinController,
                                         public IQ3XMeetingConnectorListener {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XConnectByPinController,
                 IQ3XMeetingConnectorListener)
  explicit TQ3XConnectByPinController(const TQ3XConnectByPinControllerArgs& AArgs);
  ~TQ3XConnectByPinController() override;

  void Initialize() override;
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FConnectByPinView; }
  std::string GetSceneName() override { return "connectByPinScene"; }
  void Finalize() override;

  void JoinMeeting(const std::string& AMeetingID, const std::string& APIN) override;
  void SetTimeOut(int32_t ASeconds) override;
  void PlaySound(TQ3XSIPSound ASound, bool AEnqueue) override;
  void EnterKey(char32_t AKeyChar) override;
  void Back() override;
  void ShowSelectServer() override;
  void OpenSignup() override;
  void StartAudition() override;
  void OpenSupport() override;

  void OnMeetingConnected(const Ptr<IQ3XMeetingConnector>& Sender) override;
  void OnMeetingDisconnected(const Ptr<IQ3XMeetingConnector>& Sender, TQ3XDisconnectionKind AKind) override;
  void OnMeetingConnectionError(const Ptr<IQ3XMeetingConnector>&) override {}

  int32_t RetryCount() const { return FRetryCount; }

 private:
  Ptr<IQ3XStageController> Stage();
  Ptr<IQ3XStageController> MainStage();
  void StartCall(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
                 void (*AHandler)(TQ3XConnectByPinController&, const IInterfacePtr&));
  void GetMeetingUIDAnswer(const IInterfacePtr& AAnswer);
  void ConnectWithMeetingConnectInfos(const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos);
  void GetInfosAnswer(const IInterfacePtr& AAnswer);
  void GetUserMeFeaturesAnswer(const IInterfacePtr& AAnswer);
  void ShowCallError(const Ptr<IQ3XWebServiceError>& AError);
  void TimeOut();
  void EndPinCodeProcess(bool AEnqueue);
  TQ3XUIModalities Modalities();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XWeakRef> FMainStageController;
  Ptr<IQ3XConnectByPinView> FConnectByPinView;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XHelpService> FHelpService;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XVersionInfos> FVersionInfos;
  Ptr<IQ3XPopsEvaluator> FPopsEvaluator;
  Ptr<IQ3XUserFeaturesManager> FUserFeaturesManager;
  Ptr<IQ3XAsyncMeetingAttendeeService> FMeetingAttendeeService;
  std::string FMeetingID, FPinCodeID;
  Ptr<IQ3XSimpleWavePlayer> FWavePlayer;
  std::unique_ptr<TQ3XSIPPromptQueue> FPrompts;
  bool FSilentMode;
  std::unique_ptr<TQ3XUITimer> FTimeout;
  int32_t FRetryCount = 0;
  Ptr<IQ3XOutputWriter> FOutputWriter;
  Ptr<IQ3XUIModalityManager> FUIModalityManager;
  std::string FSoundsFolder;
  Ptr<IQ3XMeetingConnectInfos> FMeetingConnectInfos;
  Ptr<IQ3XMeetingAttendeeInfos> FAttendeeInfos;
};

// --- factory -------------------------------------------------------------------------

class TQ3XConnectByPinSceneFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TQ3XConnectByPinSceneFactory(const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeWebServiceFactory,
                               const Ptr<IQ3XHelpService>& AHelpService,
                               const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                               const Ptr<IQ3XApplicationContext>& AApplicationContext, bool ASilentMode);
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingAttendeeWebServiceFactory;
  Ptr<IQ3XHelpService> FHelpService;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  bool FSilentMode;
};

}  // namespace q3x
