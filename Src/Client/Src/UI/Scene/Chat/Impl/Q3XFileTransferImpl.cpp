/*
 * Drives one file upload or download as a state machine fed by a one-second timer, by the media
 * filters' progress calls and by accept or cancel requests. A sender is checked in its
 * constructor, builds its filters in CreateSenderFilter and starts sending on its last tick; a
 * receiver counts down from construction and builds its filters only in CreateReceiverFilter. Each
 * event first updates FState and FError, then tells FFileTransferCallback, which reads them back.
 * Endings that have filters to drop go through DestroyMediaGraphRelated, which also clears the
 * callback, so the final notice has to be given before it.
 */
#include "Client/Src/UI/Scene/Chat/Impl/Q3XFileTransferImpl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "Comm/impl/Q3XCommUserManagerImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileUtils.h"
#include "Packages/MediaGraph/Q3XMediaFilterSource.h"
#include "Packages/MediaGraph/Q3XMediaFilterSourceFactory.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

constexpr char cFileSenderBaseName[] = "EncryptedFileSender";

Ptr<IQ3XProperties> NewFileMediaDescription() { return MakeAs<IQ3XProperties, TQ3XProperties>(); }

// Follows symbolic links, so a link to a regular file counts; a folder, a pipe or a missing path
// does not.
bool IsRegularFile(const std::string& APath) {
  struct stat st {};
  return !APath.empty() && ::stat(APath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "/home/ann/a.txt" gives "a.txt", a name without a slash is returned whole, and "dir/" gives an
// empty string.
std::string LastComponent(const std::string& APath) {
  const size_t slash = APath.rfind('/');
  return slash == std::string::npos ? APath : APath.substr(slash + 1);
}

}  // namespace

// Does not throw for an unusable file: the object is made in state ftError with FError set, and
// the caller looks at GetState. No timer runs yet; CreateSenderFilter starts it.
TQ3XFileTransfer::TQ3XFileTransfer(const std::string& AFilePath, const std::string& ANickName,
                                   Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine)
    : FType(ftSender),
      FTime(Now()),
      FChronometer(MakeAs<IQ3XChronometer, TQ3XChronometer>()),
      FMediaGraphEngine(std::move(AMediaGraphEngine)) {
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "FMediaGraphEngine");
  // Tested before the open, because opening a named pipe for reading would block until somebody
  // writes to it.
  if (!IsRegularFile(AFilePath)) {
    FError = GetRSText("RSFileNotFound");
    FState = ftError;
  } else {
    // The sender filter opens the path itself when the upload starts: the
    // file is opened here only to know that it can be read, and its size.
    const int fd = ::open(AFilePath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      FError = GetRSText("RSUploadCanceled") + ": " + GetRSText("RSFileAccessDenied");
      FState = ftError;
    } else {
      FSize = static_cast<int64_t>(st.st_size);
    }
    // Also reached when fstat failed on an open descriptor, which would leak otherwise.
    if (fd >= 0) ::close(fd);
  }
  // FSize is still 0 after a failed check too, so the state is tested first to keep the earlier,
  // more precise error.
  if (FState != ftError && FSize == 0) {
    FError = GetRSText("RSUploadCanceled") + ": " + GetRSText("RSFileEmpty");
    FState = ftError;
  }
  FFilename = LastComponent(AFilePath);
  std::error_code ec;
  // The overload with an error code is used so that a failing lookup of the working directory does
  // not throw out of the constructor.
  FFullPath = AFilePath.empty() ? std::string() : std::filesystem::absolute(AFilePath, ec).string();
  FBitRateBytePerSec = cInitialByteRate;
  FSenderNickName = ANickName;
  // Braces and no "_": never a published name.
  if (FState == ftError) FUUID = NewRandomGUID().ToString();
}

// Id, name and size are still unset here although the countdown already runs: the creator has to
// set them before control returns to the main loop and the first tick reports FUUID.
TQ3XFileTransfer::TQ3XFileTransfer(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine, bool ADisableReceiver)
    : FType(ftReceiver),
      FTime(Now()),
      FChronometer(MakeAs<IQ3XChronometer, TQ3XChronometer>()),
      FMediaGraphEngine(std::move(AMediaGraphEngine)) {
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "FMediaGraphEngine");
  if (ADisableReceiver) {
    FError = GetRSText("RSReceiverDisabled");
    FState = ftError;
    // No timer is started, so a disabled receiver never ticks and stays in ftError.
    return;
  }
  StartTimer(false);
}

