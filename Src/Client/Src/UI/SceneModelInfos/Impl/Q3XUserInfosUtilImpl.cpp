/*
 * Searches a locked user list, picks the text shown for a user and builds user records. Creation
 * and display are tied by a convention: a last name that starts with "@" marks a record whose
 * names were taken from its address, and such a user is shown by e-mail instead of by name.
 */
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"

#include "Client/Src/UI/SceneModelInfos/Q3XEmailUtils.h"
#include "Client/Src/UI/SceneModelInfos/Q3XGatewaySuffixes.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

namespace {
bool UserInfosUtilEndsWith(std::string_view AText, std::string_view ASuffix) {
  // An empty suffix matches nothing; without the first test it would match every address, and
  // every user would be shown as a gateway one. The comparison is case-sensitive.
  return !ASuffix.empty() && AText.size() >= ASuffix.size() &&
         AText.substr(AText.size() - ASuffix.size()) == ASuffix;
}
}  // namespace

bool TQ3XUserInfosUtil::Contains(const Ptr<IInterfaceList>& AUserInfosList, const std::string& AUserEmail) {
  Q3X_ASSERT(AUserInfosList, "l");
  Q3X_ASSERT(!AUserEmail.empty(), "e");
  const std::string lowered = AsciiLowerCopy(AUserEmail);
  AUserInfosList->Lock();
  // Gives the lock back on every way out, the early return in the loop and an exception included.
  struct Unlock {
    IInterfaceList& l;
    ~Unlock() { l.UnLock(); }
  } unlock{*AUserInfosList};
  const int32_t n = AUserInfosList->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    auto user = As<IQ3XUserBaseInfos>(AUserInfosList->Get(i));
    if (user && SameTextAscii(user->GetEmail(), lowered)) return true;
  }
  return false;
}

std::string TQ3XUserInfosUtil::DisplayName(const IQ3XUserInfosPtr& AUser) {
  Q3X_ASSERT(AUser, "au");
  const std::string last = AUser->GetLastName();
  if (!last.empty() && last[0] == '@') return AUser->GetEmail();
  const std::string email = AUser->GetEmail();
  const TQ3XGatewaySuffixes s = GatewaySuffixes();
  if (UserInfosUtilEndsWith(email, s.Phone) || UserInfosUtilEndsWith(email, s.Sip) ||
      UserInfosUtilEndsWith(email, s.H323))
    return AUser->GetFirstName();
  return AUser->GetFirstName() + " " + last;
}

IQ3XUserInfosPtr TQ3XUserInfosUtil::CreateUserInfos(EQ3XUserType AUserType, const std::string& AEmail,
                                                    const std::string& AFirstName,
                                                    const std::string& ALastName) {
  std::string first = std::string(TrimBlanks(AFirstName));
  std::string last = std::string(TrimBlanks(ALastName));
  if (first.empty() || last.empty()) {
    first = GetEmailLocalPart(AEmail);
    last = GetEmailDomainPart(AEmail);
  }
  auto base = MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(AUserType, AEmail, first, last, "", "");
  // The record keeps the address as given (the six-value constructor
  // normalises it).
  base->SetEmail(AEmail);
  auto user = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, 0u, UserOnlineStatusType::OFFLINE, nullptr, nullptr);
  user->SetEmail(AEmail);
  return user;
}

}  // namespace q3x
