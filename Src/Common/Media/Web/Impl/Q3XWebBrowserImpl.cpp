#include "Common/Media/Web/Impl/Q3XWebBrowserImpl.h"

#include <atomic>
#include <utility>

#include "Packages/UI/Web/Q3XUIWebBrowser.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLogging.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"

namespace q3x {

namespace {

// "WebView.Initialized": the sender alone.
class TQ3XWebBrowserSignal : public TInterfacedObject, public IQ3XWebBrowserMessage {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebBrowserMessage)
  explicit TQ3XWebBrowserSignal(uint64_t ASender) : FSender(ASender) {}
  uint64_t GetSenderId() override { return FSender; }

 private:
  uint64_t FSender;
};

// The navigation channels: the web result with its sender.
class TQ3XWebBrowserResult : public TInterfacedObject, public IQ3XWebResult, public IQ3XWebBrowserMessage {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebResult, IQ3XWebBrowserMessage)
  TQ3XWebBrowserResult(uint64_t ASender, const std::string& AURL, bool ASuccess)
      : FSender(ASender),
        FURL(MakeAs<IQ3XString, TQ3XString>(AURL)),
        FSuccess(MakeAs<IQ3XBoolean, TQ3XBoolean>(ASuccess)) {}
  uint64_t GetSenderId() override { return FSender; }
  Ptr<IQ3XString> GetURL() override { return FURL; }
  Ptr<IQ3XBoolean> GetSuccess() override { return FSuccess; }

 private:
  uint64_t FSender;
  Ptr<IQ3XString> FURL;
  Ptr<IQ3XBoolean> FSuccess;
};

const char* TrueFalse(bool AValue) { return AValue ? "True" : "False"; }

std::atomic<uint64_t> gWebBrowserIds{0};

}  // namespace

TQ3XWebBrowser::TQ3XWebBrowser(ui::Control* AParent, bool ADebug, std::vector<std::string> AHttpOrigins)
    : FDebug(ADebug), FId(++gWebBrowserIds) {
  FBus = GetBus();
  Q3X_ASSERT(FBus != nullptr, "b");
  ui::WebBrowser::Options options;
  options.debug = ADebug;
  options.httpOrigins = std::move(AHttpOrigins);
  auto* browser = new ui::WebBrowser(nullptr, std::move(options));
  FBrowser = browser;
  browser->onReady = [this] { OnInitialized(); };
  browser->onBeforeNavigate = [this](const std::string& AURL) { OnBeforeNavigate(AURL, false); };
  browser->onRefused = [this](const std::string& AURL) { OnBeforeNavigate(AURL, true); };
  browser->onNavigateComplete = [this](const std::string& AURL, bool ASuccess, int AErrorCode) {
    OnNavigateComplete(AURL, ASuccess, AErrorCode);
  };
  browser->setParent(AParent);
  browser->setSize({10, 10});
  browser->setVisible(true);
  browser->setAlign(ui::Align::Client);
  browser->clearCache();
}

TQ3XWebBrowser::~TQ3XWebBrowser() {
  FBus = nullptr;
  if (ui::WebBrowser* browser = FBrowser.get()) {
    browser->onReady = nullptr;
    browser->onBeforeNavigate = nullptr;
    browser->onRefused = nullptr;
    browser->onNavigateComplete = nullptr;
    delete browser;
  }
}

ui::WebBrowser* TQ3XWebBrowser::Browser() const { return FBrowser.get(); }

void TQ3XWebBrowser::Navigate(const Ptr<IQ3XString>& AURI) {
  ui::WebBrowser* browser = FBrowser.get();
  if (!FIsInitialized || !browser || !AURI) return;
  const std::string url = AURI->GetValue();
  LogHook()->LogInfo(this, "Navigate to " + ui::WebBrowser::loggableUri(url));
  browser->navigate(url);
}

