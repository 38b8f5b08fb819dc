/*
 * Shows outside pages in a WebKitGTK view and puts their addresses to one policy function,
 * navigationAllowed, whether a load is asked by navigate, by the page or by a redirect. The
 * constructor connects handlers that share the Engine record: a load's start opens it and raises
 * its serial, a failure is noted there, and finishLoad closes it and tells the owner. While a
 * stopped load winds down, navigate parks the newest address, and the is-loading handler sends it
 * once the engine is idle. Work that runs later, such as queued calls and script answers, holds a
 * weak reference and does nothing once the control is gone.
 */
#include "Packages/UI/Web/Q3XUIWebBrowser.h"

#include <webkit2/webkit2.h>

#include <utility>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XLogging.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x::ui {

namespace {

// The parts of an address the policy looks at.
struct WebBrowserOrigin {
  // Tells an unreadable address from one whose parts are merely empty; the other fields mean
  // something only when this is true.
  bool parsed = false;
  std::string scheme, host, path;
  // -1 stands for an address that names no port; WebBrowserPortOf then supplies the scheme's
  // default.
  int port = -1;
  bool hasQuery = false, hasFragment = false;
};

WebBrowserOrigin WebBrowserParse(const std::string& AURL) {
  WebBrowserOrigin o;
  GUri* uri = g_uri_parse(AURL.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return o;
  o.parsed = true;
  o.scheme = AsciiLowerCopy(g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "");
  o.host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  o.path = g_uri_get_path(uri) ? g_uri_get_path(uri) : "";
  o.port = g_uri_get_port(uri);
  o.hasQuery = g_uri_get_query(uri) != nullptr;
  o.hasFragment = g_uri_get_fragment(uri) != nullptr;
  g_uri_unref(uri);
  return o;
}

int WebBrowserPortOf(const WebBrowserOrigin& AOrigin) {
  if (AOrigin.port > 0) return AOrigin.port;
  return AOrigin.scheme == "https" ? 443 : 80;
}

bool WebBrowserHttpOriginListed(const WebBrowserOrigin& AOrigin, const std::vector<std::string>& AOrigins) {
  for (const std::string& listed : AOrigins) {
    const WebBrowserOrigin l = WebBrowserParse(listed);
    if (l.parsed && l.scheme == "http" && SameTextAscii(l.host, AOrigin.host) &&
        WebBrowserPortOf(l) == WebBrowserPortOf(AOrigin))
      return true;
  }
  return false;
}

// The certificates tests accept, by host; given to every new context.
struct WebBrowserTestCertificate {
  GTlsCertificate* certificate;
  std::string host;
};

// Made on first use and never freed, so the certificate references in it stay valid until the
// process ends.
std::vector<WebBrowserTestCertificate>& WebBrowserTestCertificates() {
  static auto* list = new std::vector<WebBrowserTestCertificate>;
  return *list;
}

}  // namespace

struct WebBrowser::Engine {
  WebKitWebView* view = nullptr;  // owned by the control's impl
  // Kept so that the destructor can disconnect the handlers, which hold a plain pointer to the
  // control.
  std::vector<gulong> handlers;
  // The load in progress failed: its address and code.
  bool failed = false;
  std::string failedUri;
  int failedCode = 0;
  // Counts the loads started, so that a late check knows its own; a load
  // is open from its start to its one completion.
  uint64_t loadSerial = 0;
  bool loadOpen = false;
  // A load this browser ended while the engine still winds it down: the
  // engine drops a new load asked before it is idle, so the newest one
  // asked meanwhile waits here until then.
  bool windingDown = false;
  std::string pendingUri;
};

namespace {

// A view with a context of its own; the view object holds the context and
// its data store until it is finalized.
GtkWidget* WebBrowserNewView(const WebBrowser::Options& AOptions) {
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_FAIL);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  // The list is read only here, when the context is made; a certificate added later does not reach
  // this view.
  for (const auto& allowed : WebBrowserTestCertificates())
    webkit_web_context_allow_tls_certificate_for_host(context, allowed.certificate, allowed.host.c_str());
  // No script and no message handler of ours: nothing the page can reach.
  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  GtkWidget* view = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", ucm, nullptr));
  // The view took its own reference to the manager. The references to the context and the data
  // manager are instead handed to the view below, which drops them when it is finalized.
  g_object_unref(ucm);
  g_object_set_data_full(G_OBJECT(view), "vexlo-web-context", context, g_object_unref);
  g_object_set_data_full(G_OBJECT(view), "vexlo-web-data", data, g_object_unref);
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_enable_developer_extras(settings, AOptions.debug);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return view;
}

// Carries one executeScript call through the engine's C callback, which takes ownership and frees
// it. The page serial is the one at the time of the call, so the owner can tell an answer from a
// page since replaced.
struct WebBrowserScriptCall {
  WeakRef<WebBrowser> browser;
  uint64_t page;
  std::function<void(const WebBrowser::ScriptResult&)> done;
};

}  // namespace

