/*
 * Shows an in-memory HTML document through a WebKitGTK view and carries changes both ways. A load
 * waits until the view sits in a window and the request filter is compiled, then brings up an
 * empty shell page; once that page has finished, the queued copy of the document goes to the
 * bridge script as patches. Later changes queue more patches, which are gathered and sent in one
 * script call. The bridge posts heights, typed values and marked events back as JSON text. Engine
 * answers arrive asynchronously, so callbacks hold a weak reference to the view, while signal
 * handlers hold a plain pointer that the destructor disconnects.
 */
#include "Packages/UI/Web/Q3XUIHtmlView.h"

#include <cairo.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "Packages/Network/HTTP1/Q3XHttpSecureLayer.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XLogging.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"

namespace q3x::ui {

namespace {

// The script world of the view's bridge: the page's own world (where no
// script of the page runs anyway) cannot reach its message handler.
constexpr const char* kHtmlViewWorld = "cross";

// The bridge, run in its own world at the start of every document. It
// builds the document's nodes from the trees the view sends (a text is a
// string, an element [number, tag, {attributes}, [children]]) and keeps
// the number of each node, and the events marked for it, in this world
// alone: nothing the page holds or copies can name a node or a mark.
constexpr const char* kHtmlViewBridge = R"JS((() => {
  const post = m => window.webkit.messageHandlers.cross.postMessage(JSON.stringify(m));
  const svgNs = 'http://www.w3.org/2000/svg';
  const nodes = new Map(), numbers = new WeakMap(), marks = new Map(), heard = new Set();
  let bottom = false, lastHeight = -1;
  const byXid = x => x === 0 ? document.documentElement : nodes.get(x);
  const own = (el, x) => { nodes.set(x, el); numbers.set(el, x); };
  const forget = n => {
    if (n.nodeType !== 1) return;
    for (const d of [n, ...n.getElementsByTagName('*')]) {
      const x = numbers.get(d);
      if (x !== undefined && nodes.get(x) === d) nodes.delete(x);
    }
  };
  const forgetChildren = el => { for (const c of el.childNodes) forget(c); };
  const build = (list, svg) => {
    const out = [], levels = [{items: list, i: 0, parent: null, svg: svg}];
    while (levels.length) {
      const l = levels[levels.length - 1];
      if (l.i >= l.items.length) { levels.pop(); continue; }
      const t = l.items[l.i++];
      let n;
      if (typeof t === 'string') n = document.createTextNode(t);
      else {
        const inSvg = l.svg || t[1] === 'svg';
        n = inSvg ? document.createElementNS(svgNs, t[1]) : document.createElement(t[1]);
        for (const [k, v] of Object.entries(t[2])) n.setAttribute(k, v);
        own(n, t[0]);
        levels.push({items: t[3], i: 0, parent: n, svg: inSvg});
      }
      if (l.parent) l.parent.appendChild(n); else out.push(n);
    }
    return out;
  };
  const onEvent = e => {
    for (let n = e.target; n; n = n.parentNode) {
      const x = numbers.get(n), m = x === undefined ? undefined : marks.get(x);
      if (m && m.has(e.type)) post({k: 'event', x: x, e: m.get(e.type)});
    }
  };
  const listen = t => { if (!heard.has(t)) { heard.add(t); document.addEventListener(t, onEvent, true); } };
  const keepBottom = () => {
    const s = document.scrollingElement;
    if (bottom && s && s.scrollHeight > window.innerHeight) s.scrollTop = s.scrollHeight;
  };
  const measure = () => {
    const d = document.documentElement;
    const h = d ? Math.ceil(d.getBoundingClientRect().height) : 0;
    if (h !== lastHeight) { lastHeight = h; post({k: 'height', h: h}); }
  };
  const resized = () => { measure(); keepBottom(); };
  document.addEventListener('input', e => {
    const t = e.target, x = t ? numbers.get(t) : undefined;
    if (x !== undefined && 'value' in t) post({k: 'value', x: x, v: String(t.value)});
  }, true);
  document.addEventListener('DOMContentLoaded', () => {
    new ResizeObserver(resized).observe(document.documentElement);
    resized();
  });
  const apply1 = p => {
    const el = p.x === undefined ? null : byXid(p.x);
    switch (p.op) {
      case 'attr': if (el) el.setAttribute(p.n, p.v); break;
      case 'rmattr': if (el) el.removeAttribute(p.n); break;
      case 'text': if (el) { forgetChildren(el); el.textContent = p.t; } break;
      case 'html':
        if (el) { forgetChildren(el); el.replaceChildren(...build(p.c, el.namespaceURI === svgNs)); }
        break;
      case 'outer':
        if (el && el.parentNode) {
          const svg = el.parentNode.namespaceURI === svgNs;
          forget(el);
          el.replaceWith(...build(p.c, svg));
        }
        break;
      case 'doc': {
        const d = document.documentElement, root = p.t.find(t => typeof t !== 'string');
        forget(d);
        while (d.attributes.length) d.removeAttribute(d.attributes[0].name);
        if (!root) { d.replaceChildren(); break; }
        for (const [k, v] of Object.entries(root[2])) d.setAttribute(k, v);
        own(d, root[0]);
        d.replaceChildren(...build(root[3], false));
        break;
      }
      case 'value': if (el) el.value = p.v; break;
      case 'mark': {
        const k = p.e.toLowerCase();
        let m = marks.get(p.x);
        if (p.on) {
          if (!m) marks.set(p.x, m = new Map());
          m.set(k, p.e);
          listen(k);
        } else if (m) {
          m.delete(k);
          if (!m.size) marks.delete(p.x);
        }
        break;
      }
      case 'focus': if (el) el.focus(); break;
      case 'scroll': if (el) el.scrollIntoView({block: 'nearest'}); break;
      case 'bottom': bottom = p.on; return true;
      case 'realign': return true;
    }
    return false;
  };
  window.__cross = {
    apply: ps => {
      let realign = false;
      for (const p of ps) {
        try { realign = apply1(p) || realign; } catch (e) { post({k: 'error', m: String(e)}); }
      }
      measure();
      if (realign) keepBottom();
      return 0;
    },
    rect: x => {
      const el = byXid(x);
      if (!el) return '';
      const r = el.getBoundingClientRect();
      return JSON.stringify([r.x, r.y, r.width, r.height]);
    }
  };
})();)JS";

