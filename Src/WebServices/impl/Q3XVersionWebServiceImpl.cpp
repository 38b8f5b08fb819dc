/*
 * Asks the server for its version information and turns the plain-text answer into a
 * TQ3XVersionInfosImpl. Call gets a port from the wrapped helper, invokes the operation and gives
 * the returned text, with the host of the helper's URL, to ParseVersionInfos. The parser splits
 * the text into keys and values and points the update, installer and theme addresses at that host,
 * so the service URL must be set through the wrapper before a call. Most missing keys just leave a
 * field empty, false or zero, but once otp has a value, it and totplength must both be valid
 * integers.
 */
#include <charconv>
#include <vector>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUrlBase.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/impl/Q3XVersionInfosImpl.h"

namespace q3x {

namespace version_ws_detail {

// Added only to installRelativePath, and without a separator, so that value has to end in "/". An
// absolute installerUrl is expected to name the file itself.
constexpr std::string_view kInstallerName = "VexloClientQ3X.exe";

// The answer's lines; a key's value is what follows the first "=" of the
// first line whose name equals it, letter case ignored.
class TVersionAnswer {
 public:
  // Stores views into AText, not copies, so the text must outlive this object. Lines without "="
  // are dropped, and "a=b=c" gives the key "a" with the value "b=c".
  explicit TVersionAnswer(std::string_view AText) {
    size_t from = 0;
    // The test is "<=" because from may equal the size after a final line feed; find and substr
    // accept that position, and the empty last line is dropped for want of "=".
    while (from <= AText.size()) {
      const size_t lf = AText.find('\n', from);
      const std::string_view line = AText.substr(from, lf == std::string_view::npos ? lf : lf - from);
      const size_t eq = line.find('=');
      if (eq != std::string_view::npos) FLines.emplace_back(line.substr(0, eq), line.substr(eq + 1));
      if (lf == std::string_view::npos) break;
      from = lf + 1;
    }
  }
  bool Has(std::string_view AKey) const { return Find(AKey) != nullptr; }
  // Gives an empty string for a missing key and for an empty value alike; Has tells them apart.
  std::string Value(std::string_view AKey) const {
    const auto* p = Find(AKey);
    return p ? std::string(p->second) : std::string();
  }

 private:
  // The pointer leads into FLines, which does not change after the constructor.
  const std::pair<std::string_view, std::string_view>* Find(std::string_view AKey) const {
    for (const auto& p : FLines)
      if (SameTextAscii(p.first, AKey)) return &p;
    return nullptr;
  }
  std::vector<std::pair<std::string_view, std::string_view>> FLines;
};

// A signed 32-bit decimal integer, the whole text; anything else raises.
int32_t VersionStrToInt(const std::string& AText) {
  int32_t v = 0;
  const char* b = AText.data();
  const char* e = b + AText.size();
  // std::from_chars takes a minus sign but no plus, so a plus is stepped over: "+6" gives 6, while
  // "+" alone leaves nothing to read and raises.
  if (b != e && *b == '+') ++b;
  const auto [p, ec] = std::from_chars(b, e, v);
  // Comparing p with e rejects trailing characters such as "6x"; ec catches text without digits
  // and values out of range, such as 2147483648.
  if (b == e || ec != std::errc() || p != e)
    throw EConvertError(Format("'%s' is not a valid integer value", AText));
  return v;
}

// The integer of a protocol part, 0 when it is none.
int VersionPartToInt(std::string_view APart) {
  int v = 0;
  const auto [p, ec] = std::from_chars(APart.data(), APart.data() + APart.size(), v);
  // The whole part must be a number: "1a" and an empty part both give 0, not an error.
  return ec == std::errc() && p == APart.data() + APart.size() ? v : 0;
}

// "first.second.third": 17.1.11 is the major number 171 and the minor 11.
// Any other number of parts, a second part outside 0-9 or a number that
// does not fit 16 bits gives the zero version.
TQ3XProtocolVersion VersionFromText(std::string_view AText) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  // An empty text still yields one empty part, and the count test below turns it away.
  for (;;) {
    const size_t dot = AText.find('.', from);
    parts.push_back(AText.substr(from, dot == std::string_view::npos ? dot : dot - from));
    if (dot == std::string_view::npos) break;
    from = dot + 1;
  }
  if (parts.size() != 3) return {};
  const int first = VersionPartToInt(parts[0]), second = VersionPartToInt(parts[1]);
  const int third = VersionPartToInt(parts[2]);
  auto fits = [](int64_t AValue) { return AValue >= 0 && AValue <= UINT16_MAX; };
  // Widened to 64 bits before multiplying, so that a huge first part cannot overflow ahead of the
  // range test.
  const int64_t major = int64_t{first} * 10 + second;
  // The second part must be a single digit, or versions would collide: 17.10 would give 17 * 10 +
  // 10 = 180, the same as 18.0.
  if (second < 0 || second > 9 || !fits(major) || !fits(third)) return {};
  return TQ3XProtocolVersion(0, static_cast<uint16_t>(major), static_cast<uint16_t>(third));
}

// An IPv6 address without its brackets.
bool VersionHostIsBareIPv6(const std::string& AHost) {
  // Expects a host without a port: any colon counts as a sign of IPv6, so a name followed by
  // ":443" would be taken for an address.
  return AHost.find(':') != std::string::npos && !AHost.starts_with('[');
}

// Without brackets, the colons of an IPv6 address would be read as the start of a port.
std::string HostForUrl(const std::string& AHost) {
  return VersionHostIsBareIPv6(AHost) ? "[" + AHost + "]" : AHost;
}

// A relative value is a path on the host the client reached ("/" put in
// front when it lacks one, so that it never changes the host); an absolute
// address gets that host in place of its own, the rest unchanged; one that
// is no full address (no protocol or no host) stays as it came.
std::string VersionAddress(const TVersionAnswer& A, std::string_view ARelativeKey,
                           std::string_view AAbsoluteKey, std::string_view ASuffix,
                           const std::string& AHost) {
  // The relative key wins when both are present, even if its value is empty.
  if (A.Has(ARelativeKey)) {
    // The suffix is joined before the slash test: "dl/" with the suffix "a.exe" becomes
    // "/dl/a.exe", and an empty value with that suffix becomes "/a.exe".
    std::string path = A.Value(ARelativeKey) + std::string(ASuffix);
    if (!path.empty() && path.front() != '/') path.insert(0, "/");
    return "https://" + HostForUrl(AHost) + path;
  }
  if (A.Has(AAbsoluteKey)) {
    const std::string value = A.Value(AAbsoluteKey);
    TIdURI uri(value);
    if (uri.Protocol().empty() || uri.Host().empty()) return value;
    // The host goes in as it is, without HostForUrl; the IP version set next tells the URI object
    // which kind of host it holds.
    uri.SetHost(AHost);
    uri.SetIPVersion(VersionHostIsBareIPv6(AHost) ? Id_IPv6 : Id_IPv4);
    return uri.GetFullURI();
  }
  return {};
}

}  // namespace version_ws_detail