// The timer's handler holds a bare this pointer, so the timer may not outlive the object in a
// state where it can still fire.
TQ3XFileTransfer::~TQ3XFileTransfer() {
  DestroyMediaGraphRelated();
  FTimer.reset();
}

// May be followed by the destructor or by another ending: DestroyMediaGraphRelated nulls what it
// releases, so a second run finds nothing to do.
void TQ3XFileTransfer::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  DestroyMediaGraphRelated();
}

std::string TQ3XFileTransfer::GetFilename() {
  std::lock_guard g(FPathLock);
  return FFilename;
}

std::string TQ3XFileTransfer::GetFullPath() {
  std::lock_guard g(FPathLock);
  return FFullPath;
}

void TQ3XFileTransfer::SetFilename(const std::string& AFilename) {
  std::lock_guard g(FPathLock);
  FFilename = AFilename;
}

void TQ3XFileTransfer::SetFullPath(const std::string& AFullPath) {
  std::lock_guard g(FPathLock);
  FFullPath = AFullPath;
}

// Without a sender filter the value is only kept: on a sender CreateSenderFilter passes it on
// later, on a receiver it is just the rate shown.
void TQ3XFileTransfer::SetBitRate(int32_t ABytePerSec) {
  FBitRateBytePerSec = ABytePerSec;
  if (FType == ftSender && FFileSenderMediaFilter)
    As<IQ3XFileSenderMediaFilter>(
        As<IQ3XMediaFilterSourceImplementorGetter>(FFileSenderMediaFilter)->GetImplementor())
        ->SetBitRateBytePerSec(static_cast<uint32_t>(ABytePerSec));
}

// A sender may open its source at any time; a receiver only once the file is whole, so that no
// half-written file is handed to an application.
bool TQ3XFileTransfer::OpenFile() {
  if (FType == ftReceiver && FState != ftComplete && FState != ftAlreadyExists) return false;
  const std::string path = GetFullPath();
  if (!IsRegularFile(path)) return false;
  OpenFileWithDefaultApplication(path);
  return true;
}

bool TQ3XFileTransfer::OpenFolder() {
  if (FType == ftReceiver && FState != ftComplete && FState != ftAlreadyExists) return false;
  const std::string path = GetFullPath();
  if (!IsRegularFile(path)) return false;
  return OpenFolderWithDefaultApplication(path);
}

void TQ3XFileTransfer::StartTimer(bool ASender) {
  FTimer = std::make_unique<TQ3XUITimer>();
  FTimer->SetInterval(1000);
  FTimer->SetOnTimer([this, ASender](TObject*) {
    // The tick's callbacks reach the manager and the view, which may drop
    // every other reference to this transfer: it lives until the tick is over.
    ForceQueue([self = Ptr<IQ3XFileTransfer>(this)] {});
    // Tells ReleaseTimer that the handler is on the stack, so that the timer is not destroyed
    // underneath it.
    FInTick = true;
    if (ASender)
      OnSenderCountdownTimer();
    else
      OnReceiverCountdownTimer();
    FInTick = false;
  });
  FTimer->SetEnabled(true);
}

// A sender's timer is disabled on its last tick, so this also answers whether acceptances are
// still taken.
bool TQ3XFileTransfer::TimerRunning() const { return FTimer && FTimer->GetEnabled(); }

void TQ3XFileTransfer::ReleaseTimer() {
  if (!FTimer) return;
  // Disabled at once, because the object itself may live on until the queue gets to it.
  FTimer->SetEnabled(false);
  if (FInTick) {
    // Destroyed once the running tick has returned.
    std::shared_ptr<TQ3XUITimer> later(FTimer.release());
    ForceQueue([later] {});
  } else {
    FTimer.reset();
  }
}