// What the engine loads: an empty page; the bridge then builds the
// document from the view's first patch.
constexpr const char* kHtmlViewShell = "<!DOCTYPE html><html><head></head><body></body></html>";
// The same without a doctype: the engine lays it out in quirks mode.
constexpr const char* kHtmlViewQuirksShell = "<html><head></head><body></body></html>";

// The engine loads only what the client asks for: files below the
// resource folder and data: addresses. A content filter refuses every other
// load of the engine (images, style sheets, imports, fonts, media, frames)
// before any request leaves the process; the document itself comes from the
// view. WebKit compiles the rules into a store folder, which goes once the
// filter is built.
struct HtmlViewRequestFilter {
  // Goes from Idle to Building to Ready or Failed. startEngineLoad sets Ready or Failed back to
  // Idle when the resource folder has changed, which is what permits another build.
  enum class State { Idle, Building, Ready, Failed };
  State state = State::Idle;
  // One reference owned here, held while the state is Ready and null otherwise. It is released
  // when the rules have to be built again.
  WebKitUserContentFilter* filter = nullptr;
  std::string folder;                          // the resource folder its rules let through
  std::vector<std::function<void()>> waiting;  // the loads that wait for it
};

// One filter shared by all views of the process. It is allocated once and not deleted, so a late
// engine callback at program exit still finds it.
HtmlViewRequestFilter& HtmlViewFilter() {
  static auto* filter = new HtmlViewRequestFilter;
  return *filter;
}

// A url-filter pattern that matches the text literally at the start.
std::string HtmlViewLiteralPattern(const std::string& AText) {
  std::string r = "^";
  for (char c : AText) {
    if (std::string_view(".*+?^$()[]{}|\\").find(c) != std::string_view::npos) r += '\\';
    r += c;
  }
  return r;
}