// The base is built first, so WebBrowserNewView reads AOptions before the move into FOptions
// empties it.
WebBrowser::WebBrowser(Object* AOwner, Options AOptions)
    : Control(AOwner, WebBrowserNewView(AOptions), {10, 10}),
      FOptions(std::move(AOptions)),
      FEngine(std::make_unique<Engine>()) {
  impl().clickFromPress = false;
  FEngine->view = WEBKIT_WEB_VIEW(impl().widget->gobj());
  auto connect = [this](const char* ASignal, GCallback AHandler) {
    FEngine->handlers.push_back(g_signal_connect(FEngine->view, ASignal, AHandler, this));
  };
  connect("decide-policy", G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* ADecision,
                                          WebKitPolicyDecisionType AType, gpointer AData) -> gboolean {
            auto* self = static_cast<WebBrowser*>(AData);
            // Answered first because a response decision is not a navigation decision: the cast
            // below holds only for the other types.
            if (AType == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
              webkit_policy_decision_use(ADecision);
              return TRUE;
            }
            auto* action = webkit_navigation_policy_decision_get_navigation_action(
                WEBKIT_NAVIGATION_POLICY_DECISION(ADecision));
            WebKitURIRequest* request = webkit_navigation_action_get_request(action);
            const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
            const std::string url = uri ? uri : "";
            // A new-window decision is refused whatever its address, even https. A missing address
            // has become an empty string, which does not parse and is refused too.
            const bool go = AType == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                            navigationAllowed(url, self->FOptions);
            if (go) {
              if (self->onBeforeNavigate) App::guarded([&] { self->onBeforeNavigate(url); });
              webkit_policy_decision_use(ADecision);
            } else {
              ++self->FRefused;
              if (self->onRefused) App::guarded([&] { self->onRefused(url); });
              webkit_policy_decision_ignore(ADecision);
            }
            return TRUE;
          }));
  // A page asking for a new window gets none.
  connect("create",
          G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction* AAction, gpointer AData) -> GtkWidget* {
            auto* self = static_cast<WebBrowser*>(AData);
            ++self->FRefused;
            WebKitURIRequest* request = webkit_navigation_action_get_request(AAction);
            const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
            const std::string url = uri ? uri : "";
            if (self->onRefused) App::guarded([&] { self->onRefused(url); });
            return nullptr;
          }));
  connect("context-menu", G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                         gpointer AData) -> gboolean {
            return static_cast<WebBrowser*>(AData)->FOptions.debug ? FALSE : TRUE;
          }));
  connect("load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent AEvent, gpointer AData) {
            auto* self = static_cast<WebBrowser*>(AData);
            switch (AEvent) {
              case WEBKIT_LOAD_STARTED:
                // Drops what an earlier load left, so that the finish reports this load's own
                // outcome.
                self->FEngine->failed = false;
                ++self->FEngine->loadSerial;
                self->FEngine->loadOpen = true;
                break;
              case WEBKIT_LOAD_REDIRECTED: {
                // The engine does not ask the navigation policy about a
                // server's redirect: a target it would refuse ends the load.
                const std::string target = self->currentUri();
                // By this event the view's address is already the redirect's target, so currentUri
                // gave the address to judge.
                if (navigationAllowed(target, self->FOptions)) break;
                ++self->FRefused;
                if (self->onRefused) App::guarded([&] { self->onRefused(target); });
                webkit_web_view_stop_loading(self->FEngine->view);
                break;
              }
              case WEBKIT_LOAD_COMMITTED:
                // Counted at the commit and not at the start: until then the old page is still
                // shown and scripts still run in it.
                ++self->FPageSerial;
                break;
              case WEBKIT_LOAD_FINISHED:
                // The queued failure check below may have closed this load already; its late
                // finish is then dropped, so the owner hears of it once.
                if (self->FEngine->loadOpen) self->finishLoad();
                break;
              default:
                break;
            }
          }));
  // The engine's own error page would be a load of its own: the failure is
  // told once, by the finish that follows.
  connect("load-failed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar* AUri, GError* AError,
                                        gpointer AData) -> gboolean {
            auto* self = static_cast<WebBrowser*>(AData);
            self->FEngine->failed = true;
            self->FEngine->failedUri = AUri ? AUri : "";
            // -1 marks a failure that came without an error object, keeping it apart from the 0
            // that finishLoad reports for success.
            self->FEngine->failedCode = AError ? AError->code : -1;
            return TRUE;
          }));
  // A server's redirect of the page itself, seen as the engine sends the
  // new request: a target the policy refuses ends the load there.
  connect("resource-load-started",
          G_CALLBACK(+[](WebKitWebView* AView, WebKitWebResource* AResource, WebKitURIRequest*, gpointer) {
            // Only the page's own resource is watched; images, scripts and other parts of the page
            // get neither handler.
            if (webkit_web_view_get_main_resource(AView) != AResource) return;
            // The engine cancels a redirect to a local file by failing the
            // main resource alone: the page's load neither fails nor
            // finishes. Once the engine could have told its own failure,
            // a load still under way is ended here as failed.
            g_signal_connect_object(
                AResource, "failed",
                G_CALLBACK(+[](WebKitWebResource* AFailed, GError* AError, gpointer AView) {
                  auto* self = static_cast<WebBrowser*>(g_object_get_data(G_OBJECT(AView), "vexlo-browser"));
                  if (!self) return;
                  const char* uri = webkit_web_resource_get_uri(AFailed);
                  ForceQueue([weak = WeakRef<WebBrowser>(self), serial = self->FEngine->loadSerial,
                              url = std::string(uri ? uri : ""), code = AError ? AError->code : -1] {
                    if (!weak) return;
                    Engine& e = *weak->FEngine;
                    // Nothing to do if a newer load has begun, the engine told the failure itself,
                    // or the load has finished.
                    if (e.loadSerial != serial || e.failed || !e.loadOpen) return;
                    webkit_web_view_stop_loading(e.view);
                    // Stopping may run the load handlers at once and so finish the load; reporting
                    // it again would tell the owner twice.
                    if (!e.loadOpen) return;
                    // Must be set before finishLoad: its callback may call navigate, which looks
                    // at this flag to decide whether to park the address.
                    e.windingDown = webkit_web_view_is_loading(e.view);
                    e.failed = true;
                    e.failedUri = url;
                    e.failedCode = code;
                    weak->finishLoad();
                  });
                }),
                AView, G_CONNECT_DEFAULT);
            // Tied to the view, so the handler is disconnected when the view goes, even if the
            // resource lives longer.
            g_signal_connect_object(
                AResource, "sent-request",
                G_CALLBACK(+[](WebKitWebResource*, WebKitURIRequest* ARequest, WebKitURIResponse* ARedirect,
                               gpointer AView) {
                  // Without a redirect response this is the first request, which the policy
                  // decision has already dealt with.
                  if (!ARedirect || !ARequest) return;
                  auto* self = static_cast<WebBrowser*>(g_object_get_data(G_OBJECT(AView), "vexlo-browser"));
                  const char* uri = webkit_uri_request_get_uri(ARequest);
                  const std::string target = uri ? uri : "";
                  if (!self || navigationAllowed(target, self->FOptions)) return;
                  ++self->FRefused;
                  if (self->onRefused) App::guarded([&] { self->onRefused(target); });
                  webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(AView));
                }),
                AView, G_CONNECT_DEFAULT);
          }));
  // The engine idle again after a load this browser ended: the load asked
  // meanwhile goes now.
  connect("notify::is-loading", G_CALLBACK(+[](WebKitWebView* AView, GParamSpec*, gpointer AData) {
            Engine& e = *static_cast<WebBrowser*>(AData)->FEngine;
            // The property changes when a load begins as well as when it ends; only the change to
            // idle after a load ended here matters.
            if (!e.windingDown || webkit_web_view_is_loading(AView)) return;
            e.windingDown = false;
            // The flag and the address are both cleared before the load, since starting it changes
            // is-loading and enters this handler again. The address passed the policy in navigate.
            const std::string uri = std::exchange(e.pendingUri, std::string());
            if (!uri.empty()) webkit_web_view_load_uri(AView, uri.c_str());
          }));
  // The resource handlers are given the view and not the control; they find the control through
  // this entry, which is null once the destructor has run.
  g_object_set_data(G_OBJECT(FEngine->view), "vexlo-browser", this);
  // The engine is ready for loads once its view is in a window.
  connect("realize", G_CALLBACK(+[](GtkWidget*, gpointer AData) {
            auto* self = static_cast<WebBrowser*>(AData);
            // A widget can be realized again, for instance after a move to another window; onReady
            // is still queued only once.
            if (self->FReadyQueued) return;
            self->FReadyQueued = true;
            ForceQueue([weak = WeakRef<WebBrowser>(self)] {
              if (!weak) return;
              weak->FReady = true;
              if (weak->onReady) App::guarded([&] { weak->onReady(); });
            });
          }));
}

