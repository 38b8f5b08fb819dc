// Recorders and stand-ins around the file-transfer manager: its two
// listeners, a forwarder between a transfer and the manager that notes
// every event with the transfer's state, a participant list by site, a
// chat manager that only notes what is sent and a transfer factory of
// recording transfers.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/UI/Scene/Chat/Q3XFileTransferServices.h"
#include "Common/Media/MediaGraphEngine/Chat/Q3XChatTestKit.h"
#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClock.h"

namespace q3x::test {

using TEvents = std::vector<std::string>;

inline const char* StateName(TQ3XFileTransferState AState) {
  switch (AState) {
    case ftCountdown:
      return "ftCountdown";
    case ftAccepted:
      return "ftAccepted";
    case ftTransferring:
      return "ftTransferring";
    case ftError:
      return "ftError";
    case ftComplete:
      return "ftComplete";
    case ftAlreadyExists:
      return "ftAlreadyExists";
  }
  return "?";
}

// One event as the listeners and the forwarder note it.
struct TTransferEvent {
  std::string UUID;
  std::string What;
  TQ3XFileTransferState State;
  int32_t Percent;
  uint32_t AtMs;
  bool OnMainThread;
};

class TSendListener : public TInterfacedObject, public IQ3XFileSenderCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFileSenderCallback)
  void OnUploadCountdown(const Ptr<IQ3XFileTransfer>& T) override { Add(T, "Countdown"); }
  void OnDownloadAccepted(const Ptr<IQ3XFileTransfer>& T, const std::string& AUser) override {
    Add(T, "Accepted:" + AUser);
  }
  void OnDownloadDeclined(const Ptr<IQ3XFileTransfer>& T, const std::string& AUser) override {
    Add(T, "Declined:" + AUser);
  }
  void OnUploadProgress(const Ptr<IQ3XFileTransfer>& T) override { Add(T, "Progress"); }
  void OnUploadFailed(const Ptr<IQ3XFileTransfer>& T) override { Add(T, "Failed:" + T->GetError()); }
  // The events of one transfer, in order.
  std::vector<TTransferEvent> Of(const std::string& AUUID) const {
    std::vector<TTransferEvent> out;
    for (const auto& e : Events)
      if (e.UUID == AUUID) out.push_back(e);
    return out;
  }
  bool Has(const std::string& AUUID, const std::string& AWhat) const {
    for (const auto& e : Of(AUUID))
      if (e.What == AWhat) return true;
    return false;
  }
  std::vector<TTransferEvent> Events;

 protected:
  void Add(const Ptr<IQ3XFileTransfer>& T, const std::string& AWhat) {
    Events.push_back(
        {T->GetUUID(), AWhat, T->GetState(), T->GetPercentDone(), MillisecondTick(), IsMainThread()});
  }
};

class TGetListener : public TSendListener, public IQ3XFileReceiverCallback {
 public:
  Q3X_IMPLEMENTS(TSendListener, IQ3XFileReceiverCallback)
  void OnDownloadAvailable(const Ptr<IQ3XFileTransfer>& T) override {
    Transfers[T->GetUUID()] = T;
    Add(T, "Available");
  }
  void OnDownloadProgress(const Ptr<IQ3XFileTransfer>& T) override { Add(T, "Progress"); }
  void OnDownloadComplete(const Ptr<IQ3XFileTransfer>& T) override { Add(T, "Complete"); }
  void OnDownloadFailed(const Ptr<IQ3XFileTransfer>& T) override {
    Transfers[T->GetUUID()] = T;
    Add(T, "Failed:" + T->GetError());
  }
  std::map<std::string, Ptr<IQ3XFileTransfer>> Transfers;
};

