// The meeting's chat manager and its chat services over the media graph
// engine. Everything here runs on the main thread and carries no lock.
#pragma once

#include <string>
#include <vector>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/UI/Scene/Chat/Q3XChatServices.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

// The chat sender filter, encrypted with the local key and published for
// the meeting under "EncryptedChatSender".
class TQ3XLocalChatService : public TFinalizableInterfacedObject, public IQ3XLocalChatService {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XChatSender, IQ3XLocalChatService)
  explicit TQ3XLocalChatService(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine);
  // Unchains the two filters; the published output stays published.
  void Finalize() override;

  void SendText(const std::string& ANickname, const std::string& AText) override;
  void SendAvailableFile(const Ptr<IQ3XFileTransfer>& AFileTransfer) override;
  void SendAcceptFile(const std::string& AFileUUID, const std::string& ANickName) override;
  void SendCancel(const std::string& AFileUUID, const std::string& ANickName) override;
  void SendUploadComplete(const std::string& AFileUUID) override;
  std::string GetLocalAdressChatService() override { return FAddress; }

 private:
  Ptr<IQ3XChatSender> Sender();
  IQ3XMediaFilterPtr FChatSenderFilter;
  IQ3XMediaFilterPtr FEncryptionFilter;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  std::string FAddress;
};

// One participant's published chat output, decrypted with that site's key,
// into a chat receiver filter that reports the site with every message.
class TQ3XRemoteChatService : public TFinalizableInterfacedObject,
                              public IQ3XRemoteChatService,
                              public IQ3XChatFileReceiver {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XChatReceiver, IQ3XRemoteChatService, IQ3XChatFileReceiver)
  TQ3XRemoteChatService(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine, std::string AAdressChatService,
                        int32_t ARemoteSiteID);
  // Unsubscribes (also when the connection was never made) and clears the
  // receiver's callbacks.
  void Finalize() override;

  void SetChatCallBack(const Ptr<IQ3XChatCallBack>& AChatCallBack) override;
  void SetChatFileCallBack(const Ptr<IQ3XChatFileCallBack>& AChatFileCallBack) override;
  std::string GetAdressChatService() override { return FAdressChatService; }

 private:
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  IQ3XMediaFilterPtr FDecryptionFilter;
  IQ3XMediaFilterPtr FChatReceiverFilter;
  std::string FAdressChatService;
};

class TQ3XRemoteChatServiceFactory : public TInterfacedObject, public IQ3XRemoteChatServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRemoteChatServiceFactory)
  explicit TQ3XRemoteChatServiceFactory(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine);
  Ptr<IQ3XRemoteChatService> CreateRemoteChatService(const std::string& AAdress,
                                                     int32_t ARemoteSiteID) override;

 private:
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
};

// Sends through the local service and receives from the remote services:
// texts go to the chat callback, then to every listener in registration
// order; file signalling goes to the file callback. A received text is
// shown under the nickname that the connected user list holds for the
// delivering site (its key decrypted the text); the nickname the sample
// carries is used only while the list does not know the site.
class TQ3XChatManager : public TFinalizableInterfacedObject,
                        public IQ3XChatManager,
                        public IQ3XChatCallBack,
                        public IQ3XChatFileCallBack {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XChatSender, IQ3XChatManager, IQ3XChatCallBack,
                 IQ3XChatFileCallBack)
  // AConnectedUserList may be nil (every text then keeps its sample's
  // nickname).
  TQ3XChatManager(Ptr<IQ3XLocalChatService> ALocalChatService,
                  Ptr<IQ3XRemoteChatServiceFactory> ARemoteChatServiceFactory, std::string ALocalNickName,
                  Ptr<IQ3XConnectedUserList> AConnectedUserList = nullptr);
  // Ends every remote service in list order, then the local one; the
  // listeners stay until the manager goes.
  void Finalize() override;

  void SendText(const std::string& ANickname, const std::string& AText) override;
  void SendAvailableFile(const Ptr<IQ3XFileTransfer>& AFileTransfer) override;
  void SendAcceptFile(const std::string& AFileUUID, const std::string& ANickName) override;
  void SendCancel(const std::string& AFileUUID, const std::string& ANickName) override;
  void SendUploadComplete(const std::string& AFileUUID) override;

  void SetChatCallBack(const Ptr<IQ3XChatCallBack>& AChatCallBack) override { FChatCallBack = AChatCallBack; }
  void SetChatFileCallBack(const Ptr<IQ3XChatFileCallBack>& AChatFileCallBack) override {
    FChatFileCallBack = AChatFileCallBack;
  }
  // Refused, with a warning, when the address's published id names another
  // site than ARemoteSiteID (or none).
  void AddChatUserService(const std::string& AAddress, int32_t ARemoteSiteID) override;
  void RemoveChatUserService(const std::string& AAddress) override;
  std::string GetLocalAdressChatService() override;
  std::string GetLocalNickname() override { return FLocalNickName; }
  void RegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>& AChatChangeAware) override;
  void UnRegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>& AChatChangeAware) override;

  void ReceivedText(int32_t ASiteID, const std::string& ANickname, const std::string& AText) override;
  void ReceivedSendFile(int32_t ASiteID, const std::string& ANickName, const std::string& AUUID,
                        const std::string& AFilename, int64_t ASize) override;
  void ReceivedGetFile(int32_t ASiteID, const std::string& ANickName, const std::string& AUUID) override;
  void ReceivedCancelSendFile(int32_t ASiteID, const std::string& AUUID,
                              const std::string& ANickName) override;
  void ReceivedUploadComplete(int32_t ASiteID, const std::string& AUUID) override;

  // How many remote services the manager holds.
  size_t RemoteChatServiceCount() const { return FRemoteChatServiceList.size(); }

 private:
  std::string NicknameOfSite(int32_t ASiteID, const std::string& ASampleNickname);

  Ptr<IQ3XLocalChatService> FLocalChatService;
  std::vector<Ptr<IQ3XRemoteChatService>> FRemoteChatServiceList;
  Ptr<IQ3XRemoteChatServiceFactory> FRemoteChatServiceFactory;
  Ptr<IQ3XChatCallBack> FChatCallBack;
  Ptr<IQ3XChatFileCallBack> FChatFileCallBack;
  std::string FLocalNickName;
  Ptr<IQ3XConnectedUserList> FConnectedUserList;
  std::vector<Ptr<IQ3XChatChangeAware>> FChatChangeAwareList;
};

}  // namespace q3x