WebBrowser::~WebBrowser() {
  // FEngine is destroyed before the base class lets the view go, so a handler left connected could
  // run on freed state.
  for (gulong handler : FEngine->handlers) g_signal_handler_disconnect(FEngine->view, handler);
  g_object_set_data(G_OBJECT(FEngine->view), "vexlo-browser", nullptr);
  // This control's web process ends now; its network process goes with the
  // context, once the view (destroyed after this) lets it go.
  webkit_web_view_terminate_web_process(FEngine->view);
}

void WebBrowser::finishLoad() {
  Engine& e = *FEngine;
  // The state is closed, copied and reset before the callback, because the owner may start the
  // next load from inside it. A failure reports the address noted with it, as the view may name
  // another page by then.
  e.loadOpen = false;
  const bool success = !e.failed;
  std::string url = e.failed ? e.failedUri : currentUri();
  const int code = e.failed ? e.failedCode : 0;
  e.failed = false;
  if (onNavigateComplete) App::guarded([&] { onNavigateComplete(url, success, code); });
}

void WebBrowser::navigate(const std::string& AURL) {
  // A javascript: address would run in the page without asking the policy.
  if (!navigationAllowed(AURL, FOptions)) {
    // No load starts after a refusal here, so onRefused is not followed by onNavigateComplete.
    ++FRefused;
    if (onRefused) App::guarded([&] { onRefused(AURL); });
    return;
  }
  // The flag alone is not enough: if the engine is already idle, no further change would come to
  // send a parked address, so the load goes directly. Of two addresses asked while it winds down,
  // only the second is loaded.
  if (FEngine->windingDown && webkit_web_view_is_loading(FEngine->view)) {
    FEngine->pendingUri = AURL;
    return;
  }
  // Clearing both keeps the is-loading handler from sending an older address over this one.
  FEngine->windingDown = false;
  FEngine->pendingUri.clear();
  webkit_web_view_load_uri(FEngine->view, AURL.c_str());
}

