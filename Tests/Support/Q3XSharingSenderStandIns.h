// Stand-ins for the meeting objects the sharer's scene is handed while
// the content manager of a running meeting is not at hand: the local
// user's rights (the right to share, told to listeners on demand) and the
// content manager's two sharing operations over a video stage (Share
// pushes the scene as the meeting does, CloseAppSharing removes and ends
// it and counts).
#pragma once

#include <string>
#include <vector>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Q3XAudioVideoClientContracts.h"
#include "Client/Src/UI/Scene/Sharing/Q3XSharingContracts.h"
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XApplicationSharingSenderSceneControllerImpl.h"
#include "Common/Q3XCommunicationManager.h"
#include "Packages/UI/Q3XBrivelStageController.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"

namespace q3x::test {

class TSenderRights final : public TInterfacedObject, public IQ3XInMeetingRightsManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInMeetingRightsManager)
  void SetModerateDisplayerCallFactory(const Ptr<IQ3XModerateDisplayerCallFactory>&) override {}
  void AskRight(TQ3XInMeetingRight) override {}
  TQ3XInMeetingRights GetMyRights() override { return Rights; }
  Ptr<IQ3XAttendee> GetMyAttendee() override { return nullptr; }
  int32_t GetMyID() override { return 1; }
  bool GiveRights(const Ptr<IQ3XAttendee>&, TQ3XInMeetingRights) override { return false; }
  TQ3XAttendees GetAttendeeList() override { return {}; }
  void RegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override {
    Listeners.push_back(A);
  }
  void UnRegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override {
    std::erase(Listeners, A);
  }
  void DisconnectAttendee(int32_t) override {}
  bool IsSpecialGatewayUser(int32_t) override { return false; }
  TQ3XInMeetingRights Rights{crCanShare};
  std::vector<Ptr<IQ3XInMeetingRightsChangeAware>> Listeners;
};

class TSenderAttendee final : public TInterfacedObject, public IQ3XAttendee {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAttendee)
  explicit TSenderAttendee(int32_t ASession) : FSession(ASession) {}
  int32_t GetSessionID() override { return FSession; }
  std::string GetNickName() override { return "Me"; }
  std::string GetLogin() override { return ""; }
  TQ3XInMeetingRights GetRights() override { return {}; }
  bool IsSpecialGatewayUser() override { return false; }

 private:
  int32_t FSession;
};

// The content manager's two sharing operations over a video stage: Share
// pushes the scene as the meeting does, CloseAppSharing removes and ends
// it and counts.
class TSharingContent final : public TQ3XWeakInterfacedObject, public IQ3XInMeetingContentManager {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XInMeetingContentManager)
  void Init() override {}
  bool IsInit() override { return true; }
  void Share(const Ptr<IQ3XSharingInfos>& AInfos) override {
    if (!Stage) return;
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("SharingInfosModel", IInterfacePtr(AInfos));
    model->AddSceneModel("InMeetingContentManagerModel",
                         IInterfacePtr(Ptr<IQ3XInMeetingContentManager>(this)));
    model->AddSceneModel("BrivelElementID", Make<TQ3XString>("sharing"));
    model->AddSceneModel("BrivelStageController", IInterfacePtr(Stage));
    Scene = Stage->PushScene(kApplicationSharingSenderSceneName, IInterfacePtr(model), true);
  }
  void CloseAppSharing(const Ptr<IQ3XApplicationSharingSenderSceneController>& AController) override {
    ++Closes;
    const Ptr<IQ3XSceneController> scene(AController);
    if (Stage) Stage->RemoveScene(scene);
    FinalizeIntf(scene);
    if (Identity(scene) == Identity(Scene)) Scene = nullptr;
  }
  Ptr<IQ3XAudioVideoClientController> GetAudioVideoClientControllerBySessionId(int32_t) override {
    return nullptr;
  }
  Ptr<IQ3XInterfaceList> GetSharingsSentList() override { return nullptr; }
  void SendOrStopAudio() override {}
  void SendOrStopVideo() override {}
  void SendAudio() override {}
  void StopAudio() override {}
  void Sendvideo() override {}
  void Stopvideo() override {}
  void SwitchVideo() override {}
  void PresentationStarted() override {}
  void RegisterAsAudioVideoObserver(const Ptr<IQ3XObserver>&) override {}
  void UnRegisterAsAudioVideoObserver(const Ptr<IQ3XObserver>&) override {}
  void AskToShare() override {}
  void AskToSendAudioVideo() override {}
  Ptr<IQ3XInMeetingRightsManager> GetInMeetingRightsManager() override {
    return Ptr<IQ3XInMeetingRightsManager>(Rights);
  }
  Ptr<IQ3XChatManager> GetChatManager() override { return nullptr; }
  Ptr<IQ3XLocalCommunicationManager> GetLocalCommunicationManager() override { return nullptr; }
  void CloseAllSharing() override {}
  void HandleMessage(const std::string&) override {}
  void HandleDTMF(const std::string&) override {}
  void HandleFECC(const std::string&) override {}
  void HandleRecorderState(TQ3XFFmpegControllerState) override {}
  void StartRecord() override {}
  void StopRecord() override {}
  void ResumeRecord() override {}
  void PauseRecord() override {}
  void ChatMessageReceived(const std::string&, const std::string&, TDateTime) override {}
  void RightsReceived(TQ3XInMeetingRights) override {}
  void EnableOrDisableBlurring() override {}
  bool GetWantToBlurring() override { return false; }

  Ptr<IQ3XBrivelStageController> Stage;
  Ptr<TSenderRights> Rights = Make<TSenderRights>();
  Ptr<IQ3XSceneController> Scene;
  int Closes = 0;
};

}  // namespace q3x::test