// Builds the rules as JSON text in WebKit's content-blocker format. Rules are applied in order,
// and "ignore-previous-rules" cancels the ones before it, so the block-all rule has to come first
// and the exceptions after it.
std::string HtmlViewFilterRules() {
  nlohmann::json rules = nlohmann::json::array();
  rules.push_back({{"trigger", {{"url-filter", ".*"}}}, {"action", {{"type", "block"}}}});
  rules.push_back({{"trigger", {{"url-filter", "^data:"}}}, {"action", {{"type", "ignore-previous-rules"}}}});
  std::error_code ec;
  // The error code variants keep a file system failure from throwing. A failed absolute() gives an
  // empty path, which the loop skips, leaving only data: addresses let through if no other folder
  // is found.
  const std::filesystem::path res = std::filesystem::absolute(GetResourceDir(), ec);
  std::vector<std::string> folders{res.string()};
  // The folder is listed under its resolved path as well, because a resource may be addressed
  // either through a symbolic link or by the real location. When both paths are the same, the rule
  // simply appears twice.
  const auto canonical = std::filesystem::weakly_canonical(res, ec);
  if (!ec) folders.push_back(canonical.string());
  for (std::string folder : folders) {
    if (folder.empty()) continue;
    // The closing slash limits the prefix match to the folder itself: "/opt/res" without it would
    // also let through "/opt/res-old/x.png".
    if (folder.back() != '/') folder += '/';
    gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
    if (!uri) continue;
    rules.push_back(
        {{"trigger", {{"url-filter", HtmlViewLiteralPattern(uri)}, {"url-filter-is-case-sensitive", true}}},
         {"action", {{"type", "ignore-previous-rules"}}}});
    g_free(uri);
  }
  return rules.dump();
}

// Failure is ignored: a folder left behind does not affect the filter.
void HtmlViewRemoveFolder(const std::string& AFolder) {
  std::error_code ec;
  std::filesystem::remove_all(AFolder, ec);
}

// Starts the one asynchronous build of the filter. Only startEngineLoad calls it, in state Idle
// and after queueing the asking view, so views that come during the build just join the waiting
// list.
void HtmlViewBuildFilter() {
  auto& f = HtmlViewFilter();
  f.state = HtmlViewRequestFilter::State::Building;
  // Remembered so that startEngineLoad can tell when the rules no longer fit the current resource
  // folder.
  f.folder = GetResourceDir();
  gchar* dir = g_dir_make_tmp("vexlo-web-rules-XXXXXX", nullptr);
  if (!dir) {
    LogHook()->LogError(nullptr, "HtmlView: no folder for the request filter; no page is shown", {});
    f.state = HtmlViewRequestFilter::State::Failed;
    return;
  }
  WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(dir);
  const std::string rules = HtmlViewFilterRules();
  // g_bytes_new copies the text, so the local string may go out of scope while the save is still
  // running.
  GBytes* bytes = g_bytes_new(rules.data(), rules.size());
  webkit_user_content_filter_store_save(
      store, "requests", bytes, nullptr,
      +[](GObject* AStore, GAsyncResult* AResult, gpointer AFolder) {
        // The folder name was handed over as the callback's user data, so it is this callback that
        // must free it, on success as on failure.
        std::unique_ptr<gchar, decltype(&g_free)> folder(static_cast<gchar*>(AFolder), &g_free);
        GError* err = nullptr;
        auto& filter = HtmlViewFilter();
        filter.filter = webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(AStore),
                                                                     AResult, &err);
        // Drops the reference from webkit_user_content_filter_store_new, which had to last until
        // the save was finished.
        g_object_unref(AStore);
        HtmlViewRemoveFolder(folder.get());
        if (!filter.filter) {
          LogHook()->LogError(nullptr, "HtmlView: the request filter failed (%s); no page is shown",
                              {std::string(err ? err->message : "?")});
          filter.state = HtmlViewRequestFilter::State::Failed;
        } else {
          filter.state = HtmlViewRequestFilter::State::Ready;
        }
        if (err) g_error_free(err);
        // The list is moved out before it is run, since a load may call startEngineLoad and queue
        // itself again, which would change the vector during the loop. The state is already set at
        // this point: with Ready the loads proceed, with Failed they return without loading.
        auto waiting = std::move(filter.waiting);
        filter.waiting.clear();
        for (auto& load : waiting) App::guarded(load);
      },
      dir);
  g_bytes_unref(bytes);
}

// One hook for the whole process, not one per view; the element passed to it tells which document
// the event came from.
HtmlView::EventHook& HtmlViewEventHook() {
  static HtmlView::EventHook* hook = new HtmlView::EventHook;
  return *hook;
}

