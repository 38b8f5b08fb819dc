#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatManagerImpl.h"

#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

constexpr char cChatSenderBaseName[] = "EncryptedChatSender";

Ptr<IQ3XProperties> NewMediaDescription() { return MakeAs<IQ3XProperties, TQ3XProperties>(); }

}  // namespace

// ---------------------------------------------------------------------------
// Local chat service
// ---------------------------------------------------------------------------

TQ3XLocalChatService::TQ3XLocalChatService(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine)
    : FMediaGraphEngine(std::move(AMediaGraphEngine)) {
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "mge");
  FChatSenderFilter = FMediaGraphEngine->CreateFilter("MfChatSenderFilter", NewMediaDescription());
  FEncryptionFilter =
      FMediaGraphEngine->CreateRemoteFilter("MfEncryptionFilter", NewMediaDescription(), mpHigh);
  FMediaGraphEngine->Connect(FChatSenderFilter, 0, FEncryptionFilter, 0);
  FAddress = FMediaGraphEngine->PublishRemote(FEncryptionFilter, 0, cChatSenderBaseName);
}

void TQ3XLocalChatService::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  if (FMediaGraphEngine && FChatSenderFilter && FEncryptionFilter)
    FMediaGraphEngine->Disconnect(FChatSenderFilter, 0, FEncryptionFilter, 0);
  FChatSenderFilter = nullptr;
  FEncryptionFilter = nullptr;
  FMediaGraphEngine = nullptr;
}

Ptr<IQ3XChatSender> TQ3XLocalChatService::Sender() { return As<IQ3XChatSender>(FChatSenderFilter); }

void TQ3XLocalChatService::SendText(const std::string& ANickname, const std::string& AText) {
  Sender()->SendText(ANickname, AText);
}

void TQ3XLocalChatService::SendAvailableFile(const Ptr<IQ3XFileTransfer>& AFileTransfer) {
  Sender()->SendAvailableFile(AFileTransfer);
}

void TQ3XLocalChatService::SendAcceptFile(const std::string& AFileUUID, const std::string& ANickName) {
  Sender()->SendAcceptFile(AFileUUID, ANickName);
}

void TQ3XLocalChatService::SendCancel(const std::string& AFileUUID, const std::string& ANickName) {
  Sender()->SendCancel(AFileUUID, ANickName);
}

void TQ3XLocalChatService::SendUploadComplete(const std::string& AFileUUID) {
  Sender()->SendUploadComplete(AFileUUID);
}

// ---------------------------------------------------------------------------
// Remote chat service
// ---------------------------------------------------------------------------

TQ3XRemoteChatService::TQ3XRemoteChatService(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                                             std::string AAdressChatService, int32_t ARemoteSiteID)
    : FMediaGraphEngine(std::move(AMediaGraphEngine)), FAdressChatService(std::move(AAdressChatService)) {
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "mge");
  // The site id selects the sender's key and is what the receiver reports
  // with every message.
  Ptr<IQ3XProperties> description = NewMediaDescription();
  description->SetParam(RawByteString("SiteID"), TQ3XVariant(int32_t(ARemoteSiteID)));
  FDecryptionFilter = FMediaGraphEngine->CreateRemoteFilter("MfDecryptionFilter", description, mpNormal);
  FChatReceiverFilter = FMediaGraphEngine->CreateFilter("MfChatReceiverFilter", description);
  FMediaGraphEngine->ConnectAsync(FAdressChatService, FDecryptionFilter, 0);
  FMediaGraphEngine->Connect(FDecryptionFilter, 0, FChatReceiverFilter, 0);
}

void TQ3XRemoteChatService::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  if (FMediaGraphEngine && FDecryptionFilter)
    FMediaGraphEngine->DisconnectSafe(FAdressChatService, FDecryptionFilter, 0);
  if (FChatReceiverFilter) {
    As<IQ3XChatReceiver>(FChatReceiverFilter)->SetChatCallBack(nullptr);
    As<IQ3XChatFileReceiver>(FChatReceiverFilter)->SetChatFileCallBack(nullptr);
  }
  FMediaGraphEngine = nullptr;
  if (FDecryptionFilter) FinalizeIntf(FDecryptionFilter);
  FDecryptionFilter = nullptr;
  FChatReceiverFilter = nullptr;
}

