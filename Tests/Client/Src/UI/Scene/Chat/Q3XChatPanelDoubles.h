// Stand-ins around the chat panel's controller: the toasts, the meeting
// window (which scene its side panel shows), who is in the meeting with the
// local user's rights, and the file-transfer manager noting every call.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatManagerImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XFileTransferImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XFileTransferManagerImpl.h"
#include "Client/Src/UI/Scene/Chat/Q3XFileTransferServices.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingView.h"
#include "Common/Media/MediaGraphEngine/Chat/Q3XChatTestKit.h"
#include "Common/Q3XInMeetingRights.h"
#include "Common/Q3XVisualNotification.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"

namespace q3x::test::chat {

using TLog = std::vector<std::string>;

// One recorded Show call. Show fills it by position, so the members must stay in the order of
// Show's parameters. Message and Title are both strings and the two tasks share a type, so a
// swapped pair would still compile and quietly mislabel what tests read.
struct TChatToast {
  std::string Message, Title;
  TQ3XVisualNotificationType Type;
  bool Sound;
  // Show stores the tasks without running them. A click on a toast or on its button happens only
  // when a test runs the task itself.
  Ptr<IQ3XThreadPoolTask> Background, Button;
};

// Takes the place of the process-wide notification sink: a fixture installs it with
// SetVisualNotification and must set null again before the object is given up.
class TChatToasts : public TInterfacedObject, public IQ3XVisualNotification {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVisualNotification)
  void Show(const std::string& AMessage, const std::string& ATitle, TQ3XVisualNotificationType AType,
            bool ASound, const Ptr<IQ3XThreadPoolTask>& ABackground,
            const Ptr<IQ3XThreadPoolTask>& AButton) override {
    Shown.push_back({AMessage, ATitle, AType, ASound, ABackground, AButton});
  }
  // In call order and not cleared by the class, so a test that looks at later toasts has to allow
  // for earlier ones.
  std::vector<TChatToast> Shown;
};

// The meeting window: which scene its side panel shows, and how often the
// chat panel was asked for.
class TChatMeetingWindow : public TInterfacedObject, public IQ3XInMeetingView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneView, IQ3XInMeetingView)
  void Activate() override {}
  void UpdateAudioVideo(bool, bool) override {}
  void UpdateRights(TQ3XInMeetingRights) override {}
  void SetRightOffset(bool) override {}
  void IsOrganizer(bool) override {}
  // Counts the request but leaves Side alone, so GetSecondStageCurrentScene goes on answering what
  // the test put there, even right after the chat was asked for.
  void ShowChatScene() override { ++ChatShown; }
  void ShowInfosScene() override {}
  void ShowAttendeesScene() override {}
  void ShowSharingScene() override {}
  std::string GetSecondStageCurrentScene() override { return Side; }
  void CloseSecondStage() override {}
  void DialogClose() override {}
  void ShowMonitoringAlert(bool) override {}
  void UpdateAttendees(const TQ3XAttendees&) override {}
  void UpdatePassiveRemoteRoom(const Ptr<IQ3XPassiveRemoteRoom>&, int32_t) override {}
  void RecorderStateHasChanged(TQ3XFFmpegControllerState) override {}
  void IsRecorderGatewayDefined(bool) override {}
  void HasRecordingFeature(bool) override {}
  void RecordProcessHasChanged(TQ3XRecordProcessState) override {}
  void NotifyRecordProcessError(const std::string&) override {}
  void WatermarkSetup(const std::string&) override {}
  void RefreshToolbar() override {}
  void SetOnClickDropDownDevice(TQ3XOnClickDropDownDevice) override {}
  void SetOnClickDevice(TQ3XOnClickDevice) override {}
  void SetItemDevicePopup(const std::vector<TQ3XDeviceType>&, const std::vector<Ptr<IQztList<std::string>>>&,
                          const std::vector<std::string>&) override {}
  void ShowSpeaker(bool) override {}
  void SetAttendeesWaiting(bool) override {}
  void ResetReactionTag() override {}
  // Set by the test and empty at the start, which stands for no scene name at all.
  std::string Side;
  int ChatShown = 0;
};

