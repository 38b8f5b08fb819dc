/*
 * Keeps the lists of files offered and received in the meeting and links the chat manager's
 * signals, the single transfers and the view's callbacks. An upload goes from SendFile through the
 * acceptances of ReceivedGetFile to OnUploadBegins; a download goes from ReceivedSendFile through
 * GetFile to the receiver filter. Transfers report back with their id, which is looked up in the
 * lists before the view is told. Running uploads share one byte rate, which
 * UpdateConsumedBandwidth adapts to the state of the network, possibly from another thread.
 * Finalize empties the lists, and signals from other sites are ignored after it.
 */
#include "Client/Src/UI/Scene/Chat/Impl/Q3XFileTransferManagerImpl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Comm/impl/Q3XCommUserManagerImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatPayload.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileUtils.h"
#include "Packages/Network/Qos/Q3XNetworkFlow.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XRounding.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// The remaining states, failed, complete and already existing, are final: such a transfer needs no
// cancel and may be dropped to make room.
bool IsLive(const Ptr<IQ3XFileTransfer>& ATransfer) {
  const TQ3XFileTransferState state = ATransfer->GetState();
  return state == ftCountdown || state == ftAccepted || state == ftTransferring;
}

// The 32 hexadecimal digits of a new GUID.
std::string ProbeFileName() {
  std::string name;
  for (const char c : NewRandomGUID().ToString())
    if (std::isxdigit(static_cast<unsigned char>(c))) name += c;
  return name;
}

std::string UserDocumentsDir() { return (std::filesystem::path(GetHomeDir()) / "Documents").string(); }

}  // namespace

// The method signatures are plain strings that the compiler does not compare with the interfaces,
// so a change to one of the four interfaces has to be repeated here.
void RegisterFileTransferTypes() {
  TInterfaceTypeInfo sender = InterfaceTypeInfo<IQ3XFileManagerSender>("Q3XFileTransferServices");
  sender.Methods = {"SendFile(const std::string& AFilePath)", "CancelSendFile(const std::string& AFileUUID)",
                    "SetSendCallback(const Ptr<IQ3XFileSenderCallback>& ACallback)", "GetUploadByteRate()"};
  InvokeRegistry().RegisterInterface(sender);
  TInterfaceTypeInfo receiver = InterfaceTypeInfo<IQ3XFileManagerReceiver>("Q3XFileTransferServices");
  receiver.Methods = {"SetDownloadDirectory(const std::string& ADir)",
                      "GetFile(const std::string& AFileUUID)", "CancelGetFile(const std::string& AFileUUID)",
                      "SetGetCallback(const Ptr<IQ3XFileReceiverCallback>& ACallback)"};
  InvokeRegistry().RegisterInterface(receiver);
  TInterfaceTypeInfo sendCallback = InterfaceTypeInfo<IQ3XFileSenderCallback>("Q3XFileTransferServices");
  sendCallback.Methods = {"OnUploadCountdown(const Ptr<IQ3XFileTransfer>& AFileTransfer)",
                          "OnDownloadAccepted(const Ptr<IQ3XFileTransfer>& AFileTransfer, const std::string& "
                          "AUsername)",
                          "OnDownloadDeclined(const Ptr<IQ3XFileTransfer>& AFileTransfer, const std::string& "
                          "AUsername)",
                          "OnUploadProgress(const Ptr<IQ3XFileTransfer>& AFileTransfer)",
                          "OnUploadFailed(const Ptr<IQ3XFileTransfer>& AFileTransfer)"};
  InvokeRegistry().RegisterInterface(sendCallback);
  TInterfaceTypeInfo getCallback = InterfaceTypeInfo<IQ3XFileReceiverCallback>("Q3XFileTransferServices");
  getCallback.Methods = {"OnDownloadAvailable(const Ptr<IQ3XFileTransfer>& AFileTransfer)",
                         "OnDownloadProgress(const Ptr<IQ3XFileTransfer>& AFileTransfer)",
                         "OnDownloadComplete(const Ptr<IQ3XFileTransfer>& AFileTransfer)",
                         "OnDownloadFailed(const Ptr<IQ3XFileTransfer>& AFileTransfer)"};
  InvokeRegistry().RegisterInterface(getCallback);
}