TQ3XVersionInfosImpl::TQ3XVersionInfosImpl(TQ3XProtocolVersion AProtocolVersion, std::string AUpdPath,
                                           std::string AInstallerUrl, std::string AHelpPath,
                                           bool ADelegateAuth, std::string ACustomThemeUrl,
                                           std::string ACustomThemeSig, std::string ASupportPath,
                                           std::string AServerName, bool APinCodeEnabled,
                                           bool AFreeRegistrationEnabled, std::string ASsoURL,
                                           std::string ASsoCustomText, bool AOTPEnabled, int32_t ATOTPLength)
    : FProtocolVersion(std::move(AProtocolVersion)),
      FUpdPath(std::move(AUpdPath)),
      FInstallerUrl(std::move(AInstallerUrl)),
      FHelpPath(std::move(AHelpPath)),
      FSupportPath(std::move(ASupportPath)),
      FServerName(std::move(AServerName)),
      FDelegateAuth(ADelegateAuth),
      FCustomThemeUrl(std::move(ACustomThemeUrl)),
      FCustomThemeSig(std::move(ACustomThemeSig)),
      FPinCodeEnabled(APinCodeEnabled),
      FFreeRegistrationEnabled(AFreeRegistrationEnabled),
      FSsoUrl(std::move(ASsoURL)),
      FSsoCustomText(std::move(ASsoCustomText)),
      FOTPEnabled(AOTPEnabled),
      FTOTPLength(ATOTPLength) {}

IInterfacePtr TQ3XVersionInfosImpl::Clone() {
  // The arguments must follow the constructor's order. Many neighbours are strings, so a swapped
  // pair would compile and go unnoticed.
  return Ptr<IQ3XCloneable>(Make<TQ3XVersionInfosImpl>(
      FProtocolVersion, FUpdPath, FInstallerUrl, FHelpPath, FDelegateAuth, FCustomThemeUrl, FCustomThemeSig,
      FSupportPath, FServerName, FPinCodeEnabled, FFreeRegistrationEnabled, FSsoUrl, FSsoCustomText,
      FOTPEnabled, FTOTPLength));
}