// Needs a transfer that did not fail in its constructor. FUUID exists only once the encrypted
// output is published, and the closing callback already passes it on, so the owner must have
// listed the transfer before calling this.
void TQ3XFileTransfer::CreateSenderFilter() {
  Ptr<IQ3XProperties> description = NewFileMediaDescription();
  description->SetParam("FilePath"_rb, TQ3XVariant(GetFullPath()));
  FFileSenderMediaFilter = FMediaGraphEngine->CreateFilter("MfFileSenderFilter", description);
  auto source = As<IQ3XFileSenderMediaFilter>(
      As<IQ3XMediaFilterSourceImplementorGetter>(FFileSenderMediaFilter)->GetImplementor());
  source->SetBitRateBytePerSec(static_cast<uint32_t>(FBitRateBytePerSec));
  source->SetIntervalBetweenSendFileMS(cSendIntervalMs);
  source->SetFileSenderMediaFilterCallback(Ptr<IQ3XFileSenderMediaFilterCallBack>(this));
  FEncryptionFilter =
      FMediaGraphEngine->CreateRemoteFilter("MfEncryptionFilter", NewFileMediaDescription(), mpNormal);
  FMediaGraphEngine->Connect(FFileSenderMediaFilter, 0, FEncryptionFilter, 0);
  FUUID = FMediaGraphEngine->PublishRemote(FEncryptionFilter, 0, cFileSenderBaseName);
  StartTimer(true);
  if (const auto callback = FFileTransferCallback) callback->OnUploadCountdown(FUUID);
}

// With FCountdown starting at 10, ticks one to nine report 9 down to 1 and the tenth decides
// whether the upload starts.
void TQ3XFileTransfer::OnSenderCountdownTimer() {
  --FCountdown;
  const auto callback = FFileTransferCallback;
  if (FCountdown > 0) {
    if (callback) callback->OnUploadCountdown(FUUID);
    return;
  }
  // Stopped before the decision: from here on AcceptDownload returns false, and the set of
  // receivers can only shrink.
  FTimer->SetEnabled(false);
  if (FAccepted && !FIsCanceled) {
    // Set before OnUploadBegins, because the manager counts receivers and applies the upload rate
    // only for transfers in ftTransferring.
    FState = ftTransferring;
    FChronometer->Start();
    StartMediaFilterCadencer(FFileSenderMediaFilter, static_cast<int32_t>(cSendIntervalMs));
    if (callback) callback->OnUploadBegins(FUUID);
  } else {
    FState = ftError;
    FError = GetRSText("RSFileSenderNotAccepted");
    // The refusal is reported as one more countdown event; the listener tells it by the state
    // ftError.
    if (callback) callback->OnUploadCountdown(FUUID);
    DestroyMediaGraphRelated();
  }
}

// Reports are thinned out to one per 200 ms: 37 percent arriving 150 ms after the last report is
// stored but not announced. 100 percent is announced whatever the time.
void TQ3XFileTransfer::UploadProgress(int32_t APercent) {
  FPercentDone = APercent;
  // Set before the callback: on 100 the manager checks whether any upload is still transferring,
  // and this one must no longer count.
  if (APercent == 100) FState = ftComplete;
  if (APercent == 100 || FChronometer->GetElapsedTime() > 200) {
    FChronometer->Stop();
    FChronometer->Start();
    if (const auto callback = FFileTransferCallback) callback->OnUploadProgress(FUUID, FPercentDone);
  }
  if (APercent == 100) DestroyMediaGraphRelated();
}

bool TQ3XFileTransfer::AcceptDownload(const std::string& ANickName) {
  if (!TimerRunning()) return false;
  // The same nickname may be listed twice, for two participants who share it; DeclineDownload
  // takes out one entry at a time, so the other acceptance stands.
  FReceiverNickNameList.push_back(ANickName);
  FAccepted = true;
  return true;
}

void TQ3XFileTransfer::DeclineDownload(const std::string& ANickName) {
  const auto it = std::find(FReceiverNickNameList.begin(), FReceiverNickNameList.end(), ANickName);
  if (it != FReceiverNickNameList.end()) FReceiverNickNameList.erase(it);
  // Others still want the file. Past this point nobody does: during the countdown FAccepted is
  // cleared so that the last tick gives up, and a running upload fails now.
  if (!FReceiverNickNameList.empty()) return;
  if (TimerRunning()) FAccepted = false;
  if (FState == ftTransferring) FailUpload(GetRSText("RSDownloadCanceledByReceivers"));
}

void TQ3XFileTransfer::CancelUpload() { FailUpload(GetRSText("RSUploadCanceled")); }

void TQ3XFileTransfer::FailUpload(const std::string& AError) {
  // Only the first cancellation counts; a second one, also from within the callback below, changes
  // nothing.
  if (FIsCanceled) return;
  FIsCanceled = true;
  FState = ftError;
  FError = AError;
  if (const auto callback = FFileTransferCallback) callback->OnUploadFailed(FUUID);
  DestroyMediaGraphRelated();
}

