// What the settings controller asks of its view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Settings/Q3XSettingsController.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XSettingsView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XSettingsView, IQ3XSceneView, "{E4B81D27-6A3C-4F59-8D02-1C7F9A5E3B64}")
  virtual void SetMuteNotifications(int32_t AItemIndex) = 0;
  virtual void PopulateLanguages(const std::vector<std::string>& ALanguages, int32_t ASelectedLanguage) = 0;
  // AOptions are language-string keys; the items show their texts.
  virtual void PopulateMuteNotifications(const std::vector<std::string>& AOptions, int32_t ASelected) = 0;
  virtual void SetRunAtStartup(bool ARunAtStartup) = 0;
  virtual void SetToolbarAtBottom(bool AValue) = 0;
  virtual void SetAudioOnly(bool AValue) = 0;
  virtual void SetProxyMode(TQ3XSettingsProxyMode AProxyMode) = 0;
  virtual void ShowProxySettings(bool AVisible) = 0;
  virtual void ShowManualProxySettings(bool AVisible) = 0;
  // The stored manual proxy fields. The stored password never reaches the
  // view: APwdStored only says whether there is one.
  virtual void SetManualProxySettings(bool AProxyScriptEnable, const std::string& AProxyScriptUrl,
                                      const std::string& AHost, int32_t APort, const std::string& AUser,
                                      bool APwdStored) = 0;
  // An empty text clears the error.
  virtual void SetManualProxySettingsError(const std::string& AErrorMsg) = 0;
  virtual void SetVersion(const std::string& AVersion) = 0;
  virtual void SetHelpPath(const std::string& AHelpPath) = 0;
  virtual void SetSupportPath(const std::string& ASupportPath) = 0;
  // The outcome of an account deletion: true when deleted.
  virtual void ShowWarningModal(bool value) = 0;
};

}  // namespace q3x
