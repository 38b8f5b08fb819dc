#include "Common/Q3XIniConfig.h"

#include <map>
#include <type_traits>

#include "Common/Q3XIniConfigMediaPipe.h"
#include "Common/Q3XIniConfigProxy.h"
#include "Common/Q3XIniConfigScreenSharing.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

// ---------------------------------------------------------------------------
// Version rules
// ---------------------------------------------------------------------------

namespace ini_config_detail {

class TVersionRuleEvaluator {
 public:
  TVersionRuleEvaluator(std::string_view ARule, const TQ3XProtocolVersion& AVersion)
      : FRule(ARule), FVersion(AVersion) {}

  bool Evaluate() {
    bool result = false;
    while (FPos < FRule.size()) result = Term(result);
    return result;
  }

 private:
  void SkipBlanks() {
    while (FPos < FRule.size() && FRule[FPos] == ' ') ++FPos;
  }

  bool Next(char C) {
    if (FPos < FRule.size() && FRule[FPos] == C) {
      ++FPos;
      return true;
    }
    return false;
  }

  TQ3XProtocolVersion ReadVersion() {
    SkipBlanks();
    const size_t start = FPos;
    while (FPos < FRule.size() && ((FRule[FPos] >= '0' && FRule[FPos] <= '9') || FRule[FPos] == '.')) ++FPos;
    const std::string_view run = FRule.substr(start, FPos - start);
    TQ3XProtocolVersion v(run);
    if (v.ToString(false) != run) throw EQ3XException("bad version number: " + std::string(run));
    return v;
  }

  // One term, which replaces or combines the result so far.
  bool Term(bool AResult) {
    SkipBlanks();
    if (FPos >= FRule.size()) return AResult;
    const char c = FRule[FPos++];
    switch (c) {
      case '>':
        if (Next('=')) return FVersion >= ReadVersion();
        return FVersion > ReadVersion();
      case '<':
        if (Next('=')) return FVersion <= ReadVersion();
        if (Next('>')) return FVersion != ReadVersion();
        return FVersion < ReadVersion();
      case '=':
        return FVersion == ReadVersion();
      case '&': {
        const bool other = Term(false);
        return AResult && other;
      }
      case '|': {
        const bool other = Term(false);
        return AResult || other;
      }
      case '(': {
        bool group = AResult;
        while (FPos < FRule.size() && FRule[FPos] != ')') group = Term(group);
        return group;
      }
      default:
        return AResult;
    }
  }

