// The web browser over the view layer's browser control (see Q3XWebBrowser.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Common/Media/Web/Q3XWebBrowser.h"
#include "Packages/UI/Q3XUIObject.h"
#include "Packages/Utils/Q3XBus.h"

namespace q3x {

namespace ui {
class Control;
class WebBrowser;
}  // namespace ui

class TQ3XWebBrowser : public TInterfacedObject, public IQ3XWebBrowser {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNavigable, IQ3XWebBrowser)
  // Places the control in AParent, filling it. ADebug: developer tools and
  // context menu. AHttpOrigins: the origins that may load over plain http.
  // Asserts the application bus ("b").
  TQ3XWebBrowser(ui::Control* AParent, bool ADebug, std::vector<std::string> AHttpOrigins = {});
  // Frees the control, which ends its web process and its context.
  ~TQ3XWebBrowser() override;

  void Navigate(const Ptr<IQ3XString>& AURI) override;
  void ExecuteJavascript(const std::string& AScript, TQ3XWebScriptCompleteEvent ACompleteEvent) override;
  void SetVisible(bool AValue) override;
  void SetOnNavigate(std::function<void(const std::string& AURL)> AProc) override;
  bool ExecuteJavascriptOnOrigin(const std::string& AOriginURL, const std::string& AScript,
                                 TQ3XWebScriptCompleteEvent ACompleteEvent) override;
  uint64_t GetId() override { return FId; }

  bool IsInitialized() const { return FIsInitialized; }
  // Completed navigations to "http…" addresses so far.
  int32_t Count() const { return FCount; }
  // The control (null once its parent destroyed it).
  ui::WebBrowser* Browser() const;

  // Handlers of the control's events.
  void OnInitialized();
  void OnBeforeNavigate(const std::string& AURL, bool ACancel);
  void OnNavigateComplete(const std::string& AURL, bool ASuccess, int32_t AErrorCode);

 private:
  Ptr<IQ3XBus> FBus;
  ui::WeakRef<ui::WebBrowser> FBrowser;
  int32_t FCount = 0;
  bool FDebug = false;
  bool FIsInitialized = false;
  std::function<void(const std::string&)> FOnNavigate;
  uint64_t FId;
};

}  // namespace q3x
