// The settings of config.ini: the section records, the attributes that
// describe them for the file, the version rules, and the engine's interface.
//
// Each record declares its keys once, in one X-list beside the struct: the
// member type, the member name (which is the key name in the file) and the
// key's attributes, in declaration order. The struct's members and the
// record's description (key names, order, kinds, ranges, defaults, version
// places, converters, no-save marks) are both expanded from that list, so
// they cannot drift. The engine walks the descriptions only; adding a key
// means adding one line to a list.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

struct IQ3XProperties;

// ---------------------------------------------------------------------------
// Value kinds and boxed values
// ---------------------------------------------------------------------------

// An integer of a declared range, stored as a 32-bit integer.
template <int32_t Lo, int32_t Hi>
struct TQ3XIntSubrange {
  static constexpr int32_t MinValue = Lo;
  static constexpr int32_t MaxValue = Hi;
  int32_t Value = 0;
  constexpr TQ3XIntSubrange() = default;
  constexpr TQ3XIntSubrange(int32_t AValue) : Value(AValue) {}
  constexpr operator int32_t() const { return Value; }
};
using TInteger1ToMax = TQ3XIntSubrange<1, std::numeric_limits<int32_t>::max()>;
using TInteger0ToMax = TQ3XIntSubrange<0, std::numeric_limits<int32_t>::max()>;

enum class TIniValueKind : uint8_t { Boolean, Integer, Float, Text, SecureText, Other };

// A boxed value; monostate is the empty value ("nothing read").
using TIniValue = std::variant<std::monostate, bool, int32_t, double, std::string, TQ3XSecureString>;

// ---------------------------------------------------------------------------
// Version rules
// ---------------------------------------------------------------------------

// Evaluates a rule such as ">= 17.0.3 & < 17.1.0" for a version: comparisons
// ">", ">=", "<", "<=", "<>", "=", joined by "&" and "|" from left to right
// without precedence, "(" groups; other characters are ignored. A malformed
// version inside the rule raises EQ3XException "bad version number: <text>".
bool MatchVersionRule(std::string_view ARule, const TQ3XProtocolVersion& AVersion);

// ---------------------------------------------------------------------------
// Attributes
// ---------------------------------------------------------------------------

// Section of a record; "" is the unnamed top section, a name ending in ".*"
// a repeated section (one element per "<prefix>.<sub-name>").
struct ConfigSectionAttribute {
  std::string FName;
  explicit ConfigSectionAttribute(std::string AName) : FName(std::move(AName)) {}
};
// Value of the field when neither file holds its key.
struct ConfigDefaultAttribute {
  TIniValue FValue;
  explicit ConfigDefaultAttribute(bool AValue) : FValue(AValue) {}
  explicit ConfigDefaultAttribute(int32_t AValue) : FValue(AValue) {}
  explicit ConfigDefaultAttribute(double AValue) : FValue(AValue) {}
  explicit ConfigDefaultAttribute(const char* AValue) : FValue(std::string(AValue)) {}
};
// The text field that carries the sub-name of a repeated section's element.
struct ConfigSubSectionNameAttribute {};
// Not written by an ordinary save (record or field).
struct ConfigNoSaveAttribute {};
// For the versions that match FRule the key lives in FSection under FKey (an
// empty FKey keeps the field's name). The first matching one decides.
struct ConfigVersionAttribute {
  std::string FRule, FSection, FKey;
  ConfigVersionAttribute(std::string ARule, std::string ASection, std::string AKey = {})
      : FRule(std::move(ARule)), FSection(std::move(ASection)), FKey(std::move(AKey)) {}
  // False for an empty rule.
  bool Match(const TQ3XProtocolVersion& AVersion) const;
};
// A converter named "<unit>.<holder>.<function>", for the versions that match
// FRule (an empty rule matches every version).
struct ConfigFunctionAttribute {
  std::string FRule, FFuncName;
  ConfigFunctionAttribute(std::string AFuncName, std::string ARule)
      : FRule(std::move(ARule)), FFuncName(std::move(AFuncName)) {}
  bool Match(const TQ3XProtocolVersion& AVersion) const;
};
// On a field: file value to field value; on a record: the record of defaults.
struct ConfigFunctionReadAttribute : ConfigFunctionAttribute {
  using ConfigFunctionAttribute::ConfigFunctionAttribute;
};
// Field value to file value.
struct ConfigFunctionWriteAttribute : ConfigFunctionAttribute {
  using ConfigFunctionAttribute::ConfigFunctionAttribute;
};

