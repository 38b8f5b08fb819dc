// The browser control: a web engine view (WebKitGTK behind this header) that
// shows outside pages, unlike HtmlView, which shows only documents of the
// program.
//
// Each control has an engine context of its own with an ephemeral data
// store (no cookie, cache or storage outlives the control or reaches
// another view) and a content manager that holds no script and no message
// handler: the page's own scripts run (single sign-on pages need them), but
// no bridge of the program exists in any script world of the page. The
// control sets no cookie, header or user agent.
//
// Every top-level navigation and redirect passes the navigation policy:
// https to any host and about:blank go; http only to the origins the
// options list; any other scheme (file, data, javascript, blob …) is
// refused, and so is every request for a new window. TLS errors fail the
// load. Developer tools and the context menu exist only in debug mode.
//
// Destroying the control ends its web process and drops its context, which
// ends the context's network process: no other view is touched.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIControl.h"

namespace q3x::ui {

class WebBrowser : public Control {
 public:
  struct Options {
    // Developer tools and the context menu.
    bool debug = false;
    // Origins that may be loaded over plain http, as "http://host:port"
    // (the port may be left out for 80).
    std::vector<std::string> httpOrigins;
  };

  // What a script answered: ok is false when the script failed or the view
  // went. isNull: the value was null or undefined (text then "null" or "").
  // page: the serial of the page the script ran in (see pageSerial).
  struct ScriptResult {
    bool ok = false;
    bool isNull = false;
    std::string text;
    uint64_t page = 0;
  };

  WebBrowser(Object* AOwner, Options AOptions);
  ~WebBrowser() override;

  // Once, from the main loop, after the engine view was first realized in a
  // window: only then do loads and scripts go through.
  std::function<void()> onReady;
  // A navigation the policy lets go, before it starts (redirects too).
  std::function<void(const std::string& AURL)> onBeforeNavigate;
  // A navigation the policy refused.
  std::function<void(const std::string& AURL)> onRefused;
  // Once per finished page load: the page's address, whether it loaded, and
  // the engine's error code (0 on success).
  std::function<void(const std::string& AURL, bool ASuccess, int AErrorCode)> onNavigateComplete;

  bool ready() const { return FReady; }
  // Loads AURL; the navigation policy decides as for any other navigation.
  void navigate(const std::string& AURL);
  // Runs AScript in the page's own world; ADone gets the answer on the main
  // thread, also after a failure, but never after the control went.
  void executeScript(const std::string& AScript, std::function<void(const ScriptResult&)> ADone);
  // Clears the engine's caches of this control's context.
  void clearCache();

  // The address of the page shown now ("" before the first load).
  std::string currentUri() const;
  // Counts the pages the engine committed since creation; a script answer
  // whose page differs from this came from a page no longer shown.
  uint64_t pageSerial() const { return FPageSerial; }
  // True when the page shown now came over https without a TLS error (or
  // with the certificate a test allowed for its host), or from an http
  // origin of the options.
  bool currentPageSecure() const;
  // Navigations and new windows refused since creation.
  int refusedCount() const { return FRefused; }
  bool developerToolsEnabled() const;
  const Options& options() const { return FOptions; }

  // True when the navigation policy lets AURL load in a control with
  // AOptions.
  static bool navigationAllowed(const std::string& AURL, const Options& AOptions);
  // True when both addresses parse and have the same scheme, host and port.
  static bool sameOrigin(const std::string& AURL1, const std::string& AURL2);
  // AURL as it may be logged: scheme, host, port and path; no user
  // information, query or fragment (sign-on codes travel there).
  static std::string loggableUri(const std::string& AURL);
  // Tests only: every control made afterwards accepts the certificate in
  // ACertFile (PEM) for AHost, as if a trusted authority had issued it.
  static void allowCertificateForTests(const std::string& ACertFile, const std::string& AHost);

  struct Engine;

 private:
  void finishLoad();

  Options FOptions;
  std::unique_ptr<Engine> FEngine;
  bool FReady = false, FReadyQueued = false;
  uint64_t FPageSerial = 0;
  int FRefused = 0;
};

}  // namespace q3x::ui
