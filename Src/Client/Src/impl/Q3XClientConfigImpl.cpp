/*
 * Keeps the user's settings in memory and moves them between two stored forms, an XML file and
 * config.ini. TQ3XClientConfig holds the values behind one config lock and reads, upgrades and
 * writes the XML. TQ3XClientConfigEx wraps that object together with an IQ3XIniConfig: its Load
 * brings older files into config.ini and then copies the ini records into the client, while its
 * Save copies the client's values back into the records and writes the ini. Many values are thus
 * held twice, and the order of the copies decides which side wins. CreateClientConfig joins the
 * two objects and puts the result in the process-wide slot that ClientConfig reads.
 */
#include "Client/Src/impl/Q3XClientConfigImpl.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>

#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Common/Q3XIniParser.h"
#include "Common/Q3XJSONGUIOptions.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/Network/Core/Q3XProxySettings.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Network/Core/impl/Q3XProxySettingsImpl.h"
#include "Packages/Network/Security/impl/Q3XSecurePasswordStoreImpl.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XDeviceTools.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLocale.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/XML/Q3XClientConfigXMLDataBinding.h"
#include "Packages/XML/Q3XXMLUtil.h"

namespace q3x::client_config_detail {

namespace fs = std::filesystem;

// Runs one read whose failure only keeps the value it would have set.
template <class TRead>
void Handled(TRead&& ARead) {
  // The callers read and set in one lambda, so a getter that throws leaves the setter uncalled and
  // the earlier value in place. An exception not derived from std::exception still passes through.
  try {
    ARead();
  } catch (const std::exception&) {
  }
}

// A text that is not a number gives -1, so the callers take a negative result as "no readable
// version".
double VersionToFloat(const std::string& AVersion) { return StrToFloatDotDef(AVersion, -1); }

// The version text without its full stops, as a decimal integer ("2.0" is
// 20); -1 for a text that is not one.
int32_t VersionToInt(const std::string& AVersion) {
  // Dropping the stop makes neighbouring versions neighbouring integers: "1.9" is 19 and "2.0" is
  // 20, one step apart.
  std::string digits;
  for (char c : AVersion)
    if (c != '.') digits += c;
  try {
    size_t used = 0;
    long v = std::stol(digits, &used);
    // The whole text must be used up: "2.x" becomes "2x", stol reads one character of two, and the
    // result is -1. Text with no leading number makes stol throw and ends in -1 as well.
    return used == digits.size() ? static_cast<int32_t>(v) : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

// A version the stylesheets know: one digit, a full stop and one digit.
bool IsStepVersion(const std::string& AVersion) {
  return AVersion.size() == 3 && AVersion[0] >= '0' && AVersion[0] <= '9' && AVersion[1] == '.' &&
         AVersion[2] >= '0' && AVersion[2] <= '9';
}

// A default device is stored as an empty name, so the file does not pin the name the default has
// at the moment of saving.
std::string DeviceNameToSave(const std::string& AName) {
  return IsDefaultDeviceName(AName) ? std::string() : AName;
}

// Takes a key that reads true out of the file; false leaves the file as it
// was.
bool TakeTrueKey(IQ3XIniParser* AParser, const std::string& ASection, const std::string& AKey) {
  // The key is deleted from the parser's copy alone; the caller has to save the parser for the
  // file to lose it.
  TItemKey* key = AParser->GetKey(ASection, AKey);
  if (!key->AsBoolean()) return false;
  AParser->DeleteKey(ASection, AKey);
  return true;
}

// The key of the notification switch older files have: true plays the
// notification sound, false mutes notifications.
constexpr const char* kNotificationSongKey = "NotificationSong";

TQ3XMuteNotifications MuteForNotificationSong(bool ASong) { return ASong ? mnNever : mnAlways; }

// A free name for a file kept aside at APath: APath itself, else the first
// of APath.1, APath.2, ... that does not exist yet. A name whose state cannot
// be read ends the search (the move onto it then reports the error).
std::string FreeAsideName(const std::string& APath) {
  std::string name = APath;
  for (int n = 1;; ++n) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as a taken
    // name. With APath and APath.1 present, the loop tests APath, then APath.1, and returns
    // APath.2.
    const fs::file_type type = fs::symlink_status(name, ec).type();
    if (type == fs::file_type::not_found || type == fs::file_type::none) return name;
    name = APath + "." + std::to_string(n);
  }
}

// The version whose section and key names apply to a config.ini set aside as old. Load reads that
// file with it and CarryLegacyKeys looks up the old places with it, so the two have to use the
// same value.
const TQ3XProtocolVersion& LegacyVersion() {
  static const TQ3XProtocolVersion v("17.0.0");
  return v;
}

}  // namespace q3x::client_config_detail

namespace q3x {

namespace ccd = client_config_detail;

// ---------------------------------------------------------------------------
// TQ3XClientConfig
// ---------------------------------------------------------------------------

TQ3XClientConfig::TQ3XClientConfig(const Ptr<IQ3XRetryOpenFile>& ARetryOpenFile,
                                   const std::string& AConfigFilePath, const std::string& AConvertPath,
                                   const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache, bool ALoadOnCreate)
    : TQ3XBaseConfig(ARetryOpenFile, AConfigFilePath, AConvertPath, ALoadOnCreate),
      FRSServers(std::make_unique<TQ3XRSServers>(nullptr, ConfigLock())),
      FProxySettingsCache(AProxySettingsCache) {
  // WriteConfigXml calls the cache without testing it, so a missing one is refused here.
  Q3X_ASSERT(FProxySettingsCache != nullptr, "psc");
  // A private copy of the proxy settings as last loaded or saved, used to notice a change. It gets
  // no lock of its own; DoLoad and WriteConfigXml touch it while they hold the config lock.
  FLastProxySettings = MakeAs<IQ3XProxySettings, TQ3XProxySettings>(
      nullptr, MakeAs<IQ3XSecurePasswordStore, TQ3XSecurePasswordStore>());
  FProxySettings = MakeAs<IQ3XProxySettings, TQ3XProxySettings>(
      ConfigLock(), MakeAs<IQ3XSecurePasswordStore, TQ3XSecurePasswordStore>());
  FLastProxySettings->CopyTo(FProxySettings);
  FAudioVideoSettings =
      MakeAs<IQ3XAudioVideoSettings, TQ3XAudioVideoSettings>(ConfigLock(), Ptr<IQ3XBaseConfig>(this));
  // The values are filled here, after the members above exist, because DoLoad and SetDefaults
  // write through them. A virtual call made from the base constructor would not reach this class's
  // overrides.
  if (ALoadOnCreate)
    Load();
  else
    SetDefaults();
}

TQ3XClientConfig::~TQ3XClientConfig() {
  // These references go in the order written, ahead of FRSServers, which is destroyed with the
  // remaining members after this body.
  FProxySettings = nullptr;
  FLastProxySettings = nullptr;
  FProxySettingsCache = nullptr;
  FAudioVideoSettings = nullptr;
}

// For values stored directly in a field: getter and setter each take the config lock for one
// access. Two calls in a row are therefore two separate steps for other threads.
#define Q3X_CC_FIELD(TYPE, ARG, NAME)            \
  TYPE TQ3XClientConfig::Get##NAME() {           \
    TQ3XLockGuard g(ConfigLock().get());         \
    return F##NAME;                              \
  }                                              \
  void TQ3XClientConfig::Set##NAME(ARG AValue) { \
    TQ3XLockGuard g(ConfigLock().get());         \
    F##NAME = AValue;                            \
  }