// The schema's spelling, without the suffix.
using ConfigSection = ConfigSectionAttribute;
using ConfigDefault = ConfigDefaultAttribute;
using ConfigSubSectionName = ConfigSubSectionNameAttribute;
using ConfigNoSave = ConfigNoSaveAttribute;
using ConfigVersion = ConfigVersionAttribute;
using ConfigFunctionRead = ConfigFunctionReadAttribute;
using ConfigFunctionWrite = ConfigFunctionWriteAttribute;

using TIniAttribute =
    std::variant<ConfigSectionAttribute, ConfigDefaultAttribute, ConfigSubSectionNameAttribute,
                 ConfigNoSaveAttribute, ConfigVersionAttribute, ConfigFunctionReadAttribute,
                 ConfigFunctionWriteAttribute>;

// ---------------------------------------------------------------------------
// Descriptions
// ---------------------------------------------------------------------------

// A described record type or field: its attributes in declaration order.
struct TIniAttributed {
  std::vector<TIniAttribute> Attributes;

  // The first attribute of a type, or nullptr.
  template <class A>
  const A* Find() const {
    for (const auto& a : Attributes)
      if (const A* p = std::get_if<A>(&a)) return p;
    return nullptr;
  }
  template <class A>
  bool Has() const {
    return Find<A>() != nullptr;
  }
};

struct TIniFieldDesc : TIniAttributed {
  std::string Name;
  TIniValueKind Kind = TIniValueKind::Other;
  int32_t MinValue = std::numeric_limits<int32_t>::min();
  int32_t MaxValue = std::numeric_limits<int32_t>::max();
  TIniValue (*Get)(const void* ARecord) = nullptr;
  // Stores a value of the field's kind; a value of another kind is ignored.
  void (*Set)(void* ARecord, const TIniValue& AValue) = nullptr;
};

struct TIniRecordDesc : TIniAttributed {
  std::string TypeName;
  std::vector<TIniFieldDesc> Fields;
  // Sets a record to zero values (empty texts, false, 0, 0.0).
  void (*Zero)(void* ARecord) = nullptr;
};

// The description of a record type (specialised for every section record).
template <class TRecord>
const TIniRecordDesc& IniDescriptionOf();

// Converters, found by their qualified name: a field converter maps one boxed
// value to one of the field's type; a record function fills a whole record
// of its type.
struct TIniConverter {
  TIniValue (*Field)(const TIniValue& AValue) = nullptr;
  void (*Record)(void* ARecord) = nullptr;
  const TIniRecordDesc* (*RecordType)() = nullptr;  // the record type Record fills
};
// Splits the name at its last "."; the part before must name a known holder
// and the part after one of its functions. nullptr otherwise.
const TIniConverter* FindIniConverter(std::string_view AFuncName);

// ---------------------------------------------------------------------------
// Section records
// ---------------------------------------------------------------------------

#define Q3X_INI_DECLARE_FIELD(TYPE, NAME, ...) TYPE NAME{};

