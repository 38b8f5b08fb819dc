// What the headless mode's commands call of a running meeting: the in-meeting
// content manager (published as "InMeetingContentManagerName" while a meeting
// runs), the local user's rights, the chat, and the sharing and recorder
// values they pass (the rights and sharing types are in Q3XEnum.h). The
// meeting's own services implement these.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatReceiver.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatSender.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingSender/Q3XSharingInfos.h"
#include "Common/Q3XEnum.h"
#include "Common/Q3XInMeetingRights.h"
#include "Packages/MediaGraph/Q3XFFmpegControllerState.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

// Told of every chat text received in the meeting, reactions included.
struct IQ3XChatChangeAware : virtual IInterface {
  Q3X_INTERFACE(IQ3XChatChangeAware, IInterface, "{6C2F8E14-3A97-4B5D-8E06-D1B47A29C3F8}")
  virtual void OnReceivedText(int32_t ASiteID, const std::string& ANickname, const std::string& AText) = 0;
};

// The meeting's chat hub: sends through the local chat chain to every other
// participant (the callers pass the author's nickname) and receives from
// one remote chat chain per participant. Main thread only.
struct IQ3XChatManager : virtual IQ3XChatSender {
  Q3X_INTERFACE(IQ3XChatManager, IQ3XChatSender, "{B8E14D27-3C5A-4F09-9D62-71A4E0C3B58F}")
  // The one callback of each kind; nil clears it.
  virtual void SetChatCallBack(const Ptr<IQ3XChatCallBack>& AChatCallBack) = 0;
  virtual void SetChatFileCallBack(const Ptr<IQ3XChatFileCallBack>& AChatFileCallBack) = 0;
  // Receives from the participant of ARemoteSiteID whose chat output is
  // published as AAddress.
  virtual void AddChatUserService(const std::string& AAddress, int32_t ARemoteSiteID) = 0;
  // Ends the first service of that address (exact comparison); an unknown
  // address changes nothing.
  virtual void RemoveChatUserService(const std::string& AAddress) = 0;
  virtual std::string GetLocalAdressChatService() = 0;
  virtual std::string GetLocalNickname() = 0;
  // Appends the listener, also when it is registered already.
  virtual void RegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>& AChatChangeAware) = 0;
  // Removes its first registration.
  virtual void UnRegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>& AChatChangeAware) = 0;
};

// Clone gives the same values and a copy of the thumbnail of its own when
// the thumbnail can be cloned (the same picture, held, otherwise).
class TQ3XSharingInfos : public TInterfacedObject, public IQ3XSharingInfos, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSharingInfos, IQ3XCloneable)
  TQ3XSharingInfos(TQ3XSharingType AType, std::string AName, std::string ASourceId,
                   std::string AAudioSourceId, IInterfacePtr AThumbnail, bool AShared)
      : FType(AType),
        FName(std::move(AName)),
        FSourceId(std::move(ASourceId)),
        FAudioSourceId(std::move(AAudioSourceId)),
        FThumbnail(std::move(AThumbnail)),
        FShared(AShared) {}
  TQ3XSharingType GetType() override { return FType; }
  std::string GetName() override { return FName; }
  std::string GetSourceId() override { return FSourceId; }
  std::string GetAudioSourceId() override { return FAudioSourceId; }
  IInterfacePtr GetThumbnail() override { return FThumbnail; }
  bool GetShared() override { return FShared; }
  bool IsSame(const Ptr<IQ3XSharingInfos>& ASharingInfos) override {
    return ASharingInfos && ASharingInfos->GetShared() == FShared && ASharingInfos->GetType() == FType &&
           ASharingInfos->GetStyle() == GetStyle() && ASharingInfos->GetSourceId() == FSourceId &&
           ASharingInfos->GetAudioSourceId() == FAudioSourceId && ASharingInfos->GetName() == FName;
  }
  TQ3XSharingStyle GetStyle() override { return FStyle.load(); }
  void SetStyle(TQ3XSharingStyle AValue) override { FStyle = AValue; }
  IInterfacePtr Clone() override {
    IInterfacePtr thumbnail = FThumbnail;
    if (const Ptr<IQ3XCloneable> cloneable = Query<IQ3XCloneable>(FThumbnail)) thumbnail = cloneable->Clone();
    auto clone = Make<TQ3XSharingInfos>(FType, FName, FSourceId, FAudioSourceId, thumbnail, FShared);
    clone->SetStyle(GetStyle());
    return IInterfacePtr(Ptr<IQ3XSharingInfos>(clone));
  }

 private:
  TQ3XSharingType FType;
  std::string FName;
  std::string FSourceId;
  std::string FAudioSourceId;
  IInterfacePtr FThumbnail;
  bool FShared;
  std::atomic<TQ3XSharingStyle> FStyle{ssDocument};
};

