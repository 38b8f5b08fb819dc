#include "Common/impl/Q3XIniConfigImpl.h"

#include <glib.h>

#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Common/Q3XIniParser.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace ini_config_impl_detail {

// The rooms of files older than 17.1.0, as key pairs of section "Config".
constexpr std::pair<const char*, const char*> KLegacyRoomKeys[] = {
    {"PassiveRemoteRoom", "PassiveRemoteRoomTitle"},
    {"PassiveRemoteRoom1", "PassiveRemoteRoomTitle1"},
    {"PassiveRemoteRoom2", "PassiveRemoteRoomTitle2"},
};
constexpr const char* KLegacySection = "Config";
const TQ3XProtocolVersion KVersion1710(0, 171, 0);

// The part of a section name after its last "." or "\".
std::string SubSectionName(const std::string& ASection) {
  const size_t p = ASection.find_last_of(".\\");
  return p == std::string::npos ? ASection : ASection.substr(p + 1);
}

// The prefix of a repeated section: the name without its trailing ".*".
std::string ListPrefix(const std::string& ASection) {
  return ASection.ends_with(".*") ? ASection.substr(0, ASection.size() - 2) : ASection;
}

TIniValue ZeroValue(TIniValueKind AKind) {
  switch (AKind) {
    case TIniValueKind::Boolean:
      return false;
    case TIniValueKind::Integer:
      return int32_t(0);
    case TIniValueKind::Float:
      return 0.0;
    case TIniValueKind::Text:
      return std::string();
    case TIniValueKind::SecureText:
      return TQ3XSecureString();
    case TIniValueKind::Other:
      break;
  }
  return {};
}

TIniValue ReadValue(IQ3XIniParser* AParser, TIniValueKind AKind, const std::string& ASection,
                    const std::string& AKey) {
  const TItemKey* key = AParser->GetKey(ASection, AKey);
  switch (AKind) {
    case TIniValueKind::Boolean:
      return key->AsBoolean();
    case TIniValueKind::Integer:
      return key->AsInteger();
    case TIniValueKind::Float:
      return key->AsFloat();
    case TIniValueKind::Text:
      return key->Value();
    case TIniValueKind::SecureText: {
      // A private copy, which the secure value wipes once it holds it.
      std::string copy = key->Value();
      return TQ3XSecureString(copy);
    }
    case TIniValueKind::Other:
      break;
  }
  return {};
}

void WriteValue(IQ3XIniParser* AParser, const TIniValue& AValue, const std::string& ASection,
                const std::string& AKey) {
  TItemKey* key = AParser->GetKey(ASection, AKey);
  if (const bool* b = std::get_if<bool>(&AValue))
    key->AsBoolean(*b);
  else if (const int32_t* i = std::get_if<int32_t>(&AValue))
    key->AsInteger(*i);
  else if (const double* d = std::get_if<double>(&AValue))
    key->AsFloat(*d);
  else if (const std::string* s = std::get_if<std::string>(&AValue))
    key->Value() = *s;
  else if (const TQ3XSecureString* ss = std::get_if<TQ3XSecureString>(&AValue))
    key->Value() = static_cast<std::string>(*ss);
  else
    key->Value().clear();
}

// The converter of a kind (the first attribute of that kind only), when it
// applies to the version and its name resolves.
template <class TAttribute, class TDesc>
const TIniConverter* ConverterFor(const TDesc& ADesc, const TQ3XProtocolVersion& AVersion) {
  const TAttribute* a = ADesc.template Find<TAttribute>();
  if (!a || !a->Match(AVersion)) return nullptr;
  return FindIniConverter(a->FFuncName);
}

std::string FoldForCompare(const std::string& AText) {
  gchar* folded = g_utf8_casefold(AText.c_str(), -1);
  std::string r = folded ? folded : "";
  g_free(folded);
  return r;
}

}  // namespace ini_config_impl_detail

namespace icid = ini_config_impl_detail;

const ConfigVersionAttribute* TQ3XIniConfig::VersionPlace(const TIniFieldDesc& AField,
                                                          const TQ3XProtocolVersion& AVersion) {
  for (const auto& a : AField.Attributes)
    if (const auto* v = std::get_if<ConfigVersionAttribute>(&a); v && v->Match(AVersion)) return v;
  return nullptr;
}

std::vector<const TIniRecordDesc*> TQ3XIniConfig::RecordDescriptions() {
  std::vector<const TIniRecordDesc*> descs{&IniDescriptionOf<TQ3XIniConfigGlobal>()};
  VisitRecordMembers([&](auto AMember) {
    using TRecord = std::remove_cvref_t<decltype(std::declval<TQ3XIniConfig&>().*AMember)>;
    descs.push_back(&IniDescriptionOf<TRecord>());
  });
  return descs;
}