// clang-format off
#define Q3X_INI_GLOBAL_RECORD ConfigSection("")
#define Q3X_INI_GLOBAL_FIELDS(F)                                                                  \
  F(int32_t, FileTransferByteRateMax, ConfigNoSave(), ConfigVersion("< 17.1.0", "Config"))        \
  F(std::string, ThemesPath, ConfigNoSave(), ConfigVersion("< 17.1.0", "Config"))                 \
  F(bool, InMeetingToolbarAlwaysVisible, ConfigNoSave(), ConfigVersion("< 17.1.0", "Config"))     \
  F(bool, QosCPU, ConfigDefault(true), ConfigNoSave(), ConfigVersion(">= 17.0.3 & < 17.1.0", "Config")) \
  F(bool, AutoAnswer, ConfigNoSave(), ConfigVersion("< 17.1.0", "Config"))                        \
  F(bool, AutoUpdate, ConfigDefault(true), ConfigNoSave(), ConfigVersion("< 17.1.0", "Config"))   \
  F(bool, ToolbarAtBottom)                                                                        \
  F(bool, NotificationSong, ConfigDefault(true), ConfigNoSave(), ConfigVersion("< 17.1.9", "Config")) \
  F(int32_t, MuteNotifications, ConfigDefault(0))                                                 \
  F(std::string, GUIOptions)                                                                      \
  F(std::string, InstallUUID)                                                                     \
  F(int32_t, Language)                                                                            \
  F(std::string, config_version, ConfigVersion("< 17.1.0", "Config"))                             \
  F(bool, QVM, ConfigDefault(true), ConfigNoSave())                                               \
  F(int32_t, QVMArchiveSizeMaxMiB, ConfigDefault(2048), ConfigNoSave())

#define Q3X_INI_AUDIOVIDEO_RECORD ConfigSection("Audio video")
#define Q3X_INI_AUDIOVIDEO_FIELDS(F)                                      \
  F(std::string, CaptureCard, ConfigVersion("< 17.1.0", "Config"))        \
  F(std::string, AudioCaptureCard, ConfigVersion("< 17.1.0", "Config"))   \
  F(std::string, VideoDevice)                                             \
  F(std::string, AudioDevice)                                             \
  F(std::string, SpeakerDevice)                                           \
  F(bool, ConfSendVideo)                                                  \
  F(bool, ConfSendAudio)                                                  \
  F(bool, AudioOnly)                                                      \
  F(int32_t, VideoQuality)                                                \
  F(bool, Denoise, ConfigDefault(true))                                   \
  F(bool, AEC, ConfigDefault(true))                                       \
  F(bool, GainControl, ConfigDefault(true))                               \
  F(bool, BFilterActif)                                                   \
  F(bool, BFilterBlurringMode)                                            \
  F(int32_t, BFilterRadius)                                               \
  F(std::string, BFilterBackground)                                       \
  F(int32_t, BFilterMinUserValue)                                         \
  F(int32_t, BFilterMAxBackgroundValue)                                   \
  F(int32_t, BFilterMinUserValueLightBlurring)                            \
  F(int32_t, BFilterMAxBackgroundValueLightBlurring)

#define Q3X_INI_KIOSKMODE_RECORD ConfigSection("Kiosk mode")
#define Q3X_INI_KIOSKMODE_FIELDS(F)                                                            \
  F(bool, FullScreen, ConfigVersion("< 17.1.0", "Config", "KioskMode"),                        \
    ConfigVersion("= 17.1.0", "Kiosk mode", "Enabled"))                                        \
  F(int32_t, FullScreenNumber)                                                                 \
  F(bool, DisableFileTransfer)                                                                 \
  F(bool, DisableLaunchOnStartupOption)                                                        \
  F(bool, DisableSimplifiedUI)                                                                 \
  F(bool, VirtualKeyboard)                                                                     \
  F(int32_t, RefreshMS, ConfigNoSave(), ConfigVersion("< 17.1.0", "Config", "KioskModeRefreshMS"))

#define Q3X_INI_NETWORK_RECORD ConfigSection("Network"), ConfigNoSave()
#define Q3X_INI_NETWORK_FIELDS(F)                                                        \
  F(std::string, Layer, ConfigNoSave(), ConfigVersion("< 17.1.0", "Config", "NetworkLayer")) \
  F(bool, DeprecatedCiphers, ConfigNoSave())                                                      \
  F(int32_t, PopsMaxPingers, ConfigDefault(64), ConfigNoSave())                                   \
  F(int32_t, PopsUpdateWaitMs, ConfigDefault(35000), ConfigNoSave()) \
  F(bool, AllowUnencryptedLogin, ConfigDefault(true), ConfigNoSave()) \
  F(std::string, SIPSoundsFolder, ConfigNoSave())

