#include "Packages/Utils/impl/Q3XOSUIToolsImpl.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "Packages/Utils/Native/Q3XDesktopUIHelpers.h"

namespace q3x {

namespace os_ui_tools_detail {
std::atomic<bool> GForceFullScreen{false};
}  // namespace os_ui_tools_detail

void TQ3XOSUITools::SetOnTop(TQ3XFormHandle AForm) { qzt_window_bring_to_front(AForm); }

TRect TQ3XOSUITools::GetTaskbarParameters() {
  int32_t x = 0, y = 0, w = 0, h = 0;
  if (qzt_get_work_area(&x, &y, &w, &h) != 0) return {};
  return {x, y, x + w, y + h};
}

const std::vector<std::string>& TQ3XOSUITools::WebViewLibraries() {
  static const std::vector<std::string> libraries = {"libwebkit2gtk-4.1.so.0",
                                                     "libjavascriptcoregtk-4.1.so.0", "libgtk-3.so.0",
                                                     "libgobject-2.0.so.0", "libglib-2.0.so.0"};
  return libraries;
}

bool TQ3XOSUITools::LibrariesLoad(const std::vector<std::string>& ALibraries) {
  // Loaded libraries stay loaded: GTK and WebKit cannot be unloaded safely.
  for (const std::string& name : ALibraries)
    if (!dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL)) return false;
  return true;
}

bool TQ3XOSUITools::UseWebview() {
  static std::once_flag once;
  static bool usable = false;
  std::call_once(once, [] { usable = LibrariesLoad(WebViewLibraries()); });
  return usable;
}

bool TQ3XOSUITools::GetForceFullScreen() { return os_ui_tools_detail::GForceFullScreen.load(); }
void TQ3XOSUITools::SetForceFullScreen(bool AValue) { os_ui_tools_detail::GForceFullScreen.store(AValue); }

}  // namespace q3x