// The Own... accessors take no lock; the Get... functions generated below wrap them in one.
Ptr<IQ3XAudioVideoSettings> TQ3XClientConfig::OwnAudioVideoSettings() const { return FAudioVideoSettings; }
Ptr<IQ3XProxySettings> TQ3XClientConfig::OwnProxySettings() const { return FProxySettings; }
TQ3XRSServers* TQ3XClientConfig::OwnRSServers() const { return FRSServers.get(); }

// The lock covers fetching the pointer, not what the caller then does with the object. A caller
// that needs several changes to appear as one has to hold the config lock itself, as
// CopyIniIntoClient does for the server list.
#define Q3X_CC_READ(TYPE, NAME)          \
  TYPE TQ3XClientConfig::Get##NAME() {   \
    TQ3XLockGuard g(ConfigLock().get()); \
    return Own##NAME();                  \
  }
// Values of the third kind get no code from the list here, so their accessors have to be written
// by hand.
#define Q3X_CC_NONE(TYPE, ARG, NAME)

Q3X_CLIENT_CONFIG_VALUES(Q3X_CC_FIELD, Q3X_CC_READ, Q3X_CC_NONE)

#undef Q3X_CC_NONE
#undef Q3X_CC_READ
#undef Q3X_CC_FIELD

std::string TQ3XClientConfig::GetMeetingSetupFullname() {
  // This value has no field of its own: it lives inside the GUI options text, which is parsed anew
  // at each call.
  return TQ3XJSonGUIOptions::Deserialize(GetGUIOptions())->GetMeetingSetupFullname();
}
void TQ3XClientConfig::SetMeetingSetupFullname(const std::string& AValue) {
  // The whole text is parsed, one value is changed and the whole is written back, so the other
  // options that were parsed go back with it.
  Ptr<IQ3XGUIOptions> options = TQ3XJSonGUIOptions::Deserialize(GetGUIOptions());
  options->SetMeetingSetupFullname(AValue);
  SetGUIOptions(TQ3XJSonGUIOptions::Serialize(options));
}
bool TQ3XClientConfig::GetDontShowMeetingWizard() {
  return TQ3XJSonGUIOptions::Deserialize(GetGUIOptions())->GetDontShowMeetingWizard();
}
void TQ3XClientConfig::SetDontShowMeetingWizard(bool AValue) {
  Ptr<IQ3XGUIOptions> options = TQ3XJSonGUIOptions::Deserialize(GetGUIOptions());
  options->SetDontShowMeetingWizard(AValue);
  SetGUIOptions(TQ3XJSonGUIOptions::Serialize(options));
}

// Serialize without an options object gives the text used when none has been stored.
std::string TQ3XClientConfig::GetDefaultGUIOptions() { return TQ3XJSonGUIOptions::Serialize(); }

IInterfacePtr TQ3XClientConfig::OpenFile(const std::string& AFile) { return LoadConfig(AFile); }

// Needs FAudioVideoSettings, FProxySettings and FRSServers to exist. It leaves two server entries:
// the public one with its address, and a private one without an address, which WriteConfigXml
// skips for as long as it stays blank.
void TQ3XClientConfig::SetDefaults() {
  TQ3XLockGuard g(ConfigLock().get());
  TQ3XBaseConfig::SetDefaults();
  FAvatarSelected = false;
  FAvatarName.clear();
  FAvatarHead.clear();
  FAvatarBody.clear();
  FTexComp = 4;
  FCadSpeed = 0;
  FMuteNotifications = mnNever;
  FToolbarAtBottom = false;
  FCompatibilityMode = false;
  FAudioVideoSettings->Reset();
  FProxySettings->Reset();
  FRSServers->SetUsePublicServer(false);
  FRememberMe = true;
  FRSServers->Clear();
  TQ3XRSServer* pub = FRSServers->Add();
  pub->SetIsPublic(true);
  pub->SetAddress(kPublicServerAddress);
  FRSServers->Add()->SetIsPublic(false);
}

// Folds every std::exception, a missing root and a version that is no number or negative into the
// one answer "-1". That text is lower than a real version, so the file counts as out of date, and
// UpgradeConfigFile then refuses it because "-1" does not have the form digit, stop, digit.
std::string TQ3XClientConfig::ReadConfigFileVersion() {
  std::string version = "-1";
  try {
    if (Ptr<IXMLConfigType> root = As<IXMLConfigType>(OpenFileWithRetries(GetConfigFilePath()))) {
      version = root->GetVersion();
      if (ccd::VersionToFloat(version) < 0) version = "-1";
    }
  } catch (const std::exception&) {
  }
  return version;
}