void TQ3XVersionInfosImpl::Assign(const Ptr<IQ3XVersionInfos>& AVersionInfos) {
  // A nil source leaves the object as it was.
  if (!AVersionInfos) return;
  FProtocolVersion = AVersionInfos->GetProtocolVersion();
  FUpdPath = AVersionInfos->GetUpdPath();
  FInstallerUrl = AVersionInfos->GetInstallerUrl();
  FHelpPath = AVersionInfos->GetHelpPath();
  FServerName = AVersionInfos->GetServerName();
  FPinCodeEnabled = AVersionInfos->GetPinCodeEnabled();
  FFreeRegistrationEnabled = AVersionInfos->GetFreeRegistrationEnabled();
}

void TQ3XWebServiceHelperExAbstract::SetServicePort(const std::string& AWSDL) {
  {
    // The lock covers only the assignment. The wrapped helper is called after its release, so a
    // call back into GetURL from there cannot block on this mutex, which is not recursive.
    std::lock_guard g(FLock);
    FURL = AWSDL;
  }
  FWebServiceHelper->SetServicePort(AWSDL);
}

std::string TQ3XWebServiceHelperExAbstract::GetURL() {
  std::lock_guard g(FLock);
  return FURL;
}

Ptr<IQ3XVersionInfos> ParseVersionInfos(std::string_view AText, const std::string& AHost) {
  using namespace version_ws_detail;
  // Only views into AText are held here; the values are copied out as strings before the function
  // returns.
  const TVersionAnswer a(AText);
  const std::string updPath = VersionAddress(a, "updateRelativePath", "updPath", "", AHost);
  const std::string installerUrl =
      VersionAddress(a, "installRelativePath", "installerUrl", kInstallerName, AHost);
  const std::string themeUrl = VersionAddress(a, "customThemeRelativePath", "customThemeUrl", "", AHost);
  bool otp = false;
  int32_t totpLength = 0;
  // An absent or empty otp leaves false and 0, and totplength is not looked at. With otp "1" and
  // totplength "6" the result is true and 6; with otp present and totplength missing, converting
  // the empty text raises.
  if (const std::string v = a.Value("otp"); !v.empty()) {
    otp = VersionStrToInt(v) != 0;
    totpLength = VersionStrToInt(a.Value("totplength"));
  }
  // Only the exact text "1" is true; "true" or "01" is false. This is stricter than otp, where any
  // nonzero number counts.
  auto flag = [&](std::string_view AKey) { return a.Value(AKey) == "1"; };
  return MakeAs<IQ3XVersionInfos, TQ3XVersionInfosImpl>(
      VersionFromText(a.Value("protocol")), updPath, installerUrl, a.Value("helpPath"), flag("delegate"),
      themeUrl, a.Value("customThemeSig"), a.Value("supportPath"), a.Value("serverName"), flag("pinCode"),
      flag("freeRegistration"), std::string(TrimBlanks(a.Value("ssoUrl"))), a.Value("ssoCustomText"), otp,
      totpLength);
}

TQ3XVersionWebService::TQ3XVersionWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper) {
  // Must come before the wrapping, since the wrapper forwards its calls without a nil test.
  Q3X_ASSERT(AWebServiceHelper, "web service helper");
  FWebServiceHelper = MakeAs<IQ3XWebServiceHelperEx, TQ3XWebServiceHelperEx>(AWebServiceHelper);
}

Ptr<IQ3XVersionInfos> TQ3XVersionWebService::Call(std::string_view AOperation, const std::string* APlatform) {
  Ptr<IInterface> port;
  const Ptr<IInterface> guard = FWebServiceHelper->PrepareCall(VersionServicePortType::IID, port, false);
  Ptr<IInvokable> invokable = Query<IInvokable>(port);
  // Both are needed: the guard is held until the function ends, and the invokable does the
  // sending.
  if (!guard || !invokable) return nullptr;
  // Read before the call, so a URL set while the request is running does not change the host used
  // for this answer.
  const std::string host = TIdURI(FWebServiceHelper->GetURL()).Host();
  const soap::TSoapNode answer =
      invokable->RIO().Invoke(invokable->Namespace(), AOperation, [&](soap::TQ3XSoapWriter& W) {
        if (APlatform) W.Element("arg0", *APlatform);
      });
  const soap::TSoapNode* text = answer.Child("return");
  // An answer without a return element is parsed as empty text and gives an object with empty
  // fields, not nil. The view points into the local answer, which outlives the parsing.
  return ParseVersionInfos(text ? std::string_view(text->Text) : std::string_view(), host);
}

std::string GetClientPlatform() { return "Linux/x64"; }

Ptr<IQ3XVersionWebService> CreateVersionWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XVersionWebService, TQ3XVersionWebService>(AWebServiceHelper);
}

}  // namespace q3x