#define Q3X_INI_PROXY_RECORD ConfigSection("Proxy")
#define Q3X_INI_PROXY_FIELDS(F)                                                     \
  F(bool, Enabled)                                                                  \
  F(std::string, Host)                                                              \
  F(int32_t, Port)                                                                  \
  F(std::string, Login)                                                             \
  F(TQ3XSecureString, Password,                                                     \
    ConfigFunctionRead("Q3XIniConfig.Proxy._.DecodePassword", ">= 17.1.6"),         \
    /* written through the keyring for every version: no file gets it in clear */  \
    ConfigFunctionWrite("Q3XIniConfig.Proxy._.EncodePassword", ""))                 \
  F(bool, UseSystemProxySettings)                                                   \
  F(bool, UseConfigScript)                                                          \
  F(std::string, ConfigScript)

#define Q3X_INI_SYSLOG_RECORD ConfigSection("Syslog"), ConfigNoSave()
#define Q3X_INI_SYSLOG_FIELDS(F)                                                                  \
  F(std::string, UDPServer, ConfigNoSave(), ConfigVersion("< 17.1.0", "Config", "SyslogUDPServer")) \
  F(std::string, TCPServer, ConfigNoSave(), ConfigVersion("< 17.1.0", "Config", "SyslogTCPServer")) \
  F(std::string, TCPSSLServer, ConfigNoSave(), ConfigVersion("< 17.1.0", "Config", "SyslogTCPSSLServer"))

#define Q3X_INI_MEDIAPIPE_RECORD \
  ConfigSection("MediaPipe"), ConfigFunctionRead("Q3XIniConfig.MediaPipe._.Default", ""), ConfigNoSave()
#define Q3X_INI_MEDIAPIPE_FIELDS(F)        \
  F(std::string, ResourcePath)             \
  F(std::string, Model)                    \
  F(bool, BoundingBox)                     \
  F(bool, BilinearBlurring)                \
  F(bool, AdaptiveBlurring)                \
  F(bool, BlurringNoiseKiller)             \
  F(bool, BlurringMultiMerge)              \
  F(bool, BlurringMask)                    \
  F(bool, MaskDenoising)                   \
  F(int32_t, MaskDenoisingDiameter)        \
  F(int32_t, MaskDenoisingSigmaColor)      \
  F(int32_t, MaskDenoisingSigmaSpace)      \
  F(bool, MaskGrayScale)                   \
  F(bool, MaskContrast)                    \
  F(std::string, MaskContrastParams)       \
  F(double, ModelToggleTreshold)           \
  F(bool, BlurBeforeCrop)                  \
  F(bool, DirectBlend)                     \
  F(bool, SmoothBlend)                     \
  F(bool, ThreadedBlurring)                \
  F(int32_t, PersonTreshold)

#define Q3X_INI_SCREENSHARING_RECORD ConfigSection("Screen sharing"), ConfigNoSave()
#define Q3X_INI_SCREENSHARING_FIELDS(F)                                                              \
  F(int32_t, MaxBitrateKb, ConfigDefault(-1),                                                        \
    ConfigFunctionRead("Q3XIniConfig.ScreenSharing._.ConvertConfigMaxBitrateToInternal", ""))        \
  F(TInteger1ToMax, MaxFPS, ConfigDefault(24))                                                       \
  F(TInteger0ToMax, MaxPixels)

#define Q3X_INI_WINDOW_RECORD ConfigSection("Window")
#define Q3X_INI_WINDOW_FIELDS(F)                     \
  F(int32_t, Left)                                   \
  F(int32_t, Top)                                    \
  F(int32_t, Width, ConfigDefault(-1))               \
  F(int32_t, Height, ConfigDefault(-1))              \
  F(int32_t, State, ConfigDefault(0))                \
  F(std::string, DefaultFont, ConfigDefault("Open Sans"))

#define Q3X_INI_SERVER_RECORD ConfigSection("Server")
#define Q3X_INI_SERVER_FIELDS(F) \
  F(bool, RememberMe)            \
  F(std::string, Selected)

#define Q3X_INI_SERVERITEM_RECORD ConfigSection("Server.*")
#define Q3X_INI_SERVERITEM_FIELDS(F)                               \
  F(std::string, Name, ConfigSubSectionName(), ConfigNoSave())     \
  F(std::string, Address)                                          \
  F(std::string, Login)                                            \
  F(TQ3XSecureString, Password,                                   \
    ConfigFunctionWrite("Q3XIniConfig.Server._.KeepKeyringReference", "")) \
  F(bool, OnlySSO)