// Creates the web view with its bridge already in place. The message handler and the script are
// registered on the content manager before the view exists, so the first page already gets them.
GtkWidget* HtmlViewNewWebView() {
  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  // The name "cross" has to agree with messageHandlers.cross in the bridge and with the detail of
  // the "script-message-received::cross" signal. If one of them differs, messages from the bridge
  // do not arrive.
  webkit_user_content_manager_register_script_message_handler_in_world(ucm, "cross", kHtmlViewWorld);
  WebKitUserScript* script = webkit_user_script_new_for_world(
      kHtmlViewBridge, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kHtmlViewWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, script);
  webkit_user_script_unref(script);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(ucm);
  // The web view holds its own reference to the manager, so the one from its creation is given up
  // here.
  g_object_unref(ucm);
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  // Page scripts and "on…" attributes never run; the bridge's world still does.
  webkit_settings_set_enable_javascript_markup(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  return view;
}

// Gives the file: address of a file name, made absolute first because g_filename_to_uri accepts
// only absolute paths. When no address can be made the result is empty, which startEngineLoad
// later passes on as "no base address".
std::string HtmlViewFileUri(const std::string& AFileName) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(AFileName, ec);
  gchar* uri = g_filename_to_uri(ec ? AFileName.c_str() : abs.c_str(), nullptr, nullptr);
  std::string r = uri ? uri : "";
  g_free(uri);
  return r;
}

}  // namespace

// One engine call in flight: the view is looked up again when it answers.
struct HtmlViewCall {
  WeakRef<HtmlView> view;
  // May be empty, as for patches, where no answer is needed. It gets null when the script failed.
  std::function<void(JSCValue*)> done;
};

// The WebKit side of one view: its handles, the signal connections to undo at the end, and the
// state that decides when a load may start and which load an engine signal belongs to.
struct HtmlView::Engine {
  WebKitWebView* view = nullptr;  // owned by the control's impl
  int allowLoad = 0;              // main-frame loads of ours not yet decided
  // loadDocument sets it to 0, which differs from the serial just counted up, until the new page
  // is committed.
  uint64_t committedLoad = 0;     // the load serial whose page the engine committed
  // Kept for the destructor, which disconnects these handlers because they carry a plain pointer
  // to the view.
  gulong policyHandler = 0, loadHandler = 0, messageHandler = 0, hierarchyHandler = 0;
  WebKitUserContentManager* ucm = nullptr;
  // The document waits for the view to be in a window and the request filter.
  bool loadPending = false;
  // Set once the filter was added to this view's content manager, so that later loads do not add
  // it again.
  bool filtered = false;
  std::string baseUri;

  // Runs a script in the bridge's world and returns at once. ADone is called later with the
  // result, or with null after a failure, and not at all when the view has gone by then. The value
  // is released right after ADone, so a callback that wants to keep it must take a reference of
  // its own.
  void evaluate(HtmlView& AOwner, const std::string& AScript, std::function<void(JSCValue*)> ADone) {
    auto* call = new HtmlViewCall{WeakRef<HtmlView>(&AOwner), std::move(ADone)};
    webkit_web_view_evaluate_javascript(
        view, AScript.c_str(), static_cast<gssize>(AScript.size()), kHtmlViewWorld, nullptr, nullptr,
        +[](GObject* AObject, GAsyncResult* AResult, gpointer AData) {
          std::unique_ptr<HtmlViewCall> c(static_cast<HtmlViewCall*>(AData));
          GError* err = nullptr;
          JSCValue* value =
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(AObject), AResult, &err);
          if (err) {
            // A cancelled call is no error worth a log line; its ADone still runs, with null.
            if (!g_error_matches(err, G_IO_ERROR, G_IO_ERROR_CANCELLED))
              LogHook()->LogWarning(nullptr, "HtmlView: script failed: %s", {std::string(err->message)});
            g_error_free(err);
          }
          if (c->view && c->done) App::guarded([&] { c->done(value); });
          if (value) g_object_unref(value);
        },
        call);
  }
};

void HtmlView::setEventHook(EventHook AHook) { HtmlViewEventHook() = std::move(AHook); }