// Has three outcomes: true for the current version, false for an older or unreadable one, and an
// exception carrying the version text for a newer one. AFileVersion is filled in before the
// comparison, so it is set in all three.
bool TQ3XClientConfig::IsConfigFileUpToDate(std::string& AFileVersion) {
  AFileVersion = ReadConfigFileVersion();
  double file = ccd::VersionToFloat(AFileVersion);
  double current = ccd::VersionToFloat(kCurrentVersion);
  // Both numbers are parsed from text into doubles, so they are compared with a tolerance far
  // smaller than one version step.
  if (std::fabs(file - current) < 1e-9) return true;
  if (file > current) throw EQ3XException(AFileVersion);
  return false;
}

void TQ3XClientConfig::UpgradeConfigFile(const std::string& AFileVersion) {
  // kCurrentVersion has to keep the form of one digit, a stop and one digit as well. A "2.10"
  // would become 210 here, and the loop would ask for a stylesheet for each number up to it.
  const int32_t target = ccd::VersionToInt(kCurrentVersion);
  int32_t n = ccd::VersionToInt(AFileVersion);
  // Only versions of the stylesheets' form below the current one have a way
  // up; "2.09" or "1.10" compare lower than "2.1" but name no step.
  if (!ccd::IsStepVersion(AFileVersion) || n >= target)
    throw EQ3XException("Cannot upgrade Config.xml from version " + AFileVersion);
  // Climbs one stylesheet at a time over the same file path. From "1.8" to "2.0" that is
  // ClientConfig18to19.xsl and then ClientConfig19to20.xsl. A step that throws ends the climb, and
  // the later steps are not tried.
  while (n < target) {
    const int32_t m = n + 1;
    TransformXMLFile(GetConfigFilePath(), Format("%sClientConfig%dto%d.xsl", GetConvertPath(), n, m));
    n = m;
  }
}

// The result says whether the repair save may go ahead. It is false when saving is switched off,
// and true when there is no file to keep or when the copy has been tried, even if the copy failed:
// that failure is logged and does not hold up the repair.
bool TQ3XClientConfig::BeforeRepairSave() {
  // The repair save rewrites the file from what was read and the defaults:
  // the user's file is kept beside it.
  if (FNoSave) return false;
  if (!FileExists(GetConfigFilePath())) return true;
  try {
    // The contents are copied and the original stays where it is. The name is fixed, so a later
    // repair writes its copy to the same .corrupt path.
    ReplaceFile(GetConfigFilePath() + ".corrupt", ReadWholeFile(GetConfigFilePath()));
    LogHook()->LogWarning(this, "Config file %s could not be read; kept as %s.corrupt",
                          {GetConfigFilePath(), GetConfigFilePath()});
  } catch (const std::exception& e) {
    LogHook()->LogWarning(this, "Cannot keep a copy of %s: %s", {GetConfigFilePath(), std::string(e.what())});
  }
  return true;
}

// Reads outside Handled are required: if one throws, the load ends there with the fields before it
// already changed. Reads inside Handled are optional, and a failure costs that one value. A value
// that some valid files lack belongs in the second group.
void TQ3XClientConfig::DoLoad() {
  TQ3XLockGuard g(ConfigLock().get());
  Ptr<IXMLConfigType> root = As<IXMLConfigType>(OpenFileWithRetries(GetConfigFilePath()));
  if (!root) throw EQ3XException("Cannot open " + GetConfigFilePath());
  // The version read here is what WriteConfigXml later puts in the file it writes.
  SetConfigFileVersion(root->GetVersion());

  Ptr<IXMLAvatarType> avatar = root->GetAvatar();
  FAvatarName = avatar->GetName();
  // Set before the optional read, so a file without the value gives true and not whatever the
  // field held earlier.
  FAvatarSelected = true;
  ccd::Handled([&] { FAvatarSelected = avatar->GetSelected(); });
  FAvatarHead = avatar->GetHead();
  FAvatarBody = avatar->GetBody();

  Ptr<IXMLRSServersType> servers = root->GetRSServers();
  FRSServers->Clear();
  TQ3XRSServer* firstPrivate = nullptr;
  for (int32_t i = 0; i < servers->Count(); ++i) {
    Ptr<IXMLRSServerType> item = servers->GetRSServer(i);
    // An entry without an address is dropped on reading just as WriteConfigXml drops it on
    // writing.
    if (item->GetAddress().empty()) continue;
    TQ3XRSServer* entry = FRSServers->Add();
    entry->SetIsPublic(item->GetIsPublic());
    entry->SetAddress(item->GetAddress());
    entry->SetLogin(item->GetLogin());
    entry->SetPassword(TQ3XSecureString(item->GetPassword()));
    // The pointer is used after further Add calls, so the list has to keep its entries in place
    // while it grows.
    if (!entry->IsPublic() && !firstPrivate) firstPrivate = entry;
  }
  FRSServers->SetUsePublicServer(servers->GetUsePublicServer());
  // The selection is derived, not read: it falls on the first private entry with an address, and
  // just when the public server is not in use. With a public entry, then private A and B, and
  // UsePublicServer false, A is selected.
  if (!FRSServers->GetUsePublicServer() && firstPrivate) firstPrivate->SetIsSelected(true);
  // Unlike FAvatarSelected, this field is not preset, so a failed read keeps the value it had
  // before the load.
  ccd::Handled([&] { FRememberMe = servers->GetRememberMe(); });

  FProxySettings->Load(root);
  // The loaded settings become the basis for comparison, so a save without a proxy change leaves
  // the proxy cache alone.
  FProxySettings->CopyTo(FLastProxySettings);

  Ptr<IXMLConferencingType> conf = root->GetConferencing();
  IQ3XAudioVideoSettings* av = FAudioVideoSettings.get();
  av->SetVideoDevice(conf->GetVideoDevice());
  av->SetAudioDevice(conf->GetAudioDevice());
  av->SetSpeakerDevice(conf->GetSpeakerDevice());
  av->SetConfSendVideo(conf->GetConfSendVideo());
  av->SetConfSendAudio(conf->GetConfSendAudio());
  av->SetVideoQuality(conf->GetVideoQuality());
  ccd::Handled([&] { av->SetAutoStart(conf->GetAutoStart()); });
  ccd::Handled([&] { av->SetDenoise(conf->GetDenoise()); });
  ccd::Handled([&] { av->SetAEC(conf->GetAEC()); });
  // Preset because a failed read should mean false; the neighbouring settings instead keep the
  // value they already have.
  FToolbarAtBottom = false;
  ccd::Handled([&] { FToolbarAtBottom = conf->GetToolbarAtBottom(); });
  ccd::Handled([&] { av->SetBFilterActif(conf->GetBFilterActif()); });
  ccd::Handled([&] { av->SetBFilterBlurringMode(conf->GetBFilterBlurringMode()); });
  ccd::Handled([&] { av->SetBFilterRadius(conf->GetBFilterRadius()); });
  ccd::Handled([&] { av->SetBFilterBackground(conf->GetBFilterBackground()); });
  ccd::Handled([&] { av->SetBFilterMinUserValue(conf->GetBFilterMinUserValue()); });
  ccd::Handled([&] { av->SetBFilterMAxBackgroundValue(conf->GetBFilterMAxBackgroundValue()); });
  ccd::Handled([&] { av->SetBFilterMinUserValueLightBlurring(conf->GetBFilterMinUserValueLightBlurring()); });
  ccd::Handled([&] {
    av->SetBFilterMAxBackgroundValueLightBlurring(conf->GetBFilterMAxBackgroundValueLightBlurring());
  });

  Ptr<IXMLSkinLangType> skinLang = root->GetSkinLang();
  // Blanks around the element text would otherwise become part of the skin name; the GUI options
  // and the install UUID are trimmed for the same reason.
  SetSkinName(std::string(TrimBlanks(skinLang->GetSkinName())));
  SetLanguage(skinLang->GetLanguage());

  Ptr<IXMLX3DType> x3d = root->GetX3D();
  FTexComp = x3d->GetTexComp();
  FCadSpeed = x3d->GetCadSpeed();
  FCompatibilityMode = x3d->GetCompatibilityMode();

  FMuteNotifications = mnNever;
  // Song is a switch with two states, so this file can yield mnNever or mnAlways and nothing
  // between. The preset covers a read that fails.
  ccd::Handled([&] { FMuteNotifications = root->GetNotification()->GetSong() ? mnNever : mnAlways; });

  SetGUIOptions(std::string(TrimBlanks(root->GetGUIOptions())));
  SetInstallUUID(std::string(TrimBlanks(root->GetInstallUUID())));
}

