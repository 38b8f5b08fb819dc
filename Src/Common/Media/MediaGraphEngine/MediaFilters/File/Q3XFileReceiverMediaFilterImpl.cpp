/*
 * Writes one incoming file to disk and reports on it. ChangeMedia takes name, size and digest from
 * the stream's description and has CreateFile pick and open the target; Receive then appends the
 * samples through HandleSample until the size is reached, and the digest decides between success
 * and failure. FLock guards the shared state, and reports go through Queue to the main thread,
 * except for a new file's path. FFailed and FComplete end the download for good. The registration
 * functions at the end make the file filters and their callback interfaces known.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileReceiverMediaFilterImpl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatSender.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileMD5Sum.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileSenderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileUtils.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XQueueToMainThread.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/MediaGraph/impl/Q3XMediaFilterSourceBridge.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthEstimatorImpl.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// How many " (n)" names are tried before the download gives up.
constexpr int cMaxIndexedNames = 10000;

// Accepts regular files only, so no digest is attempted on a directory or a pipe. stat follows
// links, so a link to a regular file counts. ASize is left alone when the result is false.
bool RegularFileSize(const std::string& APath, int64_t& ASize) {
  struct stat st {};
  if (::stat(APath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  ASize = static_cast<int64_t>(st.st_size);
  return true;
}

}  // namespace

TQ3XFileReceiverMediaFilter::TQ3XFileReceiverMediaFilter(Ptr<IQ3XBandwidthEstimator> ABandwidthEstimator,
                                                         Ptr<IQ3XChronometer> AChronometer)
    : FBandwidthEstimator(std::move(ABandwidthEstimator)),
      FChronometer(AChronometer ? std::move(AChronometer) : MakeAs<IQ3XChronometer, TQ3XChronometer>()) {
  Q3X_ASSERT(FBandwidthEstimator != nullptr, "be");
  // Started here so that the first progress report waits for the interval in HandleSample too.
  FChronometer->Start();
  FBandwidthEstimator->SetIntervalTime(3000);
}

// CloseFile sets FFileStream to -1, so a descriptor it has closed is not closed again here.
TQ3XFileReceiverMediaFilter::~TQ3XFileReceiverMediaFilter() {
  if (FFileStream >= 0) ::close(FFileStream);
}

// Clearing the callback also silences reports still queued: each job looks the callback up when it
// runs and does nothing when it finds none.
void TQ3XFileReceiverMediaFilter::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  std::lock_guard g(FLock);
  CloseFile();
  FFileCallBack = nullptr;
}

// The input has to be connectable because CloseFile disconnects it through that interface when the
// download ends.
void TQ3XFileReceiverMediaFilter::InitInput(const Ptr<IQ3XStreamClient>& AInput) {
  Ptr<IQ3XConnectableStreamClient> input = Query<IQ3XConnectableStreamClient>(AInput);
  Q3X_ASSERT(input != nullptr, "s");
  std::lock_guard g(FLock);
  FInput = input;
}

void TQ3XFileReceiverMediaFilter::SetFileReceiverMediaFilterCallback(
    const Ptr<IQ3XFileReceiverMediaFilterCallBack>& AFileReceiverMediaFilterCallBack) {
  std::lock_guard g(FLock);
  FFileCallBack = AFileReceiverMediaFilterCallBack;
}

void TQ3XFileReceiverMediaFilter::SetOutPutDirectory(const std::string& AOutputDirectory) {
  std::lock_guard g(FLock);
  FOutputDirectory = AOutputDirectory;
}

void TQ3XFileReceiverMediaFilter::SetFileSizeLimit(int64_t ASize) {
  std::lock_guard g(FLock);
  // A negative size becomes 0, which means that the offer sets no limit.
  FFileSizeLimit = std::max<int64_t>(ASize, 0);
}

// To be called with FLock held. The log gets the exact reason, the user only the general integrity
// text. FFailed makes ChangeMedia ignore later descriptions, so no new file is started after a
// failure.
void TQ3XFileReceiverMediaFilter::Fail(const std::string& AWhy) {
  LogHook()->LogWarning(this, "TQ3XFileReceiverMediaFilter: " + FFileFullPath + " " + AWhy);
  CloseFile();
  FFailed = true;
  Queue([](IQ3XFileReceiverMediaFilterCallBack& ACallBack) {
    ACallBack.DownloadFailed(GetRSText("RSCheckFileIntegrity"));
  });
}

void TQ3XFileReceiverMediaFilter::Queue(std::function<void(IQ3XFileReceiverMediaFilterCallBack&)> AJob) {
  // The job uses a plain this; the interface pointer bound along with it keeps the filter alive
  // until the job has run.
  QueueToMainThread(closure::Bind(
      [this, job = std::move(AJob)] {
        // The callback is copied under the lock and called after its release, so it may use the
        // filter's setters without running into FLock, and it stays alive if the field is cleared
        // meanwhile.
        Ptr<IQ3XFileReceiverMediaFilterCallBack> callback;
        {
          std::lock_guard g(FLock);
          callback = FFileCallBack;
        }
        if (callback) job(*callback);
      },
      {IInterfacePtr(Ptr<IQ3XFileReceiverMediaFilter>(this))}));
}

// Only a foreign format is refused with false. Later problems with the description still return
// true, since they are reported through the callback or the log.
bool TQ3XFileReceiverMediaFilter::ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                              const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID == 0, "i0");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  std::lock_guard g(FLock);
  // An input not fed yet announces no format: its stream's description
  // comes once it is.
  const std::string format = AMediaDescription->GetOptionalParam("Format"_rb, "").ToString();
  if (format.empty()) return true;
  if (format != cFileExchangeFormat) return false;
  int64_t expected = 0;
  try {
    // A missing size and an unreadable one both leave 0, which the checks below treat as not
    // announced.
    expected = AMediaDescription->GetOptionalParam("FileSize"_rb, 0).ToInt64();
  } catch (const std::exception&) {
    LogHook()->LogError(this, "TQ3XFileReceiverMediaFilter: FileSize is no number");
  }
  // Without this, a late description could turn a finished download into a failed one, or open a
  // file after a failure.
  if (FFailed || FComplete) return true;
  const std::string digest = AMediaDescription->GetOptionalParam("MD5CheckSum"_rb, "").ToString();
  const std::string encodedName = AMediaDescription->GetOptionalParam("FileName"_rb, "").ToString();
  // One filter receives one file: once it is named, the description may
  // come again (a copy in the join window, a restart of the stream) but
  // never name another file or change its size or digest.
  if (FFileNamed) {
    // Fields left out are not compared, and names are compared in their encoded form. With a size
    // of 5000 on record, a repeat without a size passes and one that announces 6000 fails.
    const bool same = (encodedName.empty() || encodedName == FNamedFile) &&
                      (expected <= 0 || expected == FFileSize) &&
                      (digest.empty() || digest == FFileMD5Checksum);
    if (!same) Fail("is described again as another file");
    return true;
  }
  // With an offer of 5000 bytes, an announcement of 5001 fails here before any file is created.
  // When no size is announced, the limit takes its place below.
  if (FFileSizeLimit > 0 && expected > 0 && expected != FFileSizeLimit) {
    Fail("announces " + std::to_string(expected) + " bytes, the offer " + std::to_string(FFileSizeLimit));
    return true;
  }
  // Size and digest are stored before CreateFile runs, because it compares files already on disk
  // with both. They may also come in an earlier description than the name.
  if (expected > 0 || FFileSizeLimit > 0) FFileSize = expected > 0 ? expected : FFileSizeLimit;
  if (!digest.empty()) FFileMD5Checksum = digest;
  if (!encodedName.empty()) CreateFile(encodedName);
  return true;
}

// Called by ChangeMedia with FLock held, once a description brings a name. When the name is
// unusable or no file can be opened, the exception ends in the log and FFileNamed stays false, so
// a later description can try again.
void TQ3XFileReceiverMediaFilter::CreateFile(const std::string& AEncodedName) {
  FFirstSample = true;
  FHasLastSampleTime = false;
  FReceivedSize = 0;
  std::string path = FOutputDirectory;
  try {
    std::string decoded;
    // The name comes from the sender, so it is not put into a path as received. One that does not
    // decode, or of which SafeRemoteFileName leaves nothing, is refused.
    const std::string name =
        DecodeBase64(AEncodedName, decoded) ? SafeRemoteFileName(decoded) : std::string();
    if (name.empty()) throw EArgumentException("Invalid file name");
    // The slash is added only where it is missing: "/data" and "/data/" both give "/data/a.txt"
    // for "a.txt". An empty directory leaves the bare name, which is relative to the working
    // directory.
    FFileFullPath = FOutputDirectory.empty() || FOutputDirectory.back() == '/'
                        ? FOutputDirectory + name
                        : FOutputDirectory + "/" + name;
    Q3X_ASSERT(!FFileFullPath.empty(), "fp");
    // Each candidate is built from this unchanged name, so the indexes do not pile up as they
    // would if built on the last candidate.
    const std::string base = FFileFullPath;
    path = base;
    // The plain name is tried at n = 1, index 1 at n = 2 and so on, which makes 9999 the highest
    // index tried.
    for (int n = 1; n <= cMaxIndexedNames; ++n) {
      int64_t size = 0;
      // The size is compared first, so an existing file is read for its digest only when it could
      // be the same one. CheckMD5 is false without a digest, so an equal size alone does not skip
      // a download.
      if (RegularFileSize(path, size) && size > 0 && size == FFileSize && CheckMD5(path)) {
        LogHook()->LogInfo(this, "File " + path + " exists and MD5 OK, skip download.");
        // Both calls sit in one job, so the path is known before the owner hears that the file
        // exists.
        Queue([path](IQ3XFileReceiverMediaFilterCallBack& ACallBack) {
          ACallBack.FileFullPath(path);
          ACallBack.DownloadAlreadyExists();
        });
        FFileNamed = true;
        FNamedFile = AEncodedName;
        // No file was opened on this way, so samples still arriving are dropped at the start of
        // HandleSample.
        if (FInput) FInput->UnregisterAndDisconnect();
        return;
      }
      // Created only where nothing is, and never through a link: a file
      // that appears meanwhile is left alone.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd >= 0) {
        FFileFullPath = path;
        FFileStream = fd;
        FFileNamed = true;
        FNamedFile = AEncodedName;
        // Called directly and not queued, so the owner has the path before any later report on
        // this file. FLock is held during the call, so the callback must not wait for another
        // thread that needs this filter.
        if (FFileCallBack) FFileCallBack->FileFullPath(FFileFullPath);
        return;
      }
      // Only a name already taken is worth another try. A missing directory or a lack of
      // permission would fail for the other names as well.
      if (errno != EEXIST) throw EFCreateError(std::string(std::strerror(errno)));
      const std::string candidate = GetIndexedFileName(base, n);
      LogHook()->LogInfo(this, "File " + path + " already exists; try file " + candidate);
      path = candidate;
    }
    throw EFCreateError(std::string("No free file name"));
  } catch (const std::exception& e) {
    LogHook()->LogError(this, "TQ3XFileReceiverMediaFilter.CreateFile Exception: " + path + " : " + e.what());
  }
}

// Without an announced digest nothing counts as equal, so a stream that never gives one ends in
// DownloadFailed even when its size is right.
bool TQ3XFileReceiverMediaFilter::CheckMD5(const std::string& APath) {
  if (FFileMD5Checksum.empty() || APath.empty()) return false;
  try {
    return GetFileMD5(APath) == FFileMD5Checksum;
  } catch (const std::exception&) {
    // A file that cannot be read counts as a different one.
    return false;
  }
}

// To be called with FLock held, and harmless when repeated. The -1 also makes HandleSample drop
// further samples. The input is disconnected even when no file was open, so a failure before the
// file is created stops the stream too.
void TQ3XFileReceiverMediaFilter::CloseFile() {
  if (FFileStream >= 0) {
    ::close(FFileStream);
    FFileStream = -1;
  }
  if (FInput) FInput->Disconnect();
}

void TQ3XFileReceiverMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "i0");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  // Finalize clears the callback, so samples that come after it are logged and not written.
  if (FFileCallBack)
    HandleSample(AMediaSample);
  else
    LogHook()->LogError(this, "FFileCallBack not set");
}

void TQ3XFileReceiverMediaFilter::HandleSample(const Ptr<IQ3XMediaSample>& AMediaSample) {
  // No file is open before the stream is named, when an identical one was found, and after the end
  // or a failure.
  if (FFileStream < 0) return;
  // For 200 ms after this input joins the output's sending group the
  // output also sends to it directly, so a sample may come twice; the
  // stream's times increase strictly, so the copy is known.
  if (FHasLastSampleTime && AMediaSample->SampleTime() <= FLastSampleTime) return;
  // Only a sample that passed the check moves the mark: of the times 40, 80, 80, 120 the second 80
  // is dropped and 120 is taken.
  FHasLastSampleTime = true;
  FLastSampleTime = AMediaSample->SampleTime();
  const int32_t length = std::max(AMediaSample->Length(), 0);
  // Never more than the size announced (the offer's, when set).
  const int64_t limit = FFileSizeLimit > 0 ? FFileSizeLimit : FFileSize;
  // With a limit of 5000 and 4096 bytes received, a sample of 904 bytes still fits; one of 905
  // fails before any of it is written.
  if (limit > 0 && length > limit - FReceivedSize) {
    Fail("brings more than the " + std::to_string(limit) + " bytes announced");
    return;
  }
  // write may store less than asked: if 1000 of 4096 bytes went out, the next round starts at
  // offset 1000 with 3096 left.
  for (int32_t done = 0; done < length;) {
    const ssize_t n = ::write(FFileStream, AMediaSample->Buffer() + done, static_cast<size_t>(length - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      LogHook()->LogError(
          this, "TQ3XFileReceiverMediaFilter: " + FFileFullPath + " write error: " + std::strerror(errno));
      break;
    }
    done += static_cast<int32_t>(n);
  }
  // The first sample has to be a sync point and the later ones must not be. A first sample without
  // the mark means that the beginning of the file was missed.
  if (FFirstSample != AMediaSample->IsSyncPoint())
    Queue([](IQ3XFileReceiverMediaFilterCallBack& ACallBack) {
      ACallBack.DownloadFailed(GetRSText("RSUploadAlreadyStarted"));
    });
  FFirstSample = false;
  FBandwidthEstimator->AddMsgLength(length);
  FReceivedSize += length;
  // Without a positive expected size there is no percentage to report.
  if (FFileSize > 0) {
    // Computed in floating point, so multiplying a large byte count by 100 cannot overflow an
    // integer.
    int32_t percent = static_cast<int32_t>(
        std::nearbyint(static_cast<double>(FReceivedSize) * 100.0 / static_cast<double>(FFileSize)));
    // Rounding would show 100 too early: 9996 of 10000 bytes is 99.96, which rounds to 100 and is
    // held at 99 until the last byte is in.
    if (FReceivedSize < FFileSize && percent >= 100) percent = 99;
    // The restart measures from the last report, so samples that follow closely send none. The
    // last sample may therefore bring no report of 100; the end is told by DownloadComplete.
    if (FChronometer->GetElapsedTime() > 200) {
      FChronometer->Stop();
      FChronometer->Start();
      const int32_t rate = std::max(FBandwidthEstimator->GetEstimatedBandWidth(), 0);
      Queue([percent, rate](IQ3XFileReceiverMediaFilterCallBack& ACallBack) {
        ACallBack.DownloadProgress(percent, rate);
      });
    }
  }
  if (FReceivedSize >= FFileSize) {
    // Set before the digest is checked, so a wrong digest ends the download as well and later
    // descriptions are ignored.
    FComplete = true;
    CloseFile();
    if (CheckMD5(FFileFullPath)) {
      Queue([](IQ3XFileReceiverMediaFilterCallBack& ACallBack) { ACallBack.DownloadComplete(); });
    } else {
      LogHook()->LogWarning(this, "TQ3XFileReceiverMediaFilter: " + FFileFullPath + " MD5 KO");
      Queue([](IQ3XFileReceiverMediaFilterCallBack& ACallBack) {
        ACallBack.DownloadFailed(GetRSText("RSCheckFileIntegrity"));
      });
    }
  }
}

Ptr<IQ3XStreamClient> TQ3XFileReceiverMediaFilter::GetInput(int32_t AInputID) {
  Q3X_ASSERT(AInputID == 0, "i0");
  std::lock_guard g(FLock);
  return FInput;
}

// The properties are ignored: directory, callback and size limit come through the setters. The
// input is attached after construction because its client needs a pointer to the filter.
IQ3XMediaFilterPtr TQ3XFileReceiverMediaFilterFactory::CreateFilter(const Ptr<IQ3XProperties>&) {
  // The estimator has its own chronometer; the filter restarts another one with each progress
  // report, which would otherwise disturb the rate.
  auto estimator = MakeAs<IQ3XBandwidthEstimator, TQ3XRealTimeBandwidthEstimator>(
      MakeAs<IQ3XChronometer, TQ3XChronometer>());
  auto filter = Make<TQ3XFileReceiverMediaFilter>(estimator);
  filter->InitInput(Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(filter))));
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(filter));
}

// Only the sender gets the stream server factory, since the receiver has an input but no output to
// serve.
void RegisterFileFilterFactories(const Ptr<IQ3XPluggableGenericFilterFactory>& AFilterFactory,
                                 const Ptr<IQ3XStreamServerFactory>& AStreamServerFactory) {
  AFilterFactory->RegisterFactory(
      "MfFileSenderFilter",
      Make<TQ3XFileSenderMediaFilterFactory>(
          MakeAs<IQ3XMediaFilterSourceFactory, TQ3XMediaFilterSourceFactory>(AStreamServerFactory)));
  AFilterFactory->RegisterFactory("MfFileReceiverFilter", Make<TQ3XFileReceiverMediaFilterFactory>());
}

// The signatures are plain text that the compiler does not compare with the interfaces, so a
// method changed there has to be changed here by hand.
void RegisterFileFilterTypes() {
  TInterfaceTypeInfo sender =
      InterfaceTypeInfo<IQ3XFileSenderMediaFilterCallBack>("Q3XFileSenderMediaFilter");
  sender.Methods = {"UploadProgress(int32_t APercent)"};
  InvokeRegistry().RegisterInterface(sender);
  TInterfaceTypeInfo receiver =
      InterfaceTypeInfo<IQ3XFileReceiverMediaFilterCallBack>("Q3XFileReceiverMediaFilter");
  receiver.Methods = {"FileFullPath(const std::string& AFileFullPath)",
                      "DownloadProgress(int32_t APercent, int32_t AByteRatePerS)", "DownloadComplete()",
                      "DownloadAlreadyExists()", "DownloadFailed(const std::string& AError)"};
  InvokeRegistry().RegisterInterface(receiver);
  TInterfaceTypeInfo transfer = InterfaceTypeInfo<IQ3XFileTransfer>("Q3XChatSender");
  transfer.Methods = {"GetType()",
                      "GetFilename()",
                      "GetSize()",
                      "GetUUID()",
                      "GetFullPath()",
                      "GetBitRate()",
                      "GetPercentDone()",
                      "GetAccepted()",
                      "GetTime()",
                      "GetError()",
                      "GetSenderNickName()",
                      "GetState()",
                      "GetCountdown()",
                      "GetReceiverNickNameList()",
                      "GetUploadComplete()",
                      "OpenFile()",
                      "OpenFolder()",
                      "SetFilename(const std::string& AFilename)",
                      "SetSize(int64_t ASize)",
                      "SetUUID(const std::string& AUUID)",
                      "SetFullPath(const std::string& AFullPath)",
                      "SetPercentDone(int32_t APercentDone)",
                      "SetBitRate(int32_t ABytePerSec)",
                      "SetCountdown(int32_t ACountdown)",
                      "SetSenderNickname(const std::string& ANickname)",
                      "SetUploadComplete()",
                      "AcceptDownload(const std::string& ANickName)",
                      "DeclineDownload(const std::string& ANickName)",
                      "CreateSenderFilter()",
                      "CancelDownload(bool ACanceledBySender)",
                      "CancelUpload()",
                      "CreateReceiverFilter()",
                      "SetFileTransferCallback(const Ptr<IQ3XFileTransferCallback>& ACallback)"};
  InvokeRegistry().RegisterInterface(transfer);
}

}  // namespace q3x