// Connects the view to the engine's signals. No page is loaded yet: that takes a document from
// loadDocument and a window around the view.
HtmlView::HtmlView(Object* AOwner)
    : Control(AOwner, HtmlViewNewWebView(), {300, 200}), FEngine(std::make_unique<Engine>()) {
  impl().clickFromPress = false;
  FEngine->view = WEBKIT_WEB_VIEW(impl().widget->gobj());
  FEngine->ucm = webkit_web_view_get_user_content_manager(FEngine->view);
  // Decides which navigations may happen. Returning TRUE tells WebKit that the decision was made
  // here, so its default handling does not follow.
  FEngine->policyHandler = g_signal_connect(
      FEngine->view, "decide-policy",
      G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* ADecision, WebKitPolicyDecisionType AType,
                     gpointer AData) -> gboolean {
        auto* self = static_cast<HtmlView*>(AData);
        if (AType == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
          webkit_policy_decision_use(ADecision);
          return TRUE;
        }
        bool ours = false;
        // A navigation passes only while a load of our own is outstanding and its type fits.
        // startEngineLoad raises allowLoad from 0 to 1, the shell page's navigation brings it back
        // to 0, and a link clicked after that is refused.
        if (AType == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && self->FEngine->allowLoad > 0) {
          auto* action = webkit_navigation_policy_decision_get_navigation_action(
              WEBKIT_NAVIGATION_POLICY_DECISION(ADecision));
          const auto type = webkit_navigation_action_get_navigation_type(action);
          ours = type == WEBKIT_NAVIGATION_TYPE_OTHER || type == WEBKIT_NAVIGATION_TYPE_RELOAD;
        }
        if (ours) {
          --self->FEngine->allowLoad;
          webkit_policy_decision_use(ADecision);
        } else {
          ++self->FRefusedNavigations;
          // Stays empty unless the user clicked a link, so other refused navigations are counted
          // but not reported.
          std::string link;
          if (AType == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION ||
              AType == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            auto* action = webkit_navigation_policy_decision_get_navigation_action(
                WEBKIT_NAVIGATION_POLICY_DECISION(ADecision));
            if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED)
              if (const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)))
                link = uri;
          }
          // The decision is settled before the client's callback runs, since that callback may do
          // anything, including loading another document. The address was copied to a string
          // beforehand.
          webkit_policy_decision_ignore(ADecision);
          if (!link.empty() && self->onLinkRefused) App::guarded([&] { self->onLinkRefused(link); });
        }
        return TRUE;
      }),
      this);
  FEngine->loadHandler = g_signal_connect(
      FEngine->view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent AEvent, gpointer AData) {
        auto* self = static_cast<HtmlView*>(AData);
        // A permit left over at the commit is dropped, so the page now shown cannot use it to
        // navigate. The serial is noted for the check below: if load 4 is cancelled by load 5,
        // committedLoad is still 0 when load 4 finishes, and that finish is ignored.
        if (AEvent == WEBKIT_LOAD_COMMITTED) {
          self->FEngine->allowLoad = 0;
          self->FEngine->committedLoad = self->FLoadSerial;
        }
        // A load cancelled by the next one finishes too, before the new page
        // committed: only the finish of the current page counts.
        if (AEvent != WEBKIT_LOAD_FINISHED || self->FEngine->committedLoad != self->FLoadSerial) return;
        App::guarded([self] {
          // Must be set before the flush, which does nothing while the engine is not loaded. This
          // flush delivers the document copy queued by startEngineLoad.
          self->FEngineLoaded = true;
          self->flushPatches();
        });
      }),
      this);
  // The toplevel changes when the view is put into a window, which is when a load that was held
  // back can start. Other changes are harmless, as startEngineLoad checks its conditions anew.
  FEngine->hierarchyHandler = g_signal_connect(FEngine->view, "hierarchy-changed",
                                               G_CALLBACK(+[](GtkWidget*, GtkWidget*, gpointer AData) {
                                                 auto* self = static_cast<HtmlView*>(AData);
                                                 App::guarded([self] { self->startEngineLoad(); });
                                               }),
                                               this);
  FEngine->messageHandler = g_signal_connect(
      FEngine->ucm, "script-message-received::cross",
      G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* AResult, gpointer AData) {
        JSCValue* value = webkit_javascript_result_get_js_value(AResult);
        // The bridge posts JSON text only, so a value of another type is dropped.
        if (!jsc_value_is_string(value)) return;
        gchar* text = jsc_value_to_string(value);
        std::string json = text ? text : "";
        g_free(text);
        auto* self = static_cast<HtmlView*>(AData);
        App::guarded([&] { self->onBridgeMessage(json); });
      }),
      this);
}

// The handlers are disconnected first because the widget belongs to the control's impl and
// outlives this destructor's body; a signal during its teardown would otherwise reach a view
// already destroyed.
HtmlView::~HtmlView() {
  g_signal_handler_disconnect(FEngine->view, FEngine->policyHandler);
  g_signal_handler_disconnect(FEngine->view, FEngine->loadHandler);
  g_signal_handler_disconnect(FEngine->view, FEngine->hierarchyHandler);
  g_signal_handler_disconnect(FEngine->ucm, FEngine->messageHandler);
  webkit_user_content_manager_unregister_script_message_handler_in_world(FEngine->ucm, "cross",
                                                                         kHtmlViewWorld);
  // The document is shared and may outlive the view, so the callbacks that captured this view are
  // cleared.
  if (FDocument) {
    FDocument->onPatchQueued = nullptr;
    FDocument->onSizeChanged = nullptr;
  }
}