// With FNoSave set, saving does nothing and reports nothing.
void TQ3XClientConfig::DoSave() {
  if (!FNoSave) WriteConfigXml(GetConfigFilePath());
}

// Writes whether or not FNoSave is set, since the caller names the target file. This is how the
// XML form can still be produced while TQ3XClientConfigEx has ordinary saving switched off.
void TQ3XClientConfig::SaveConfigXmlAs(const std::string& AFileName) { WriteConfigXml(AFileName); }

void TQ3XClientConfig::WriteConfigXml(const std::string& APath) {
  // The document starts new instead of from the file on disk, so a value that is not set below
  // does not survive a save.
  Ptr<IXMLConfigType> root = NewConfig();
  TQ3XLockGuard g(ConfigLock().get());
  root->SetVersion(GetConfigFileVersion());
  Ptr<IXMLAvatarType> avatar = root->GetAvatar();
  avatar->SetName(FAvatarName);
  avatar->SetSelected(FAvatarSelected);
  avatar->SetHead(FAvatarHead);
  avatar->SetBody(FAvatarBody);

  Ptr<IXMLRSServersType> servers = root->GetRSServers();
  for (int32_t i = 0; i < FRSServers->Count(); ++i) {
    TQ3XRSServer* entry = FRSServers->GetItems(i);
    if (entry->Address().empty()) continue;
    Ptr<IXMLRSServerType> item = servers->Add();
    item->SetIsPublic(entry->IsPublic());
    item->SetAddress(entry->Address());
    item->SetLogin(entry->Login());
    // Only a keyring reference goes to a file: a clear password read from an
    // old file or refused by the keyring stays in memory.
    item->SetPassword(static_cast<std::string>(KeyringReferenceOrEmpty(entry->Password())));
  }
  servers->SetUsePublicServer(FRSServers->GetUsePublicServer());
  servers->SetRememberMe(FRememberMe);

  FProxySettings->Save(root);
  // Cached proxy data is dropped just when the settings differ from those last loaded or written.
  // The new basis is then taken at once, so the next save without a change does not clear the
  // cache again. This comes before the file is written, and a failed write does not undo it.
  if (!FProxySettings->CompareTo(FLastProxySettings)) {
    FProxySettingsCache->Clear();
    FProxySettings->CopyTo(FLastProxySettings);
  }

  Ptr<IXMLConferencingType> conf = root->GetConferencing();
  IQ3XAudioVideoSettings* av = FAudioVideoSettings.get();
  conf->SetVideoDevice(av->GetVideoDevice());
  // The audio and speaker names go through DeviceNameToSave; the video device name is stored as it
  // is.
  conf->SetAudioDevice(ccd::DeviceNameToSave(av->GetAudioDevice()));
  conf->SetSpeakerDevice(ccd::DeviceNameToSave(av->GetSpeakerDevice()));
  conf->SetConfSendVideo(av->GetConfSendVideo());
  conf->SetConfSendAudio(av->GetConfSendAudio());
  conf->SetVideoQuality(av->GetVideoQuality());
  conf->SetDenoise(av->GetDenoise());
  conf->SetAEC(av->GetAEC());
  conf->SetAutoStart(av->GetAutoStart());
  conf->SetToolbarAtBottom(FToolbarAtBottom);
  conf->SetBFilterActif(av->GetBFilterActif());
  conf->SetBFilterBlurringMode(av->GetBFilterBlurringMode());
  conf->SetBFilterRadius(av->GetBFilterRadius());
  conf->SetBFilterBackground(av->GetBFilterBackground());
  conf->SetBFilterMinUserValue(av->GetBFilterMinUserValue());
  conf->SetBFilterMAxBackgroundValue(av->GetBFilterMAxBackgroundValue());
  conf->SetBFilterMinUserValueLightBlurring(av->GetBFilterMinUserValueLightBlurring());
  conf->SetBFilterMAxBackgroundValueLightBlurring(av->GetBFilterMAxBackgroundValueLightBlurring());

  Ptr<IXMLSkinLangType> skinLang = root->GetSkinLang();
  skinLang->SetSkinName(GetSkinName());
  skinLang->SetLanguage(GetLanguage());
  Ptr<IXMLX3DType> x3d = root->GetX3D();
  x3d->SetTexComp(FTexComp);
  x3d->SetCadSpeed(FCadSpeed);
  x3d->SetCompatibilityMode(FCompatibilityMode);
  // Anything but mnNever is written as false, which DoLoad reads back as mnAlways. config.ini
  // stores the number instead and keeps the values apart.
  root->GetNotification()->SetSong(FMuteNotifications == mnNever);
  root->SetGUIOptions(GetGUIOptions());
  root->SetInstallUUID(GetInstallUUID());

  // A file that cannot be written is logged, never raised, whatever the
  // writer throws.
  try {
    ccd::fs::path folder = ccd::fs::path(APath).parent_path();
    // A bare file name has an empty parent path, and there is then no folder to create.
    if (!folder.empty()) ccd::fs::create_directories(folder);
    root->SaveToFile(APath);
  } catch (...) {
    LogHook()->LogInfo(this, "Unable to create Config file: " + APath);
  }
}