#define Q3X_INI_PASSIVEREMOTEROOM_RECORD ConfigSection("Passive remote room.*")
#define Q3X_INI_PASSIVEREMOTEROOM_FIELDS(F)                        \
  F(std::string, Title, ConfigSubSectionName(), ConfigNoSave())    \
  F(std::string, Login)
// clang-format on

// Keys of the unnamed top section.
struct TQ3XIniConfigGlobal {
  Q3X_INI_GLOBAL_FIELDS(Q3X_INI_DECLARE_FIELD)
};
struct TQ3XIniConfigAudioVideo {
  Q3X_INI_AUDIOVIDEO_FIELDS(Q3X_INI_DECLARE_FIELD)
};
struct TQ3XIniConfigKioskMode {
  Q3X_INI_KIOSKMODE_FIELDS(Q3X_INI_DECLARE_FIELD)
};
// Only read: an ordinary save never writes [Network].
struct TQ3XIniConfigNetwork {
  Q3X_INI_NETWORK_FIELDS(Q3X_INI_DECLARE_FIELD)
};
struct TQ3XIniConfigProxy {
  Q3X_INI_PROXY_FIELDS(Q3X_INI_DECLARE_FIELD)
};
struct TQ3XIniConfigSyslog {
  Q3X_INI_SYSLOG_FIELDS(Q3X_INI_DECLARE_FIELD)
};
// Filled from the background-blur defaults before its keys are read.
struct TQ3XIniConfigMediaPipe {
  Q3X_INI_MEDIAPIPE_FIELDS(Q3X_INI_DECLARE_FIELD)
};
struct TQ3XIniConfigScreenSharing {
  Q3X_INI_SCREENSHARING_FIELDS(Q3X_INI_DECLARE_FIELD)
  // A new bag with the integers "MaxBitrateKb", "MaxFPS" and "MaxPixels".
  Ptr<IQ3XProperties> ToProperties() const;
};
struct TQ3XIniConfigWindow {
  Q3X_INI_WINDOW_FIELDS(Q3X_INI_DECLARE_FIELD)
};
struct TQ3XIniConfigServer {
  Q3X_INI_SERVER_FIELDS(Q3X_INI_DECLARE_FIELD)
};
// One section "Server.<name>".
struct TQ3XIniConfigServerItem {
  Q3X_INI_SERVERITEM_FIELDS(Q3X_INI_DECLARE_FIELD)
};
// One section "Passive remote room.<title>".
struct TQ3XIniConfigPassiveRemoteRoom {
  Q3X_INI_PASSIVEREMOTEROOM_FIELDS(Q3X_INI_DECLARE_FIELD)
};

using PQ3XIniConfigGlobal = TQ3XIniConfigGlobal*;
using PQ3XIniConfigAudioVideo = TQ3XIniConfigAudioVideo*;
using PQ3XIniConfigKioskMode = TQ3XIniConfigKioskMode*;
using PQ3XIniConfigNetwork = TQ3XIniConfigNetwork*;
using PQ3XIniConfigProxy = TQ3XIniConfigProxy*;
using PQ3XIniConfigSyslog = TQ3XIniConfigSyslog*;
using PQ3XIniConfigMediaPipe = TQ3XIniConfigMediaPipe*;
using PQ3XIniConfigScreenSharing = TQ3XIniConfigScreenSharing*;
using PQ3XIniConfigWindow = TQ3XIniConfigWindow*;
using PQ3XIniConfigServer = TQ3XIniConfigServer*;
using TQ3XIniConfigServerItems = std::vector<TQ3XIniConfigServerItem>;
using TQ3XIniConfigPassiveRemoteRooms = std::vector<TQ3XIniConfigPassiveRemoteRoom>;

