/*
 * Drives a web page scene from its parameters, its view and the browser's bus messages. The
 * constructor prepares the view and subscribes to the browser channels, but the browser itself
 * appears later, so nothing loads until its initialized message arrives. That message loads the
 * parameters' URL; a completed load in the same browser runs the parameters' script, whose decoded
 * answer goes to their procedure. The stage controller is held weakly, the view, bus and
 * parameters strongly. Finalize ends the bus subscription and finalizes the view.
 */
#include "Client/Src/UI/Scene/Web/Impl/Q3XWebControllerImpl.h"

#include "Client/Src/UI/Scene/Web/Impl/Q3XWebSceneResult.h"
#include "Packages/UI/Web/Q3XUIWebBrowser.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLogging.h"

namespace q3x {

namespace {

std::string TextOf(const Ptr<IQ3XString>& AText) { return AText ? AText->GetValue() : std::string(); }

}  // namespace

TWebController::TWebController(const Ptr<IQ3XStageController>& AStageController,
                               const Ptr<IQ3XWebView>& AView, const Ptr<IQ3XWebParam>& AWebParam) {
  LogHook()->LogInfo(this, "Create controller");
  Q3X_ASSERT(AWebParam != nullptr, "w");
  FWebParam = AWebParam;
  FBus = GetBus();
  Q3X_ASSERT(FBus != nullptr, "b");
  // FWebParam is set before subscribing, because BusMessageReceived and RunScript read it without
  // a null check; FView may still be null here, which BusMessageReceived allows for.
  for (const char* channel : {kWebViewNavigateCompleteHttpChannel, kWebViewNavigateCompleteBlankChannel,
                              kWebViewNavigateCompleteFirstChannel, kWebViewInitializedChannel})
    FBus->Subscribe(Ptr<IQ3XBusReceiver>(this), channel, true);
  Q3X_ASSERT(AStageController != nullptr, "c");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AView != nullptr, "v");
  FView = AView;
  FView->SetTitle(FWebParam->GetTitle());
  // The view holds its close procedure: it must not hold the controller.
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XWebController>(this));
  FView->SetOnCloseButton([self] {
    if (Ptr<IQ3XWebController> c = self ? self->GetAs<IQ3XWebController>() : nullptr)
      if (auto* controller = dynamic_cast<TWebController*>(c.get())) controller->Close();
  });
  if (!FWebParam->GetHeader()) FView->HideHeader();
}

TWebController::~TWebController() { LogHook()->LogInfo(this, "Destroy controller"); }

// The stage is reached through a weak reference: if it is gone, the call does nothing. The browser
// is hidden before the scene is popped, while the view can still give it.
void TWebController::Close() {
  Ptr<IQ3XStageController> stage =
      FStageController ? FStageController->GetAs<IQ3XStageController>() : nullptr;
  if (!stage) return;
  ShowWebView(false);
  stage->PopScene();
}

void TWebController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  if (FBus) FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
  FinalizeIntf(FView);
}

// False until the view has made its browser, so a ShowWebView call before that has no effect and
// is not repeated later.
bool TWebController::CanUseWebBrowser() {
  const bool can = FView && FView->GetWebBrowser();
  LogHook()->LogInfo(this, std::string("CanUseWebBrowser ") + (can ? "True" : "False"));
  return can;
}

void TWebController::Navigate(const Ptr<IQ3XString>& AURI) {
  LogHook()->LogInfo(this, "Navigate to " + ui::WebBrowser::loggableUri(TextOf(AURI)));
  if (FView) FView->Navigate(AURI);
}

void TWebController::SetMargin(double AMargin) {
  if (FView) FView->SetMargin(AMargin);
}

void TWebController::ShowWebView(bool AValue) {
  if (CanUseWebBrowser()) FView->GetWebBrowser()->SetVisible(AValue);
}

void TWebController::BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) {
  LogHook()->LogInfo(this, "Bus message received " + ASourceChannel);
  // The channels are shared by every browser of the program: only this
  // scene's own browser counts.
  Ptr<IQ3XWebBrowserMessage> message;
  // Without a browser no sender id can match, so messages are dropped until the view has made one.
  Ptr<IQ3XWebBrowser> browser = FView ? FView->GetWebBrowser() : nullptr;
  if (!Supports<IQ3XWebBrowserMessage>(APayLoad, message) || !browser ||
      message->GetSenderId() != browser->GetId())
    return;
  // An empty URL loads nothing. Messages from the other subscribed channels go on to RunScript.
  if (ASourceChannel == kWebViewInitializedChannel) {
    Ptr<IQ3XString> url = FWebParam->GetURL();
    if (!TextOf(url).empty()) Navigate(url);
    return;
  }
  Ptr<IQ3XWebResult> result;
  // The result serves the log only; a payload without it still runs the script.
  if (Supports<IQ3XWebResult>(APayLoad, result))
    LogHook()->LogInfo(this, "URL " + ui::WebBrowser::loggableUri(TextOf(result->GetURL())));
  RunScript();
}

// Runs for each accepted completion message, so a page that completes twice is given the script
// twice.
void TWebController::RunScript() {
  const std::string script = TextOf(FWebParam->GetScript());
  if (script.empty() || !CanUseWebBrowser()) return;
  Ptr<IQ3XWebBrowser> browser = FView->GetWebBrowser();
  // The script may carry the user's credentials: it runs only in a page of
  // the parameters' own origin that came without a TLS error.
  const std::string origin = TextOf(FWebParam->GetURL());
  TQ3XWebParamProc proc = FWebParam->GetProc();
  LogHook()->LogInfo(this, std::string("Proc assigned ") + (proc ? "True" : "False"));
  if (!proc) {
    LogHook()->LogInfo(this, "Execute script without callback");
    browser->ExecuteJavascriptOnOrigin(origin, script, nullptr);
    return;
  }
  // The lambda keeps only a copy of the procedure, so the answer may come after the controller is
  // gone; its log lines therefore have no sender. An answer of T0s= calls the procedure with OK,
  // while null ends without a call.
  browser->ExecuteJavascriptOnOrigin(origin, script, [proc](const std::string& AResult) {
    std::string text;
    switch (DecodeWebScriptResult(AResult, text)) {
      case EWebScriptResult::None:
        return;
      case EWebScriptResult::Refused:
        LogHook()->LogWarning(nullptr, "WebView: the script's answer is not a Base64 text of UTF-8; ignored");
        return;
      case EWebScriptResult::Text:
        LogHook()->LogInfo(nullptr, "Return code not empty and not null");
        proc(text);
        return;
    }
  });
}

}  // namespace q3x