TQ3XFileTransferManager::TQ3XFileTransferManager(Ptr<IQ3XChatManager> AChatManager,
                                                 Ptr<IQ3XFileTransferFactory> AFileTransferFactory,
                                                 std::string ANickName,
                                                 Ptr<IQ3XBandwidthManager> ABandwidthManager,
                                                 Ptr<IQ3XConnectedUserList> AConnectedUserList,
                                                 bool ADisableFileTransfer, int32_t AFileTransferByteRateMax)
    : FChatManager(std::move(AChatManager)),
      FFileTransferFactory(std::move(AFileTransferFactory)),
      FNickName(std::move(ANickName)),
      FBandwidthManager(std::move(ABandwidthManager)),
      FChronometer(MakeAs<IQ3XChronometer, TQ3XChronometer>()),
      FConnectedUserList(std::move(AConnectedUserList)),
      FDisableFileTransfer(ADisableFileTransfer),
      FFileTransferByteRateMax(AFileTransferByteRateMax) {
  // The registry is shared by the process, so only the first manager registers the types.
  static std::once_flag registered;
  std::call_once(registered, RegisterFileTransferTypes);
  Q3X_ASSERT(FFileTransferFactory != nullptr, "namge");
  Q3X_ASSERT(FChatManager != nullptr, "acm");
  Q3X_ASSERT(FBandwidthManager != nullptr, "m");
  Q3X_ASSERT(FConnectedUserList != nullptr, "cul");
  // The folder first: when even the temporary folder fails, the
  // constructor raises before anybody holds the manager.
  try {
    SetDownloadDirectory(GetDownloadsDir());
  } catch (const std::exception&) {
    // Downloads, then Documents, then the temporary folder: each is accepted only if a file can
    // really be created in it.
    try {
      SetDownloadDirectory(UserDocumentsDir());
    } catch (const std::exception&) {
      SetDownloadDirectory(GetTempDir());
    }
  }
  // Comes last, because from here on signals may arrive, and they need the folder and the members
  // to be in place.
  FChatManager->SetChatFileCallBack(Ptr<IQ3XChatFileCallBack>(this));
  FConnectedUserList->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(this));
}

TQ3XFileTransferManager::~TQ3XFileTransferManager() = default;

// Ends the transfers, then leaves the bandwidth manager and the user list, and only then drops the
// references to them. A second call stops at the flag.
void TQ3XFileTransferManager::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  if (FFinalized) return;
  FFinalized = true;
  std::vector<TSent> sent;
  // The lists are emptied before any transfer is finalized, so an event raised meanwhile finds no
  // entry and goes no further.
  sent.swap(FSentFiles);
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) FinalizeIntf(it->Transfer);
  std::vector<Ptr<IQ3XFileTransfer>> received;
  received.swap(FReceivedFiles);
  for (auto it = received.rbegin(); it != received.rend(); ++it) FinalizeIntf(*it);
  FFileSendCallback = nullptr;
  FFileGetCallback = nullptr;
  // Remove is called only if OnUploadBegins has added this object and UnregisterWhenIdle has not
  // taken it out since.
  if (FRegisteredToBandwidthManager && FBandwidthManager)
    FBandwidthManager->Remove(Ptr<IQ3XBandwidthConsumer>(this));
  FRegisteredToBandwidthManager = false;
  FBandwidthManager = nullptr;
  if (FConnectedUserList)
    FConnectedUserList->UnregisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(this));
  FConnectedUserList = nullptr;
  FChatManager = nullptr;
  FFileTransferFactory = nullptr;
}

// Returns a pointer into FSentFiles, which a further SendFile or Finalize invalidates. Callers
// therefore copy the transfer's Ptr before calling anything that may reach the view.
TQ3XFileTransferManager::TSent* TQ3XFileTransferManager::FindSent(const std::string& AUUID) {
  for (auto it = FSentFiles.rbegin(); it != FSentFiles.rend(); ++it)
    if (it->Transfer->GetUUID() == AUUID) return &*it;
  return nullptr;
}

// Returns a reference of its own, so the transfer stays usable even if a callback takes it out of
// the list.
Ptr<IQ3XFileTransfer> TQ3XFileTransferManager::FindReceived(const std::string& AUUID) {
  for (auto it = FReceivedFiles.rbegin(); it != FReceivedFiles.rend(); ++it)
    if ((*it)->GetUUID() == AUUID) return *it;
  return nullptr;
}

// An empty result stands for a site that the user list does not know, or for a manager already
// finalized; callers test for it before comparing names.
std::string TQ3XFileTransferManager::NickNameOfSite(int32_t ASiteID) {
  if (!FConnectedUserList) return "";
  const Ptr<IQ3XConnectedUserEntry> user = FConnectedUserList->FindUserBySessionID(ASiteID);
  return user ? user->GetNickName() : std::string();
}

// ---------------------------------------------------------------------------
// Offers of the local participant
// ---------------------------------------------------------------------------