TQ3XIniConfig::TQ3XIniConfig(std::string AIniFileName, std::string AMasterIniFileName)
    : FIniFileName(std::move(AIniFileName)), FMasterIniFileName(std::move(AMasterIniFileName)) {
  if (!FileExists(FIniFileName))
    LogHook()->LogWarning(this, "Config file \"%s\" does not exists!", {FIniFileName});
}

void TQ3XIniConfig::Load() {
  LogHook()->LogInfo(this, "Loading config.ini: %s", {FIniFileName});
  Load(FIniFileName, FMasterIniFileName, GetProgramVersion());
}

void TQ3XIniConfig::Save() {
  LogHook()->LogInfo(this, "Saving config.ini: %s", {FIniFileName});
  Save(FIniFileName, GetProgramVersion(), {TExportOption::Merge});
}

const std::string* TQ3XIniConfig::SectionOf(const TIniRecordDesc& ADesc) {
  if (const auto* s = ADesc.Find<ConfigSectionAttribute>()) return &s->FName;
  LogHook()->LogError(this, "config.ini: missing Section(...) attribute for %s", {ADesc.TypeName});
  return nullptr;
}

void TQ3XIniConfig::Load(const std::string& AIniFileName, const std::string& AMasterIniFileName,
                         const TQ3XProtocolVersion& AVersion) {
  Ptr<IQ3XIniParser> user(MakeAs<IQ3XIniParser, TQ3XIniParser>());
  user->Load(AIniFileName);
  Ptr<IQ3XIniParser> master;
  if (FileExists(AMasterIniFileName)) {
    master = MakeAs<IQ3XIniParser, TQ3XIniParser>();
    master->Load(AMasterIniFileName);
  }
  TDeserializeOptions options;
  if (AVersion != GetProgramVersion()) options.Include(TDeserializeOption::Import);

  IQ3XIniParser* u = user.get();
  IQ3XIniParser* m = master.get();
  VisitRecords(FGlobal, [&](auto& ARecord) { ReadSection(u, m, ARecord, AVersion, options); });
  ReadServers(u, m, AVersion, options);
  ReadPassiveRemoteRooms(u, m, AVersion, options);

  if (AVersion < icid::KVersion1710) {
    FPassiveRemoteRooms.clear();
    for (const auto& [loginKey, titleKey] : icid::KLegacyRoomKeys) {
      if (!u->KeyExists(icid::KLegacySection, loginKey) || !u->KeyExists(icid::KLegacySection, titleKey))
        continue;
      TQ3XIniConfigPassiveRemoteRoom room;
      room.Login = u->GetKey(icid::KLegacySection, loginKey)->Value();
      room.Title = u->GetKey(icid::KLegacySection, titleKey)->Value();
      FPassiveRemoteRooms.push_back(std::move(room));
    }
  }
}

void TQ3XIniConfig::ReadSection(IQ3XIniParser* AUser, IQ3XIniParser* AMaster, const TIniRecordDesc& ADesc,
                                void* ARecord, const TQ3XProtocolVersion& AVersion,
                                TDeserializeOptions AOptions, const std::string& ASectionName) {
  const bool import = AOptions.Has(TDeserializeOption::Import);
  if (!import) ADesc.Zero(ARecord);
  std::string section = ASectionName;
  if (section.empty()) {
    const std::string* own = SectionOf(ADesc);
    if (!own) return;
    section = *own;
  }
  if (!import)
    if (const TIniConverter* fn = icid::ConverterFor<ConfigFunctionReadAttribute>(ADesc, AVersion);
        fn && fn->Record && fn->RecordType && fn->RecordType() == &ADesc)
      fn->Record(ARecord);

  for (const TIniFieldDesc& field : ADesc.Fields) {
    if (field.Kind == TIniValueKind::Other) continue;
    TIniValue value;
    if (!import) {
      if (const auto* d = field.Find<ConfigDefaultAttribute>())
        value = d->FValue;
      else if (field.Has<ConfigSubSectionNameAttribute>())
        value = icid::SubSectionName(section);
    }
    std::string keySection = section;
    std::string key = field.Name;
    if (const ConfigVersionAttribute* place = VersionPlace(field, AVersion)) {
      keySection = place->FSection;
      if (!place->FKey.empty()) key = place->FKey;
    }
    if (AMaster && AMaster->KeyExists(keySection, key))
      value = icid::ReadValue(AMaster, field.Kind, keySection, key);
    else if (AUser && AUser->KeyExists(keySection, key))
      value = icid::ReadValue(AUser, field.Kind, keySection, key);

    if (field.Kind == TIniValueKind::Integer) {
      const int32_t* iv = std::get_if<int32_t>(&value);
      const int32_t v = iv ? *iv : 0;
      if (v < field.MinValue || v > field.MaxValue) {
        LogHook()->LogWarning(this, "config.ini: invalid value %d not in range %d..%d for [%s] %s",
                              {v, field.MinValue, field.MaxValue, section, field.Name});
        value = field.MinValue;
      }
    }
    if (const TIniConverter* conv = icid::ConverterFor<ConfigFunctionReadAttribute>(field, AVersion);
        conv && conv->Field) {
      if (std::holds_alternative<std::monostate>(value)) value = icid::ZeroValue(field.Kind);
      value = conv->Field(value);
    }
    if (!std::holds_alternative<std::monostate>(value)) field.Set(ARecord, value);
  }
}