// ---------------------------------------------------------------------------
// TQ3XClientConfigEx
// ---------------------------------------------------------------------------

TQ3XClientConfigEx::TQ3XClientConfigEx(const Ptr<IQ3XClientConfig>& AClientConfig,
                                       const Ptr<IQ3XIniConfig>& AIniConfig)
    : FClientConfig(AClientConfig),
      FClient(dynamic_cast<TQ3XClientConfig*>(AClientConfig.get())),
      FIniConfig(AIniConfig) {
  // The wrapper needs this very class for the save switch, the config lock, LastLoadReadFile and
  // the XML export, none of which it reaches through FClientConfig. FClient is a plain pointer to
  // the object that FClientConfig holds, so the two have to stay paired.
  Q3X_ASSERT(FClient != nullptr, "AClientConfig");
  Q3X_ASSERT(FIniConfig != nullptr, "AIniConfig");
  // Has to come before Load: the client's own load could otherwise write the XML file that Load is
  // about to take over and remove.
  FClient->SetNoSave(true);
  Load();
}

// Gathers the settings from whatever files exist, in a fixed order: the XML into the client, an
// old config.ini set aside, a new one made if there is none, the old one's values merged, the
// XML's values merged, and at last the ini copied into the client. A source file is removed after
// its values are saved, so a failure on the way leaves it for the next start.
void TQ3XClientConfigEx::Load() {
  FClientConfig->Load();
  const std::string ini = FIniConfig->FileName();
  const std::string old = ini + ".v170";
  bool kiosk = false;
  std::optional<TQ3XMuteNotifications> song;
  if (FileExists(ini)) {
    Ptr<IQ3XIniParser> parser = MakeAs<IQ3XIniParser, TQ3XIniParser>();
    parser->Load(ini);
    std::vector<TItem*> top = parser->GetSectionItems("");
    // A first item with this comment marks a file already in the present form. A file counts as
    // old when the mark is missing and it has a Config section; without that section an unmarked
    // file stays in place.
    const bool marked = !top.empty() && top.front()->Comment() == "QVM";
    if (!marked && parser->SectionExists("Config")) ccd::fs::rename(ini, old);
    kiosk = ccd::TakeTrueKey(parser.get(), "Kiosk mode", "Enabled") ||
            ccd::TakeTrueKey(parser.get(), "Config", "KioskMode");
    // After the rename above, this writes the parsed content, less the key just taken, under the
    // config.ini name again. The template step below is then skipped, and CarryLegacyKeys later
    // erases the Config section.
    if (kiosk) parser->Save(ini);
    if (parser->KeyExists("", ccd::kNotificationSongKey)) {
      song = ccd::MuteForNotificationSong(parser->GetKey("", ccd::kNotificationSongKey)->AsBoolean());
      // The key is removed once its meaning is held in song. Left in the file, it would override
      // the user's later choice at every start.
      parser->DeleteKey("", ccd::kNotificationSongKey);
      parser->Save(ini);
    }
  }
  // True on a first start and also after an old file was renamed away. The template is loaded
  // first, and Save then puts the client's values, from the XML or the defaults, over it.
  if (!FileExists(ini)) {
    ReplaceFile(ini, std::string(CONFIG_TEMPLATE));
    FIniConfig->Load();
    Save();
  }
  FIniConfig->Load();
  if (FileExists(old)) {
    // The old file is read with the section and key names of its own version. Save then sets the
    // client's values over those both sides hold and writes the result in the present form.
    FIniConfig->Load(old, TQ3XPathManager::MasterConfigIniFile, ccd::LegacyVersion());
    Save();
    std::optional<TQ3XMuteNotifications> carried = CarryLegacyKeys(old);
    // A switch found in config.ini itself outranks the one carried from the set-aside file.
    if (!song) song = carried;
    // Removed last. If an earlier step throws, the file is still there and the next Load finds it
    // and repeats the merge.
    ccd::fs::remove(old);
  }
  const std::string xml = FClientConfig->GetConfigFilePath();
  if (FileExists(xml)) {
    if (FClient->LastLoadReadFile()) {
      // Here the XML wins: Save copies the client's values over the records just loaded. The file
      // goes after that, since removing it first would lose the values if the save failed.
      Save();
      ccd::fs::remove(xml);
    } else {
      // A file of a newer client, or one without a readable version: its
      // values are not known, so config.ini keeps its own and the file is
      // kept aside for that client.
      // A file kept aside at an earlier start stays: this one takes the next
      // free name.
      const std::string aside = ccd::FreeAsideName(xml + ".unreadable");
      ccd::fs::rename(xml, aside);
      LogHook()->LogWarning(this, "Config file %s not read; kept as %s", {xml, aside});
    }
  }
  bool saveDue = false;
  // The kiosk record is filled after all the loads, which read into the same records. Save does
  // not copy anything from the client into this record, so the values set here reach the file.
  if (kiosk) {
    PQ3XIniConfigKioskMode k = FIniConfig->KioskMode();
    k->FullScreen = true;
    k->FullScreenNumber = 0;
    k->DisableFileTransfer = true;
    k->DisableLaunchOnStartupOption = true;
    k->DisableSimplifiedUI = true;
    k->VirtualKeyboard = true;
    saveDue = true;
  }
  // Has to come before the last Save. When the XML was not read, the client does not hold the
  // values of config.ini, and saving first would write its own over them.
  CopyIniIntoClient();
  if (song) {
    // Set after the copy, which assigns the ini's mute value and would undo it.
    FClientConfig->SetMuteNotifications(*song);
    saveDue = true;
  }
  if (saveDue) Save();
}

