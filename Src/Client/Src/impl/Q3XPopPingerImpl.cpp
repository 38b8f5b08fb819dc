#include "Client/Src/impl/Q3XPopPingerImpl.h"

#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

// -- the thread ------------------------------------------------------------

TQ3XPingingThread::TQ3XPingingThread(std::string AURL)
    : FURL(std::move(AURL)), FHost(PopOfURL(FURL)), FChronometer(MakeAs<IQ3XChronometer, TQ3XChronometer>()) {
  auto manager = std::make_unique<TQ3XProxyManager>();
  // The proxy is the one the evaluator obtained for this URL, copied into
  // the proxy parameters; no retriever replaces it at the connection.
  manager->SetProxySettings(nullptr);
  // Only the first bytes of the page are compared, as they come.
  manager->DecodeContent = false;
  manager->BodyReadLimit = KPopPingBodyReadLimit;
  FHTTPDownloader = Make<TQ3XHTTPDownloader>(std::move(manager));
}

TQ3XPingingThread::~TQ3XPingingThread() {
  if (FThread.Joinable()) FThread.Join();
}

void TQ3XPingingThread::SetProxySettings(const Ptr<IQ3XProxySettings>& AValue) {
  FProxySettings = AValue;
  TQ3XProxyConnectionInfo& proxy = FHTTPDownloader->ProxyConfig();
  proxy.ProxyServer = AValue ? AValue->GetProxy() : std::string();
  proxy.ProxyPort = AValue ? static_cast<uint16_t>(AValue->GetPort()) : 0;
  proxy.ProxyUsername = AValue ? AValue->GetLogin() : std::string();
  proxy.ProxyPassword = AValue ? AValue->GetPassword() : TQ3XSecureString();
}

void TQ3XPingingThread::Start() {
  FThread = TQ3XJoinableThread([this] {
    Execute();
    if (FOnTerminate) ForceQueue(FOnTerminate);
  });
}

void TQ3XPingingThread::Execute() {
  FChronometer->Start();
  std::string body;
  std::string failure;
  bool failed = false;
  try {
    // A listed name that would change the request is not sent at all.
    if (!IsPingableURL(FURL)) throw EIdException("Not a PoP name: \"" + FHost + "\"");
    body = FHTTPDownloader->Get(FURL);
  } catch (const std::exception& e) {
    failed = true;
    failure = e.what();
  } catch (...) {
    failed = true;
    failure = "unknown error";
  }
  const int64_t total = FChronometer->Stop();
  if (failed) {
    LogHook()->LogDebug(this, "TQ3XPingingThread.Execute: %s", {failure});
    return;
  }
  const int64_t download = FHTTPDownloader->GetDLTime();
  const int64_t connect = total - download;
  LogHook()->LogInfo(this, "\U0001F3D3 %s   [Connect: %d ms]   [Download: %d ms]   [WELCOME: %s]",
                     {FHost, static_cast<int>(connect), static_cast<int>(download),
                      std::string(body == KPopWelcomePage ? "True" : "False")});
  if (FOnPing) FOnPing(static_cast<int32_t>(download));
}

// -- the pinger ------------------------------------------------------------

TQ3XPopPinger::TQ3XPopPinger(const std::string& AURL)
    : FHost(PopOfURL(AURL)), FPingingThread(std::make_unique<TQ3XPingingThread>(AURL)) {
  FPingingThread->SetOnPing([this](int32_t ATimeMs) { PingDone(ATimeMs); });
}

TQ3XPopPinger::~TQ3XPopPinger() {
  FPingingThread.reset();
  LogHook()->LogDebug(this, "TQ3XPopPinger.Destroy " + FHost);
}

void TQ3XPopPinger::PingPop() {
  std::lock_guard guard(FLock);
  if (FPingState != psNotStarted) {
    LogHook()->LogWarning(this, "TQ3XPopPinger.PingPop " + FHost + " already started, skip ping");
    return;
  }
  FPingState = psRunning;
  LogHook()->LogInfo(this, "TQ3XPopPinger.PingPop " + FHost + " start ping");
  FPingTimeMs = -1;
  // Alive while the thread runs, even when the evaluator lets go of it.
  FSelfRef = Ptr<IQ3XPopPinger>(this);
  FPingingThread->SetOnTerminate([this] { ReleaseRef(); });
  FPingingThread->Start();
}

std::string TQ3XPopPinger::GetPopFQDN() {
  std::lock_guard guard(FLock);
  return FHost;
}

TQ3XPingState TQ3XPopPinger::GetPingState() {
  std::lock_guard guard(FLock);
  return FPingState;
}

int32_t TQ3XPopPinger::GetPingTimeMs() {
  std::lock_guard guard(FLock);
  return FPingTimeMs;
}

void TQ3XPopPinger::PingDone(int32_t ATimeMs) {
  std::lock_guard guard(FLock);
  FPingState = psFinished;
  if (FPingTimeMs != -1 && ATimeMs >= FPingTimeMs) {
    LogHook()->LogDebug(this, "TQ3XPopPinger %s skip not better ping time %d ms", {FHost, ATimeMs});
    return;
  }
  FPingTimeMs = ATimeMs;
  LogHook()->LogInfo(this, "TQ3XPopPinger %s ping time %d ms", {FHost, ATimeMs});
}

void TQ3XPopPinger::ReleaseRef() {
  // Dropped on a later turn of the main loop, never inside the thread's own
  // termination.
  ForceQueue([self = std::move(FSelfRef)] {});
}

}  // namespace q3x
