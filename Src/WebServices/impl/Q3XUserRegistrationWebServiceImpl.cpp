// The sign-up JSON client: one request per call on a client of its own, no
// state.
#include "Common/Q3XTimezoneIANASolver.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Q3XUserRegistrationWebService.h"
#include "WebServices/Q3XUserWebServiceEx.h"
#include "WebServices/impl/Q3XRESTBodies.h"
#include "WebServices/impl/RESTUserRegistrationImpl.h"

namespace q3x {

namespace signup_ws_detail {
std::string SignupPath(std::string_view ASuffix) {
  return "/meet/services/json/signup" + std::string(ASuffix);
}
}  // namespace signup_ws_detail

class TQ3XUserRegistrationWebService final : public TInterfacedObject, public IQ3XUserRegistrationWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserRegistrationWebService)
  explicit TQ3XUserRegistrationWebService(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper)
      : FWebServiceHelper(std::move(AWebServiceHelper)) {
    Q3X_ASSERT(FWebServiceHelper.get() != nullptr, "web service helper");
  }
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }

  Ptr<IQ3XConstraints> GetConstraints() override {
    const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(false);
    return TQ3XJSonConstraintsResult::Deserialize(client->Get(signup_ws_detail::SignupPath("/constraints")));
  }

  Ptr<IQ3XUserRegistration> Signup(const std::string& AEmail, const std::string& AFirstname,
                                   const std::string& ALastname, const TQ3XSecureString& APassword) override {
    const std::string language = RESTLanguageCode();
    const Ptr<IQ3XTimezoneIANASolver> tz = GetTimezoneIANASolver();
    const std::string timezone = tz ? tz->ID() : std::string();
    std::string answer;
    {
      TQ3XSecretJsonBody body;
      body.Add("email", AEmail);
      body.Add("firstname", AFirstname);
      body.Add("lastname", ALastname);
      body.AddSecret("password", APassword);
      body.Add("language", language);
      body.Add("timezone", timezone);
      const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(false);
      answer = client->Post(signup_ws_detail::SignupPath("/user"), body.Text());
    }
    return TQ3XJSonUserRegistrationResult::Deserialize(answer);
  }

  void RegistrationEmail(const std::string& AEmail) override {
    TJson body = TJson::object();
    body["email"] = AEmail;
    const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(false);
    client->Post(signup_ws_detail::SignupPath("/user/registration-email"), RESTJsonBody(body));
  }

 private:
  Ptr<IQ3XRESTWebServiceHelper> FWebServiceHelper;
};

Ptr<IQ3XUserRegistrationWebService> CreateUserRegistrationWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XUserRegistrationWebService, TQ3XUserRegistrationWebService>(AWebServiceHelper);
}

}  // namespace q3x
