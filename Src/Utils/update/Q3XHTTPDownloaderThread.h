// A long-lived thread that downloads one URL per start signal into a
// temporary file through the proxy-aware HTTP client, and reports the
// progress, the end of each download and its errors to handlers that run on
// the main thread. Each finished download appends, to the owner's stream
// list, a stream that owns its file (the file goes with the stream).
//
// The owner sets FileUrl (and StreamList once), assigns the handlers it
// wants, then calls Event()->SetEvent(). A failed download posts OnError,
// then OnDownloadEnded, and the thread waits for the next signal.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "Communicator/Q3XHTTPDownloader.h"
#include "Packages/Network/Core/Q3XLoginPasswordRequest.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Network/HTTP1/Q3XExceptionHandler.h"
#include "Packages/Utils/Q3XAsyncCallReceiver.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "Packages/Utils/Q3XThreadBase.h"

namespace q3x {

class TQ3XProxyManager;

// A handler of a download event; its argument is the sender.
using TNotifyEvent = std::function<void(TObject* ASender)>;

// The five events of a download, by number.
enum class TQ3XEventType : int {
  OnWorkBegin = 0,
  OnWork = 1,
  OnWorkEnd = 2,
  OnDownloadEnded = 3,
  OnError = 4
};
// "OnWorkBegin" … "OnError"; the number itself for another value.
std::string EventTypeName(int AEvent);

// The receiver of the posted events on the main thread: calls the handler
// of the event number it gets, with itself as sender.
class TQ3XCallFromMainThread : public TInterfacedObject, public IQ3XAsyncCallReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncCallReceiver)
  std::string ClassName() const override { return "TQ3XCallFromMainThread"; }
  void ReceiveAsyncCall(const TVariantArray& AParams) override;
  void SetHandler(TQ3XEventType AEvent, TNotifyEvent AHandler);
  TNotifyEvent Handler(TQ3XEventType AEvent);
  // Drops every handler: events still queued for the main thread when the
  // downloader goes reach no one.
  void ClearHandlers();

 private:
  std::mutex FLock;
  TNotifyEvent FHandlers[5];
};

class TQ3XHTTPDownloaderThread : public TQ3XThreadWithEvent {
 public:
  // A nil retriever fails the assertion "psr"; a nil displayer is replaced
  // by a thread displayer (dialogs on the main thread).
  TQ3XHTTPDownloaderThread(bool ACreateSuspended,
                           const Ptr<IQ3XProxySettingsRetriever>& AProxySettingsRetriever,
                           const Ptr<IQ3XDisplayer>& ADisplayer = nullptr);
  ~TQ3XHTTPDownloaderThread() override;
  std::string ClassName() const override { return "TQ3XHTTPDownloaderThread"; }

  // The proxy of the downloads from now on; the retriever is not asked any
  // more.
  void SetProxySettings(const std::string& AAddress, int APort, const std::string& ALogin,
                        const TQ3XSecureString& APassword);

  virtual void SetOnWorkBegin(TNotifyEvent AHandler);
  virtual void SetOnDownloadEnded(TNotifyEvent AHandler);
  void SetOnWork(TNotifyEvent AHandler);
  void SetOnWorkEnd(TNotifyEvent AHandler);
  void SetOnError(TNotifyEvent AHandler);
  std::string FileUrl();
  void SetFileUrl(const std::string& AValue);
  Ptr<IInterfaceList> StreamList();
  void SetStreamList(const Ptr<IInterfaceList>& AValue);
  // ms of the last download; -1 before the first and after a failure.
  int64_t DownloadTime();
  void SetDownloadTime(int64_t AValue);
  int64_t GetWorkCount();
  int64_t GetWorkCountMax();

  // The largest body a download may bring.
  static constexpr size_t KMaxDownloadSize = size_t{1} << 30;
  // The bytes of a body the next downloads read at most (0: up to
  // KMaxDownloadSize, else at most KMaxDownloadSize): past them the rest is
  // not fetched and the download ends with what was read, so that its owner
  // can tell a body too large by its size. A compressed body that inflates
  // past the limit fails.
  void SetBodyReadLimit(size_t ALimit);

 protected:
  void Run() override;
  void Cleanup() override;

 private:
  void Post(TQ3XEventType AEvent);
  // The request exception handler's call for a failure it did not retry.
  void HandlerFailed();

  Ptr<IQ3XHTTPDownloader> FHTTPDownloader;
  TQ3XProxyManager* FProxyManager = nullptr;
  Ptr<IQ3XExceptionHandler> FExceptionHandler;
  Ptr<IQ3XDisplayer> FDisplayer;
  Ptr<IQ3XLoginPasswordRequester> FLoginPasswordRequester;
  bool FProxySettingsSet = false;
  Ptr<IQ3XProxySettingsRetriever> FProxySettingsRetriever;
  std::string FFileUrl;
  Ptr<IInterfaceList> FStreamList;
  int64_t FWorkCount = 0;
  int64_t FWorkCountMax = 0;
  std::recursive_mutex FLock;
  Ptr<IQ3XAsyncCallReceiver> FCallFromMainThreadIntf;
  TQ3XCallFromMainThread* FCallFromMainThread = nullptr;
  int64_t FDownloadTime = -1;
  size_t FBodyReadLimit = 0;
  // OnError was posted for the download in progress.
  bool FErrorPosted = false;
};

}  // namespace q3x