void TQ3XFileTransfer::OnReceiverCountdownTimer() {
  --FCountdown;
  // Only two states change when time is up. If data has already come in, the state is
  // ftTransferring by then and is left alone.
  if (FCountdown == 0) {
    if (FState == ftCountdown) {
      FState = ftError;
      FError = GetRSText("RSFileReceiverNotAccepted");
    } else if (FState == ftAccepted) {
      FState = ftTransferring;
      FChronometer->Start();
    }
    ReleaseTimer();
  }
  // Sent on each tick, the last included, so an expired offer reaches the listener here with state
  // ftError.
  if (const auto callback = FFileTransferCallback) callback->OnDownloadAvailable(FUUID);
}

// Id, bare file name, full path and size must be set before: the id selects the remote output, and
// the folder is cut from the path, "/home/ann/dl/a.pdf" giving "/home/ann/dl".
void TQ3XFileTransfer::CreateReceiverFilter() {
  FState = ftAccepted;
  int32_t site = 0;
  const bool valid = SiteOfPublishedName(FUUID, site);
  Q3X_ASSERT(valid, "PublishedOutputNameManager.IsValid(FUUID)");
  if (!valid) return;
  Ptr<IQ3XProperties> decryption = NewFileMediaDescription();
  decryption->SetParam("SiteID"_rb, TQ3XVariant(int32_t(site)));
  FDecryptionFilter = FMediaGraphEngine->CreateRemoteFilter("MfDecryptionFilter", decryption, mpNormal);
  Ptr<IQ3XProperties> receiver = NewFileMediaDescription();
  receiver->SetParam("FileName"_rb, TQ3XVariant(EncodeBase64(GetFilename())));
  FFileReceiverMediaFilter = FMediaGraphEngine->CreateFilter("MfFileReceiverFilter", receiver);
  auto filter = As<IQ3XFileReceiverMediaFilter>(FFileReceiverMediaFilter);
  std::string folder = GetFullPath();
  const size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  filter->SetOutPutDirectory(folder);
  // The offer's size bounds what the sender's stream may write.
  filter->SetFileSizeLimit(FSize);
  filter->SetFileReceiverMediaFilterCallback(Ptr<IQ3XFileReceiverMediaFilterCallBack>(this));
  FMediaGraphEngine->ConnectAsync(FUUID, FDecryptionFilter, 0);
  FMediaGraphEngine->Connect(FDecryptionFilter, 0, FFileReceiverMediaFilter, 0);
}

// The name may differ from the planned one, so both fields are replaced. The flag is set under the
// same lock, so DeletePartialFile cannot pair it with the old path.
void TQ3XFileTransfer::FileFullPath(const std::string& AFileFullPath) {
  std::lock_guard g(FPathLock);
  FFullPath = AFileFullPath;
  FFilename = LastComponent(AFileFullPath);
  FFileNamedByReceiver = true;
}

void TQ3XFileTransfer::DownloadProgress(int32_t APercent, int32_t AByteRatePerS) {
  // A late report must not bring a finished or failed download back to life.
  if (FState == ftError || FState == ftComplete || FState == ftAlreadyExists) return;
  FState = ftTransferring;
  FPercentDone = APercent;
  FBitRateBytePerSec = AByteRatePerS;
  if (const auto callback = FFileTransferCallback) callback->OnDownloadProgress(FUUID, APercent);
}

void TQ3XFileTransfer::DownloadComplete() {
  if (FState == ftError || FState == ftComplete || FState == ftAlreadyExists) return;
  // Must precede DestroyMediaGraphRelated, which deletes the file of a receiver that is still in
  // ftTransferring.
  FState = ftComplete;
  FPercentDone = 100;
  if (const auto callback = FFileTransferCallback) callback->OnDownloadComplete(FUUID);
  DestroyMediaGraphRelated();
}

// Counts as success for the listener. The first callback lets the manager withdraw from the offer,
// the second shows the download as done; the state keeps the existing file from being deleted.
void TQ3XFileTransfer::DownloadAlreadyExists() {
  if (FState == ftError || FState == ftComplete || FState == ftAlreadyExists) return;
  const auto callback = FFileTransferCallback;
  if (callback) callback->OnDownloadAlreadyExists(FUUID);
  FState = ftAlreadyExists;
  FPercentDone = 100;
  if (callback) callback->OnDownloadComplete(FUUID);
  DestroyMediaGraphRelated();
}