void HtmlView::loadHtml(const std::string& AHtml, const std::string& ABaseUri,
                        const std::string& ACurrentFile) {
  loadDocument(HtmlDocument::Parse(AHtml, ACurrentFile), ABaseUri);
}

// Makes ADocument, which must not be null, the shown document and asks for a new engine load. The
// previous document loses its callbacks, so changes to it no longer reach this view.
void HtmlView::loadDocument(std::shared_ptr<HtmlDocument> ADocument, const std::string& ABaseUri) {
  if (FDocument) {
    FDocument->onPatchQueued = nullptr;
    FDocument->onSizeChanged = nullptr;
  }
  FDocument = std::move(ADocument);
  FDocument->onPatchQueued = [this] { schedulePatches(); };
  FDocument->onSizeChanged = [this] { realign(); };
  // Until the new page has finished, patches stay in the document's queue; sending them earlier
  // would apply them to the old page.
  FEngineLoaded = false;
  // Reset so that the first height reported for the new document counts as a change, even when it
  // equals the old one's.
  FDocumentHeight = 0;
  ++FLoadSerial;
  FEngine->committedLoad = 0;
  FEngine->baseUri = ABaseUri;
  FEngine->loadPending = true;
  startEngineLoad();
}

// Starts the pending load once all conditions hold. It is called by loadDocument, on a change of
// the window hierarchy and when the filter build ends; a call that comes too early leaves
// loadPending set, so the next one tries again.
void HtmlView::startEngineLoad() {
  if (!FEngine->loadPending || !FDocument) return;
  // A view in no window needs no engine yet: a panel that is never shown
  // (a page kept only for its content) starts no web process.
  if (!gtk_widget_is_toplevel(gtk_widget_get_toplevel(GTK_WIDGET(FEngine->view)))) return;
  auto& filter = HtmlViewFilter();
  // The rules name the resource folder as it was when they were built; the
  // program's folder set anew (a test program sets one per test) builds
  // them again for the views loaded from then on.
  if ((filter.state == HtmlViewRequestFilter::State::Ready ||
       filter.state == HtmlViewRequestFilter::State::Failed) &&
      filter.folder != GetResourceDir()) {
    if (filter.filter) webkit_user_content_filter_unref(filter.filter);
    filter.filter = nullptr;
    filter.state = HtmlViewRequestFilter::State::Idle;
  }
  if (filter.state != HtmlViewRequestFilter::State::Ready) {
    // Nothing loads before the request filter is in place.
    if (filter.state == HtmlViewRequestFilter::State::Failed) return;
    // A weak reference, because the view may be destroyed while the filter is still being built.
    filter.waiting.push_back([self = WeakRef<HtmlView>(this)] {
      if (self) self->startEngineLoad();
    });
    if (filter.state == HtmlViewRequestFilter::State::Idle) HtmlViewBuildFilter();
    return;
  }
  if (!FEngine->filtered) {
    webkit_user_content_manager_add_filter(FEngine->ucm, filter.filter);
    FEngine->filtered = true;
  }
  FEngine->loadPending = false;
  // The engine gets the whole document as it is now.
  FDocument->queueEngineCopy();
  // Has to come after queueEngineCopy, which replaces whatever was queued. The new page starts a
  // new bridge whose bottom flag is off, so the setting is sent again with each load.
  if (FScrollBottom) FDocument->queuePatch(R"({"op":"bottom","on":true})");
  // The permit must be there before the load is requested, as the policy handler uses it up when
  // WebKit asks about this navigation.
  ++FEngine->allowLoad;
  webkit_web_view_load_html(FEngine->view, FQuirks ? kHtmlViewQuirksShell : kHtmlViewShell,
                            FEngine->baseUri.empty() ? nullptr : FEngine->baseUri.c_str());
}

// Adds a sheet at user level, in the top frame only. It is attached to the content manager rather
// than to a page, so it stays in force for documents loaded later.
void HtmlView::addUserStyleSheet(const std::string& ACss) {
  FUserStyleSheets.push_back(ACss);
  WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
      ACss.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(FEngine->ucm, sheet);
  webkit_user_style_sheet_unref(sheet);
}

void HtmlView::loadFile(const std::string& AFileName) {
  const std::string html = ReadWholeFile(AFileName);
  // The file's own address serves as the base, so relative addresses in the HTML resolve against
  // the file's folder.
  loadHtml(html, HtmlViewFileUri(AFileName), AFileName);
}