template <class TRecord>
std::vector<TRecord> TQ3XIniConfig::ReadSectionList(IQ3XIniParser* AParser,
                                                    const TQ3XProtocolVersion& AVersion,
                                                    TDeserializeOptions AOptions) {
  std::vector<TRecord> elements;
  if (!AParser) return elements;
  const TIniRecordDesc& desc = IniDescriptionOf<TRecord>();
  const std::string* section = SectionOf(desc);
  if (!section) return elements;
  const std::string prefix = icid::ListPrefix(*section);
  // The names first: reading a section must not change the list walked.
  std::vector<std::string> names;
  for (const TItemSection* s : AParser->GetSubSections(prefix)) names.push_back(s->Section());
  for (const std::string& name : names) {
    TRecord element{};
    ReadSection(AParser, nullptr, desc, &element, AVersion, AOptions, name);
    elements.push_back(std::move(element));
  }
  return elements;
}

void TQ3XIniConfig::ReadServers(IQ3XIniParser* AUser, IQ3XIniParser* AMaster,
                                const TQ3XProtocolVersion& AVersion, TDeserializeOptions AOptions) {
  if (!AUser) return;
  std::vector<TQ3XIniConfigServerItem> user =
      ReadSectionList<TQ3XIniConfigServerItem>(AUser, AVersion, AOptions);
  std::vector<TQ3XIniConfigServerItem> merged;
  if (AMaster) {
    merged = ReadSectionList<TQ3XIniConfigServerItem>(AMaster, AVersion, AOptions);
    // One master entry per address; a later duplicate does not replace the first.
    std::unordered_map<std::string, size_t> byAddress;
    for (size_t i = 0; i < merged.size(); ++i) byAddress.emplace(merged[i].Address, i);
    int next = static_cast<int>(merged.size()) + 1;
    for (TQ3XIniConfigServerItem& item : user) {
      if (const auto it = byAddress.find(item.Address); it != byAddress.end()) {
        merged[it->second].Login = item.Login;
        merged[it->second].Password = item.Password;
      } else {
        item.Name = std::to_string(next++);
        merged.push_back(std::move(item));
      }
    }
  } else {
    merged = std::move(user);
  }
  FServers = std::move(merged);
}

void TQ3XIniConfig::ReadPassiveRemoteRooms(IQ3XIniParser* AUser, IQ3XIniParser* AMaster,
                                           const TQ3XProtocolVersion& AVersion,
                                           TDeserializeOptions AOptions) {
  FPassiveRemoteRooms.clear();
  std::vector<TQ3XIniConfigPassiveRemoteRoom> rooms =
      ReadSectionList<TQ3XIniConfigPassiveRemoteRoom>(AMaster, AVersion, AOptions);
  const size_t fromMaster = rooms.size();
  for (auto& room : ReadSectionList<TQ3XIniConfigPassiveRemoteRoom>(AUser, AVersion, AOptions))
    rooms.push_back(std::move(room));
  if (fromMaster == 0 || fromMaster == rooms.size()) {
    FPassiveRemoteRooms = std::move(rooms);
    return;
  }
  std::unordered_set<std::string> logins;
  for (auto& room : rooms) {
    if (!logins.insert(icid::FoldForCompare(room.Login)).second) continue;
    room.Title = std::to_string(FPassiveRemoteRooms.size() + 1);
    FPassiveRemoteRooms.push_back(std::move(room));
  }
}