// The receiver filter is finalized before the file is removed. As the state is ftError by then,
// DestroyMediaGraphRelated leaves the deletion to the last call here.
void TQ3XFileTransfer::DownloadFailed(const std::string& AError) {
  FState = ftError;
  FError = AError;
  if (const auto callback = FFileTransferCallback) callback->OnDownloadFailed(FUUID);
  DestroyMediaGraphRelated();
  DeletePartialFile();
}

void TQ3XFileTransfer::CancelDownload(bool ACanceledBySender) {
  if (FIsCanceled) return;
  FIsCanceled = true;
  // A download that has ended keeps its state and its file.
  if (FState != ftCountdown && FState != ftAccepted && FState != ftTransferring) return;
  // The texts take the file name, which the current ones do not show.
  std::string text =
      GetRSText(ACanceledBySender ? "RSDownloadCanceledBySender" : "RSDownloadCanceledByReceiver");
  try {
    text = Format(text, GetFilename());
  } catch (const std::exception&) {
    // A translation that is no format keeps its words.
  }
  DownloadFailed(text);
}

void TQ3XFileTransfer::DeletePartialFile() {
  // Only a file this download created: before the receiver filter named
  // one, the planned path may be someone else's file.
  std::string path;
  {
    // The lock covers only the copy of the path, not the file system calls after it.
    std::lock_guard g(FPathLock);
    if (!FFileNamedByReceiver) return;
    path = FFullPath;
  }
  if (IsRegularFile(path)) ::unlink(path.c_str());
}

// Takes the chain apart while both ends and the engine are still held, and detaches this object
// from each filter before finalizing it, so that no event comes back midway.
void TQ3XFileTransfer::DestroyMediaGraphRelated() {
  if (FFileSenderMediaFilter && FEncryptionFilter && FMediaGraphEngine) {
    FMediaGraphEngine->Disconnect(FFileSenderMediaFilter, 0, FEncryptionFilter, 0);
    if (auto getter = Query<IQ3XMediaFilterSourceImplementorGetter>(FFileSenderMediaFilter))
      if (auto source = Query<IQ3XFileSenderMediaFilter>(getter->GetImplementor())) {
        source->SetFileSenderMediaFilterCallback(nullptr);
        if (auto finalizable = Query<IQ3XFinalizable>(source)) finalizable->Finalize();
      }
    FinalizeIntf(FFileSenderMediaFilter);
  }
  ReleaseTimer();
  if (FFileReceiverMediaFilter && FDecryptionFilter && FMediaGraphEngine) {
    FMediaGraphEngine->DisconnectSafe(FUUID, FDecryptionFilter, 0);
    FMediaGraphEngine->Disconnect(FDecryptionFilter, 0, FFileReceiverMediaFilter, 0);
    As<IQ3XFileReceiverMediaFilter>(FFileReceiverMediaFilter)->SetFileReceiverMediaFilterCallback(nullptr);
    FinalizeIntf(FFileReceiverMediaFilter);
    // Still transferring here means that the object is finalized in mid-download, for instance at
    // the end of the meeting. Only receivers get to this line, so a sender's source is not
    // touched.
    if (FState == ftTransferring) DeletePartialFile();
  }
  // Callers that still have something to report copy the callback to a local and use it before
  // coming here.
  FFileTransferCallback = nullptr;
  FFileSenderMediaFilter = nullptr;
  FEncryptionFilter = nullptr;
  FFileReceiverMediaFilter = nullptr;
  if (FDecryptionFilter && Query<IQ3XFinalizable>(FDecryptionFilter)) FinalizeIntf(FDecryptionFilter);
  FDecryptionFilter = nullptr;
  FMediaGraphEngine = nullptr;
}

TQ3XFileTransferFactory::TQ3XFileTransferFactory(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine)
    : FMediaGraphEngine(std::move(AMediaGraphEngine)) {
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "FMediaGraphEngine <> nil");
}

// A file that cannot be sent still yields an object, in state ftError, so that the failure can be
// shown.
Ptr<IQ3XFileTransfer> TQ3XFileTransferFactory::CreateSender(const std::string& AFilePath,
                                                            const std::string& ANickName) {
  return MakeAs<IQ3XFileTransfer, TQ3XFileTransfer>(AFilePath, ANickName, FMediaGraphEngine);
}

Ptr<IQ3XFileTransfer> TQ3XFileTransferFactory::CreateReceiver(bool ADisableReceiver) {
  return MakeAs<IQ3XFileTransfer, TQ3XFileTransfer>(FMediaGraphEngine, ADisableReceiver);
}

}  // namespace q3x
