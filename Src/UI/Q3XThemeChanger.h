// The theme changer as views and scenes see it: the status of a theme load,
// the changer's operations, the one-shot callback of a load and the listener
// every themed view implements. The one changer of the program is made by
// the shell; the styles helper keeps it (GlobalStylesHelper()->
// GetThemeChanger()) so that views reach it without being handed it.
//
// A load answers its callback exactly once, on the main thread (possibly
// before LoadRemoteTheme or LoadDebugTheme returns); one load waits for its
// answer at a time. After each application of a theme (remote, debug,
// local, default or reload) ThemeChanged is called on the main thread on
// every listener in the order they were added. Listeners are held strongly
// until they remove themselves or the listeners are released; adding one
// twice keeps one entry.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

enum class Q3XThemeChangeStatus { tcsOK, tcsDownloadFailed, tcsSignatureFailed, tcsUnknownFailed };

struct IQ3XThemeChangerCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XThemeChangerCallback, IInterface, "{3E6A1C52-9B7D-4F08-A2C4-5D8E1F0B7A61}")
  virtual void OnThemeChanged(Q3XThemeChangeStatus AStatus) = 0;
};

struct IQ3XThemeChangerListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XThemeChangerListener, IInterface, "{8F2B4D06-1C3E-4A7B-9D5F-0E6A2C8B4D13}")
  // ASender: the theme changer.
  virtual void ThemeChanged(const IInterfacePtr& ASender) = 0;
};

struct IQ3XThemeChanger : virtual IInterface {
  Q3X_INTERFACE(IQ3XThemeChanger, IInterface, "{C71D5E38-4A2F-4B96-8E1C-7F3A9D5B2E84}")
  // AServerID names the server's theme folder (its host name).
  virtual void LoadRemoteTheme(const std::string& AServerID, const std::string& AThemeURL,
                               const std::string& AThemeSignature,
                               const Ptr<IQ3XThemeChangerCallback>& AThemeCallback) = 0;
  // Builds and applies the theme of the local debug folder.
  virtual void LoadDebugTheme(const Ptr<IQ3XThemeChangerCallback>& AThemeCallback) = 0;
  // Back to the program's default style.
  virtual void ResetDefaultTheme() = 0;
  // The theme held in a local folder; "<Default>" (any letter case) is the
  // default style.
  virtual void LoadLocalTheme(const std::string& ALocalPath) = 0;
  virtual void ReloadCurrentTheme() = 0;
  // Whether the current theme brings a watermark image that exists, and its
  // path (empty after a return to the default).
  virtual bool WatermarkPresent() = 0;
  virtual std::string WatermarkFilePath() = 0;
  virtual void AddListener(const Ptr<IQ3XThemeChangerListener>& AListener) = 0;
  virtual void RemoveListener(const Ptr<IQ3XThemeChangerListener>& AListener) = 0;
  virtual void ReleaseListeners() = 0;
};

}  // namespace q3x
