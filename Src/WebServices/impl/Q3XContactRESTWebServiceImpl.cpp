/*
 * Implements the contact search, contact request, captcha and account deletion calls over the
 * helper kept by their common base. Each request runs on a client prepared for that call, with
 * PrepareCall(false) for the captcha and true for the others. Search is the one call that may
 * finish without a request.
 */
#include "WebServices/impl/Q3XContactRESTWebServiceImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "WebServices/Q3XRESTWebServiceTypes.h"
#include "WebServices/impl/Q3XRESTBodies.h"
#include "WebServices/impl/RESTContactsImpl.h"

namespace q3x {

namespace contact_ws_detail {
// Counted in UTF-16 units, not bytes: an accented letter such as "é" in one code point counts 1, a
// character beyond U+FFFF counts 2.
constexpr size_t KMinFilterLength = 3;
}  // namespace contact_ws_detail

TQ3XRESTWebServiceBase::TQ3XRESTWebServiceBase(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper)
    : FWebServiceHelper(std::move(AWebServiceHelper)) {
  Q3X_ASSERT(FWebServiceHelper.get() != nullptr, "web service helper");
}

Ptr<rest_contacts::IContactList> TQ3XContactRESTWebService::Search(const std::string& AFilter,
                                                                   int32_t ACount) {
  std::string answer;
  // A shorter filter, such as "ab", leaves the answer empty and no client is prepared.
  if (Utf16Length(AFilter) >= contact_ws_detail::KMinFilterLength) {
    const std::string query = Format("?%s=%s&%s=%d", "search", RESTQueryValue(AFilter), "count", ACount);
    const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
    answer = client->Get("/meet/services/json/contacts/search" + query);
  }
  // An empty text is not given to Deserialize; an empty list stands in for it, whether the request
  // was skipped or the server sent nothing.
  const Ptr<rest_contacts::IContactList> list =
      answer.empty() ? MakeAs<rest_contacts::IContactList, rest_contacts::TContactList>()
                     : rest_contacts::TContactList::Deserialize(answer);
  // Set on both kinds of list, so the caller can tell which search even an empty one belongs to.
  list->SetFilter(AFilter);
  list->SetMaxResult(ACount);
  return list;
}

// A normal return carries true; when preparing the call or posting raises, the exception leaves
// and no value comes back.
IInterfacePtr TQ3XContactRESTWebService::AddContact(const std::string& ARecipientEmail) {
  IInterfacePtr result = MakeAs<IQ3XBoolean, TQ3XBoolean>(false);
  TJson body = TJson::object();
  body["recipientEmail"] = ARecipientEmail;
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  client->Post("/meet/services/json/contacts", RESTJsonBody(body));
  result = MakeAs<IQ3XBoolean, TQ3XBoolean>(true);
  return result;
}

Ptr<rest_captcha::ICaptcha> TQ3XCaptchaWebService::GetCaptcha(const std::string& ALogin) {
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(false);
  return rest_captcha::TCaptcha::Deserialize(
      client->Get("/meet/services/json/captcha?login=" + RESTQueryValue(ALogin)));
}

// The request names no user: the path's "me" stands for the signed-in one, so the helper's session
// decides which account is meant. The password goes into a TQ3XSecretJsonBody instead of the plain
// TJson that AddContact uses.
void TQ3XDelUserWebService::SendPassword(const TQ3XSecureString& Password) {
  TQ3XSecretJsonBody body;
  body.AddSecret("password", Password);
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  client->Post("/meet/services/json/users/me/delete", body.Text());
}

// This and the two functions below need a helper that is not nil, which the base constructor
// asserts.
Ptr<IQ3XContactRESTWebService> CreateContactRESTWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XContactRESTWebService, TQ3XContactRESTWebService>(AWebServiceHelper);
}
Ptr<IQ3XCaptchaWebService> CreateCaptchaWebService(const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XCaptchaWebService, TQ3XCaptchaWebService>(AWebServiceHelper);
}
Ptr<IQ3XDelUserWebService> CreateDelUserWebService(const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XDelUserWebService, TQ3XDelUserWebService>(AWebServiceHelper);
}

}  // namespace q3x