  std::string_view FRule;
  const TQ3XProtocolVersion& FVersion;
  size_t FPos = 0;
};

// ---------------------------------------------------------------------------
// Field descriptions from member pointers
// ---------------------------------------------------------------------------

template <class T>
struct TKindOf {
  static constexpr TIniValueKind Kind = TIniValueKind::Other;
};
template <>
struct TKindOf<bool> {
  static constexpr TIniValueKind Kind = TIniValueKind::Boolean;
  using Box = bool;
};
template <>
struct TKindOf<int32_t> {
  static constexpr TIniValueKind Kind = TIniValueKind::Integer;
  static constexpr int32_t MinValue = std::numeric_limits<int32_t>::min();
  static constexpr int32_t MaxValue = std::numeric_limits<int32_t>::max();
  using Box = int32_t;
};
template <int32_t Lo, int32_t Hi>
struct TKindOf<TQ3XIntSubrange<Lo, Hi>> {
  static constexpr TIniValueKind Kind = TIniValueKind::Integer;
  static constexpr int32_t MinValue = Lo;
  static constexpr int32_t MaxValue = Hi;
  using Box = int32_t;
};
template <>
struct TKindOf<double> {
  static constexpr TIniValueKind Kind = TIniValueKind::Float;
  using Box = double;
};
template <>
struct TKindOf<std::string> {
  static constexpr TIniValueKind Kind = TIniValueKind::Text;
  using Box = std::string;
};
template <>
struct TKindOf<TQ3XSecureString> {
  static constexpr TIniValueKind Kind = TIniValueKind::SecureText;
  using Box = TQ3XSecureString;
};

template <class M>
struct TMemberOf;
template <class R, class T>
struct TMemberOf<T R::*> {
  using Record = R;
  using Type = T;
};

template <auto Member>
TIniFieldDesc Field(const char* AName, std::initializer_list<TIniAttribute> AAttributes) {
  using R = typename TMemberOf<decltype(Member)>::Record;
  using T = typename TMemberOf<decltype(Member)>::Type;
  using K = TKindOf<T>;
  TIniFieldDesc f;
  f.Name = AName;
  f.Kind = K::Kind;
  f.Attributes.assign(AAttributes.begin(), AAttributes.end());
  if constexpr (K::Kind != TIniValueKind::Other) {
    using Box = typename K::Box;
    if constexpr (K::Kind == TIniValueKind::Integer) {
      f.MinValue = K::MinValue;
      f.MaxValue = K::MaxValue;
    }
    f.Get = [](const void* ARecord) -> TIniValue { return Box(static_cast<const R*>(ARecord)->*Member); };
    f.Set = [](void* ARecord, const TIniValue& AValue) {
      if (const Box* v = std::get_if<Box>(&AValue)) static_cast<R*>(ARecord)->*Member = *v;
    };
  }
  return f;
}

template <class R>
TIniRecordDesc Record(const char* ATypeName, std::initializer_list<TIniAttribute> AAttributes,
                      std::initializer_list<TIniFieldDesc> AFields) {
  TIniRecordDesc d;
  d.TypeName = ATypeName;
  d.Attributes.assign(AAttributes.begin(), AAttributes.end());
  d.Fields.assign(AFields.begin(), AFields.end());
  d.Zero = [](void* ARecord) { *static_cast<R*>(ARecord) = R{}; };
  return d;
}

TIniValue ConvertMaxBitrate(const TIniValue& AValue) {
  const int32_t* v = std::get_if<int32_t>(&AValue);
  return IniConfigScreenSharing::ConvertConfigMaxBitrateToInternal(v ? *v : 0);
}

TIniValue DecodeProxyPassword(const TIniValue& AValue) {
  const TQ3XSecureString* v = std::get_if<TQ3XSecureString>(&AValue);
  return IniConfigProxy::DecodePassword(v ? *v : TQ3XSecureString());
}

TIniValue EncodeProxyPassword(const TIniValue& AValue) {
  const TQ3XSecureString* v = std::get_if<TQ3XSecureString>(&AValue);
  return IniConfigProxy::EncodePassword(v ? *v : TQ3XSecureString());
}

TIniValue KeepServerPasswordReference(const TIniValue& AValue) {
  const TQ3XSecureString* v = std::get_if<TQ3XSecureString>(&AValue);
  return IniConfigServer::KeepKeyringReference(v ? *v : TQ3XSecureString());
}

void MediaPipeDefaults(void* ARecord) {
  *static_cast<TQ3XIniConfigMediaPipe*>(ARecord) = IniConfigMediaPipe::Default();
}

const TIniRecordDesc* MediaPipeRecordType() { return &IniDescriptionOf<TQ3XIniConfigMediaPipe>(); }

// Holder name, then the holder's functions by name.
using THolders = std::map<std::string, std::map<std::string, TIniConverter>, std::less<>>;

const THolders& Holders() {
  static const THolders holders = {
      {"Q3XIniConfig.Proxy._",
       {{"DecodePassword", TIniConverter{&DecodeProxyPassword, nullptr, nullptr}},
        {"EncodePassword", TIniConverter{&EncodeProxyPassword, nullptr, nullptr}}}},
      {"Q3XIniConfig.Server._",
       {{"KeepKeyringReference", TIniConverter{&KeepServerPasswordReference, nullptr, nullptr}}}},
      {"Q3XIniConfig.ScreenSharing._",
       {{"ConvertConfigMaxBitrateToInternal", TIniConverter{&ConvertMaxBitrate, nullptr, nullptr}}}},
      {"Q3XIniConfig.MediaPipe._",
       {{"Default", TIniConverter{nullptr, &MediaPipeDefaults, &MediaPipeRecordType}}}},
  };
  return holders;
}

}  // namespace ini_config_detail

bool MatchVersionRule(std::string_view ARule, const TQ3XProtocolVersion& AVersion) {
  return ini_config_detail::TVersionRuleEvaluator(ARule, AVersion).Evaluate();
}

bool ConfigVersionAttribute::Match(const TQ3XProtocolVersion& AVersion) const {
  return MatchVersionRule(FRule, AVersion);
}

bool ConfigFunctionAttribute::Match(const TQ3XProtocolVersion& AVersion) const {
  return FRule.empty() || MatchVersionRule(FRule, AVersion);
}

const TIniConverter* FindIniConverter(std::string_view AFuncName) {
  const size_t dot = AFuncName.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  const auto& holders = ini_config_detail::Holders();
  const auto holder = holders.find(AFuncName.substr(0, dot));
  if (holder == holders.end()) return nullptr;
  const auto function = holder->second.find(std::string(AFuncName.substr(dot + 1)));
  return function == holder->second.end() ? nullptr : &function->second;
}

// ---------------------------------------------------------------------------
// The descriptions, expanded from the records' lists
// ---------------------------------------------------------------------------

