// The chat panel's controller: sends what the user types, hands received
// texts to the view (the raised hand stays on the sender's tile) and raises a
// toast for a text or a new file offer while the side panel shows another
// scene, forwards the view's file actions to the file-transfer manager, keeps
// the "send file" button in step with the local user's rights and the
// mention list in step with the participants, and asks the server for the
// cloud storage token that turns the cloud file chooser on. Main thread
// only; callbacks after Finalize do nothing.
#pragma once

#include <string>
#include <vector>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/UI/Scene/Chat/Q3XChatScene.h"
#include "Client/Src/UI/Scene/Chat/Q3XFileTransferServices.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingView.h"
#include "Common/Q3XInMeetingRights.h"
#include "Common/Q3XVisualNotification.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncUserServiceEx.h"
#include "WebServices/Async/Q3XAsyncUserServiceREST.h"

namespace q3x {

// Opens a web address of a chat text, made a URL first (ToWebUrl); a text
// that is no web address opens nothing.
class TQ3XChatOpenUrlTask : public TInterfacedObject, public IQ3XThreadPoolTask {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThreadPoolTask)
  TQ3XChatOpenUrlTask(std::string AURL, Ptr<IQ3XHelpService> AHelpService);
  void Execute() override;

 private:
  std::string FURL;
  Ptr<IQ3XHelpService> FHelpService;
};

// The download button of a file-offer toast: on the main thread, accepts the
// offer and shows the chat panel, while the controller lives.
class TQ3XChatDownloadFileTask : public TInterfacedObject, public IQ3XThreadPoolTask {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThreadPoolTask)
  // AFileUUID must not be empty.
  TQ3XChatDownloadFileTask(std::string AFileUUID, const Ptr<IQ3XChatSceneController>& AChatController);
  void Execute() override;

 private:
  std::string FFileUUID;
  Ptr<IQ3XWeakRef> FChatController;
};

class TQ3XChatSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                public IQ3XChatSceneController,
                                public IQ3XChatCallBack,
                                public IQ3XFileSenderCallback,
                                public IQ3XFileReceiverCallback,
                                public IQ3XThreadPoolTask,
                                public IQ3XConnectedUserChangeAware,
                                public IQ3XInMeetingRightsChangeAware {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XChatSceneController,
                 IQ3XChatCallBack, IQ3XFileSenderCallback, IQ3XFileReceiverCallback, IQ3XThreadPoolTask,
                 IQ3XConnectedUserChangeAware, IQ3XInMeetingRightsChangeAware)
  // Required (assertions "sc", "cv", "cm", "vn", "imv", "ftm", "rm", "hs",
  // "rest"): the stage, view, chat manager, notifier, meeting view, file
  // transfer manager, rights manager, help service and REST user service.
  // The operation list, user service, connect infos and participant list
  // may be nil; without operation list or connect infos no cloud token is
  // asked for.
  TQ3XChatSceneController(const Ptr<IQ3XStageController>& AStageController,
                          const Ptr<IQ3XChatSceneView>& AChatView, const Ptr<IQ3XChatManager>& AChatManager,
                          const std::string& ANickName, const Ptr<IQ3XVisualNotification>& AVisualNotifier,
                          const Ptr<IQ3XInMeetingView>& AInMeetingView,
                          const Ptr<IQ3XFileTransferManager>& AFileTransferManager,
                          const Ptr<IQ3XInMeetingRightsManager>& AInMeetingRightsManager,
                          const Ptr<IQ3XHelpService>& AHelpService,
                          const Ptr<IQ3XAsyncServiceOperationList>& AOperationList,
                          const Ptr<IQ3XAsyncUserServiceEx>& AAsyncUserServiceEx,
                          const Ptr<IQ3XAsyncUserServiceREST>& AAsyncUserServiceREST,
                          const Ptr<IQ3XConnectInfos>& AConnectInfos,
                          const Ptr<IQ3XConnectedUserList>& AConnectedUserList);
  std::string ClassName() const override { return "TQ3XChatSceneController"; }
  void Finalize() override;

  // IQ3XSceneController
  Q3X_SCENE_CONTROLLER_STEPS;
  Ptr<IQ3XSceneView> GetSceneView() override;
  std::string GetSceneName() override { return cChatSceneName; }

  // IQ3XChatSceneController
  void InitContent() override;
  void SendMessage(const std::string& AMessage) override;
  void SendFile(const std::string& AFilePath) override;
  void CancelSendFile(const std::string& AFileUUID) override;
  void GetFile(const std::string& AFileUUID) override;
  void CancelGetFile(const std::string& AFileUUID) override;
  void OpenFile(const std::string& AFileUUID) override;
  void OpenFolder(const std::string& AFileUUID) override;

  // IQ3XChatCallBack
  void ReceivedText(int32_t ASiteID, const std::string& ANickname, const std::string& AText) override;

  // IQ3XFileReceiverCallback
  void OnDownloadAvailable(const Ptr<IQ3XFileTransfer>& AFileTransfer) override;
  void OnDownloadProgress(const Ptr<IQ3XFileTransfer>& AFileTransfer) override;
  void OnDownloadComplete(const Ptr<IQ3XFileTransfer>& AFileTransfer) override;
  void OnDownloadFailed(const Ptr<IQ3XFileTransfer>& AFileTransfer) override;

  // IQ3XFileSenderCallback
  void OnUploadCountdown(const Ptr<IQ3XFileTransfer>& AFileTransfer) override;
  void OnDownloadAccepted(const Ptr<IQ3XFileTransfer>& AFileTransfer, const std::string& AUsername) override;
  void OnDownloadDeclined(const Ptr<IQ3XFileTransfer>& AFileTransfer, const std::string& AUsername) override;
  void OnUploadProgress(const Ptr<IQ3XFileTransfer>& AFileTransfer) override;
  void OnUploadFailed(const Ptr<IQ3XFileTransfer>& AFileTransfer) override;

  // IQ3XThreadPoolTask: the toast's own action; queues the showing of the
  // chat panel to the main thread.
  void Execute() override;

  // IQ3XConnectedUserChangeAware
  void UserConnected(int32_t ASessionID, const std::string& ANickName, bool ALocalUser) override;
  void UserDisconnected(int32_t ASessionID) override;

  // IQ3XInMeetingRightsChangeAware
  void OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) override;

  // Asks the meeting view to show the chat panel.
  void ShowChatPanel();

 private:
  void RefreshSendFileRight();
  void RefreshMentions();
  void FileStateChanged(const Ptr<IQ3XFileTransfer>& AFileTransfer);
  bool ChatPanelShown();
  void FileSharingTokenAnswered(const IInterfacePtr& AAnswer);
  Ptr<IQ3XInMeetingRightsManager> RightsManager();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XChatManager> FChatManager;
  Ptr<IQ3XChatSceneView> FChatView;
  Ptr<IQ3XVisualNotification> FVisualNotifier;
  std::string FNickName;
  Ptr<IQ3XInMeetingView> FInMeetingView;
  Ptr<IQ3XFileTransferManager> FFileTransferManager;
  Ptr<IQ3XWeakRef> FInMeetingRightsManager;
  Ptr<IQ3XHelpService> FHelpService;
  Ptr<IQ3XAsyncUserServiceEx> FUserService;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XConnectedUserList> FConnectedUserList;
  Ptr<IQ3XAsyncUserServiceREST> FAsyncUserServiceREST;
};

// The ordinal, letter-case-blind order of nicknames (ASCII letters compared
// upper-cased, every other byte as it is).
bool ChatMentionLess(const std::string& A, const std::string& B);

}  // namespace q3x