void TQ3XRemoteChatService::SetChatCallBack(const Ptr<IQ3XChatCallBack>& AChatCallBack) {
  As<IQ3XChatReceiver>(FChatReceiverFilter)->SetChatCallBack(AChatCallBack);
}

void TQ3XRemoteChatService::SetChatFileCallBack(const Ptr<IQ3XChatFileCallBack>& AChatFileCallBack) {
  As<IQ3XChatFileReceiver>(FChatReceiverFilter)->SetChatFileCallBack(AChatFileCallBack);
}

TQ3XRemoteChatServiceFactory::TQ3XRemoteChatServiceFactory(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine)
    : FMediaGraphEngine(std::move(AMediaGraphEngine)) {
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "mge");
}

Ptr<IQ3XRemoteChatService> TQ3XRemoteChatServiceFactory::CreateRemoteChatService(const std::string& AAdress,
                                                                                 int32_t ARemoteSiteID) {
  return MakeAs<IQ3XRemoteChatService, TQ3XRemoteChatService>(FMediaGraphEngine, AAdress, ARemoteSiteID);
}

// ---------------------------------------------------------------------------
// Chat manager
// ---------------------------------------------------------------------------

TQ3XChatManager::TQ3XChatManager(Ptr<IQ3XLocalChatService> ALocalChatService,
                                 Ptr<IQ3XRemoteChatServiceFactory> ARemoteChatServiceFactory,
                                 std::string ALocalNickName, Ptr<IQ3XConnectedUserList> AConnectedUserList)
    : FLocalChatService(std::move(ALocalChatService)),
      FRemoteChatServiceFactory(std::move(ARemoteChatServiceFactory)),
      FLocalNickName(std::move(ALocalNickName)),
      FConnectedUserList(std::move(AConnectedUserList)) {
  Q3X_ASSERT(FLocalChatService != nullptr, "lcs");
  Q3X_ASSERT(FRemoteChatServiceFactory != nullptr, "rcsf");
}

void TQ3XChatManager::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  std::vector<Ptr<IQ3XRemoteChatService>> services;
  services.swap(FRemoteChatServiceList);
  for (const auto& service : services) FinalizeIntf(service);
  services.clear();
  if (FLocalChatService) FinalizeIntf(FLocalChatService);
  FLocalChatService = nullptr;
  FRemoteChatServiceFactory = nullptr;
  FChatCallBack = nullptr;
  FChatFileCallBack = nullptr;
  FConnectedUserList = nullptr;
}

void TQ3XChatManager::SendText(const std::string& ANickname, const std::string& AText) {
  FLocalChatService->SendText(ANickname, AText);
}

void TQ3XChatManager::SendAvailableFile(const Ptr<IQ3XFileTransfer>& AFileTransfer) {
  FLocalChatService->SendAvailableFile(AFileTransfer);
}

void TQ3XChatManager::SendAcceptFile(const std::string& AFileUUID, const std::string& ANickName) {
  FLocalChatService->SendAcceptFile(AFileUUID, ANickName);
}

void TQ3XChatManager::SendCancel(const std::string& AFileUUID, const std::string& ANickName) {
  FLocalChatService->SendCancel(AFileUUID, ANickName);
}

void TQ3XChatManager::SendUploadComplete(const std::string& AFileUUID) {
  FLocalChatService->SendUploadComplete(AFileUUID);
}