// The reverse of Save. A value the client keeps has to appear in both field lists: if it were
// missing here, the next Save would replace the ini's value with one the client never got from it.
// QVM is copied in this direction alone.
void TQ3XClientConfigEx::CopyIniIntoClient() {
  PQ3XIniConfigGlobal global = FIniConfig->Global();
  FClientConfig->SetQVM(global->QVM);
  FClientConfig->SetRememberMe(FIniConfig->Server()->RememberMe);
  FClientConfig->SetGUIOptions(global->GUIOptions);
  FClientConfig->SetInstallUUID(global->InstallUUID);
  FClientConfig->SetToolbarAtBottom(global->ToolbarAtBottom);
  const int32_t mute = global->MuteNotifications;
  // The number comes from a file the user can edit, so it is checked before the cast: 0 to 2 are
  // taken as they are, and -1 or 3 becomes mnNever.
  FClientConfig->SetMuteNotifications(mute >= 0 && mute <= 2 ? static_cast<TQ3XMuteNotifications>(mute)
                                                             : mnNever);
  FClientConfig->SetLanguage(global->Language);

  PQ3XIniConfigAudioVideo a = FIniConfig->AudioVideo();
  Ptr<IQ3XAudioVideoSettings> av = FClientConfig->GetAudioVideoSettings();
  av->SetVideoDevice(a->VideoDevice);
  av->SetAudioDevice(a->AudioDevice);
  av->SetSpeakerDevice(a->SpeakerDevice);
  av->SetConfSendVideo(a->ConfSendVideo);
  av->SetConfSendAudio(a->ConfSendAudio);
  av->SetVideoQuality(a->VideoQuality);
  av->SetAudioOnly(a->AudioOnly);
  av->SetDenoise(a->Denoise);
  av->SetGainControl(a->GainControl);
  av->SetAEC(a->AEC);
  av->SetBFilterActif(a->BFilterActif);
  av->SetBFilterBlurringMode(a->BFilterBlurringMode);
  av->SetBFilterRadius(a->BFilterRadius);
  av->SetBFilterBackground(a->BFilterBackground);
  av->SetBFilterMinUserValue(a->BFilterMinUserValue);
  av->SetBFilterMAxBackgroundValue(a->BFilterMAxBackgroundValue);
  av->SetBFilterMinUserValueLightBlurring(a->BFilterMinUserValueLightBlurring);
  av->SetBFilterMAxBackgroundValueLightBlurring(a->BFilterMAxBackgroundValueLightBlurring);

  PQ3XIniConfigProxy p = FIniConfig->Proxy();
  Ptr<IQ3XProxySettings> proxy = FClientConfig->GetProxySettings();
  proxy->SetActive(p->Enabled);
  proxy->SetUseSystemProxySettings(p->UseSystemProxySettings);
  proxy->SetProxy(p->Host);
  proxy->SetPort(p->Port);
  proxy->SetLogin(p->Login);
  proxy->SetPassword(p->Password);

  TQ3XRSServers* list = FClientConfig->GetRSServers();
  // Held from the clearing to the last entry, so that code taking the same lock does not see a
  // half-filled list.
  TQ3XLockGuard g(FClient->ConfigLock().get());
  list->Clear();
  const std::string& selected = FIniConfig->Server()->Selected;
  for (const TQ3XIniConfigServerItem& item : *FIniConfig->Servers()) {
    TQ3XRSServer* entry = list->Add();
    // The selection is matched by name. An item without a name is not selected, even when no
    // selection is stored.
    if (!item.Name.empty() && item.Name == selected) entry->SetIsSelected(true);
    // Being public is not stored in the ini; it follows from the address.
    entry->SetIsPublic(item.Address == kPublicServerAddress);
    entry->SetAddress(item.Address);
    entry->SetLogin(item.Login);
    entry->SetPassword(item.Password);
    entry->SetOnlySSO(item.OnlySSO);
  }
}

