#include "WebServices/impl/Q3XUserInfosImpl.h"

#include <glib.h>

namespace q3x {

std::string NormalizeUserEmail(std::string_view AEmail) {
  size_t first = 0, last = AEmail.size();
  while (first < last && static_cast<unsigned char>(AEmail[first]) < 33) ++first;
  while (last > first && static_cast<unsigned char>(AEmail[last - 1]) < 33) --last;
  const std::string_view text = AEmail.substr(first, last - first);
  // g_utf8_strdown follows the process locale (Turkish dotted i): map each
  // character on its own, with the one unconditional lower-case expansion of
  // the Unicode tables, U+0130 to "i" and a combining dot above.
  std::string out;
  out.reserve(text.size());
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      out.push_back(*p++);  // not UTF-8: the byte as it is
      continue;
    }
    p = g_utf8_next_char(p);
    if (c == 0x130) {
      out += "i\xCC\x87";
      continue;
    }
    char buf[6];
    out.append(buf, g_unichar_to_utf8(g_unichar_tolower(c), buf));
  }
  return out;
}

// ---------------------------------------------------------------------------

TQ3XUserBaseInfos::TQ3XUserBaseInfos(EQ3XUserType AUserType, std::string_view AEmail, std::string AFirstName,
                                     std::string ALastName, std::string ALanguage, std::string ATimeZoneID)
    : FUserType(AUserType),
      FEmail(NormalizeUserEmail(AEmail)),
      FFirstName(std::move(AFirstName)),
      FLastName(std::move(ALastName)),
      FLanguage(std::move(ALanguage)),
      FTimeZoneID(std::move(ATimeZoneID)) {}

TQ3XUserBaseInfos::TQ3XUserBaseInfos(const IQ3XUserBaseInfosPtr& ABaseUserInfos) { Assign(ABaseUserInfos); }

IInterfacePtr TQ3XUserBaseInfos::Clone() {
  IQ3XUserBaseInfosPtr copy = NewEmpty();
  copy->Assign(IQ3XUserBaseInfosPtr(this));
  return IInterfacePtr(copy);
}

IQ3XUserBaseInfosPtr TQ3XUserBaseInfos::NewEmpty() const {
  return MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>();
}

void TQ3XUserBaseInfos::Assign(const IQ3XUserBaseInfosPtr& ASource) {
  if (!ASource) return;
  FUserType = ASource->GetUserType();
  FEmail = ASource->GetEmail();
  FFirstName = ASource->GetFirstName();
  FLastName = ASource->GetLastName();
  FLanguage = ASource->GetLanguage();
  FTimeZoneID = ASource->GetTimeZoneID();
}

std::string UserFullName(const std::string& AFirstName, const std::string& ALastName) {
  if (!AFirstName.empty() && !ALastName.empty()) return AFirstName + " " + ALastName;
  return AFirstName.empty() ? ALastName : AFirstName;
}

std::string TQ3XUserBaseInfos::GetFullName() { return UserFullName(FFirstName, FLastName); }

// ---------------------------------------------------------------------------

TQ3XUserInfos::TQ3XUserInfos(const IQ3XUserBaseInfosPtr& ABaseUserInfos, uint32_t AUserId,
                             UserOnlineStatusType AOnlineStatus, IQ3XUserTokenPtr AUserToken,
                             IQ3XFeaturesPtr AFeatures)
    : FUserId(AUserId),
      FOnlineStatus(AOnlineStatus),
      FFeatures(std::move(AFeatures)),
      FUserToken(std::move(AUserToken)) {
  TQ3XUserBaseInfos::Assign(ABaseUserInfos);
}

IQ3XUserBaseInfosPtr TQ3XUserInfos::NewEmpty() const { return MakeAs<IQ3XUserBaseInfos, TQ3XUserInfos>(); }

void TQ3XUserInfos::Assign(const IQ3XUserBaseInfosPtr& ASource) {
  TQ3XUserBaseInfos::Assign(ASource);
  IQ3XUserInfosPtr src;
  if (!Supports<IQ3XUserInfos>(ASource, src)) return;
  FUserId = src->GetUserId();
  FOnlineStatus = src->GetOnlineStatus();
  FFeatures = src->GetFeatures();
  FUserToken = src->GetUserToken();
}

// ---------------------------------------------------------------------------