void TQ3XChatManager::AddChatUserService(const std::string& AAddress, int32_t ARemoteSiteID) {
  // The service decrypts with ARemoteSiteID's key and reports that site
  // with every message: the output it subscribes to must be that site's.
  int32_t site = 0;
  if (!SiteOfPublishedName(AAddress, site) || site != ARemoteSiteID) {
    LogHook()->LogWarning(this, "Chat service " + AAddress + " refused: it is not an output of site " +
                                    std::to_string(ARemoteSiteID));
    return;
  }
  Ptr<IQ3XRemoteChatService> service =
      FRemoteChatServiceFactory->CreateRemoteChatService(AAddress, ARemoteSiteID);
  FRemoteChatServiceList.push_back(service);
  service->SetChatCallBack(Ptr<IQ3XChatCallBack>(this));
  As<IQ3XChatFileReceiver>(service)->SetChatFileCallBack(Ptr<IQ3XChatFileCallBack>(this));
}

void TQ3XChatManager::RemoveChatUserService(const std::string& AAddress) {
  for (auto it = FRemoteChatServiceList.begin(); it != FRemoteChatServiceList.end(); ++it) {
    if ((*it)->GetAdressChatService() != AAddress) continue;
    Ptr<IQ3XRemoteChatService> service = *it;
    FRemoteChatServiceList.erase(it);
    FinalizeIntf(service);
    return;
  }
}

std::string TQ3XChatManager::GetLocalAdressChatService() {
  return FLocalChatService->GetLocalAdressChatService();
}

void TQ3XChatManager::RegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>& AChatChangeAware) {
  FChatChangeAwareList.push_back(AChatChangeAware);
}

void TQ3XChatManager::UnRegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>& AChatChangeAware) {
  for (auto it = FChatChangeAwareList.begin(); it != FChatChangeAwareList.end(); ++it)
    if (SameObject(*it, AChatChangeAware)) {
      FChatChangeAwareList.erase(it);
      return;
    }
}

std::string TQ3XChatManager::NicknameOfSite(int32_t ASiteID, const std::string& ASampleNickname) {
  if (FConnectedUserList)
    if (Ptr<IQ3XConnectedUserEntry> user = FConnectedUserList->FindUserBySessionID(ASiteID))
      return user->GetNickName();
  return ASampleNickname;
}

void TQ3XChatManager::ReceivedText(int32_t ASiteID, const std::string& ANickname, const std::string& AText) {
  const std::string nickname = NicknameOfSite(ASiteID, ANickname);
  // Copies: a callback or listener may change the manager's lists (or
  // drop its own registration) while it is called.
  const Ptr<IQ3XChatCallBack> callback = FChatCallBack;
  const std::vector<Ptr<IQ3XChatChangeAware>> listeners = FChatChangeAwareList;
  if (callback) callback->ReceivedText(ASiteID, nickname, AText);
  for (const auto& listener : listeners) listener->OnReceivedText(ASiteID, nickname, AText);
}

void TQ3XChatManager::ReceivedSendFile(int32_t ASiteID, const std::string& ANickName,
                                       const std::string& AUUID, const std::string& AFilename,
                                       int64_t ASize) {
  if (const Ptr<IQ3XChatFileCallBack> callback = FChatFileCallBack)
    callback->ReceivedSendFile(ASiteID, ANickName, AUUID, AFilename, ASize);
}

void TQ3XChatManager::ReceivedGetFile(int32_t ASiteID, const std::string& ANickName,
                                      const std::string& AUUID) {
  if (const Ptr<IQ3XChatFileCallBack> callback = FChatFileCallBack)
    callback->ReceivedGetFile(ASiteID, ANickName, AUUID);
}

void TQ3XChatManager::ReceivedCancelSendFile(int32_t ASiteID, const std::string& AUUID,
                                             const std::string& ANickName) {
  if (const Ptr<IQ3XChatFileCallBack> callback = FChatFileCallBack)
    callback->ReceivedCancelSendFile(ASiteID, AUUID, ANickName);
}

void TQ3XChatManager::ReceivedUploadComplete(int32_t ASiteID, const std::string& AUUID) {
  if (const Ptr<IQ3XChatFileCallBack> callback = FChatFileCallBack)
    callback->ReceivedUploadComplete(ASiteID, AUUID);
}

}  // namespace q3x