// Copies the client's values into the ini records and writes the file. Values that exist in the
// records alone, such as those of the kiosk record, go out as they stand. An error is passed to
// the caller; TrySave turns it into false.
void TQ3XClientConfigEx::Save() {
  PQ3XIniConfigServer server = FIniConfig->Server();
  // Set first because the server loop below reads it to decide about passwords.
  server->RememberMe = FClientConfig->GetRememberMe();
  PQ3XIniConfigGlobal global = FIniConfig->Global();
  global->GUIOptions = FClientConfig->GetGUIOptions();
  global->InstallUUID = FClientConfig->GetInstallUUID();
  global->ToolbarAtBottom = FClientConfig->GetToolbarAtBottom();
  global->MuteNotifications = static_cast<int32_t>(FClientConfig->GetMuteNotifications());
  global->Language = FClientConfig->GetLanguage();

  PQ3XIniConfigAudioVideo a = FIniConfig->AudioVideo();
  Ptr<IQ3XAudioVideoSettings> av = FClientConfig->GetAudioVideoSettings();
  a->VideoDevice = av->GetVideoDevice();
  a->AudioDevice = ccd::DeviceNameToSave(av->GetAudioDevice());
  a->SpeakerDevice = ccd::DeviceNameToSave(av->GetSpeakerDevice());
  a->ConfSendVideo = av->GetConfSendVideo();
  a->ConfSendAudio = av->GetConfSendAudio();
  a->VideoQuality = av->GetVideoQuality();
  a->Denoise = av->GetDenoise();
  a->GainControl = av->GetGainControl();
  a->AudioOnly = av->GetAudioOnly();
  a->AEC = av->GetAEC();
  a->BFilterActif = av->GetBFilterActif();
  a->BFilterBlurringMode = av->GetBFilterBlurringMode();
  a->BFilterRadius = av->GetBFilterRadius();
  a->BFilterBackground = av->GetBFilterBackground();
  a->BFilterMinUserValue = av->GetBFilterMinUserValue();
  a->BFilterMAxBackgroundValue = av->GetBFilterMAxBackgroundValue();
  a->BFilterMinUserValueLightBlurring = av->GetBFilterMinUserValueLightBlurring();
  a->BFilterMAxBackgroundValueLightBlurring = av->GetBFilterMAxBackgroundValueLightBlurring();

  PQ3XIniConfigProxy p = FIniConfig->Proxy();
  Ptr<IQ3XProxySettings> proxy = FClientConfig->GetProxySettings();
  p->Enabled = proxy->GetActive();
  p->UseSystemProxySettings = proxy->GetUseSystemProxySettings();
  p->Host = proxy->GetProxy();
  p->Port = proxy->GetPort();
  p->Login = proxy->GetLogin();
  p->Password = proxy->GetPassword();

  TQ3XIniConfigServerItems* items = FIniConfig->Servers();
  items->clear();
  // Cleared so that the name of an earlier selection does not outlive the entry it meant.
  server->Selected.clear();
  TQ3XRSServers* list = FClientConfig->GetRSServers();
  {
    TQ3XLockGuard g(FClient->ConfigLock().get());
    for (int32_t i = 0; i < list->Count(); ++i) {
      TQ3XRSServer* entry = list->GetItems(i);
      TQ3XIniConfigServerItem item;
      // The name is the position counted from one, so the third entry is "3" and removing the
      // first makes it "2" at the next save. Selected is therefore set in the same pass; a name
      // kept from an earlier save may mean another entry.
      item.Name = std::to_string(i + 1);
      item.Address = entry->Address();
      item.Login = entry->Login();
      item.OnlySSO = entry->OnlySSO();
      // Without RememberMe the password stays in the client's list and is not copied to the item
      // that goes to the file.
      if (server->RememberMe) item.Password = entry->Password();
      if (entry->IsSelected()) server->Selected = item.Name;
      items->push_back(std::move(item));
    }
  }
  // The file is written after the config lock is released, so other threads do not wait for the
  // disk.
  FIniConfig->Save();
}

// Moves values from the old file that the ordinary Load and Save pair leaves behind, working on
// the key texts through two parsers. It needs config.ini to have been written already, because it
// adds to that file. The result is the mute setting from an old notification switch, or none if
// there was no such value.
std::optional<TQ3XMuteNotifications> TQ3XClientConfigEx::CarryLegacyKeys(const std::string& AOldFile) {
  Ptr<IQ3XIniParser> old = MakeAs<IQ3XIniParser, TQ3XIniParser>();
  old->Load(AOldFile);
  const std::string ini = FIniConfig->FileName();
  Ptr<IQ3XIniParser> current = MakeAs<IQ3XIniParser, TQ3XIniParser>();
  current->Load(ini);
  const TQ3XProtocolVersion now = GetProgramVersion();
  std::optional<TQ3XMuteNotifications> mute;
  for (const TIniRecordDesc* rec : TQ3XIniConfig::RecordDescriptions()) {
    const bool recordNoSave = rec->Has<ConfigNoSaveAttribute>();
    const auto* recordSection = rec->Find<ConfigSectionAttribute>();
    for (const TIniFieldDesc& field : rec->Fields) {
      // Fields without the no-save mark, on themselves or on their record, have already been
      // handled by the Save in Load.
      if (!recordNoSave && !field.Has<ConfigNoSaveAttribute>()) continue;
      const ConfigVersionAttribute* oldPlace = TQ3XIniConfig::VersionPlace(field, ccd::LegacyVersion());
      // A field with no place in the old version has nothing to carry.
      if (!oldPlace) continue;
      // A place without a key name means that the key is called like the field.
      const std::string oldKey = oldPlace->FKey.empty() ? field.Name : oldPlace->FKey;
      if (!old->KeyExists(oldPlace->FSection, oldKey)) continue;
      const std::string value = old->GetKey(oldPlace->FSection, oldKey)->Value();
      if (value.empty()) continue;
      // The record is recognised by the address of its description, which works as long as there
      // is one description object per record type.
      if (rec == &IniDescriptionOf<TQ3XIniConfigGlobal>() && field.Name == ccd::kNotificationSongKey) {
        // Written into the top section it would be converted again at every
        // start; its muting is applied once instead.
        mute = ccd::MuteForNotificationSong(old->GetKey(oldPlace->FSection, oldKey)->AsBoolean());
        continue;
      }
      std::string newSection, newKey = field.Name;
      // The new place is the one declared for the running version, otherwise the record's own
      // section under the field's name. A field with neither is dropped.
      if (const ConfigVersionAttribute* place = TQ3XIniConfig::VersionPlace(field, now)) {
        newSection = place->FSection;
        if (!place->FKey.empty()) newKey = place->FKey;
      } else if (recordSection) {
        newSection = recordSection->FName;
      } else {
        continue;
      }
      // Nothing is carried into Config: the section is erased below, and it is what marks an
      // unmarked file as old.
      if (newSection == "Config") continue;
      // A value already in config.ini is kept; the old one just fills a gap.
      if (!current->KeyExists(newSection, newKey)) current->GetKey(newSection, newKey)->Value() = value;
    }
  }
  // If the section stayed, the next Load could take this file for an old one and set it aside
  // again.
  current->EraseSection("Config");
  current->Save(ini);
  return mute;
}