// Who is in the meeting and the local user's rights, in one object as the
// meeting session has them; joins, leaves and rights changes tell the
// listeners.
class TChatParticipants : public TQ3XWeakInterfacedObject,
                          public IQ3XConnectedUserList,
                          public IQ3XInMeetingRightsManager {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XConnectedUserList, IQ3XInMeetingRightsManager)
  // A new listener hears of everyone present, as the meeting's list does.
  void RegisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& L) override {
    // The listener is entered before the replay, so a Join made from inside its own UserConnected
    // reaches it too. The replay walks a copy of Attendees because such a Join or Leave would
    // otherwise invalidate the loop.
    Users.push_back(L);
    for (const auto& a : TQ3XAttendees(Attendees))
      L->UserConnected(a->GetSessionID(), a->GetNickName(), false);
  }
  void UnregisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& L) override {
    // Removes every entry of the object, so a listener registered twice is gone after one call.
    std::erase_if(Users, [&](const auto& u) { return SameObject(u, L); });
  }
  // Clears the user listeners alone; those in Rights stay registered.
  void UnregisterAllChangeListeners() override { Users.clear(); }
  bool IsUserConnected(const std::string&) override { return false; }
  // Finds nobody, whoever has joined. A chat manager that should show listed nicknames therefore
  // needs another user list, as the panel's fixture gives its two managers.
  Ptr<IQ3XConnectedUserEntry> FindUserBySessionID(int32_t) override { return nullptr; }
  Ptr<IQ3XCommUserManager> GetCommUserManager() override { return nullptr; }

  void SetModerateDisplayerCallFactory(const Ptr<IQ3XModerateDisplayerCallFactory>&) override {}
  void AskRight(TQ3XInMeetingRight) override {}
  TQ3XInMeetingRights GetMyRights() override { return Mine; }
  Ptr<IQ3XAttendee> GetMyAttendee() override { return nullptr; }
  // The local user is session 2, so a fixture should join its own participant under that id, as
  // the panel's does with Bob.
  int32_t GetMyID() override { return 2; }
  bool GiveRights(const Ptr<IQ3XAttendee>&, TQ3XInMeetingRights) override { return false; }
  TQ3XAttendees GetAttendeeList() override { return Attendees; }
  // Unlike RegisterChangeListener this replays nothing: the first call comes with the next Grant,
  // and until then the rights have to be read through GetMyRights.
  void RegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& L) override {
    Rights.push_back(L);
  }
  void UnRegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& L) override {
    std::erase_if(Rights, [&](const auto& r) { return SameObject(r, L); });
  }
  void DisconnectAttendee(int32_t) override {}
  bool IsSpecialGatewayUser(int32_t) override { return false; }

  // The list grows before anyone is told, so a listener that reads GetAttendeeList from its
  // callback already finds the newcomer. Session ids are not checked for duplicates: joining one
  // twice makes two entries, and a single Leave removes both. The last argument is false for
  // everyone, session 2 included.
  void Join(int32_t ASession, const std::string& ANick) {
    Attendees.push_back(
        MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(ASession, ANick, "", TQ3XInMeetingRights{}, false));
    // Walks a copy, so a listener may unregister itself or others while it is called. One removed
    // during the walk is still called this time, and the copy's reference keeps it alive until
    // then.
    for (const auto& u : std::vector(Users)) u->UserConnected(ASession, ANick, false);
  }
  // As in Join the list changes first. A session that is not present removes nothing, yet the
  // listeners are still told that it left.
  void Leave(int32_t ASession) {
    std::erase_if(Attendees, [&](const auto& a) { return a->GetSessionID() == ASession; });
    for (const auto& u : std::vector(Users)) u->UserDisconnected(ASession);
  }
  // The rights must be stored before the calls: OnRightsChange carries just a null, so a listener
  // learns the new rights by asking GetMyRights.
  void Grant(TQ3XInMeetingRights ARights) {
    Mine = ARights;
    for (const auto& r : std::vector(Rights)) r->OnRightsChange(nullptr);
  }
  std::vector<Ptr<IQ3XConnectedUserChangeAware>> Users;
  std::vector<Ptr<IQ3XInMeetingRightsChangeAware>> Rights;
  TQ3XAttendees Attendees;
  // Starts with chat alone. Writing the field directly changes the rights silently, which suits a
  // set-up without listeners; Grant is the way to change them under a running panel.
  TQ3XInMeetingRights Mine{crCanChat};
};