TQ3XUserEditingInfos::TQ3XUserEditingInfos(const IQ3XUserBaseInfosPtr& ABaseUserInfos,
                                           TQ3XSecureString APassword)
    : FPassword(std::move(APassword)) {
  TQ3XUserBaseInfos::Assign(ABaseUserInfos);
}

IQ3XUserBaseInfosPtr TQ3XUserEditingInfos::NewEmpty() const {
  return MakeAs<IQ3XUserBaseInfos, TQ3XUserEditingInfos>();
}

void TQ3XUserEditingInfos::Assign(const IQ3XUserBaseInfosPtr& ASource) {
  TQ3XUserBaseInfos::Assign(ASource);
  IQ3XUserEditingInfosPtr src;
  if (Supports<IQ3XUserEditingInfos>(ASource, src)) FPassword = src->GetPassword();
}

// ---------------------------------------------------------------------------

TQ3XMeetingUserInfos::TQ3XMeetingUserInfos(const IQ3XUserBaseInfosPtr& AUserBaseInfos) {
  Assign(AUserBaseInfos);
}

IQ3XUserBaseInfosPtr TQ3XMeetingUserInfos::NewEmpty() const {
  return MakeAs<IQ3XUserBaseInfos, TQ3XMeetingUserInfos>();
}

void TQ3XMeetingUserInfos::Assign(const IQ3XUserBaseInfosPtr& ASource) {
  TQ3XUserInfos::Assign(ASource);
  IQ3XMeetingUserInfosPtr src;
  if (Supports<IQ3XMeetingUserInfos>(ASource, src)) FCallState = src->GetCallState();
}

// ---------------------------------------------------------------------------

TQ3XContactInfos::TQ3XContactInfos(const IQ3XUserBaseInfosPtr& ABaseUserInfos, uint32_t AUserId,
                                   UserOnlineStatusType AOnlineStatus, IQ3XFeaturesPtr AFeatures,
                                   ContactInfosSource ASource, bool ASourcePersonal, bool ASourceSubscription,
                                   bool ASourceSubscriptionLdap)
    : TQ3XUserInfos(ABaseUserInfos, AUserId, AOnlineStatus, nullptr, std::move(AFeatures)),
      FSource(ASource),
      FSourcePersonal(ASourcePersonal),
      FSourceSubscription(ASourceSubscription),
      FSourceSubscriptionLdap(ASourceSubscriptionLdap) {}

IQ3XUserBaseInfosPtr TQ3XContactInfos::NewEmpty() const {
  return MakeAs<IQ3XUserBaseInfos, TQ3XContactInfos>();
}

void TQ3XContactInfos::Assign(const IQ3XUserBaseInfosPtr& ASource) {
  TQ3XUserInfos::Assign(ASource);
  IQ3XContactInfosPtr src;
  if (!Supports<IQ3XContactInfos>(ASource, src)) return;
  FSource = src->GetSource();
  FSourceSubscription = src->GetSourceSubscription();
  FSourceSubscriptionLdap = src->GetSourceSubscriptionLdap();
  FSourcePersonal = src->GetSourcePersonal();
}

// ---------------------------------------------------------------------------

TQ3XUserToken::TQ3XUserToken(std::string ARefreshToken, int32_t ARefreshTokenExpiryDelay,
                             std::string ASessionToken, int32_t ASessionTokenExpiryDelay,
                             std::string ARememberMeToken)
    : FRefreshToken(std::move(ARefreshToken)),
      FRefreshTokenExpiryDelay(ARefreshTokenExpiryDelay),
      FSessionToken(std::move(ASessionToken)),
      FSessionTokenExpiryDelay(ASessionTokenExpiryDelay),
      FRememberMeToken(std::move(ARememberMeToken)) {}

IInterfacePtr TQ3XUserToken::Clone() {
  return IInterfacePtr(MakeAs<IQ3XUserToken, TQ3XUserToken>(
      FRefreshToken, FRefreshTokenExpiryDelay, FSessionToken, FSessionTokenExpiryDelay, FRememberMeToken));
}

void TQ3XUserToken::Clean() {
  FRefreshToken.clear();
  FSessionToken.clear();
  FRememberMeToken.clear();
  FRefreshTokenExpiryDelay = -1;
  FSessionTokenExpiryDelay = -1;
}

}  // namespace q3x
