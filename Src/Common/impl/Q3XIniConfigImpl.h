// The config.ini engine: the program's INI settings as typed section records,
// moved between memory and two files, the user's config.ini and a master
// config.ini beside the program. On reading the master wins key by key; on
// writing only the given file is written, and its comments, blank lines and
// unknown keys survive. The engine knows no section by name: it walks the
// records' descriptions.
//
// It takes no lock: loads, saves and changes through the returned pointers
// stay on one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "Common/Q3XIniConfig.h"
#include "Packages/DI/DIClassInfo.h"

namespace q3x {

struct IQ3XIniParser;

class TQ3XIniConfig : public TInterfacedObject, public IQ3XIniConfig {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XIniConfig)
  Q3X_DI_CLASS(TQ3XIniConfig, TInterfacedObject, "Q3XIniConfigImpl") {}

 public:
  enum class TDeserializeOption : uint8_t { Import };
  using TDeserializeOptions = TQ3XOptionSet<TDeserializeOption>;
  enum class TSerializeOption : uint8_t { IgnoreConfigNoSave, SkipFieldsWithoutConfigVersion };
  using TSerializeOptions = TQ3XOptionSet<TSerializeOption>;

  // Keeps both paths; reads nothing. Warns when the user file is missing.
  TQ3XIniConfig(std::string AIniFileName, std::string AMasterIniFileName);

  std::string FileName() override { return FIniFileName; }
  void Load() override;
  void Save() override;
  void Load(const std::string& AIniFileName, const std::string& AMasterIniFileName,
            const TQ3XProtocolVersion& AVersion) override;
  void Save(const std::string& AIniFileName, const TQ3XProtocolVersion& AVersion,
            TExportOptions AOptions) override;
  PQ3XIniConfigGlobal Global() override { return &FGlobal; }
  PQ3XIniConfigAudioVideo AudioVideo() override { return &FAudioVideo; }
  PQ3XIniConfigKioskMode KioskMode() override { return &FKioskMode; }
  PQ3XIniConfigNetwork Network() override { return &FNetwork; }
  PQ3XIniConfigProxy Proxy() override { return &FProxy; }
  PQ3XIniConfigSyslog Syslog() override { return &FSyslog; }
  PQ3XIniConfigMediaPipe MediaPipe() override { return &FMediaPipe; }
  PQ3XIniConfigScreenSharing ScreenSharing() override { return &FScreenSharing; }
  PQ3XIniConfigServer Server() override { return &FServer; }
  TQ3XIniConfigServerItems* Servers() override { return &FServers; }
  TQ3XIniConfigPassiveRemoteRooms* PassiveRemoteRooms() override { return &FPassiveRemoteRooms; }
  PQ3XIniConfigWindow Window() override { return &FWindow; }

  // The place of a field for a version: the first matching version
  // attribute; nullptr when none matches.
  static const ConfigVersionAttribute* VersionPlace(const TIniFieldDesc& AField,
                                                    const TQ3XProtocolVersion& AVersion);
  // The descriptions of the ten records in their load and save order, the
  // top section's first.
  static std::vector<const TIniRecordDesc*> RecordDescriptions();

 private:
  void ReadSection(IQ3XIniParser* AUser, IQ3XIniParser* AMaster, const TIniRecordDesc& ADesc, void* ARecord,
                   const TQ3XProtocolVersion& AVersion, TDeserializeOptions AOptions,
                   const std::string& ASectionName);
  void WriteSection(IQ3XIniParser* AParser, const TIniRecordDesc& ADesc, const void* ARecord,
                    const TQ3XProtocolVersion& AVersion, TSerializeOptions AOptions,
                    const std::string& ASectionName);
  template <class TRecord>
  void ReadSection(IQ3XIniParser* AUser, IQ3XIniParser* AMaster, TRecord& ARecord,
                   const TQ3XProtocolVersion& AVersion, TDeserializeOptions AOptions) {
    ReadSection(AUser, AMaster, IniDescriptionOf<TRecord>(), &ARecord, AVersion, AOptions, {});
  }
  template <class TRecord>
  void WriteSection(IQ3XIniParser* AParser, const TRecord& ARecord, const TQ3XProtocolVersion& AVersion,
                    TSerializeOptions AOptions) {
    WriteSection(AParser, IniDescriptionOf<TRecord>(), &ARecord, AVersion, AOptions, {});
  }
  template <class TRecord>
  std::vector<TRecord> ReadSectionList(IQ3XIniParser* AParser, const TQ3XProtocolVersion& AVersion,
                                       TDeserializeOptions AOptions);
  template <class TRecord>
  void WriteSectionList(IQ3XIniParser* AParser, const std::vector<TRecord>& AElements,
                        const TQ3XProtocolVersion& AVersion, TSerializeOptions AOptions);
  void ReadServers(IQ3XIniParser* AUser, IQ3XIniParser* AMaster, const TQ3XProtocolVersion& AVersion,
                   TDeserializeOptions AOptions);
  void ReadPassiveRemoteRooms(IQ3XIniParser* AUser, IQ3XIniParser* AMaster,
                              const TQ3XProtocolVersion& AVersion, TDeserializeOptions AOptions);
  // The records after the top section's, in their load and save order, as
  // pointers to the members that hold them.
  template <class TVisit>
  static void VisitRecordMembers(TVisit&& AVisit) {
    AVisit(&TQ3XIniConfig::FAudioVideo);
    AVisit(&TQ3XIniConfig::FKioskMode);
    AVisit(&TQ3XIniConfig::FNetwork);
    AVisit(&TQ3XIniConfig::FProxy);
    AVisit(&TQ3XIniConfig::FSyslog);
    AVisit(&TQ3XIniConfig::FMediaPipe);
    AVisit(&TQ3XIniConfig::FScreenSharing);
    AVisit(&TQ3XIniConfig::FWindow);
    AVisit(&TQ3XIniConfig::FServer);
  }
  // The ten records in their load and save order, the top section's record
  // being AGlobal.
  template <class TVisit>
  void VisitRecords(TQ3XIniConfigGlobal& AGlobal, TVisit&& AVisit) {
    AVisit(AGlobal);
    VisitRecordMembers([&](auto AMember) { AVisit(this->*AMember); });
  }
  // The section of a record (nullptr without ConfigSection, logged).
  const std::string* SectionOf(const TIniRecordDesc& ADesc);

  std::string FIniFileName;
  std::string FMasterIniFileName;
  TQ3XIniConfigGlobal FGlobal;
  TQ3XIniConfigAudioVideo FAudioVideo;
  TQ3XIniConfigKioskMode FKioskMode;
  TQ3XIniConfigNetwork FNetwork;
  TQ3XIniConfigProxy FProxy;
  TQ3XIniConfigSyslog FSyslog;
  TQ3XIniConfigMediaPipe FMediaPipe;
  TQ3XIniConfigScreenSharing FScreenSharing;
  TQ3XIniConfigWindow FWindow;
  TQ3XIniConfigServer FServer;
  TQ3XIniConfigServerItems FServers;
  TQ3XIniConfigPassiveRemoteRooms FPassiveRemoteRooms;
};

}  // namespace q3x