// Fetches the content synchronously: the caller is blocked until the file is read or the HTTP
// request has ended. Only the scheme "file" reads from disk; any other text, also one without a
// scheme, goes to the HTTP client.
void HtmlView::loadUrl(const std::string& AURL) {
  std::string content;
  gchar* scheme = g_uri_parse_scheme(AURL.c_str());
  const std::string s = scheme ? scheme : "";
  g_free(scheme);
  if (s == "file") {
    gchar* path = g_filename_from_uri(AURL.c_str(), nullptr, nullptr);
    const std::string p = path ? path : "";
    g_free(path);
    content = ReadWholeFile(p);
  } else {
    TQ3XHttpClient client;
    auto tls = CreateHttpSecureLayer(false);
    client.SetTlsLayer(tls.get());
    client.HandleRedirects = true;
    client.ConnectTimeout = 10000;
    client.ReadTimeout = 30000;
    content = client.Get(AURL);
  }
  loadHtml(content, AURL, {});
}

void HtmlView::setScrollBottom(bool AValue) {
  // Stored besides being sent, because startEngineLoad needs it for the pages loaded later.
  FScrollBottom = AValue;
  if (FDocument)
    FDocument->queuePatch(AValue ? R"({"op":"bottom","on":true})" : R"({"op":"bottom","on":false})");
}

// Also runs as the document's default size-changed handler. This does not loop: the bridge posts a
// height only when it differs from the last one, so a realign that changes nothing brings no
// further message.
void HtmlView::realign() {
  ++FRealigns;
  // The bridge measures the document after the batch that carries this and
  // brings the bottom into view while scrollBottom is set; it does the same
  // whenever the document's size changes.
  if (FDocument) FDocument->queuePatch(R"({"op":"realign"})");
}

void HtmlView::scrollToElement(const HtmlElement& AElement) {
  auto doc = AElement.document();
  // An element of another document is ignored, since its xid could name an unrelated node here.
  if (doc && doc == FDocument) doc->scrollIntoView(AElement.xid());
}

// Holds patches back until endPatchBatch. This is a flag, not a counter: with two begins, the
// first end already closes the batch and sends.
void HtmlView::beginPatchBatch() { FBatch = true; }

// Sends at once instead of through the main-thread queue. If the page is not loaded yet, the
// patches stay queued until its load finishes.
void HtmlView::endPatchBatch() {
  if (!FBatch) return;
  FBatch = false;
  flushPatches();
}

// Called for each queued patch, but posts at most one flush at a time: three attributes set in a
// row give three calls here and one script call. Nothing is posted during a batch or before the
// page is loaded, as endPatchBatch and the load handler flush then.
void HtmlView::schedulePatches() {
  if (FBatch || FFlushQueued || !FEngineLoaded) return;
  FFlushQueued = true;
  WeakRef<HtmlView> self(this);
  ForceQueue([self] {
    if (!self) return;
    // Cleared before the flush, so that a patch queued from here on can post a new one. If a batch
    // was opened in the meantime, its end does the sending.
    self->FFlushQueued = false;
    if (!self->FBatch) self->flushPatches();
  });
}

void HtmlView::flushPatches() {
  if (!FEngineLoaded || !FDocument) return;
  // Taking the patches empties the queue, so each patch is sent once. The early return above comes
  // first, so patches are not taken while no page can receive them.
  const std::string patches = FDocument->takePatches();
  if (patches.empty()) return;
  ++FPatchCalls;
  // The JSON array is put into the script as a literal, for example
  // __cross.apply([{"op":"realign"}]), so the bridge needs no parsing of its own.
  FEngine->evaluate(*this, "__cross.apply(" + patches + ")", nullptr);
}

// Runs an empty script behind the patches already sent; its answer comes after theirs. Patches
// still in the queue are not sent by this call and not waited for. ADone also runs when the script
// fails, but not once the view is gone.
void HtmlView::whenApplied(std::function<void()> ADone) {
  FEngine->evaluate(*this, "0", [ADone = std::move(ADone)](JSCValue*) { ADone(); });
}

