// The client configuration: the avatar, the server list with the remember-me
// switch, the proxy and audio/video settings, notification muting, the
// toolbar position, the GUI options and three display values, on top of the
// values every configuration file has. The program reaches it through the
// joined configuration ClientConfig, which keeps the values in config.ini
// and reads a Config.xml left by an older client once.
#pragma once

#include <string>

#include "Common/Q3XConfig.h"
#include "Common/Q3XEnum.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/Utils/Q3XProgramVersion.h"

namespace q3x {

struct IQ3XAudioVideoSettings;
struct IQ3XProxySettings;
struct IQ3XProxySettingsCache;
class TQ3XRSServers;

struct IQ3XClientConfig : virtual IQ3XBaseConfig {
  Q3X_INTERFACE(IQ3XClientConfig, IQ3XBaseConfig, "{0DCB1EB3-885C-47F3-8D38-657E4B47D85E}")
  virtual bool GetAvatarSelected() = 0;
  virtual void SetAvatarSelected(bool AValue) = 0;
  virtual std::string GetAvatarName() = 0;
  virtual void SetAvatarName(const std::string& AValue) = 0;
  virtual std::string GetAvatarHead() = 0;
  virtual void SetAvatarHead(const std::string& AValue) = 0;
  virtual std::string GetAvatarBody() = 0;
  virtual void SetAvatarBody(const std::string& AValue) = 0;
  virtual int32_t GetTexComp() = 0;
  virtual void SetTexComp(int32_t AValue) = 0;
  virtual int32_t GetCadSpeed() = 0;
  virtual void SetCadSpeed(int32_t AValue) = 0;
  virtual bool GetCompatibilityMode() = 0;
  virtual void SetCompatibilityMode(bool AValue) = 0;
  virtual Ptr<IQ3XAudioVideoSettings> GetAudioVideoSettings() = 0;
  virtual Ptr<IQ3XProxySettings> GetProxySettings() = 0;
  // The list itself, owned by the configuration.
  virtual TQ3XRSServers* GetRSServers() = 0;
  virtual bool GetRememberMe() = 0;
  virtual void SetRememberMe(bool AValue) = 0;
  virtual bool GetQVM() = 0;
  virtual void SetQVM(bool AValue) = 0;
  virtual TQ3XMuteNotifications GetMuteNotifications() = 0;
  virtual void SetMuteNotifications(TQ3XMuteNotifications AValue) = 0;
  virtual bool GetToolbarAtBottom() = 0;
  virtual void SetToolbarAtBottom(bool AValue) = 0;
  // Values inside the GUI options text; no lock. A text that is not JSON
  // raises EConvertError.
  virtual std::string GetMeetingSetupFullname() = 0;
  virtual void SetMeetingSetupFullname(const std::string& AValue) = 0;
  virtual bool GetDontShowMeetingWizard() = 0;
  virtual void SetDontShowMeetingWizard(bool AValue) = 0;
};

// The operations IQ3XClientConfig adds, for the classes that implement them:
// F(type, parameter type, name) a value with getter and setter kept in a
// field, R(type, name) a value that is only read, O(type, parameter type,
// name) a value inside the GUI options text.
#define Q3X_CLIENT_CONFIG_VALUES(F, R, O)                            \
  F(bool, bool, AvatarSelected)                                      \
  F(std::string, const std::string&, AvatarName)                     \
  F(std::string, const std::string&, AvatarHead)                     \
  F(std::string, const std::string&, AvatarBody)                     \
  F(int32_t, int32_t, TexComp)                                       \
  F(int32_t, int32_t, CadSpeed)                                      \
  F(bool, bool, CompatibilityMode)                                   \
  R(Ptr<IQ3XAudioVideoSettings>, AudioVideoSettings)                 \
  R(Ptr<IQ3XProxySettings>, ProxySettings)                           \
  R(TQ3XRSServers*, RSServers)                                       \
  F(bool, bool, RememberMe)                                          \
  F(bool, bool, QVM)                                                 \
  F(TQ3XMuteNotifications, TQ3XMuteNotifications, MuteNotifications) \
  F(bool, bool, ToolbarAtBottom)                                     \
  O(std::string, const std::string&, MeetingSetupFullname)           \
  O(bool, bool, DontShowMeetingWizard)

// What the handling of other client versions asks of the joined
// configuration.
struct IQ3XClientConfigEx : virtual IInterface {
  Q3X_INTERFACE(IQ3XClientConfigEx, IInterface, "{721BD89F-2B44-4F29-A793-1398A9512480}")
  // Writes a complete Config.xml at AFileName; the configuration's own path
  // is kept.
  virtual void SaveConfigXmlAs(const std::string& AFileName) = 0;
  virtual void ExportIniConfig(const std::string& AFileName, const TQ3XProtocolVersion& AVersion) = 0;
  virtual void ExportFullIniConfig(const std::string& AFileName, const TQ3XProtocolVersion& AVersion) = 0;
  // Takes over another client's config.ini, then loads again.
  virtual void ImportIniConfig(const std::string& AFileName, const TQ3XProtocolVersion& AVersion) = 0;
};

// The joined configuration of the running program; nil before
// CreateClientConfig and after ClearClientConfig.
Ptr<IQ3XClientConfig> ClientConfig();
// Builds the joined configuration over a new client configuration on
// AConfigFilePath (Config.xml) and the config.ini engine, loads it, and keeps
// it as ClientConfig. Errors propagate and leave ClientConfig as it was.
void CreateClientConfig(const Ptr<IQ3XRetryOpenFile>& ARetryOpenFile, const std::string& AConfigFilePath,
                        const std::string& AConvertPath,
                        const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache,
                        const Ptr<IQ3XIniConfig>& AIniConfig);
// Releases ClientConfig (at shutdown).
void ClearClientConfig();

}  // namespace q3x