template <>
const TIniRecordDesc& IniDescriptionOf<TQ3XIniConfigGlobal>();
template <>
const TIniRecordDesc& IniDescriptionOf<TQ3XIniConfigAudioVideo>();
template <>
const TIniRecordDesc& IniDescriptionOf<TQ3XIniConfigKioskMode>();
template <>
const TIniRecordDesc& IniDescriptionOf<TQ3XIniConfigNetwork>();
template <>
const TIniRecordDesc& IniDescriptionOf<TQ3XIniConfigProxy>();
template <>
const TIniRecordDesc& IniDescriptionOf<TQ3XIniConfigSyslog>();
template <>
const TIniRecordDesc& IniDescriptionOf<TQ3XIniConfigMediaPipe>();
template <>
const TIniRecordDesc& IniDescriptionOf<TQ3XIniConfigScreenSharing>();
template <>
const TIniRecordDesc& IniDescriptionOf<TQ3XIniConfigWindow>();
template <>
const TIniRecordDesc& IniDescriptionOf<TQ3XIniConfigServer>();
template <>
const TIniRecordDesc& IniDescriptionOf<TQ3XIniConfigServerItem>();
template <>
const TIniRecordDesc& IniDescriptionOf<TQ3XIniConfigPassiveRemoteRoom>();

// The commented template copied byte for byte into a missing user
// config.ini: every line but the section headers is a comment or empty, so a
// fresh file changes no value; it documents the keys an administrator may
// add.
extern const std::string_view CONFIG_TEMPLATE;

// ---------------------------------------------------------------------------
// Options and the engine's interface
// ---------------------------------------------------------------------------

// A small set of enumeration values.
template <class E>
class TQ3XOptionSet {
 public:
  constexpr TQ3XOptionSet() = default;
  constexpr TQ3XOptionSet(std::initializer_list<E> AValues) {
    for (E v : AValues) Include(v);
  }
  constexpr bool Has(E AValue) const { return (FBits & Bit(AValue)) != 0; }
  constexpr void Include(E AValue) { FBits |= Bit(AValue); }
  friend constexpr bool operator==(TQ3XOptionSet, TQ3XOptionSet) = default;

 private:
  static constexpr uint32_t Bit(E AValue) { return 1u << static_cast<unsigned>(AValue); }
  uint32_t FBits = 0;
};

enum class TExportOption : uint8_t { Merge, Full };
using TExportOptions = TQ3XOptionSet<TExportOption>;

struct IQ3XIniConfig : virtual IInterface {
  Q3X_INTERFACE(IQ3XIniConfig, IInterface, "{804BF2EF-30CF-4809-A055-794ACABB22CC}")
  // The user file's path.
  virtual std::string FileName() = 0;
  // Loads the user file (and the master file beside the program) for the
  // program's version.
  virtual void Load() = 0;
  // Saves into the user file for the program's version, keeping its comments,
  // blank lines and unknown keys.
  virtual void Save() = 0;
  // Reads both files into every record and list; the master wins key by key.
  virtual void Load(const std::string& AIniFileName, const std::string& AMasterIniFileName,
                    const TQ3XProtocolVersion& AVersion) = 0;
  // Writes every record and list into the file for the version; the records
  // in memory are not changed.
  virtual void Save(const std::string& AIniFileName, const TQ3XProtocolVersion& AVersion,
                    TExportOptions AOptions) = 0;
  // Pointers into the engine's records: callers change values in place and
  // then call Save.
  virtual PQ3XIniConfigGlobal Global() = 0;
  virtual PQ3XIniConfigAudioVideo AudioVideo() = 0;
  virtual PQ3XIniConfigKioskMode KioskMode() = 0;
  virtual PQ3XIniConfigNetwork Network() = 0;
  virtual PQ3XIniConfigProxy Proxy() = 0;
  virtual PQ3XIniConfigSyslog Syslog() = 0;
  virtual PQ3XIniConfigMediaPipe MediaPipe() = 0;
  virtual PQ3XIniConfigScreenSharing ScreenSharing() = 0;
  virtual PQ3XIniConfigServer Server() = 0;
  virtual TQ3XIniConfigServerItems* Servers() = 0;
  virtual TQ3XIniConfigPassiveRemoteRooms* PassiveRemoteRooms() = 0;
  virtual PQ3XIniConfigWindow Window() = 0;
};

}  // namespace q3x