void WebBrowser::executeScript(const std::string& AScript, std::function<void(const ScriptResult&)> ADone) {
  auto* call = new WebBrowserScriptCall{WeakRef<WebBrowser>(this), FPageSerial, std::move(ADone)};
  webkit_web_view_evaluate_javascript(
      FEngine->view, AScript.c_str(), static_cast<gssize>(AScript.size()), nullptr, nullptr, nullptr,
      +[](GObject* AObject, GAsyncResult* AResult, gpointer AData) {
        // Owns the record from here on, so it is freed even when the control is gone and nobody is
        // answered.
        std::unique_ptr<WebBrowserScriptCall> c(static_cast<WebBrowserScriptCall*>(AData));
        GError* err = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(AObject), AResult, &err);
        ScriptResult r;
        r.page = c->page;
        if (value) {
          r.ok = true;
          // isNull tells a real null from a string: null gives "null" with isNull true, the string
          // "null" gives the same text with isNull false, undefined gives "" with isNull true, and
          // the number 3 gives "3".
          r.isNull = jsc_value_is_null(value) || jsc_value_is_undefined(value);
          if (jsc_value_is_null(value)) {
            r.text = "null";
          } else if (!jsc_value_is_undefined(value)) {
            gchar* text = jsc_value_to_string(value);
            r.text = text ? text : "";
            g_free(text);
          }
          g_object_unref(value);
        }
        if (err) g_error_free(err);
        // After a failure r still has ok false and an empty text; the engine's message is not
        // passed on.
        if (c->browser && c->done) App::guarded([&] { c->done(r); });
      },
      call);
}