// The file-transfer manager's three faces, noting every call.
class TChatFiles : public TFinalizableInterfacedObject,
                   public IQ3XFileManagerSender,
                   public IQ3XFileManagerReceiver,
                   public IQ3XFileTransferManager {
 public:
  // Calls gets an entry for the send, get, cancel and open requests. Setting a callback or the
  // download directory and asking for the byte rate leave none, so tests can compare the whole log
  // without the wiring in it.
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XFileManagerSender, IQ3XFileManagerReceiver,
                 IQ3XFileTransferManager)
  Ptr<IQ3XFileTransfer> SendFile(const std::string& P) override { return Note("SendFile", P), nullptr; }
  void CancelSendFile(const std::string& U) override { Note("CancelSendFile", U); }
  void SetSendCallback(const Ptr<IQ3XFileSenderCallback>& C) override { Sends = C; }
  int32_t GetUploadByteRate() override { return 0; }
  void SetDownloadDirectory(const std::string&) override {}
  void GetFile(const std::string& U) override { Note("GetFile", U); }
  void CancelGetFile(const std::string& U) override { Note("CancelGetFile", U); }
  void SetGetCallback(const Ptr<IQ3XFileReceiverCallback>& C) override { Gets = C; }
  void OpenFile(const std::string& U) override { Note("OpenFile", U); }
  void OpenFolder(const std::string& U) override { Note("OpenFolder", U); }
  // Lets go of both callbacks. They are counted references, so a registered object that in turn
  // holds this one would otherwise keep the pair alive.
  void Finalize() override {
    TFinalizableInterfacedObject::Finalize();
    Sends = nullptr;
    Gets = nullptr;
  }
  // Builds the text that tests compare with, the argument unquoted: GetFile("U1") becomes
  // "GetFile(U1)".
  void Note(const char* AWhat, const std::string& AArg) {
    Calls.push_back(std::string(AWhat) + "(" + AArg + ")");
  }
  // Tests play the manager's part by calling through these two. They are null until the code under
  // test registers and again after Finalize.
  Ptr<IQ3XFileSenderCallback> Sends;
  Ptr<IQ3XFileReceiverCallback> Gets;
  TLog Calls;
};

// A harness site's chat manager under ANick.
inline Ptr<TQ3XChatManager> SiteChatManager(TMediaSite& ASite, const std::string& ANick,
                                            const Ptr<IQ3XConnectedUserList>& AUsers) {
  // Local service and remote factory must share one site's engine, so that sending and receiving
  // run under the same site. AUsers is where the manager looks up the nickname shown for a sending
  // site. The caller has to finalize the result.
  return Make<TQ3XChatManager>(
      MakeAs<IQ3XLocalChatService, TQ3XLocalChatService>(ASite.Engine),
      MakeAs<IQ3XRemoteChatServiceFactory, TQ3XRemoteChatServiceFactory>(ASite.Engine), ANick, AUsers);
}

// Links the chat managers of sites 1 (A) and 2 (B) both ways and waits
// until a text went each way to the recorders, which are their chat
// callbacks; false when one never came. For 200 ms after that a sample
// may come twice: the caller advances its simulated clock past it.
inline bool LinkSiteChats(const Ptr<TQ3XChatManager>& A, const Ptr<TChatCallsRecorder>& AHeard,
                          const Ptr<TQ3XChatManager>& B, const Ptr<TChatCallsRecorder>& BHeard) {
  // The callbacks go in before the services, so that the first text to arrive is already recorded.
  A->SetChatCallBack(Ptr<IQ3XChatCallBack>(AHeard));
  B->SetChatCallBack(Ptr<IQ3XChatCallBack>(BHeard));
  // The site numbers are fixed here and a manager refuses an address of another site. A must
  // therefore belong to site 1 and B to site 2, or nothing is linked and the wait below runs out.
  A->AddChatUserService(B->GetLocalAdressChatService(), 2);
  B->AddChatUserService(A->GetLocalAdressChatService(), 1);
  // One direction after the other. The test for "arrived" is merely that the recorder is not
  // empty, so both recorders must come in empty; an earlier entry would end the wait after a
  // single send.
  for (const auto& way : {std::pair{A, BHeard}, std::pair{B, AHeard}})
    if (!TMediaSites::PumpUntil([&] {
          // Sent again on every round, because a text sent before the receiver has subscribed is
          // lost. Several "warm" texts may thus be recorded, and callers should look at the last
          // call instead of counting from the first.
          way.first->SendText("", "warm");
          return !way.second->Calls().empty();
        }))
      return false;
  return true;
}

// A harness site's file-transfer manager whose downloads go to
// AHome/Downloads (the user's folders of that home).
inline Ptr<TQ3XFileTransferManager> SiteFileManager(TTempDir& AHome, TMediaSite& ASite,
                                                    const Ptr<IQ3XChatManager>& AChat,
                                                    const Ptr<IQ3XConnectedUserList>& AUsers,
                                                    const std::string& ANick) {
  // Without XDG_CONFIG_HOME the user-dirs.dirs file is looked up below HOME in .config, which is
  // where the next line writes it. With the variable left set, the folders of the person running
  // the tests could be used.
  const TEnvGuard noConfigHome("XDG_CONFIG_HOME", nullptr);
  AHome.Write(".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
  std::filesystem::create_directory(AHome.File("Downloads"));
  // Both guards are locals, so the changed environment covers the construction below and ends with
  // this function. Two sites can thus get different homes in one process, provided the manager is
  // made before the return.
  const TEnvGuard homeOf("HOME", AHome.Path().c_str());
  return Make<TQ3XFileTransferManager>(
      AChat, MakeAs<IQ3XFileTransferFactory, TQ3XFileTransferFactory>(ASite.Engine), ANick,
      As<IQ3XBandwidthManager>(ASite.QoSManager), AUsers, false, 100000000);
}

}  // namespace q3x::test::chat
