// The Linux desktop UI services, over GDK/GTK through the native desktop
// helpers. All instances share the force-full-screen flag.
#pragma once

#include <string>
#include <vector>

#include "Packages/DI/DIClassInfo.h"
#include "Packages/Utils/Q3XOSUITools.h"

namespace q3x {

class TQ3XOSUITools : public TInterfacedObject, public IQ3XOSUITools {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOSUITools)
  Q3X_DI_CLASS(TQ3XOSUITools, TInterfacedObject, "Q3XOSUIToolsImpl") {
    b.Attributes(DIFactoryParentConstructorAttribute());
  }

 public:
  void SetOnTop(TQ3XFormHandle AForm) override;
  TPointF GetDPIScaleForDisplay(TQ3XDisplayHandle) override { return {1.0f, 1.0f}; }
  TPointF GetDPIScale() override { return {1.0f, 1.0f}; }
  int32_t DPIScaleX(int32_t X) override { return X; }
  float DPIScaleX(float X) override { return X; }
  int32_t DPIScaleY(int32_t Y) override { return Y; }
  float DPIScaleY(float Y) override { return Y; }
  TRect GetTaskbarParameters() override;
  bool UseWebview() override;
  bool GetForceFullScreen() override;
  void SetForceFullScreen(bool AValue) override;
  // The application has no main window of its own yet (the UI layer brings
  // it), so none can be minimized: false.
  bool MainFormIsMinimized() override { return false; }

  // The shared libraries the web view needs: WebKit2GTK 4.1 and its own
  // dependencies (never libsoup 2.4, which ends a process that uses
  // libsoup 3, as WebKit2GTK 4.1 does).
  static const std::vector<std::string>& WebViewLibraries();
  // True when every library loads.
  static bool LibrariesLoad(const std::vector<std::string>& ALibraries);
};

}  // namespace q3x
