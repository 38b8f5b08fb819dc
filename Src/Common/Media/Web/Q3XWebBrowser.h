// The program's web browser: a browser control of the view layer placed in
// a parent control, whose events become log lines and messages on the
// application bus. Callers navigate and run scripts once the engine said
// it is ready; calls before are dropped.
//
// Bus channels (application-wide, shared by every browser): each message
// carries the sending browser's id (IQ3XWebBrowserMessage), so that a
// receiver acts on the messages of its own browser only; the navigation
// channels carry a web result (the page's address and whether it loaded).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "UI/Q3XNavigable.h"

namespace q3x {

inline constexpr const char* kWebViewInitializedChannel = "WebView.Initialized";
inline constexpr const char* kWebViewNavigateCompleteFirstChannel = "WebView.Navigate.Complete.First";
inline constexpr const char* kWebViewNavigateCompleteHttpChannel = "WebView.Navigate.Complete.Http";
inline constexpr const char* kWebViewNavigateCompleteBlankChannel = "WebView.Navigate.Complete.Blank";

// What a script answered, as text ("null" for null, "" for undefined).
using TQ3XWebScriptCompleteEvent = std::function<void(const std::string& AResult)>;

struct IQ3XWebBrowser : virtual IQ3XNavigable {
  Q3X_INTERFACE(IQ3XWebBrowser, IQ3XNavigable, "{0B6E3A55-8C1D-4F27-9A64-3D5E2C7B1F08}")
  // Runs AScript in the page shown; ACompleteEvent (may be empty) gets the
  // answer.
  virtual void ExecuteJavascript(const std::string& AScript, TQ3XWebScriptCompleteEvent ACompleteEvent) = 0;
  virtual void SetVisible(bool AValue) = 0;
  // Told the address of each navigation before it starts; empty clears it.
  virtual void SetOnNavigate(std::function<void(const std::string& AURL)> AProc) = 0;
  // Runs AScript only while the page shown has the origin (scheme, host,
  // port) of AOriginURL and came without a TLS error, and hands the answer
  // to ACompleteEvent only if that page is still shown when it comes.
  // False when the script did not run.
  virtual bool ExecuteJavascriptOnOrigin(const std::string& AOriginURL, const std::string& AScript,
                                         TQ3XWebScriptCompleteEvent ACompleteEvent) = 0;
  // The id this browser's bus messages carry (unique in the process).
  virtual uint64_t GetId() = 0;
};

// The payload of every message of the four channels.
struct IQ3XWebBrowserMessage : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebBrowserMessage, IInterface, "{5F2D8B91-3E4A-4C07-B6D2-9A1E7C3F5B26}")
  virtual uint64_t GetSenderId() = 0;
};

}  // namespace q3x