// Notes each event of a transfer with its state, then passes it on.
class TTransferForwarder : public TInterfacedObject, public IQ3XFileTransferCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFileTransferCallback)
  TTransferForwarder(Ptr<IQ3XFileTransfer> ATransfer, Ptr<IQ3XFileTransferCallback> ANext)
      : FTransfer(std::move(ATransfer)), FNext(std::move(ANext)) {}
  void OnUploadCountdown(const std::string& U) override {
    Note("UploadCountdown"), FNext->OnUploadCountdown(U);
  }
  void OnUploadBegins(const std::string& U) override { Note("UploadBegins"), FNext->OnUploadBegins(U); }
  void OnUploadProgress(const std::string& U, int32_t P) override {
    Note("UploadProgress"), FNext->OnUploadProgress(U, P);
  }
  void OnUploadFailed(const std::string& U) override { Note("UploadFailed"), FNext->OnUploadFailed(U); }
  void OnDownloadAvailable(const std::string& U) override {
    Note("DownloadAvailable"), FNext->OnDownloadAvailable(U);
  }
  void OnDownloadProgress(const std::string& U, int32_t P) override {
    Note("DownloadProgress"), FNext->OnDownloadProgress(U, P);
  }
  void OnDownloadComplete(const std::string& U) override {
    Note("DownloadComplete"), FNext->OnDownloadComplete(U);
  }
  void OnDownloadAlreadyExists(const std::string& U) override {
    Note("DownloadAlreadyExists"), FNext->OnDownloadAlreadyExists(U);
  }
  void OnDownloadFailed(const std::string& U) override { Note("DownloadFailed"), FNext->OnDownloadFailed(U); }
  // "event:state" in order, repeats of the last one left out.
  TEvents Distinct() const {
    TEvents out;
    for (const auto& e : Events)
      if (out.empty() || out.back() != e) out.push_back(e);
    return out;
  }
  TEvents Events;
  bool AllOnMainThread = true;

 private:
  void Note(const char* AWhat) {
    AllOnMainThread = AllOnMainThread && IsMainThread();
    Events.push_back(std::string(AWhat) + ":" + StateName(FTransfer->GetState()));
  }
  Ptr<IQ3XFileTransfer> FTransfer;
  Ptr<IQ3XFileTransferCallback> FNext;
};

class TSiteUser : public TInterfacedObject, public IQ3XConnectedUserEntry {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectedUserEntry)
  TSiteUser(int32_t ASession, std::string ANick) : FSession(ASession), FNick(std::move(ANick)) {}
  int32_t GetSessionID() override { return FSession; }
  std::string GetNickName() override { return FNick; }
  bool GetLocalUser() override { return false; }
  TQ3XInMeetingRights GetRights() override { return {}; }

 private:
  int32_t FSession;
  std::string FNick;
};

// Who is in the meeting, by site; Leave tells the listeners.
class TSiteUsers : public TInterfacedObject, public IQ3XConnectedUserList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectedUserList)
  void RegisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& L) override { Listeners.push_back(L); }
  void UnregisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& L) override {
    std::erase_if(Listeners, [&](const auto& l) { return SameObject(l, L); });
  }
  void UnregisterAllChangeListeners() override { Listeners.clear(); }
  bool IsUserConnected(const std::string&) override { return false; }
  Ptr<IQ3XConnectedUserEntry> FindUserBySessionID(int32_t ASessionID) override {
    auto it = Nicks.find(ASessionID);
    return it == Nicks.end() ? nullptr : MakeAs<IQ3XConnectedUserEntry, TSiteUser>(ASessionID, it->second);
  }
  Ptr<IQ3XCommUserManager> GetCommUserManager() override { return nullptr; }
  void Leave(int32_t ASessionID) {
    const auto listeners = Listeners;
    for (const auto& l : listeners) l->UserDisconnected(ASessionID);
  }
  std::map<int32_t, std::string> Nicks;
  std::vector<Ptr<IQ3XConnectedUserChangeAware>> Listeners;
};

// A chat manager that notes what is sent ("Offer(uuid|name|size)",
// "Accept(uuid|nick)", "Cancel(uuid|nick)", "UploadComplete(uuid)").
class TNotingChatManager : public TInterfacedObject, public IQ3XChatManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChatSender, IQ3XChatManager)
  void SendText(const std::string&, const std::string&) override {}
  void SendAvailableFile(const Ptr<IQ3XFileTransfer>& T) override {
    Sent.push_back("Offer(" + T->GetUUID() + "|" + T->GetFilename() + "|" + std::to_string(T->GetSize()) +
                   ")");
  }
  void SendAcceptFile(const std::string& U, const std::string& N) override {
    Sent.push_back("Accept(" + U + "|" + N + ")");
  }
  void SendCancel(const std::string& U, const std::string& N) override {
    Sent.push_back("Cancel(" + U + "|" + N + ")");
  }
  void SendUploadComplete(const std::string& U) override { Sent.push_back("UploadComplete(" + U + ")"); }
  void SetChatCallBack(const Ptr<IQ3XChatCallBack>&) override {}
  void SetChatFileCallBack(const Ptr<IQ3XChatFileCallBack>& A) override { FileCallBack = A; }
  void AddChatUserService(const std::string&, int32_t) override {}
  void RemoveChatUserService(const std::string&) override {}
  std::string GetLocalAdressChatService() override { return ""; }
  std::string GetLocalNickname() override { return ""; }
  void RegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>&) override {}
  void UnRegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>&) override {}
  TEvents Sent;
  Ptr<IQ3XChatFileCallBack> FileCallBack;
};

