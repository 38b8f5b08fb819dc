// The client configuration kept in Config.xml, and the joined configuration
// that keeps the client values in config.ini.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "Client/Src/Q3XClientConfig.h"

namespace q3x {

struct IXMLConfigType;

// Config.xml: read and written through its typed views; an older file is
// brought to the current version step by step with the stylesheets
// "ClientConfig<n>to<n+1>.xsl" of the convert folder, each step backed up to
// Config.xml.bak.
class TQ3XClientConfig : public TQ3XBaseConfig, public IQ3XClientConfig {
 public:
  Q3X_IMPLEMENTS(TQ3XBaseConfig, IQ3XClientConfig)
  static constexpr const char* kCurrentVersion = "2.1";

  // AProxySettingsCache is required (assertion "psc"). With ALoadOnCreate the
  // file is loaded, else the defaults are set.
  TQ3XClientConfig(const Ptr<IQ3XRetryOpenFile>& ARetryOpenFile, const std::string& AConfigFilePath,
                   const std::string& AConvertPath, const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache,
                   bool ALoadOnCreate);
  ~TQ3XClientConfig() override;

  Q3X_CLIENT_CONFIG_VALUES(Q3X_DECLARE_CONFIG_VALUE, Q3X_DECLARE_CONFIG_GETTER, Q3X_DECLARE_CONFIG_VALUE)

  // The parsed file's root view (IXMLConfigType).
  IInterfacePtr OpenFile(const std::string& AFile) override;

  // From now on the configuration's own saves write nothing (the joined
  // configuration keeps the values in config.ini).
  void SetNoSave(bool AValue) { FNoSave = AValue; }
  // Writes a complete Config.xml at AFileName even without saves; the
  // configuration's own path stays as it was.
  void SaveConfigXmlAs(const std::string& AFileName);
  using TQ3XBaseConfig::ConfigLock;
  using TQ3XBaseConfig::LastLoadReadFile;

 protected:
  void SetDefaults() override;
  std::string GetCurrentConfigFileVersion() override { return kCurrentVersion; }
  std::string GetDefaultGUIOptions() override;
  void DoLoad() override;
  void DoSave() override;
  bool IsConfigFileUpToDate(std::string& AFileVersion) override;
  void UpgradeConfigFile(const std::string& AFileVersion) override;
  // False once saves write nothing: the file is then left as it is.
  bool BeforeRepairSave() override;

 private:
  std::string ReadConfigFileVersion();
  Ptr<IQ3XAudioVideoSettings> OwnAudioVideoSettings() const;
  Ptr<IQ3XProxySettings> OwnProxySettings() const;
  TQ3XRSServers* OwnRSServers() const;
  // The complete file from the values in memory, written at APath.
  void WriteConfigXml(const std::string& APath);

  std::string FAvatarName;
  std::unique_ptr<TQ3XRSServers> FRSServers;
  bool FRememberMe = true;
  bool FQVM = false;
  int32_t FTexComp = 0;
  int32_t FCadSpeed = 0;
  Ptr<IQ3XProxySettings> FProxySettings;
  Ptr<IQ3XProxySettings> FLastProxySettings;
  Ptr<IQ3XProxySettingsCache> FProxySettingsCache;
  bool FCompatibilityMode = false;
  bool FAvatarSelected = false;
  Ptr<IQ3XAudioVideoSettings> FAudioVideoSettings;
  std::string FAvatarHead;
  std::string FAvatarBody;
  TQ3XMuteNotifications FMuteNotifications = mnNever;
  bool FToolbarAtBottom = false;
  std::atomic<bool> FNoSave{false};
};

// The configuration of the running program: the client values live in
// config.ini and are copied into the client configuration on every load and
// back on every save. A Config.xml left by an older client is read once,
// carried into config.ini and deleted; an old-layout config.ini (with a
// "Config" section) is imported with the 17.0.0 key layout.
class TQ3XClientConfigEx : public TInterfacedObject,
                           public IQ3XIniConfig,
                           public IQ3XClientConfigEx,
                           public IQ3XClientConfig {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XIniConfig, IQ3XClientConfigEx, IQ3XClientConfig)

  // AClientConfig must be a TQ3XClientConfig; its saves are switched off.
  // Loads at once.
  TQ3XClientConfigEx(const Ptr<IQ3XClientConfig>& AClientConfig, const Ptr<IQ3XIniConfig>& AIniConfig);

  // Both interfaces.
  void Load() override;
  void Save() override;

  // IQ3XIniConfig
  std::string FileName() override;
  void Load(const std::string& AIniFileName, const std::string& AMasterIniFileName,
            const TQ3XProtocolVersion& AVersion) override;
  void Save(const std::string& AIniFileName, const TQ3XProtocolVersion& AVersion,
            TExportOptions AOptions) override;
  PQ3XIniConfigGlobal Global() override;
  PQ3XIniConfigAudioVideo AudioVideo() override;
  PQ3XIniConfigKioskMode KioskMode() override;
  PQ3XIniConfigNetwork Network() override;
  PQ3XIniConfigProxy Proxy() override;
  PQ3XIniConfigSyslog Syslog() override;
  PQ3XIniConfigMediaPipe MediaPipe() override;
  PQ3XIniConfigScreenSharing ScreenSharing() override;
  PQ3XIniConfigServer Server() override;
  TQ3XIniConfigServerItems* Servers() override;
  TQ3XIniConfigPassiveRemoteRooms* PassiveRemoteRooms() override;
  PQ3XIniConfigWindow Window() override;

  // IQ3XClientConfigEx
  void SaveConfigXmlAs(const std::string& AFileName) override;
  void ExportIniConfig(const std::string& AFileName, const TQ3XProtocolVersion& AVersion) override;
  void ExportFullIniConfig(const std::string& AFileName, const TQ3XProtocolVersion& AVersion) override;
  void ImportIniConfig(const std::string& AFileName, const TQ3XProtocolVersion& AVersion) override;

  // IQ3XClientConfig: TrySave is the joined save without any report; every
  // other operation goes to the client configuration.
  bool TrySave() override;
  void Lock() override;
  void Unlock() override;
  Q3X_BASE_CONFIG_VALUES(Q3X_DECLARE_CONFIG_VALUE, Q3X_DECLARE_CONFIG_GETTER)
  Q3X_CLIENT_CONFIG_VALUES(Q3X_DECLARE_CONFIG_VALUE, Q3X_DECLARE_CONFIG_GETTER, Q3X_DECLARE_CONFIG_VALUE)

 private:
  // Writes the not-saved keys of the old file's "Config" section into their
  // current places in config.ini and removes that section. The old
  // notification switch has no such place: its muting is returned instead.
  std::optional<TQ3XMuteNotifications> CarryLegacyKeys(const std::string& AOldFile);
  void CopyIniIntoClient();

  Ptr<IQ3XClientConfig> FClientConfig;
  TQ3XClientConfig* FClient;  // the same object, for what only the class offers
  Ptr<IQ3XIniConfig> FIniConfig;
};

}  // namespace q3x