void WebBrowser::clearCache() {
  // A time span of 0 clears entries of any age. No callback is given, so this returns without
  // waiting for the end. Cookies and page storage are not among the types named.
  webkit_website_data_manager_clear(
      webkit_web_view_get_website_data_manager(FEngine->view),
      static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE),
      0, nullptr, nullptr, nullptr);
}

std::string WebBrowser::currentUri() const {
  const char* uri = webkit_web_view_get_uri(FEngine->view);
  return uri ? uri : "";
}

bool WebBrowser::currentPageSecure() const {
  const std::string url = currentUri();
  const WebBrowserOrigin o = WebBrowserParse(url);
  // about:blank has no host, so it does not count as secure although the policy lets it load.
  if (!o.parsed || o.host.empty()) return false;
  // Plain http has no certificate to ask about, so it is settled before the TLS query.
  if (o.scheme == "http") return WebBrowserHttpOriginListed(o, FOptions.httpOrigins);
  if (o.scheme != "https") return false;
  GTlsCertificate* certificate = nullptr;
  GTlsCertificateFlags errors = G_TLS_CERTIFICATE_NO_FLAGS;
  if (!webkit_web_view_get_tls_info(FEngine->view, &certificate, &errors) || !certificate) return false;
  if (errors == G_TLS_CERTIFICATE_NO_FLAGS) return true;
  // With TLS errors present, only the very certificate registered for this same host still counts.
  for (const auto& allowed : WebBrowserTestCertificates())
    if (SameTextAscii(allowed.host, o.host) && g_tls_certificate_is_same(allowed.certificate, certificate))
      return true;
  return false;
}

bool WebBrowser::developerToolsEnabled() const {
  return webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(FEngine->view)) != FALSE;
}

bool WebBrowser::navigationAllowed(const std::string& AURL, const Options& AOptions) {
  if (AURL == "about:blank") return true;
  const WebBrowserOrigin o = WebBrowserParse(AURL);
  if (!o.parsed || o.host.empty()) return false;
  if (o.scheme == "https") return true;
  return o.scheme == "http" && WebBrowserHttpOriginListed(o, AOptions.httpOrigins);
}

bool WebBrowser::sameOrigin(const std::string& AURL1, const std::string& AURL2) {
  const WebBrowserOrigin a = WebBrowserParse(AURL1), b = WebBrowserParse(AURL2);
  return a.parsed && b.parsed && !a.host.empty() && a.scheme == b.scheme && SameTextAscii(a.host, b.host) &&
         WebBrowserPortOf(a) == WebBrowserPortOf(b);
}

std::string WebBrowser::loggableUri(const std::string& AURL) {
  const WebBrowserOrigin o = WebBrowserParse(AURL);
  if (!o.parsed) return "(unreadable address)";
  std::string r = o.scheme + ":";
  if (!o.host.empty()) {
    r += "//";
    // The parser dropped the brackets of an IPv6 host; without them its colons would run into the
    // port.
    r += o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
    if (o.port > 0) r += ":" + std::to_string(o.port);
  }
  return r + o.path;
}

void WebBrowser::allowCertificateForTests(const std::string& ACertFile, const std::string& AHost) {
  GError* err = nullptr;
  GTlsCertificate* certificate = g_tls_certificate_new_from_file(ACertFile.c_str(), &err);
  if (!certificate) {
    // A file that cannot be read is only logged; the list stays as it was.
    LogHook()->LogError(nullptr, "WebBrowser: test certificate not read (%s)",
                        {std::string(err ? err->message : "?")});
    if (err) g_error_free(err);
    return;
  }
  // The reference got from the file passes to the list, which keeps it.
  WebBrowserTestCertificates().push_back({certificate, AHost});
}

}  // namespace q3x::ui