using enum TQ3XFFmpegControllerState;

struct IQ3XApplicationSharingSenderSceneController;
struct IQ3XAudioVideoClientController;
struct IQ3XLocalCommunicationManager;
struct IQ3XObserver;

// The meeting's bridge between its service registry and what the client
// shows, and the user's meeting actions (audio, video, sharing, recording,
// gateway input, presentation, chat and rights output). Main thread.
struct IQ3XInMeetingContentManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XInMeetingContentManager, IInterface, "{E7193B6C-2A4F-4E85-8C0D-5B3F9A1E6D72}")
  virtual void Init() = 0;
  virtual bool IsInit() = 0;
  // Nothing for a sharing already shared; otherwise the running sharings end
  // first.
  virtual void Share(const Ptr<IQ3XSharingInfos>& ASharingInfos) = 0;
  virtual void CloseAppSharing(
      const Ptr<IQ3XApplicationSharingSenderSceneController>& AAppSharingSenderSceneController) = 0;
  // The most recent tile of that participant; nil when none.
  virtual Ptr<IQ3XAudioVideoClientController> GetAudioVideoClientControllerBySessionId(
      int32_t ASessionId) = 0;
  // The live list of the sharing infos being shared.
  virtual Ptr<IQ3XInterfaceList> GetSharingsSentList() = 0;
  // The local tile's operations; nothing while there is no local tile
  // (Sendvideo logs it).
  virtual void SendOrStopAudio() = 0;
  virtual void SendOrStopVideo() = 0;
  virtual void SendAudio() = 0;
  virtual void StopAudio() = 0;
  virtual void Sendvideo() = 0;
  virtual void Stopvideo() = 0;
  virtual void SwitchVideo() = 0;
  // The parent's answer to "presentation_start ".
  virtual void PresentationStarted() = 0;
  // Observers of the local tile, also of the tiles made later.
  virtual void RegisterAsAudioVideoObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  virtual void UnRegisterAsAudioVideoObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  virtual void AskToShare() = 0;
  virtual void AskToSendAudioVideo() = 0;
  virtual Ptr<IQ3XInMeetingRightsManager> GetInMeetingRightsManager() = 0;
  virtual Ptr<IQ3XChatManager> GetChatManager() = 0;
  virtual Ptr<IQ3XLocalCommunicationManager> GetLocalCommunicationManager() = 0;
  virtual void CloseAllSharing() = 0;
  // Gateway input (headless mode only).
  virtual void HandleMessage(const std::string& AText) = 0;
  virtual void HandleDTMF(const std::string& AText) = 0;
  virtual void HandleFECC(const std::string& AText) = 0;
  virtual void HandleRecorderState(TQ3XFFmpegControllerState AState) = 0;
  virtual void StartRecord() = 0;
  virtual void StopRecord() = 0;
  virtual void ResumeRecord() = 0;
  virtual void PauseRecord() = 0;
  // Every chat text received; headless mode writes it for the parent.
  virtual void ChatMessageReceived(const std::string& AAuthor, const std::string& AChatMessage,
                                   TDateTime AMessageDate) = 0;
  // The local user's rights; headless mode writes them for the parent.
  virtual void RightsReceived(TQ3XInMeetingRights ARights) = 0;
  virtual void EnableOrDisableBlurring() = 0;
  virtual bool GetWantToBlurring() = 0;
};

}  // namespace q3x
