// The PoP pinger: one HTTPS GET of "/ping.html" on one PoP, on a thread of
// its own, timed by the HTTP client without the connection set-up. A pinger
// keeps itself alive while its thread runs and lets go of that reference on
// the main thread, on a later turn of its loop, once the thread has ended,
// so that its thread is never freed from inside itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Client/Src/Q3XPopsEvaluator.h"
#include "Client/Src/impl/Q3XPopNames.h"
#include "Communicator/impl/Q3XHTTPDownloaderImpl.h"
#include "Packages/Utils/Q3XChronometerIntf.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x {

// The page every PoP serves on "/ping.html"; whether the body equals it is
// only logged.
inline constexpr std::string_view KPopWelcomePage =
    "<!DOCTYPE html><HTML><HEAD><TITLE></TITLE><link rel=\"icon\" href=\"data:,\"></HEAD><BODY>Welcome</BODY>"
    "</HTML>";
// The bytes of a ping's body read at most: a longer body is another page.
inline constexpr size_t KPopPingBodyReadLimit = 64 * 1024;

class TQ3XPingingThread : public TObject {
 public:
  using TPingEvent = std::function<void(int32_t ATimeMs)>;

  // Created suspended, over a new proxy manager that keeps the proxy
  // parameters it is given.
  explicit TQ3XPingingThread(std::string AURL);
  // Waits for the thread when it still runs.
  ~TQ3XPingingThread() override;
  Q3X_CLASS_NAME(TQ3XPingingThread)

  void SetOnPing(TPingEvent AOnPing) { FOnPing = std::move(AOnPing); }
  // Runs on the main thread once the body has ended.
  void SetOnTerminate(TProc AOnTerminate) { FOnTerminate = std::move(AOnTerminate); }
  // Keeps AValue and copies its proxy into the downloader's proxy
  // parameters.
  void SetProxySettings(const Ptr<IQ3XProxySettings>& AValue);
  const Ptr<IQ3XProxySettings>& GetProxySettings() const { return FProxySettings; }
  TQ3XHTTPDownloader& Downloader() { return *FHTTPDownloader; }
  void Start();

 private:
  void Execute();

  Ptr<TQ3XHTTPDownloader> FHTTPDownloader;
  std::string FURL;
  std::string FHost;
  TPingEvent FOnPing;
  Ptr<IQ3XChronometer> FChronometer;
  Ptr<IQ3XProxySettings> FProxySettings;
  TProc FOnTerminate;
  TQ3XJoinableThread FThread;
};

class TQ3XPopPinger final : public TInterfacedObject, public IQ3XPopPinger {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPopPinger)
  Q3X_CLASS_NAME(TQ3XPopPinger)
  explicit TQ3XPopPinger(const std::string& AURL);
  ~TQ3XPopPinger() override;

  void PingPop() override;
  std::string GetPopFQDN() override;
  TQ3XPingState GetPingState() override;
  int32_t GetPingTimeMs() override;
  Ptr<IQ3XProxySettings> GetProxySettings() override { return FPingingThread->GetProxySettings(); }
  void SetProxySettings(const Ptr<IQ3XProxySettings>& AValue) override {
    FPingingThread->SetProxySettings(AValue);
  }
  // The thread, for tests.
  TQ3XPingingThread& PingingThread() { return *FPingingThread; }

 private:
  // The thread's result, on the pinging thread.
  void PingDone(int32_t ATimeMs);
  // The thread's termination, on the main thread.
  void ReleaseRef();

  std::string FHost;
  TQ3XPingState FPingState = psNotStarted;
  int32_t FPingTimeMs = -1;
  std::unique_ptr<TQ3XPingingThread> FPingingThread;
  std::mutex FLock;
  // The reference the pinger holds on itself while its thread runs.
  Ptr<IQ3XPopPinger> FSelfRef;
};

}  // namespace q3x