// Asks the bridge for the element's box, relative to the visible part of the page. ADone is called
// before this returns when the element is not of the shown document or no page is loaded, and
// otherwise later, so callers must cope with both.
void HtmlView::queryElementRect(const HtmlElement& AElement, std::function<void(bool, RectF)> ADone) {
  auto doc = AElement.document();
  if (!doc || doc != FDocument || !FEngineLoaded) {
    ADone(false, {});
    return;
  }
  FEngine->evaluate(
      *this, "__cross.rect(" + std::to_string(AElement.xid()) + ")",
      [ADone = std::move(ADone)](JSCValue* AValue) {
        std::string text;
        if (AValue && jsc_value_is_string(AValue)) {
          gchar* t = jsc_value_to_string(AValue);
          text = t ? t : "";
          g_free(t);
        }
        // Parsing without exceptions turns bad text into a value that is no array. The bridge
        // answers an unknown xid with an empty string, and a failed script leaves the text empty,
        // so both end in ADone(false).
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (!j.is_array() || j.size() != 4) {
          ADone(false, {});
          return;
        }
        ADone(true, RectF{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()});
      });
}

// Takes a picture of the visible region only, asynchronously. ADone gets false and an empty bitmap
// on failure, and is not called when the view is gone.
void HtmlView::snapshot(std::function<void(bool, const Bitmap&)> ADone) {
  // Serves only for its weak reference to the view; the callback with its different signature
  // travels in Pending.
  auto* call = new HtmlViewCall{WeakRef<HtmlView>(this), nullptr};
  struct Pending {
    HtmlViewCall* call;
    std::function<void(bool, const Bitmap&)> done;
  };
  auto* pending = new Pending{call, std::move(ADone)};
  webkit_web_view_get_snapshot(
      FEngine->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      +[](GObject* AObject, GAsyncResult* AResult, gpointer AData) {
        std::unique_ptr<Pending> p(static_cast<Pending*>(AData));
        std::unique_ptr<HtmlViewCall> c(p->call);
        GError* err = nullptr;
        cairo_surface_t* shot = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(AObject), AResult, &err);
        Bitmap bmp;
        if (shot) {
          // Mapping gives access to the pixels whatever kind of surface the engine returned; it
          // must be unmapped before the surface is destroyed.
          cairo_surface_t* img = cairo_surface_map_to_image(shot, nullptr);
          bmp.width = cairo_image_surface_get_width(img);
          bmp.height = cairo_image_surface_get_height(img);
          const int stride = cairo_image_surface_get_stride(img);
          const unsigned char* data = cairo_image_surface_get_data(img);
          bmp.pixels.resize(static_cast<size_t>(bmp.width) * bmp.height);
          // Copies row by row because a cairo row may be padded, while the bitmap's rows are
          // packed. With width 100 and stride 448, row 2 is read from byte 896 and written from
          // index 200.
          for (int y = 0; y < bmp.height; ++y)
            for (int x = 0; x < bmp.width; ++x)
              bmp.pixels[static_cast<size_t>(y) * bmp.width + x] =
                  reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
          cairo_surface_unmap_image(shot, img);
          cairo_surface_destroy(shot);
        }
        if (err) g_error_free(err);
        if (c->view) App::guarded([&] { p->done(shot != nullptr, bmp); });
      },
      pending);
}

// Handles one message of the bridge, told apart by "k". Malformed JSON is dropped without an
// exception, as is a message that comes while there is no document.
void HtmlView::onBridgeMessage(const std::string& AJson) {
  auto m = nlohmann::json::parse(AJson, nullptr, false);
  if (!m.is_object() || !FDocument) return;
  const std::string kind = m.value("k", "");
  if (kind == "error") {
    LogHook()->LogWarning(nullptr, "HtmlView: a patch failed: %s", {m.value("m", std::string())});
    return;
  }
  if (kind == "height") {
    const float height = m.value("h", 0.f);
    // An unchanged height ends here, so the size-changed handler runs only for real changes.
    if (height == FDocumentHeight) return;
    FDocumentHeight = height;
    if (FDocument->onSizeChanged) FDocument->onSizeChanged();
    return;
  }
  // Errors and heights concern the whole page and were handled above; the remaining kinds need the
  // number of a node.
  if (!m.contains("x") || !m["x"].is_number_unsigned()) return;
  const uint64_t xid = m["x"].get<uint64_t>();
  if (kind == "value") {
    FDocument->takeTypedValue(xid, m.value("v", ""));
  } else if (kind == "event") {
    // Only the elements our own code marked report their events.
    const std::string event = m.value("e", "");
    // Asked again on this side because the mark may have been cleared while the message was on its
    // way from the web process.
    if (!FDocument->isMarked(xid, event)) return;
    // Works on a copy, so a hook that installs another one through setEventHook does not destroy
    // the function that is running.
    auto hook = HtmlViewEventHook();
    if (hook) hook(HtmlElement(FDocument, xid), event);
  }
}

}  // namespace q3x::ui
