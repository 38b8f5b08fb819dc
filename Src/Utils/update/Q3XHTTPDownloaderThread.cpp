/*
 * Downloads a URL on a worker thread into a temporary file and reports progress to handlers on the
 * main thread. Run copies the shared settings under FLock, builds a new client and downloads
 * without holding the lock, so the setters and getters stay usable meanwhile. Post sends event
 * numbers to a receiver object, which looks up the handler on the main thread. The finished stream
 * goes into the owner's list before OnDownloadEnded is posted. Proxy parameters are found once or
 * set by the owner, then copied from each client to its successor.
 */
#include "Utils/update/Q3XHTTPDownloaderThread.h"

#include <algorithm>

#include "Common/impl/Q3XStreamImpl.h"
#include "Communicator/impl/Q3XHTTPDownloaderImpl.h"
#include "Packages/Network/HTTP1/Q3XHandleHTTPRequestException.h"
#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Utils/update/Q3XHandleHTTPRequestExceptionDisplayer.h"
#include "Utils/update/Q3XTemporaryFileStream.h"

namespace q3x {

std::string EventTypeName(int AEvent) {
  static const char* const kNames[] = {"OnWorkBegin", "OnWork", "OnWorkEnd", "OnDownloadEnded", "OnError"};
  // The names follow the numbering that ReceiveAsyncCall accepts: 1 gives "OnWork", while 7 is
  // outside the table and gives "7".
  return AEvent >= 0 && AEvent <= 4 ? kNames[AEvent] : std::to_string(AEvent);
}

// -- the receiver ----------------------------------------------------------------

void TQ3XCallFromMainThread::ReceiveAsyncCall(const TVariantArray& AParams) {
  if (AParams.empty()) return;
  const int n = AParams[0].ToInteger();
  LogHook()->LogDebug(this, "TQ3XCallFromMainThread.ReceiveAsyncCall: " + EventTypeName(n));
  // The number indexes FHandlers, so anything outside 0 to 4 has to stop here.
  if (n < 0 || n > 4) return;
  // Handler returns a copy and releases the lock before the call, so a handler may itself set or
  // clear handlers without deadlock. Its sender is this receiver, not the thread.
  const TNotifyEvent handler = Handler(static_cast<TQ3XEventType>(n));
  if (handler) handler(this);
}

void TQ3XCallFromMainThread::SetHandler(TQ3XEventType AEvent, TNotifyEvent AHandler) {
  std::lock_guard g(FLock);
  FHandlers[static_cast<int>(AEvent)] = std::move(AHandler);
}

void TQ3XCallFromMainThread::ClearHandlers() {
  std::lock_guard g(FLock);
  for (TNotifyEvent& handler : FHandlers) handler = nullptr;
}

TNotifyEvent TQ3XCallFromMainThread::Handler(TQ3XEventType AEvent) {
  std::lock_guard g(FLock);
  return FHandlers[static_cast<int>(AEvent)];
}

// -- the thread ------------------------------------------------------------------

TQ3XHTTPDownloaderThread::TQ3XHTTPDownloaderThread(
    bool ACreateSuspended, const Ptr<IQ3XProxySettingsRetriever>& AProxySettingsRetriever,
    const Ptr<IQ3XDisplayer>& ADisplayer)
    : TQ3XThreadWithEvent(ACreateSuspended), FProxySettingsRetriever(AProxySettingsRetriever) {
  SetName("HTTP Downloader");
  Q3X_ASSERT(FProxySettingsRetriever != nullptr, "psr");
  // The default displayer is given this thread; a displayer passed in is used as it is.
  FDisplayer =
      ADisplayer ? ADisplayer : MakeAs<IQ3XDisplayer, TQ3XHandleHTTPRequestExceptionThreadDisplayer>(this);
  FLoginPasswordRequester = CreateLoginPasswordRequester();
  FExceptionHandler = MakeAs<IQ3XExceptionHandler, TQ3XHandleHTTPRequestException>(
      FDisplayer, [this](const std::exception&) { HandlerFailed(); });
  FProxySettingsSet = false;
  auto receiver = Make<TQ3XCallFromMainThread>();
  // Two references to one object: the class pointer reaches SetHandler and ClearHandlers, and the
  // interface is what gets posted and keeps the receiver alive.
  FCallFromMainThread = receiver.get();
  FCallFromMainThreadIntf = Ptr<IQ3XAsyncCallReceiver>(receiver);
  // A time of -1 means no completed download; a failure sets it again.
  FDownloadTime = -1;
}

TQ3XHTTPDownloaderThread::~TQ3XHTTPDownloaderThread() {
  LogHook()->LogDebug(this, "%s destroy %s", {ClassName(), LoggableURL(FFileUrl)});
  FProxySettingsRetriever = nullptr;
  FDisplayer = nullptr;
  // An event posted before the end may still wait in the main thread's
  // queue; its handlers belong to the owner, which may be gone by then.
  if (FCallFromMainThread) FCallFromMainThread->ClearHandlers();
  FCallFromMainThread = nullptr;
  FCallFromMainThreadIntf = nullptr;
}

void TQ3XHTTPDownloaderThread::Post(TQ3XEventType AEvent) {
  // Callers such as HandlerFailed and the work events already hold FLock here, so it must be a
  // lock that the same thread can take twice.
  std::lock_guard g(FLock);
  try {
    GetMainAsyncCallSender()->SendAsyncCall(FCallFromMainThreadIntf, {static_cast<int>(AEvent)});
  } catch (const std::exception& e) {
    // The main thread's manager is gone: the program is ending.
    LogHook()->LogDebug(this, "Event %s not posted: %s", {EventTypeName(static_cast<int>(AEvent)), e.what()});
  }
}

void TQ3XHTTPDownloaderThread::HandlerFailed() {
  std::lock_guard g(FLock);
  FDownloadTime = -1;
  // Tells the catch block in Run that OnError is already out, so one failed download does not
  // report it twice.
  FErrorPosted = true;
  Post(TQ3XEventType::OnError);
}

void TQ3XHTTPDownloaderThread::Run() {
  TQ3XThreadWithEvent::Run();
  // A thread ended while waiting leaves without posting any event, OnDownloadEnded included.
  if (Terminated()) return;
  bool proxySettingsSet;
  Ptr<IInterfaceList> streams;
  std::string url;
  Ptr<IQ3XHTTPDownloader> downloader;
  TQ3XHTTPDownloader* downloaderObject;
  {
    // Everything the download needs is copied to locals in this block. The local references keep
    // the client and the list alive even if Cleanup drops the members, and a URL or list set later
    // counts for the next run.
    std::lock_guard g(FLock);
    proxySettingsSet = FProxySettingsSet;
    auto manager = std::make_unique<TQ3XProxyManager>();
    // The proxy is this thread's: the client resolves none of its own.
    manager->SetProxySettings(nullptr);
    manager->MaxDecodedSize = KMaxDownloadSize;
    // Zero means no limit of the owner's, leaving KMaxDownloadSize for the decoded size. Another
    // value bounds both the bytes read and the decoded size, and is itself capped at
    // KMaxDownloadSize.
    if (FBodyReadLimit != 0) {
      manager->BodyReadLimit = std::min(FBodyReadLimit, KMaxDownloadSize);
      manager->MaxDecodedSize = manager->BodyReadLimit;
    }
    manager->WorkEvents().OnWorkBegin = [this](int64_t AMax) {
      std::lock_guard l(FLock);
      // Stored before the event is posted, so the handler finds it through GetWorkCountMax.
      // FWorkCount works the same way, though it may have moved on by the time the handler runs.
      FWorkCountMax = AMax;
      Post(TQ3XEventType::OnWorkBegin);
    };
    manager->WorkEvents().OnWork = [this](int64_t ACount) {
      std::lock_guard l(FLock);
      FWorkCount = ACount;
      Post(TQ3XEventType::OnWork);
    };
    manager->WorkEvents().OnWorkEnd = [this] { Post(TQ3XEventType::OnWorkEnd); };
    manager->SetLoginPasswordRequester(FLoginPasswordRequester);
    manager->SetHTTPRequestExceptionHandler(FExceptionHandler);
    // Taken before the manager is moved into the downloader, which owns it from then on.
    FProxyManager = manager.get();
    auto created = Make<TQ3XHTTPDownloader>(std::move(manager));
    // Must precede the replacement below: the old client holds the parameters found earlier or
    // given to SetProxySettings.
    if (FHTTPDownloader) created->ProxyConfig().AssignFrom(FHTTPDownloader->ProxyConfig());
    FHTTPDownloader = Ptr<IQ3XHTTPDownloader>(created);
    downloader = FHTTPDownloader;
    downloaderObject = created.get();
    streams = FStreamList;
    url = FFileUrl;
    FErrorPosted = false;
  }
  try {
    // Created inside the try block, so a temporary file that cannot be made is reported like a
    // failed download.
    auto file = std::make_unique<TQ3XTemporaryFileStream>();
    if (!proxySettingsSet) {
      // Resolved once for the thread's life, then carried from client to
      // client.
      if (Ptr<IQ3XProxySettings> settings = FProxySettingsRetriever->ProxySettingsForURL(url)) {
        TQ3XProxyConnectionInfo& proxy = downloader->ProxyConfig();
        proxy.ProxyServer = settings->GetProxy();
        proxy.ProxyPort = static_cast<uint16_t>(settings->GetPort());
        proxy.ProxyUsername = settings->GetLogin();
        proxy.ProxyPassword = settings->GetPassword();
      }
      std::lock_guard g(FLock);
      // Also set when the retriever returned nothing, so later runs do not ask again. If it
      // throws, the flag stays false and the next run tries once more.
      FProxySettingsSet = true;
    }
    downloader->GetStream(url, *file);
    const int64_t time = downloaderObject->GetDLTime();
    {
      std::lock_guard g(FLock);
      FDownloadTime = time;
    }
    LogHook()->LogDebug(this, "DownloaderThread : %s ping Idhttp time = %d", {LoggableURL(url), time});
    auto stream = MakeAs<IQ3XStream, TQ3XStream>(std::unique_ptr<TStream>(std::move(file)));
    // Added before OnDownloadEnded is posted, so its handler can find the stream. Without a list
    // the stream is released at the end of this block.
    if (streams) streams->Add(IInterfacePtr(stream));
  } catch (const std::exception& e) {
    LogHook()->LogWarning(this, "DownloaderThread : %s failed: %s",
                          {LoggableURL(url), std::string(e.what())});
    std::lock_guard g(FLock);
    FDownloadTime = -1;
    // Once per download, also when the request's handler posted it already.
    if (!FErrorPosted) Post(TQ3XEventType::OnError);
    FErrorPosted = true;
  }
  // Posted after success and failure alike; on failure OnError has been posted earlier, and
  // DownloadTime gives -1.
  Post(TQ3XEventType::OnDownloadEnded);
}

void TQ3XHTTPDownloaderThread::SetBodyReadLimit(size_t ALimit) {
  std::lock_guard g(FLock);
  // Read when a run starts, so a change during a download takes effect with the next one.
  FBodyReadLimit = ALimit;
}

void TQ3XHTTPDownloaderThread::Cleanup() {
  TQ3XThreadWithEvent::Cleanup();
  std::lock_guard g(FLock);
  // Releases what the downloads use. The receiver stays until the destructor, so events already
  // posted still reach their handlers, and the time and counts remain readable.
  FHTTPDownloader = nullptr;
  FProxyManager = nullptr;
  FExceptionHandler = nullptr;
  FLoginPasswordRequester = nullptr;
  FStreamList = nullptr;
}

void TQ3XHTTPDownloaderThread::SetProxySettings(const std::string& AAddress, int APort,
                                                const std::string& ALogin,
                                                const TQ3XSecureString& APassword) {
  std::lock_guard g(FLock);
  // Without a client yet, one that serves only to carry the parameters into
  // the first download's.
  if (!FHTTPDownloader)
    FHTTPDownloader = MakeAs<IQ3XHTTPDownloader, TQ3XHTTPDownloader>(std::make_unique<TQ3XHttpClient>());
  TQ3XProxyConnectionInfo& proxy = FHTTPDownloader->ProxyConfig();
  proxy.ProxyServer = AAddress;
  // APort has to fit 16 bits: 70000 would be stored as 4464.
  proxy.ProxyPort = static_cast<uint16_t>(APort);
  proxy.ProxyUsername = ALogin;
  proxy.ProxyPassword = APassword;
  // Keeps Run from asking the retriever, whose answer would overwrite these values.
  FProxySettingsSet = true;
}

void TQ3XHTTPDownloaderThread::SetOnWorkBegin(TNotifyEvent AHandler) {
  std::lock_guard g(FLock);
  // Replaces the previous handler; an empty one turns the event off. An event already queued uses
  // whichever handler is set when it is delivered.
  FCallFromMainThread->SetHandler(TQ3XEventType::OnWorkBegin, std::move(AHandler));
}
void TQ3XHTTPDownloaderThread::SetOnDownloadEnded(TNotifyEvent AHandler) {
  std::lock_guard g(FLock);
  FCallFromMainThread->SetHandler(TQ3XEventType::OnDownloadEnded, std::move(AHandler));
}
void TQ3XHTTPDownloaderThread::SetOnWork(TNotifyEvent AHandler) {
  std::lock_guard g(FLock);
  FCallFromMainThread->SetHandler(TQ3XEventType::OnWork, std::move(AHandler));
}
void TQ3XHTTPDownloaderThread::SetOnWorkEnd(TNotifyEvent AHandler) {
  std::lock_guard g(FLock);
  FCallFromMainThread->SetHandler(TQ3XEventType::OnWorkEnd, std::move(AHandler));
}
void TQ3XHTTPDownloaderThread::SetOnError(TNotifyEvent AHandler) {
  std::lock_guard g(FLock);
  FCallFromMainThread->SetHandler(TQ3XEventType::OnError, std::move(AHandler));
}
std::string TQ3XHTTPDownloaderThread::FileUrl() {
  std::lock_guard g(FLock);
  return FFileUrl;
}
void TQ3XHTTPDownloaderThread::SetFileUrl(const std::string& AValue) {
  std::lock_guard g(FLock);
  FFileUrl = AValue;
}
Ptr<IInterfaceList> TQ3XHTTPDownloaderThread::StreamList() {
  std::lock_guard g(FLock);
  // Hands out the list itself, not a copy, and a running download may still add to it.
  return FStreamList;
}
void TQ3XHTTPDownloaderThread::SetStreamList(const Ptr<IInterfaceList>& AValue) {
  std::lock_guard g(FLock);
  FStreamList = AValue;
}
int64_t TQ3XHTTPDownloaderThread::DownloadTime() {
  std::lock_guard g(FLock);
  return FDownloadTime;
}
void TQ3XHTTPDownloaderThread::SetDownloadTime(int64_t AValue) {
  std::lock_guard g(FLock);
  FDownloadTime = AValue;
}
int64_t TQ3XHTTPDownloaderThread::GetWorkCount() {
  std::lock_guard g(FLock);
  return FWorkCount;
}
int64_t TQ3XHTTPDownloaderThread::GetWorkCountMax() {
  std::lock_guard g(FLock);
  // The total announced when the transfer began; it keeps the previous download's value until the
  // next OnWorkBegin.
  return FWorkCountMax;
}

}  // namespace q3x