Ptr<IQ3XFileTransfer> TQ3XFileTransferManager::SendFile(const std::string& AFilePath) {
  if (FFinalized) return nullptr;
  Ptr<IQ3XFileTransfer> transfer = FFileTransferFactory->CreateSender(AFilePath, FNickName);
  // Listed before CreateSenderFilter, which already raises OnUploadCountdown with the new id; that
  // event would find nothing otherwise.
  FSentFiles.push_back({transfer, {}});
  transfer->SetFileTransferCallback(Ptr<IQ3XFileTransferCallback>(this));
  // A failed offer stays in the list and is shown to the view, but it gets no filters and is not
  // announced to the meeting.
  if (transfer->GetState() == ftError) {
    if (const auto callback = FFileSendCallback) callback->OnUploadFailed(transfer);
    return transfer;
  }
  transfer->CreateSenderFilter();
  // Announced only after the filters exist: the id sent is the name of the published output, which
  // receivers connect to.
  FChatManager->SendAvailableFile(transfer);
  return transfer;
}

void TQ3XFileTransferManager::CancelSendFile(const std::string& AFileUUID) {
  TSent* sent = FindSent(AFileUUID);
  if (!sent) return;
  // A reference of its own is needed, as CancelUpload calls the view, which may change FSentFiles
  // and leave the pointer dangling.
  const Ptr<IQ3XFileTransfer> transfer = sent->Transfer;
  transfer->CancelUpload();
  // The empty nickname withdraws the whole offer; with a nickname the message concerns a single
  // receiver. The chat manager is tested again because the callback may have finalized this
  // object.
  if (FChatManager) FChatManager->SendCancel(transfer->GetUUID(), "");
}

void TQ3XFileTransferManager::SetSendCallback(const Ptr<IQ3XFileSenderCallback>& ACallback) {
  Q3X_ASSERT(ACallback != nullptr, "IQ3XFileSenderCallback");
  FFileSendCallback = ACallback;
}

void TQ3XFileTransferManager::SetGetCallback(const Ptr<IQ3XFileReceiverCallback>& ACallback) {
  Q3X_ASSERT(ACallback != nullptr, "IQ3XFileReceiverCallback");
  FFileGetCallback = ACallback;
}

// ---------------------------------------------------------------------------
// Offers received
// ---------------------------------------------------------------------------