void TQ3XWebBrowser::ExecuteJavascript(const std::string& AScript,
                                       TQ3XWebScriptCompleteEvent ACompleteEvent) {
  ui::WebBrowser* browser = FBrowser.get();
  if (!FIsInitialized || !browser) return;
  LogHook()->LogInfo(this, "Execute javascript");
  browser->executeScript(AScript,
                         [done = std::move(ACompleteEvent)](const ui::WebBrowser::ScriptResult& AResult) {
                           if (done && AResult.ok) done(AResult.text);
                         });
}

bool TQ3XWebBrowser::ExecuteJavascriptOnOrigin(const std::string& AOriginURL, const std::string& AScript,
                                               TQ3XWebScriptCompleteEvent ACompleteEvent) {
  ui::WebBrowser* browser = FBrowser.get();
  if (!FIsInitialized || !browser) return false;
  if (!ui::WebBrowser::sameOrigin(browser->currentUri(), AOriginURL) || !browser->currentPageSecure()) {
    LogHook()->LogInfo(this, "Script not run: the page shown is not from " +
                                 ui::WebBrowser::loggableUri(AOriginURL) + " over a secure connection");
    return false;
  }
  LogHook()->LogInfo(this, "Execute javascript");
  ui::WeakRef<ui::WebBrowser> weak(browser);
  browser->executeScript(AScript, [weak, origin = AOriginURL, done = std::move(ACompleteEvent)](
                                      const ui::WebBrowser::ScriptResult& AResult) {
    ui::WebBrowser* b = weak.get();
    if (!b || !AResult.ok) return;
    // The answer counts only while the page it came from is still shown.
    if (AResult.page != b->pageSerial() || !ui::WebBrowser::sameOrigin(b->currentUri(), origin) ||
        !b->currentPageSecure()) {
      LogHook()->LogInfo(nullptr, "WebBrowser: a script answer came after its page was left; dropped");
      return;
    }
    if (done) done(AResult.text);
  });
  return true;
}

void TQ3XWebBrowser::SetVisible(bool AValue) {
  LogHook()->LogInfo(this, std::string("Set WebBrowser visible ") + TrueFalse(AValue));
  if (ui::WebBrowser* browser = FBrowser.get()) browser->setVisible(AValue);
}

void TQ3XWebBrowser::SetOnNavigate(std::function<void(const std::string& AURL)> AProc) {
  FOnNavigate = std::move(AProc);
}

void TQ3XWebBrowser::OnInitialized() {
  LogHook()->LogInfo(this, "WebBrowser is initialized");
  FIsInitialized = true;
  if (FBus) FBus->Send(kWebViewInitializedChannel, MakeAs<IQ3XWebBrowserMessage, TQ3XWebBrowserSignal>(FId));
}

void TQ3XWebBrowser::OnBeforeNavigate(const std::string& AURL, bool ACancel) {
  LogHook()->LogInfo(this, "OnBeforeNavigate");
  LogHook()->LogInfo(this, "  URL = " + ui::WebBrowser::loggableUri(AURL));
  LogHook()->LogInfo(this, std::string("  Cancel = ") + TrueFalse(ACancel));
  if (!ACancel && FOnNavigate) FOnNavigate(AURL);
}

void TQ3XWebBrowser::OnNavigateComplete(const std::string& AURL, bool ASuccess, int32_t AErrorCode) {
  if (AURL.empty()) return;
  LogHook()->LogInfo(this, "OnNavigateComplete.Start");
  LogHook()->LogInfo(this, "  URL = " + ui::WebBrowser::loggableUri(AURL));
  LogHook()->LogInfo(this, std::string("  Success = ") + TrueFalse(ASuccess));
  LogHook()->LogInfo(this, "  ErrorCode = " + std::to_string(AErrorCode));
  auto result = MakeAs<IQ3XWebResult, TQ3XWebBrowserResult>(FId, AURL, ASuccess);
  if (AURL.rfind("http", 0) == 0) {
    if (FBus)
      FBus->Send(FCount == 0 ? kWebViewNavigateCompleteFirstChannel : kWebViewNavigateCompleteHttpChannel,
                 result);
    ++FCount;
  } else if (FBus) {
    FBus->Send(kWebViewNavigateCompleteBlankChannel, result);
  }
  LogHook()->LogInfo(this, "OnNavigateComplete.End");
}

}  // namespace q3x