// A transfer that keeps what the manager sets and notes what it asks.
class TNotingTransfer : public TFakeFileTransfer {
 public:
  TNotingTransfer(TQ3XFileTransferType AType, std::string AUUID)
      : TFakeFileTransfer("", "", std::move(AUUID), 0), Type(AType) {}
  TQ3XFileTransferType GetType() override { return Type; }
  std::string GetFullPath() override { return FullPath; }
  TQ3XFileTransferState GetState() override { return State; }
  std::vector<std::string> GetReceiverNickNameList() override { return Receivers; }
  bool GetUploadComplete() override { return UploadComplete; }
  void SetFilename(const std::string& A) override { Name = A; }
  void SetSize(int64_t A) override { Size = A; }
  void SetUUID(const std::string& A) override { UUID = A; }
  void SetFullPath(const std::string& A) override { FullPath = A; }
  void SetSenderNickname(const std::string& A) override { Nick = A; }
  void SetBitRate(int32_t A) override {
    BitRate = A, Calls.push_back("SetBitRate(" + std::to_string(A) + ")");
  }
  void SetUploadComplete() override { UploadComplete = true; }
  bool AcceptDownload(const std::string& N) override {
    Calls.push_back("Accept(" + N + ")");
    if (!Counting) return false;
    Receivers.push_back(N);
    return true;
  }
  void DeclineDownload(const std::string& N) override {
    Calls.push_back("Decline(" + N + ")");
    if (auto it = std::find(Receivers.begin(), Receivers.end(), N); it != Receivers.end())
      Receivers.erase(it);
  }
  void CreateSenderFilter() override { Calls.push_back("CreateSenderFilter"); }
  void CancelDownload(bool ABySender) override {
    Calls.push_back(ABySender ? "CancelDownload(sender)" : "CancelDownload(you)");
    State = ftError;
  }
  void CancelUpload() override { Calls.push_back("CancelUpload"), State = ftError; }
  void CreateReceiverFilter() override { Calls.push_back("CreateReceiverFilter"), State = ftAccepted; }
  void SetFileTransferCallback(const Ptr<IQ3XFileTransferCallback>& A) override { Callback = A; }
  TQ3XFileTransferType Type;
  TQ3XFileTransferState State = ftCountdown;
  std::string FullPath;
  std::vector<std::string> Receivers;
  bool UploadComplete = false;
  bool Counting = true;
  int32_t BitRate = 0;
  TEvents Calls;
  Ptr<IQ3XFileTransferCallback> Callback;
};

// Hands out noting transfers; the n-th sender's id is an output of
// SenderSite, object 150000 + n.
class TNotingFactory : public TInterfacedObject, public IQ3XFileTransferFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFileTransferFactory)
  Ptr<IQ3XFileTransfer> CreateSender(const std::string& APath, const std::string& ANick) override {
    const auto object = static_cast<int32_t>(150001 + Senders.size());
    auto t = Make<TNotingTransfer>(
        ftSender, "EncryptedFileSender_" + std::to_string(MakeCommAddress(SenderSite, object).Value));
    t->Name = APath, t->Nick = ANick;
    Senders.push_back(t);
    return Ptr<IQ3XFileTransfer>(t);
  }
  Ptr<IQ3XFileTransfer> CreateReceiver(bool ADisabled) override {
    auto t = Make<TNotingTransfer>(ftReceiver, "");
    if (ADisabled) t->State = ftError;
    Receivers.push_back(t);
    return Ptr<IQ3XFileTransfer>(t);
  }
  std::vector<Ptr<TNotingTransfer>> Senders, Receivers;
  int32_t SenderSite = 2;
};

// Notes registrations and removals of consumers.
class TNotingBandwidthManager : public TInterfacedObject, public IQ3XBandwidthManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBandwidthManager)
  void Add(const Ptr<IQ3XBandwidthConsumer>&, TQ3XBandwidthDirection ADir) override {
    Calls.push_back(ADir == bwUpload ? "Add(up)" : "Add(down)");
  }
  void Remove(const Ptr<IQ3XBandwidthConsumer>&) override { Calls.push_back("Remove"); }
  uint32_t GetMaxBw(TQ3XBandwidthDirection) override { return 0; }
  void SetMaxBw(TQ3XBandwidthDirection, uint32_t) override {}
  TEvents Calls;
};

}  // namespace q3x::test