namespace {

// Follows links, so a link to a folder will do; a missing path or a plain file raises.
void RequireFolder(const std::string& ADir) {
  struct stat st {};
  if (::stat(ADir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw Exception(Format("Download dir does not exists: %s", ADir));
}

}  // namespace

// Tries a real create, since access rights do not show everything, such as a disk that can take no
// further file. The probe is removed at once and only an exception tells of failure.
void TQ3XFileTransferManager::CheckDownloadDirectory(const std::string& ADir) {
  RequireFolder(ADir);
  // Created only where nothing is, and never through a link.
  const std::string probe = (std::filesystem::path(ADir) / ProbeFileName()).string();
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    throw Exception(Format("Cannot create a file in download dir: %s (error: %s).", ADir,
                           std::string(std::strerror(errno))));
  ::close(fd);
  ::unlink(probe.c_str());
}

void TQ3XFileTransferManager::SetDownloadDirectory(const std::string& ADir) {
  std::error_code ec;
  // Made absolute so that a later change of the working directory does not move it, and tidied as
  // text: "/home/ann/x/../dl" becomes "/home/ann/dl". An empty path stays empty and is then
  // refused as no folder.
  const std::string dir =
      ADir.empty() ? ADir : std::filesystem::absolute(ADir, ec).lexically_normal().string();
  // Raises before FDownloadDir is touched, so a refused folder leaves the previous one in use.
  CheckDownloadDirectory(dir);
  FDownloadDir = dir;
}

// Accepts an offer: checks the folder, tells the sender, then builds the receiving filters. Folder
// problems raise before the acceptance is sent, so the sender does not count a receiver that
// cannot write.
void TQ3XFileTransferManager::GetFile(const std::string& AFileUUID) {
  if (FFinalized) return;
  // The folder took a probe file when it was chosen; that it is still a
  // folder we may write in is enough here (the receiver filter creates
  // the file and reports a failure).
  RequireFolder(FDownloadDir);
  // Creating an entry in a folder takes both the write and the search right.
  if (::access(FDownloadDir.c_str(), W_OK | X_OK) != 0)
    throw Exception(Format("Cannot create a file in download dir: %s (error: %s).", FDownloadDir,
                           std::string(std::strerror(errno))));
  const Ptr<IQ3XFileTransfer> transfer = FindReceived(AFileUUID);
  // Only an offer still counting down can be accepted; a second call finds ftAccepted or a later
  // state and does nothing.
  if (!transfer || transfer->GetState() != ftCountdown) return;
  // The offered name was reduced to a bare file name when the offer came.
  FChatManager->SendAcceptFile(AFileUUID, FNickName);
  // Has to be set before CreateReceiverFilter, which takes the output folder from this path:
  // "/home/ann/Downloads/a.pdf" leads back to "/home/ann/Downloads".
  transfer->SetFullPath((std::filesystem::path(FDownloadDir) / transfer->GetFilename()).string());
  transfer->CreateReceiverFilter();
}

void TQ3XFileTransferManager::CancelGetFile(const std::string& AFileUUID) {
  const Ptr<IQ3XFileTransfer> transfer = FindReceived(AFileUUID);
  if (!transfer) return;
  // Carries the own nickname, so the sender drops just this receiver and goes on serving the
  // others.
  if (FChatManager) FChatManager->SendCancel(AFileUUID, FNickName);
  transfer->CancelDownload(false);
}

void TQ3XFileTransferManager::OpenFile(const std::string& AFileUUID) {
  // Own offers are looked up first. The transfer itself decides whether there is a file to open,
  // so an unfinished download does nothing.
  if (TSent* sent = FindSent(AFileUUID))
    sent->Transfer->OpenFile();
  else if (const Ptr<IQ3XFileTransfer> transfer = FindReceived(AFileUUID))
    transfer->OpenFile();
}

void TQ3XFileTransferManager::OpenFolder(const std::string& AFileUUID) {
  if (TSent* sent = FindSent(AFileUUID))
    sent->Transfer->OpenFolder();
  else if (const Ptr<IQ3XFileTransfer> transfer = FindReceived(AFileUUID))
    transfer->OpenFolder();
}

// ---------------------------------------------------------------------------
// File signals from the other sites
// ---------------------------------------------------------------------------

void TQ3XFileTransferManager::ReceivedSendFile(int32_t ASiteID, const std::string& ANickName,
                                               const std::string& AUUID, const std::string& AFilename,
                                               int64_t ASize) {
  if (FFinalized) return;
  int32_t offerer = 0;
  // The id names the site whose output will be connected, so it must be the site that sent the
  // signal; otherwise one participant could make an offer in another's name.
  if (!SiteOfFileUUID(AUUID, offerer) || offerer != ASiteID) {
    LogHook()->LogWarning(this, "Offer " + AUUID + " from site " + std::to_string(ASiteID) +
                                    " ignored: it names another site's output");
    return;
  }
  // A repeated offer must not restart the countdown or replace a download that is running.
  if (FindReceived(AUUID)) return;
  // Only the offered name's last component is ever written, inside the
  // download folder; an offer without a usable name or size is refused.
  const std::string name = SafeRemoteFileName(AFilename);
  if (name.empty() || ASize <= 0) {
    LogHook()->LogWarning(this, "Offer " + AUUID + " from site " + std::to_string(ASiteID) + " refused: " +
                                    (name.empty() ? "its file name cannot be written"
                                                  : "its size " + std::to_string(ASize) + " is no file's"));
    return;
  }
  if (!MakeRoomForOffer(ASiteID)) return;
  // The receiver's countdown starts in its constructor; the settings below are made in the same
  // main-thread call, ahead of the first tick.
  const Ptr<IQ3XFileTransfer> transfer = FFileTransferFactory->CreateReceiver(FDisableFileTransfer);
  transfer->SetSenderNickname(ANickName);
  transfer->SetUUID(AUUID);
  transfer->SetFilename(name);
  transfer->SetSize(ASize);
  transfer->SetFileTransferCallback(Ptr<IQ3XFileTransferCallback>(this));
  // Listed before the view is told, so that the view can call GetFile or CancelGetFile from within
  // the callback.
  FReceivedFiles.push_back(transfer);
  if (const auto callback = FFileGetCallback) {
    // With file transfer disabled the receiver is born in ftError: the user sees that a file was
    // offered, and the entry goes when the next offer makes room.
    if (FDisableFileTransfer)
      callback->OnDownloadFailed(transfer);
    else
      callback->OnDownloadAvailable(transfer);
  }
}

// Applies two limits: one on the running offers of a single site, so that no participant fills the
// list alone, and one on the length of the list. Returns false, with a log entry, when the new
// offer has to be refused.
bool TQ3XFileTransferManager::MakeRoomForOffer(int32_t ASiteID) {
  size_t live = 0;
  for (const Ptr<IQ3XFileTransfer>& t : FReceivedFiles) {
    int32_t offerer = 0;
    if (IsLive(t) && SiteOfFileUUID(t->GetUUID(), offerer) && offerer == ASiteID) ++live;
  }
  // Checked before the list is changed, so a site over its limit cannot push out the entries of
  // others.
  if (live >= cMaxLiveOffersPerSite) {
    LogHook()->LogWarning(this, "Offer from site " + std::to_string(ASiteID) + " refused: it has " +
                                    std::to_string(live) + " offers running");
    return false;
  }
  // A failed offer holds no file and no chain: the chat scene keeps its
  // own reference to show it, nothing here looks it up again.
  std::vector<Ptr<IQ3XFileTransfer>> dropped;
  // Failed offers are only collected here and finalized further down, once the list is in its
  // final shape.
  std::erase_if(FReceivedFiles, [&](const Ptr<IQ3XFileTransfer>& t) {
    if (t->GetState() != ftError) return false;
    dropped.push_back(t);
    return true;
  });
  // At the limit one entry must go, so that the list is back at exactly the limit after the caller
  // adds the new one.
  if (FReceivedFiles.size() >= cMaxReceivedOffers) {
    // New offers are added at the end, so the first entry that is no longer live is the oldest.
    // Its downloaded file stays on disk; only the entry is dropped.
    const auto oldestDone = std::find_if(FReceivedFiles.begin(), FReceivedFiles.end(),
                                         [](const Ptr<IQ3XFileTransfer>& t) { return !IsLive(t); });
    if (oldestDone == FReceivedFiles.end()) {
      LogHook()->LogWarning(this, "Offer from site " + std::to_string(ASiteID) + " refused: " +
                                      std::to_string(FReceivedFiles.size()) + " offers are running");
      // The failed offers have left the list even though the new one is refused, so they still
      // have to be finalized.
      for (const auto& t : dropped) FinalizeIntf(t);
      return false;
    }
    dropped.push_back(*oldestDone);
    FReceivedFiles.erase(oldestDone);
  }
  for (const auto& t : dropped) FinalizeIntf(t);
  return true;
}

// Records who accepted one of the own offers. TSent::Receivers keeps site and nickname side by
// side, since the transfer knows nicknames only and two participants may share one.
void TQ3XFileTransferManager::ReceivedGetFile(int32_t ASiteID, const std::string& ANickName,
                                              const std::string& AUUID) {
  if (FFinalized) return;
  TSent* sent = FindSent(AUUID);
  if (!sent) {
    LogHook()->LogDebug(this, "ReceivedAcceptFile UUID not found " + AUUID);
    return;
  }
  // Only a participant the user list knows accepts, and in its own name.
  const std::string listed = NickNameOfSite(ASiteID);
  if (listed.empty() || listed != ANickName) {
    LogHook()->LogWarning(this, "Acceptance of " + AUUID + " in the name of " + ANickName + " from site " +
                                    std::to_string(ASiteID) + " (" + (listed.empty() ? "unknown" : listed) +
                                    ") ignored");
    return;
  }
  // Compared by site, not by nickname, so that a second participant of the same name is still
  // counted.
  for (const TReceiver& r : sent->Receivers)
    if (r.Site == ASiteID) return;  // the same acceptance again
  const Ptr<IQ3XFileTransfer> transfer = sent->Transfer;
  // Fails once the countdown is over. Only a successful acceptance is added to Receivers, which
  // keeps it in step with the transfer's own list of nicknames.
  if (transfer->AcceptDownload(ANickName)) {
    sent->Receivers.push_back({ASiteID, ANickName});
    if (const auto callback = FFileSendCallback) callback->OnDownloadAccepted(transfer, ANickName);
  } else {
    // Too late: the answer is a cancel with that receiver's nickname, so that it does not wait for
    // data that will not come.
    FChatManager->SendCancel(AUUID, ANickName);
  }
}

// Takes one site out of an offer, whether it withdrew or left the meeting. A site that never
// accepted is passed over, so callers may try it on any offer.
void TQ3XFileTransferManager::DropReceiver(TSent& ASent, int32_t ASiteID) {
  const auto it = std::find_if(ASent.Receivers.begin(), ASent.Receivers.end(),
                               [&](const TReceiver& r) { return r.Site == ASiteID; });
  if (it == ASent.Receivers.end()) return;
  // Copied before the erase destroys the entry it is read from.
  const std::string nick = it->NickName;
  ASent.Receivers.erase(it);
  const Ptr<IQ3XFileTransfer> transfer = ASent.Transfer;
  // If this was the last receiver of a running upload, the transfer fails here and calls the view.
  // ASent may be moved by that, which is why only the local reference is used from here on.
  transfer->DeclineDownload(nick);
  // With fewer receivers each remaining one may get a larger part of the maximum rate at the next
  // adjustment.
  CountRunningReceivers();
  if (const auto callback = FFileSendCallback) callback->OnDownloadDeclined(transfer, nick);
}

// A cancel can mean that the offerer takes the file back or that a receiver steps out. The id is
// looked up among the received files first and then among the own offers, and the sending site
// decides what it may cancel.
void TQ3XFileTransferManager::ReceivedCancelSendFile(int32_t ASiteID, const std::string& AUUID,
                                                     const std::string& ANickName) {
  if (FFinalized) return;
  int32_t offerer = 0;
  SiteOfFileUUID(AUUID, offerer);
  if (const Ptr<IQ3XFileTransfer> transfer = FindReceived(AUUID)) {
    // This site is a receiver of the offer, never its offerer.
    switch (FileCancelFor(ASiteID, AUUID, ANickName, 0, FNickName)) {
      // The argument true selects the text that names the sender as the one who canceled.
      case TQ3XFileCancel::CancelDownload:
        transfer->CancelDownload(true);
        break;
      case TQ3XFileCancel::DropReceiver:
      case TQ3XFileCancel::Ignore: {
        // Another receiver withdrawing itself is not for this site; a
        // withdrawal of the whole offer or one in another's name from a
        // site that did not offer it is forged.
        const std::string listed = NickNameOfSite(ASiteID);
        // Decides on the log entry only; the download goes on in either case. A receiver that
        // withdraws under its own listed name is ordinary traffic and is passed over silently.
        if (ASiteID != offerer && (ANickName.empty() || (!listed.empty() && listed != ANickName)))
          LogHook()->LogWarning(this, "Cancel of " + AUUID + " in the name of \"" + ANickName +
                                          "\" from site " + std::to_string(ASiteID) +
                                          ", which did not offer it, ignored");
        break;
      }
    }
  }
  if (TSent* sent = FindSent(AUUID)) {
    // For an own offer a remote site can only remove itself as a receiver; it cannot cancel the
    // upload for the others.
    if (FileCancelFor(ASiteID, AUUID, ANickName, offerer, FNickName) != TQ3XFileCancel::DropReceiver) return;
    const bool known = std::any_of(sent->Receivers.begin(), sent->Receivers.end(),
                                   [&](const TReceiver& r) { return r.Site == ASiteID; });
    const std::string listed = NickNameOfSite(ASiteID);
    // An unlisted site is let through if it is among the receivers: it may have left the user list
    // already, and its acceptance was checked when it came.
    if (!known || (!listed.empty() && listed != ANickName)) {
      LogHook()->LogWarning(this, "Withdrawal from " + AUUID + " in the name of " + ANickName +
                                      " from site " + std::to_string(ASiteID) +
                                      " ignored: that site did not accept it");
      return;
    }
    DropReceiver(*sent, ASiteID);
  }
}

void TQ3XFileTransferManager::ReceivedUploadComplete(int32_t ASiteID, const std::string& AUUID) {
  if (FFinalized) return;
  const Ptr<IQ3XFileTransfer> transfer = FindReceived(AUUID);
  if (!transfer) return;
  int32_t offerer = 0;
  // Only the offerer may say so, because the flag keeps the download from being canceled when that
  // site leaves.
  if (!SiteOfFileUUID(AUUID, offerer) || offerer != ASiteID) {
    LogHook()->LogWarning(this, "Upload end of " + AUUID + " from site " + std::to_string(ASiteID) +
                                    ", which did not offer it, ignored");
    return;
  }
  // From now on UserDisconnected leaves this download alone: the sender has sent everything, and
  // the remaining data may still be on its way.
  transfer->SetUploadComplete();
}

// ---------------------------------------------------------------------------
// Participants
// ---------------------------------------------------------------------------

void TQ3XFileTransferManager::UserDisconnected(int32_t ASessionID) {
  if (FFinalized) return;
  // Used for the log entry only; the site number decides which offers end.
  const std::string nick = NickNameOfSite(ASessionID);
  // By site: the offers of this participant's site, not those of everybody
  // with the same nickname.
  const std::vector<Ptr<IQ3XFileTransfer>> received = FReceivedFiles;
  // Walks a copy of the list, as CancelDownload calls the view, which may change FReceivedFiles.
  for (auto it = received.rbegin(); it != received.rend(); ++it) {
    const Ptr<IQ3XFileTransfer>& transfer = *it;
    int32_t offerer = 0;
    // Passed over are finished downloads and those whose sender has reported the end of the
    // upload.
    if (!SiteOfFileUUID(transfer->GetUUID(), offerer) || !IsLive(transfer) || transfer->GetUploadComplete())
      continue;
    if (offerer == ASessionID) {
      transfer->CancelDownload(true);
    } else if (!nick.empty() && transfer->GetSenderNickName() == nick) {
      LogHook()->LogWarning(this, "Participant " + nick + " of site " + std::to_string(ASessionID) +
                                      " left: the offer " + transfer->GetUUID() + " of site " +
                                      std::to_string(offerer) + " under the same nickname goes on");
    }
  }
  // Walked by index from the newest down: an offer added by a callback would invalidate iterators,
  // but not the index.
  for (size_t i = FSentFiles.size(); i-- > 0;) {
    // Ended offers keep their receivers as they were, so the view gets no notice of somebody
    // leaving a transfer that is over.
    if (!IsLive(FSentFiles[i].Transfer)) continue;
    DropReceiver(FSentFiles[i], ASessionID);
  }
}

// ---------------------------------------------------------------------------
// Transfer events
// ---------------------------------------------------------------------------

void TQ3XFileTransferManager::OnUploadCountdown(const std::string& AFileUUID) {
  TSent* sent = FindSent(AFileUUID);
  if (!sent) return;
  // The view must look at the state: an offer that nobody accepted arrives here too, with ftError.
  if (const auto callback = FFileSendCallback) callback->OnUploadCountdown(sent->Transfer);
}

// The transfer is in ftTransferring by now, so the count and the rate below include it.
void TQ3XFileTransferManager::OnUploadBegins(const std::string& AFileUUID) {
  if (FFinalized || !FindSent(AFileUUID)) return;
  CountRunningReceivers();
  // One registration serves all uploads together; UnregisterWhenIdle ends it after the last.
  if (!FRegisteredToBandwidthManager && FBandwidthManager) {
    FBandwidthManager->Add(Ptr<IQ3XBandwidthConsumer>(this), bwUpload);
    FRegisteredToBandwidthManager = true;
  }
  // Gives the new upload the common rate in place of the one it was created with.
  ApplyUploadRate();
}

void TQ3XFileTransferManager::OnUploadProgress(const std::string& AFileUUID, int32_t AProgress) {
  TSent* sent = FindSent(AFileUUID);
  if (!sent) return;
  // Held locally, because the view's callback may change FSentFiles and invalidate the pointer.
  const Ptr<IQ3XFileTransfer> transfer = sent->Transfer;
  if (const auto callback = FFileSendCallback) callback->OnUploadProgress(transfer);
  if (AProgress == 100) {
    // Lets the receivers finish even if this participant leaves right afterwards.
    if (FChatManager) FChatManager->SendUploadComplete(AFileUUID);
    UnregisterWhenIdle();
  }
}

void TQ3XFileTransferManager::OnUploadFailed(const std::string& AFileUUID) {
  TSent* sent = FindSent(AFileUUID);
  if (!sent) return;
  const Ptr<IQ3XFileTransfer> transfer = sent->Transfer;
  if (const auto callback = FFileSendCallback) callback->OnUploadFailed(transfer);
  // The transfer was set to ftError before this event, so it no longer counts as running.
  UnregisterWhenIdle();
}

void TQ3XFileTransferManager::OnDownloadAvailable(const std::string& AFileUUID) {
  const Ptr<IQ3XFileTransfer> transfer = FindReceived(AFileUUID);
  // Comes for each tick of the receiver's countdown, and also when the offer expires; the state
  // tells which.
  if (const auto callback = FFileGetCallback; transfer && callback) callback->OnDownloadAvailable(transfer);
}

void TQ3XFileTransferManager::OnDownloadProgress(const std::string& AFileUUID, int32_t) {
  const Ptr<IQ3XFileTransfer> transfer = FindReceived(AFileUUID);
  if (const auto callback = FFileGetCallback; transfer && callback) callback->OnDownloadProgress(transfer);
}

void TQ3XFileTransferManager::OnDownloadComplete(const std::string& AFileUUID) {
  const Ptr<IQ3XFileTransfer> transfer = FindReceived(AFileUUID);
  if (const auto callback = FFileGetCallback; transfer && callback) callback->OnDownloadComplete(transfer);
}

void TQ3XFileTransferManager::OnDownloadAlreadyExists(const std::string& AFileUUID) {
  // Steps out of the offer, as the file is there already. The view hears nothing here: the
  // transfer raises OnDownloadComplete right after.
  if (FChatManager) FChatManager->SendCancel(AFileUUID, FNickName);
}

void TQ3XFileTransferManager::OnDownloadFailed(const std::string& AFileUUID) {
  const Ptr<IQ3XFileTransfer> transfer = FindReceived(AFileUUID);
  if (const auto callback = FFileGetCallback; transfer && callback) callback->OnDownloadFailed(transfer);
}

// ---------------------------------------------------------------------------
// Upload rate
// ---------------------------------------------------------------------------

bool TQ3XFileTransferManager::AnyUploadRunning() {
  return std::any_of(FSentFiles.begin(), FSentFiles.end(),
                     [](const TSent& s) { return s.Transfer->GetState() == ftTransferring; });
}

// Counts each acceptance of each running upload: two uploads with two and one receivers give 3.
// With nothing running the result is 1, never 0, as it divides the maximum rate.
void TQ3XFileTransferManager::CountRunningReceivers() {
  uint32_t receivers = 0;
  for (const TSent& s : FSentFiles)
    if (s.Transfer->GetState() == ftTransferring)
      receivers += static_cast<uint32_t>(s.Transfer->GetReceiverNickNameList().size());
  FRunningReceivers = std::max(receivers, 1u);
}

void TQ3XFileTransferManager::UnregisterWhenIdle() {
  // Done even when other uploads go on, since the end of one changes how the maximum is divided.
  CountRunningReceivers();
  if (!FRegisteredToBandwidthManager || AnyUploadRunning()) return;
  FRegisteredToBandwidthManager = false;
  if (FBandwidthManager) FBandwidthManager->Remove(Ptr<IQ3XBandwidthConsumer>(this));
}

// Main thread only, because it walks FSentFiles. Every running upload gets the same rate; the
// division by receivers has already been made in AdjustedRate.
void TQ3XFileTransferManager::ApplyUploadRate() {
  const int32_t rate = static_cast<int32_t>(FUploadByteRate.load());
  for (const TSent& s : FSentFiles)
    if (s.Transfer->GetState() == ftTransferring) s.Transfer->SetBitRate(rate);
}

// Changes the rate by AFactor per second and then limits it. With AOld 100000, factor 0.04 and 500
// ms the step is 2000 and the rate 102000; if ARateMax is 300000 for 3 receivers, the cap of
// 100000 applies.
uint32_t TQ3XFileTransferManager::AdjustedRate(uint32_t AOld, float AFactor, uint32_t AElapsedMs,
                                               uint32_t AReceivers, uint32_t ARateMax, uint32_t AMax) {
  // A long gap between two calls counts as one second at most, so the rate cannot jump after a
  // pause.
  const float share = std::min(static_cast<float>(AElapsedMs) / 1000.0f, 1.0f);
  int64_t step = RoundHalfEven(static_cast<long double>(AFactor) * AOld * static_cast<long double>(share));
  // Small rates would hardly move otherwise: 1000 B/s at factor 0.04 over 100 ms gives a step of
  // 4, which is raised to 100.
  if (AFactor > 0 && step < 100) step = 100;
  if (AFactor < 0 && step > -100) step = -100;
  const uint32_t cap = ARateMax / std::max(AReceivers, 1u);
  // Unsigned 32-bit values, as the rate is kept: a rate below zero wraps
  // and is then above every cap.
  uint32_t rate = static_cast<uint32_t>(static_cast<int64_t>(AOld) + step);
  if (rate > cap) rate = cap;
  // The order of the limits matters: the lower bound wins over the receivers' cap, and AMax,
  // applied last, wins over both.
  if (rate < cBadUploadByteRate) rate = cBadUploadByteRate;
  if (rate > AMax) rate = AMax;
  return rate;
}

void TQ3XFileTransferManager::UpdateConsumedBandwidth(const TQ3XNetworkFlowAnalysis& ABandwidth,
                                                      uint32_t& AConsumedBps) {
  uint32_t old = 0, next = 0;
  {
    // The lock spans reading, computing and storing, so two calls cannot both start from the same
    // old rate. It is released before any transfer is touched.
    std::lock_guard g(FRateLock);
    old = FUploadByteRate;
    uint32_t elapsed = 0;
    if (ABandwidth.State == nsOptimal || ABandwidth.State == nsMedium) {
      elapsed = FChronometer->GetElapsedTime();
      FChronometer->Start();
    }
    switch (ABandwidth.State) {
      case nsOptimal:
        next = AdjustedRate(old, 0.04f, elapsed, FRunningReceivers,
                            static_cast<uint32_t>(FFileTransferByteRateMax), ABandwidth.Max);
        break;
      case nsMedium:
        next = AdjustedRate(old, -0.8f, elapsed, FRunningReceivers,
                            static_cast<uint32_t>(FFileTransferByteRateMax), ABandwidth.Max);
        break;
      // No gradual step: the rate falls straight to the lower bound and climbs again once the
      // network is better.
      case nsBad:
        next = cBadUploadByteRate;
        break;
      default:
        Q3X_ASSERT(false, "Assertion failure");
        return;
    }
    FUploadByteRate = next;
  }
  if (next != old) {
    // The transfers belong to the main thread; from elsewhere the change is queued.
    if (IsMainThread()) {
      ApplyUploadRate();
    } else {
      // Keeps the manager alive until the queued call has run. It may have been finalized by then,
      // hence the test inside; the call reads the rate when it runs and so applies the newest one.
      const Ptr<IQ3XFileTransferManager> self(this);
      ForceQueue([self, this] {
        if (!FFinalized) ApplyUploadRate();
      });
    }
  }
  // Filled in even if the rate did not change, as the caller gets the consumption through this
  // parameter.
  AConsumedBps = next;
  LogHook()->LogDebug(this, "%s current/new byterate:%d/%d B/s ns=%s maxUp=%d B/s",
                      {ClassName(), int32_t(old), int32_t(next), NetworkStateName(ABandwidth.State),
                       int32_t(ABandwidth.Max)});
}

}  // namespace q3x
