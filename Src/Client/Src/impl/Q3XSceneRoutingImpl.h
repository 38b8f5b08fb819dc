// The scene router: it decides which scene follows which on the connection
// and join road, builds the scene inputs those scenes take and calls the
// meeting-attendee and token web services, whose answers it handles on the
// main thread. It keeps no flow state: what a pending call needs lives in
// the closure that observes its answer. One router exists in the process;
// its constructor publishes it as SceneRouting.
#pragma once

#include <functional>
#include <string>

#include "Common/Q3XApplicationContext.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XClassName.h"
#include "UI/Q3XConnectSwitchSceneInfos.h"
#include "UI/Q3XConnectionHostController.h"
#include "UI/Q3XSceneRouting.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Async/Q3XAsyncTokenService.h"

namespace q3x {

class TQ3XSceneRouting final : public TInterfacedObject, public IQ3XSceneRouting {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneRouting)
  Q3X_CLASS_NAME(TQ3XSceneRouting)

  // Fails the assertion "TQ3XSceneRouting is a singleton" when a router is
  // already published (the first one stays), and "ama", "ats" or "c" for a
  // missing argument. Reads the silent-mode switch of the context's launch
  // parameters once and makes its own keyring store.
  TQ3XSceneRouting(const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeWebServiceFactory,
                   const Ptr<IQ3XAsyncTokenService>& ATokenService,
                   const Ptr<IQ3XApplicationContext>& AApplicationContext);
  // The same over the given keyring store (tests).
  TQ3XSceneRouting(const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeWebServiceFactory,
                   const Ptr<IQ3XAsyncTokenService>& ATokenService,
                   const Ptr<IQ3XApplicationContext>& AApplicationContext,
                   const Ptr<IQ3XSecurePasswordStore>& ASecurePasswordStore);

  void RoutServerSelection(const Ptr<IQ3XStageController>& AStageController,
                           const Ptr<IQ3XConnectInfos>& AConnectInfos,
                           const Ptr<IQ3XVersionInfos>& AVersion) override;
  void RoutWaitingForUserActivation(const Ptr<IQ3XStageController>& AStageController,
                                    const Ptr<IQ3XConnectInfos>& AConnectInfos, const std::string& AEmail,
                                    const TQ3XSecureString& APassword) override;
  void RoutWaitingForUserActivationRetro(const Ptr<IQ3XStageController>& AStageController,
                                         const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                         const std::string& AEmail,
                                         const TQ3XSecureString& APassword) override;
  void RoutConnectByPIN(const Ptr<IQ3XStageController>& AStageController,
                        const Ptr<IQ3XConnectInfos>& AConnectInfos,
                        const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                        const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                        TQ3XRoutProc AProc) override;
  void RoutMainToMeeting(const Ptr<IQ3XStageController>& AStageController,
                         const Ptr<IQ3XConnectInfos>& AConnectInfos,
                         const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                         const std::string& APINCode, TQ3XRoutExceptProc AExceptProc,
                         TQ3XRoutProc AProc) override;
  void RoutMainToMeetingSetup(const Ptr<IQ3XStageController>& AStageController,
                              const Ptr<IQ3XConnectInfos>& AConnectInfos,
                              const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                              TQ3XRoutProc AProc) override;
  void RoutAskToWaitingForMeetingParticipation(
      const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XConnectInfos>& AConnectInfos,
      const Ptr<IQ3XAskForMeetingParticipationSceneInfos>& AAskForMeetingParticipationSceneInfos) override;

  // What every connection host the router pushes shows: no logo, no
  // settings button, a back button that also leaves the host.
  static constexpr EQ3XBackButtonSettings kHostBackSettings{EQ3XBackButtonSetting::visible,
                                                            EQ3XBackButtonSetting::alwaysAccessible};

 private:
  using TAnswerProc = std::function<void(const IInterfacePtr& AAnswer)>;

  // The automatic action of the sign-in choice for the server of
  // AConnectInfos.
  TQ3XConnectSwitchAutoAction ServerSelectionAction(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                    const Ptr<IQ3XVersionInfos>& AVersion);
  // Starts AOperation of AService on a new operation list; AOnAnswer gets
  // the answer on the main thread. Until then the observer keeps this
  // router, the service and the list alive.
  void StartCall(const Ptr<IQ3XAsyncService>& AService, const Ptr<IQ3XAsyncServiceOperation>& AOperation,
                 TAnswerProc AOnAnswer);
  // Logs a failed call at DEBUG as "<class> <call> exception <message>"
  // and answers the untranslated message.
  std::string LogCallFailure(const char* ACallName, const Ptr<IQ3XWebServiceError>& AError);
  // Pushes a connection host with an empty model on AStageController and
  // answers its inner stage.
  Ptr<IQ3XStageController> PushEmptyHost(const Ptr<IQ3XStageController>& AStageController,
                                         const Ptr<IQ3XConnectInfos>& AConnectInfos);

  void RoutAnonymousMeetingConnection(const Ptr<IQ3XStageController>& AStageController,
                                      const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                      const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                      const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                                      TQ3XRoutProc AProc);
  void RefreshStoredRequestToken(const Ptr<IQ3XStageController>& AStageController,
                                 const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                 const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                 const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                                 TQ3XRoutProc AProc);
  void OpenANonymousMeetingSetup(const Ptr<IQ3XStageController>& AStageController,
                                 const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                 const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                 const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                                 TQ3XRoutProc AProc);
  void OpenAskForMeetingParticipation(const Ptr<IQ3XStageController>& AStageController,
                                      const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                      const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                      const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                                      bool AAutoSendRequest, TQ3XRoutProc AProc);
  void OpenWaitingForMeetingParticipation(const Ptr<IQ3XStageController>& AStageController,
                                          const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                          const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                          const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                                          TQ3XRoutProc AProc);
  void OpenMeetingSetup(const Ptr<IQ3XStageController>& AStageController,
                        const Ptr<IQ3XConnectInfos>& AConnectInfos,
                        const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos, TQ3XRoutProc AProc);
  void ReadMyStatus(const Ptr<IQ3XStageController>& AStageController,
                    const Ptr<IQ3XConnectInfos>& AConnectInfos,
                    const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                    const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos, TQ3XRoutExceptProc AExceptProc,
                    TQ3XRoutProc AProc);

  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingAttendeeWebServiceFactory;
  Ptr<IQ3XAsyncTokenService> FTokenService;
  bool FSilentMode = false;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XSecurePasswordStore> FSecurePasswordStore;
};

}  // namespace q3x