// IQ3XIniConfig: the engine's own operations.
std::string TQ3XClientConfigEx::FileName() { return FIniConfig->FileName(); }
// Unlike Load without arguments, this fills the ini records alone; the client's values do not
// change until CopyIniIntoClient runs.
void TQ3XClientConfigEx::Load(const std::string& AIniFileName, const std::string& AMasterIniFileName,
                              const TQ3XProtocolVersion& AVersion) {
  FIniConfig->Load(AIniFileName, AMasterIniFileName, AVersion);
}
// Writes the records as they are, without first taking over the client's values as Save without
// arguments does.
void TQ3XClientConfigEx::Save(const std::string& AIniFileName, const TQ3XProtocolVersion& AVersion,
                              TExportOptions AOptions) {
  FIniConfig->Save(AIniFileName, AVersion, AOptions);
}
// A change made through a record lasts only for values the client does not keep too. For the
// others, such as the language, the next Save without arguments copies the client's value over it,
// so they have to be changed through the IQ3XClientConfig setters.
PQ3XIniConfigGlobal TQ3XClientConfigEx::Global() { return FIniConfig->Global(); }
PQ3XIniConfigAudioVideo TQ3XClientConfigEx::AudioVideo() { return FIniConfig->AudioVideo(); }
PQ3XIniConfigKioskMode TQ3XClientConfigEx::KioskMode() { return FIniConfig->KioskMode(); }
PQ3XIniConfigNetwork TQ3XClientConfigEx::Network() { return FIniConfig->Network(); }
PQ3XIniConfigProxy TQ3XClientConfigEx::Proxy() { return FIniConfig->Proxy(); }
PQ3XIniConfigSyslog TQ3XClientConfigEx::Syslog() { return FIniConfig->Syslog(); }
PQ3XIniConfigMediaPipe TQ3XClientConfigEx::MediaPipe() { return FIniConfig->MediaPipe(); }
PQ3XIniConfigScreenSharing TQ3XClientConfigEx::ScreenSharing() { return FIniConfig->ScreenSharing(); }
PQ3XIniConfigServer TQ3XClientConfigEx::Server() { return FIniConfig->Server(); }
TQ3XIniConfigServerItems* TQ3XClientConfigEx::Servers() { return FIniConfig->Servers(); }
TQ3XIniConfigPassiveRemoteRooms* TQ3XClientConfigEx::PassiveRemoteRooms() {
  return FIniConfig->PassiveRemoteRooms();
}
PQ3XIniConfigWindow TQ3XClientConfigEx::Window() { return FIniConfig->Window(); }

void TQ3XClientConfigEx::SaveConfigXmlAs(const std::string& AFileName) {
  FClient->SaveConfigXmlAs(AFileName);
}
// What is exported is the state of the records; a client setting changed since the last Save is
// not in it.
void TQ3XClientConfigEx::ExportIniConfig(const std::string& AFileName, const TQ3XProtocolVersion& AVersion) {
  FIniConfig->Save(AFileName, AVersion, {});
}
void TQ3XClientConfigEx::ExportFullIniConfig(const std::string& AFileName,
                                             const TQ3XProtocolVersion& AVersion) {
  FIniConfig->Save(AFileName, AVersion, {TExportOption::Full});
}
void TQ3XClientConfigEx::ImportIniConfig(const std::string& AFileName, const TQ3XProtocolVersion& AVersion) {
  FIniConfig->Load(AFileName, TQ3XPathManager::MasterConfigIniFile, AVersion);
  // Saves the records directly: this class's own Save would first copy the client's present values
  // over the imported ones. Load then reads config.ini back and passes the values on to the
  // client.
  FIniConfig->Save();
  Load();
}

// For callers that cannot let an exception out. On false, the records may already hold the
// client's values although the file was not written.
bool TQ3XClientConfigEx::TrySave() {
  try {
    Save();
    return true;
  } catch (...) {
    return false;
  }
}

// IQ3XClientConfig: passed to the client configuration.
#define Q3X_CCX_PASS_GET(TYPE, NAME) \
  TYPE TQ3XClientConfigEx::Get##NAME() { return FClientConfig->Get##NAME(); }
// No lock is taken here, because the client's accessors take their own.
#define Q3X_CCX_PASS_PROP(TYPE, ARG, NAME) \
  Q3X_CCX_PASS_GET(TYPE, NAME)             \
  void TQ3XClientConfigEx::Set##NAME(ARG AValue) { FClientConfig->Set##NAME(AValue); }

// This is the client's lock, so holding it through the joined object also holds off those who use
// the client directly.
void TQ3XClientConfigEx::Lock() { FClientConfig->Lock(); }
void TQ3XClientConfigEx::Unlock() { FClientConfig->Unlock(); }
// The third kind, for which TQ3XClientConfig generates nothing, is passed on like the first, and
// so reaches the accessors written by hand there.
Q3X_BASE_CONFIG_VALUES(Q3X_CCX_PASS_PROP, Q3X_CCX_PASS_GET)
Q3X_CLIENT_CONFIG_VALUES(Q3X_CCX_PASS_PROP, Q3X_CCX_PASS_GET, Q3X_CCX_PASS_PROP)

#undef Q3X_CCX_PASS_PROP
#undef Q3X_CCX_PASS_GET

// ---------------------------------------------------------------------------
// The program's joined configuration
// ---------------------------------------------------------------------------

namespace client_config_detail {
// Being local to the function, the slot is made at the first call and does not depend on the order
// in which units initialise their globals. Its later assignments are not locked, so creating and
// clearing must not overlap with calls from other threads.
Ptr<IQ3XClientConfig>& ClientConfigSlot() {
  static Ptr<IQ3XClientConfig> slot;
  return slot;
}
}  // namespace client_config_detail

// Gives null before CreateClientConfig has finished and after ClearClientConfig, so callers at
// start-up and shutdown have to test the result.
Ptr<IQ3XClientConfig> ClientConfig() { return ccd::ClientConfigSlot(); }

void CreateClientConfig(const Ptr<IQ3XRetryOpenFile>& ARetryOpenFile, const std::string& AConfigFilePath,
                        const std::string& AConvertPath,
                        const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache,
                        const Ptr<IQ3XIniConfig>& AIniConfig) {
  // The last argument keeps the client from loading itself: it starts with the defaults, and the
  // joining object loads it after switching its saving off.
  Ptr<IQ3XClientConfig> client = MakeAs<IQ3XClientConfig, TQ3XClientConfig>(
      ARetryOpenFile, AConfigFilePath, AConvertPath, AProxySettingsCache, false);
  Ptr<IQ3XClientConfig> joined = MakeAs<IQ3XClientConfig, TQ3XClientConfigEx>(client, AIniConfig);
  // Filled after both objects are complete. If the joining constructor throws, the slot keeps what
  // it had, and during that constructor ClientConfig does not yet return the new object.
  ccd::ClientConfigSlot() = joined;
}

// Does not save; changes made since the last Save have to be written before this call.
void ClearClientConfig() { ccd::ClientConfigSlot() = nullptr; }

}  // namespace q3x
