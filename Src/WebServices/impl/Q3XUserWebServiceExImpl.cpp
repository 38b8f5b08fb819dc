#include "WebServices/impl/Q3XUserWebServiceExImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "WebServices/Q3XRESTWebServiceTypes.h"
#include "WebServices/impl/Q3XRESTBodies.h"
#include "WebServices/impl/RESTUsersImpl.h"

namespace q3x {

namespace user_ws_ex_detail {
constexpr std::string_view KUsersPath = "/meet/services/json/users";

std::string UsersPath(std::string_view ASuffix) { return std::string(KUsersPath) + std::string(ASuffix); }
}  // namespace user_ws_ex_detail

std::string RESTLanguageCode() {
  // The hook's language is the chosen one, or the desktop session's when
  // the system language is chosen.
  std::string code(LanguageCode(GetLanguage()));
  if (code.empty()) code = std::string(LanguageCode(AutoDetectLanguage()));
  return AsciiLowerCopy(code);
}

TQ3XUserWebServiceEx::TQ3XUserWebServiceEx(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper)
    : FWebServiceHelper(std::move(AWebServiceHelper)) {
  Q3X_ASSERT(FWebServiceHelper.get() != nullptr, "web service helper");
}

Ptr<rest_users::IUserMe> TQ3XUserWebServiceEx::GetMe() {
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  return rest_users::TUserMe::Deserialize(client->Get(user_ws_ex_detail::UsersPath("/me")));
}

Ptr<rest_users::IUserSharingToken> TQ3XUserWebServiceEx::GetFileSharingToken(
    const std::string& ARememberMeToken) {
  TJson body = TJson::object();
  body["rememberMeToken"] = ARememberMeToken;
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  return rest_users::TUserSharingToken::Deserialize(
      client->Post(user_ws_ex_detail::UsersPath("/file-sharing-token"), RESTJsonBody(body)));
}

Ptr<rest_users::IUser> TQ3XUserWebServiceEx::GetUser(const std::string& AEMail) {
  const std::string path = user_ws_ex_detail::UsersPath("/") + RESTPathSegment(AEMail);
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  return rest_users::TUser::Deserialize(client->Get(path));
}

Ptr<rest_users::IPrivacy> TQ3XUserWebServiceEx::GetPrivacy() {
  const std::string path =
      user_ws_ex_detail::UsersPath("/privacy?language=") + RESTQueryValue(RESTLanguageCode());
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  return rest_users::TPrivacy::Deserialize(client->Get(path));
}

void TQ3XUserWebServiceEx::SetOnlineStatus(UserOnlineStatusType AStatus) {
  TJson body = TJson::object();
  body["status"] = std::string(soap::EnumText(AStatus));
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  client->Patch(user_ws_ex_detail::UsersPath("/me/online-status"), RESTJsonBody(body));
}

HRESULT TQ3XUserRestSoapWrapper::QueryInterface(const TGUID& iid, void** obj) noexcept {
  if (iid == IQ3XUserWebService::IID && FSoap) return FSoap->QueryInterface(iid, obj);
  if (iid == IQ3XUserWebServiceEx::IID && FRest) return FRest->QueryInterface(iid, obj);
  return TQ3XRestSoapWrapper::QueryInterface(iid, obj);
}

IQ3XUserWebServiceExPtr CreateUserWebServiceEx(const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XUserWebServiceEx, TQ3XUserWebServiceEx>(AWebServiceHelper);
}

Ptr<IQ3XWebService> CreateUserRestSoapWebService(const IQ3XUserWebServicePtr& ASoap,
                                                 const IQ3XUserWebServiceExPtr& ARest) {
  return MakeAs<IQ3XWebService, TQ3XUserRestSoapWrapper>(ASoap, ARest);
}

}  // namespace q3x