#define Q3X_INI_DESCRIBE_FIELD(TYPE, NAME, ...) ini_config_detail::Field<&TRec::NAME>(#NAME, {__VA_ARGS__}),
#define Q3X_INI_DESCRIBE_RECORD(TYPE, RECORD, FIELDS)                                       \
  template <>                                                                               \
  const TIniRecordDesc& IniDescriptionOf<TYPE>() {                                          \
    using TRec = TYPE;                                                                      \
    static const TIniRecordDesc desc =                                                      \
        ini_config_detail::Record<TYPE>(#TYPE, {RECORD}, {FIELDS(Q3X_INI_DESCRIBE_FIELD)}); \
    return desc;                                                                            \
  }

Q3X_INI_DESCRIBE_RECORD(TQ3XIniConfigGlobal, Q3X_INI_GLOBAL_RECORD, Q3X_INI_GLOBAL_FIELDS)
Q3X_INI_DESCRIBE_RECORD(TQ3XIniConfigAudioVideo, Q3X_INI_AUDIOVIDEO_RECORD, Q3X_INI_AUDIOVIDEO_FIELDS)
Q3X_INI_DESCRIBE_RECORD(TQ3XIniConfigKioskMode, Q3X_INI_KIOSKMODE_RECORD, Q3X_INI_KIOSKMODE_FIELDS)
Q3X_INI_DESCRIBE_RECORD(TQ3XIniConfigNetwork, Q3X_INI_NETWORK_RECORD, Q3X_INI_NETWORK_FIELDS)
Q3X_INI_DESCRIBE_RECORD(TQ3XIniConfigProxy, Q3X_INI_PROXY_RECORD, Q3X_INI_PROXY_FIELDS)
Q3X_INI_DESCRIBE_RECORD(TQ3XIniConfigSyslog, Q3X_INI_SYSLOG_RECORD, Q3X_INI_SYSLOG_FIELDS)
Q3X_INI_DESCRIBE_RECORD(TQ3XIniConfigMediaPipe, Q3X_INI_MEDIAPIPE_RECORD, Q3X_INI_MEDIAPIPE_FIELDS)
Q3X_INI_DESCRIBE_RECORD(TQ3XIniConfigScreenSharing, Q3X_INI_SCREENSHARING_RECORD,
                        Q3X_INI_SCREENSHARING_FIELDS)
Q3X_INI_DESCRIBE_RECORD(TQ3XIniConfigWindow, Q3X_INI_WINDOW_RECORD, Q3X_INI_WINDOW_FIELDS)
Q3X_INI_DESCRIBE_RECORD(TQ3XIniConfigServer, Q3X_INI_SERVER_RECORD, Q3X_INI_SERVER_FIELDS)
Q3X_INI_DESCRIBE_RECORD(TQ3XIniConfigServerItem, Q3X_INI_SERVERITEM_RECORD, Q3X_INI_SERVERITEM_FIELDS)
Q3X_INI_DESCRIBE_RECORD(TQ3XIniConfigPassiveRemoteRoom, Q3X_INI_PASSIVEREMOTEROOM_RECORD,
                        Q3X_INI_PASSIVEREMOTEROOM_FIELDS)

#undef Q3X_INI_DESCRIBE_RECORD
#undef Q3X_INI_DESCRIBE_FIELD

// clang-format off
const std::string_view CONFIG_TEMPLATE =
    "; Set the maximum rate value of the file transfer in bps (bytes per second)\n"
    "; FileTransferByteRateMax = 819200\n"
    "\n"
    "; AutoUpdate = false\n"
    "\n"
    "[Audio video]\n"
    "; CaptureCard=USB Grabber\n"
    "; CaptureCard=HDMI Capture 1\n"
    "; CaptureCard=HDMI Capture 2\n"
    "; CaptureCard=SDI Capture Device\n"
    "; AudioCaptureCard=Line In (HDMI Capture Card 1)\n"
    "\n"
    "[Network]\n"
    "; Possible values are AUTO, QUIC, HTTP1, TCP or WEBSOCKET\n"
    "; Layer = AUTO\n"
    "; Enable deprecated ciphers (RSASSA-PKCS1-v1_5 algorithms)\n"
    "; DeprecatedCiphers = true\n"
    "\n"
    "[Proxy]\n"
    "\n"
    "[Syslog]\n"
    "; UDPServer=\"syslog1.example.org,syslog2.example.org:618\"\n"
    "; TCPServer=\"syslog1.example.org,syslog2.example.org:6514\"\n"
    "; TCPSSLServer=\"syslog1.example.org,syslog2.example.org:6514\"\n"
    "\n"
    "[Kiosk mode]\n"
    "; Enabled = true\n"
    "; RefreshMS = 5000\n"
    "\n"
    "; [Passive remote room.Auditoire] ; Set Passive Remote Room attendee Button Title\n"
    "; Set Passive Remote Room attendee email address\n"
    "; Login = auditoire@example.org\n"
    "\n"
    "; [Passive remote room.Spectateurs]\n"
    "; Login = spectateurs@example.org\n";
// clang-format on

Ptr<IQ3XProperties> TQ3XIniConfigScreenSharing::ToProperties() const {
  Ptr<IQ3XProperties> p(Make<TQ3XProperties>());
  p->SetParam(RawByteString("MaxBitrateKb"), TQ3XVariant(MaxBitrateKb));
  p->SetParam(RawByteString("MaxFPS"), TQ3XVariant(static_cast<int32_t>(MaxFPS)));
  p->SetParam(RawByteString("MaxPixels"), TQ3XVariant(static_cast<int32_t>(MaxPixels)));
  return p;
}

}  // namespace q3x
