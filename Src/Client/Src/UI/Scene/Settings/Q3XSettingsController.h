// What the settings view asks of its controller: every change the user
// makes is stored at once; Confirm only closes the scene.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Packages/Utils/Q3XSecureString.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr const char* kSettingsSceneName = "settingsScene";
inline constexpr const char* kSettingsBackgroundSceneName = "settingsBackGroundScene";
// The bus channels sent, in this order, once the user closed the message
// that the account was deleted.
inline constexpr const char* kForceLogoutChannel = "Force.Logout";
inline constexpr const char* kUserAccountDeletedChannel = "User.Account.Deleted";

enum TQ3XSettingsProxyMode : int32_t { proxyAuto, proxyDisabled, proxyManual };

struct IQ3XSettingsController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XSettingsController, IQ3XSceneController, "{7C2E5A91-3B64-4F0D-9E18-A6D4C0B2F357}")
  virtual void SetMuteNotifications(int32_t AItemIndex) = 0;
  virtual void SetLanguage(int32_t AItemIndex) = 0;
  virtual void SetRunAtStartup(bool ARunAtStartup) = 0;
  virtual void SetToolbarAtBottom(bool AValue) = 0;
  virtual void SetProxyMode(TQ3XSettingsProxyMode AProxyMode) = 0;
  virtual void SetAudioOnly(bool AValue) = 0;
  // The manual proxy fields as typed. APwd is the proxy password when the
  // user edited its field, nullopt to keep the stored one.
  virtual void SetManualProxySettings(bool AProxyScriptEnable, const std::string& AProxyScriptUrl,
                                      const std::string& AHost, int32_t APort, const std::string& AUser,
                                      const std::optional<TQ3XSecureString>& APwd) = 0;
  virtual void ToggleDebugMode() = 0;
  virtual void Confirm() = 0;
  virtual void showVirtualBackgroundSetting() = 0;
  virtual bool GetShowMeetingWizard() = 0;
  virtual void SetShowMeetingWizard(bool Value) = 0;
  // Sends "Force.Logout", then "User.Account.Deleted".
  virtual void ForceLogout() = 0;
  // Deletes the signed-in user's account with the password as typed.
  virtual void DelUser(const TQ3XSecureString& Pass) = 0;
};

}  // namespace q3x