void TQ3XIniConfig::Save(const std::string& AIniFileName, const TQ3XProtocolVersion& AVersion,
                         TExportOptions AOptions) {
  Ptr<IQ3XIniParser> parser(MakeAs<IQ3XIniParser, TQ3XIniParser>());
  if (AOptions.Has(TExportOption::Merge) && FileExists(AIniFileName)) parser->Load(AIniFileName);

  TQ3XIniConfigGlobal global = FGlobal;
  global.config_version = AVersion.ToString(false);
  TSerializeOptions options;
  if (AOptions.Has(TExportOption::Full)) {
    parser->AddBlank("", "QVM");
    global.AutoUpdate = false;
    options.Include(TSerializeOption::IgnoreConfigNoSave);
  }
  if (AVersion < icid::KVersion1710) options.Include(TSerializeOption::SkipFieldsWithoutConfigVersion);

  IQ3XIniParser* p = parser.get();
  VisitRecords(global, [&](const auto& ARecord) { WriteSection(p, ARecord, AVersion, options); });
  WriteSectionList(p, FServers, AVersion, options);
  WriteSectionList(p, FPassiveRemoteRooms, AVersion, options);

  if (AVersion < icid::KVersion1710)
    for (size_t i = 0; i < FPassiveRemoteRooms.size() && i < std::size(icid::KLegacyRoomKeys); ++i) {
      p->GetKey(icid::KLegacySection, icid::KLegacyRoomKeys[i].first)->Value() = FPassiveRemoteRooms[i].Login;
      p->GetKey(icid::KLegacySection, icid::KLegacyRoomKeys[i].second)->Value() =
          FPassiveRemoteRooms[i].Title;
    }
  parser->Save(AIniFileName);
}

void TQ3XIniConfig::WriteSection(IQ3XIniParser* AParser, const TIniRecordDesc& ADesc, const void* ARecord,
                                 const TQ3XProtocolVersion& AVersion, TSerializeOptions AOptions,
                                 const std::string& ASectionName) {
  const bool all = AOptions.Has(TSerializeOption::IgnoreConfigNoSave);
  if (!all && ADesc.Has<ConfigNoSaveAttribute>()) return;
  std::string section = ASectionName;
  if (section.empty()) {
    const std::string* own = SectionOf(ADesc);
    if (!own) return;
    section = *own;
  }
  for (const TIniFieldDesc& field : ADesc.Fields) {
    if (field.Kind == TIniValueKind::Other) continue;
    if (!all && field.Has<ConfigNoSaveAttribute>()) continue;
    TIniValue value = field.Get(ARecord);
    if (const TIniConverter* conv = icid::ConverterFor<ConfigFunctionWriteAttribute>(field, AVersion);
        conv && conv->Field)
      value = conv->Field(value);
    std::string keySection = section;
    std::string key = field.Name;
    if (const ConfigVersionAttribute* place = VersionPlace(field, AVersion)) {
      keySection = place->FSection;
      if (!place->FKey.empty()) key = place->FKey;
    } else if (AOptions.Has(TSerializeOption::SkipFieldsWithoutConfigVersion)) {
      continue;
    }
    icid::WriteValue(AParser, value, keySection, key);
  }
}

template <class TRecord>
void TQ3XIniConfig::WriteSectionList(IQ3XIniParser* AParser, const std::vector<TRecord>& AElements,
                                     const TQ3XProtocolVersion& AVersion, TSerializeOptions AOptions) {
  const TIniRecordDesc& desc = IniDescriptionOf<TRecord>();
  if (desc.Has<ConfigNoSaveAttribute>()) return;
  const std::string* section = SectionOf(desc);
  if (!section) return;
  const std::string prefix = icid::ListPrefix(*section);
  AParser->EraseSubSections(prefix);

  const TIniFieldDesc* naming = nullptr;
  for (const TIniFieldDesc& f : desc.Fields)
    if (f.Has<ConfigSubSectionNameAttribute>()) {
      naming = &f;
      break;
    }
  int count = 0;
  for (const TRecord& element : AElements) {
    ++count;
    std::string sub;
    if (naming) {
      const TIniValue v = naming->Get(&element);
      if (const auto* s = std::get_if<std::string>(&v)) sub = *s;
    }
    // A name that a header cannot carry is written under its number, as an
    // unnamed element is.
    std::string name = prefix + "." + sub;
    if (sub.empty() || !IniHeaderCarries(name)) name = prefix + "." + std::to_string(count);
    WriteSection(AParser, desc, &element, AVersion, AOptions, name);
  }
}

}  // namespace q3x
