// The web view scene ("webViewScene"): a web page inside the client under a
// header with a title and a close button. Single sign-on and the
// recordings and transcriptions views push it with an IQ3XWebParam; after
// each completed load of the parameters' origin it can run the caller's
// script and hand the decoded answer to the caller's procedure.
#pragma once

#include <functional>

#include "Common/Media/Web/Q3XWebBrowser.h"
#include "UI/Q3XSceneView.h"
#include "UI/Q3XWebController.h"

namespace q3x {

inline constexpr const char* kWebViewSceneName = "webViewScene";

struct IQ3XWebView : virtual IQ3XNavigable {
  Q3X_INTERFACE(IQ3XWebView, IQ3XNavigable, "{9C3F7A12-6B8E-4D51-A2F9-E47B0D3C6A18}")
  virtual void SetOnCloseButton(std::function<void()> AProc) = 0;
  virtual void SetTitle(const Ptr<IQ3XString>& ATitle) = 0;
  virtual void SetMargin(double AMargin) = 0;
  virtual void HideHeader() = 0;
  // Creates the browser (once).
  virtual void InitializeWebView() = 0;
  // Nil until InitializeWebView ran.
  virtual Ptr<IQ3XWebBrowser> GetWebBrowser() = 0;
};

}  // namespace q3x
