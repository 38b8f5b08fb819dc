// The web-service factories, one class per service. Each builds the
// authentication and the call helper of its service's kind around the
// values of one call, the service over that helper, gives it a new proxy
// settings retriever and hands it the server address:
// - SOAP without authentication: token, version, PIN code;
// - SOAP with the WS-Security header of all four values: meeting, message,
//   server, contact, application settings, conversation, file, device
//   token;
// - JSON with the login and password: the JSON contact, activities,
//   statistics, account deletion, meeting attendee, workspace and events
//   services;
// - JSON with an empty login and password: user registration;
// - JSON with an empty login and the challenge as password: captcha, the
//   outside cloud storage and every typed REST client;
// - the user service, SOAP and JSON joined in one object.
// A SOAP service whose address is refused is nil; the JSON and REST
// helpers keep the address they were made with and never refuse it.
#pragma once

#include <string>

#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XClassName.h"
#include "WebServices/Q3XRESTWebServiceHelper.h"
#include "WebServices/Q3XWebServiceFactory.h"
#include "WebServices/Q3XWebServiceFactoryHelper.h"

namespace q3x {

#define Q3X_WEB_SERVICE_FACTORY_PARAMS                                                              \
  [[maybe_unused]] const std::string &ALogin, [[maybe_unused]] const TQ3XSecureString &APassword,   \
      [[maybe_unused]] const std::string &ACaptcha, [[maybe_unused]] const std::string &AChallenge, \
      const std::string &AQMDSAddress

class TQ3XAbstractWebServiceFactoryImpl : public TInterfacedObject, public IQ3XWebServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceFactory)
  // Both required (assertions "h", "i").
  TQ3XAbstractWebServiceFactoryImpl(Ptr<IQ3XWebServiceFactoryHelper> AWebServiceFactoryHelper,
                                    Ptr<IQ3XProxySettingsRetrieverFactory> AProxySettingsRetrieverFactory);
  Ptr<IQ3XWebService> CreateWebService(const std::string& ALogin, const TQ3XSecureString& APassword,
                                       const std::string& ACaptcha, const std::string& AChallenge,
                                       const std::string& AQMDSAddress) override = 0;

 protected:
  // A new retriever for the service's helper, then the server address: nil
  // when the address was refused.
  Ptr<IQ3XWebService> Finish(const Ptr<IQ3XWebService>& AService, const std::string& AQMDSAddress);
  // The SOAP call helper over AAuthentication (nil: no header) and the
  // service's port getter.
  static Ptr<IQ3XWebServiceHelper> SoapHelper(const Ptr<IQ3XWebServiceAuthentication>& AAuthentication,
                                              const Ptr<IQ3XWebServicePortTypeGetter>& AGetter);
  // The SOAP helper with the header of all four values.
  Ptr<IQ3XWebServiceHelper> SoapHeaderHelper(Q3X_WEB_SERVICE_FACTORY_PARAMS,
                                             const Ptr<IQ3XWebServicePortTypeGetter>& AGetter);
  // The JSON call helper with Basic credentials.
  static Ptr<IQ3XRESTWebServiceHelper> JsonHelper(const std::string& ALogin,
                                                  const TQ3XSecureString& APassword,
                                                  const std::string& AQMDSAddress);
  // The JSON call helper with an empty login and the challenge, copied, as
  // password: the caller's text stays as it is.
  static Ptr<IQ3XRESTWebServiceHelper> ChallengeHelper(const std::string& AChallenge,
                                                       const std::string& AQMDSAddress);

  Ptr<IQ3XWebServiceFactoryHelper> FWSFactoryHelper;
  Ptr<IQ3XProxySettingsRetrieverFactory> FProxySettingsRetrieverFactory;
};

#define Q3X_WEB_SERVICE_FACTORY(NAME)                                              \
  class NAME final : public TQ3XAbstractWebServiceFactoryImpl {                    \
   public:                                                                         \
    using TQ3XAbstractWebServiceFactoryImpl::TQ3XAbstractWebServiceFactoryImpl;    \
    Q3X_CLASS_NAME(NAME)                                                           \
    Ptr<IQ3XWebService> CreateWebService(Q3X_WEB_SERVICE_FACTORY_PARAMS) override; \
  };

// The user service: SOAP with the header, JSON with the login and password,
// each with a retriever of its own, in one object that answers
// IQ3XUserWebService and IQ3XUserWebServiceEx with them (a side whose
// address was refused is nil).
Q3X_WEB_SERVICE_FACTORY(TQ3XUserWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XTokenWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XVersionWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XMeetingWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XMessageWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XServerWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XContactWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XContactRESTWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XAppSettingsWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XConversationWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XFileWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XPinCodeWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XDeviceTokenWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XActivitiesWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XStatisticsWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XDelUserWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XUserRegistrationWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XMeetingAttendeeWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XCaptchaWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XWorkspaceRESTWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XEventRESTWebServiceFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XNimbrelWebServiceFactoryImpl)
// The typed REST clients of the REST API model.
Q3X_WEB_SERVICE_FACTORY(TQ3XActivityServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XCaptchaServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XContactServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XDeviceTokenServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XEventServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XLoginServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XMeetingServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XMeetingAttendeeRequestServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XSettingServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XSignUpServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XStatisticServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XUserServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XUserserverQSVServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XWorkspaceServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XWorkspacemembersServiceRESTFactoryImpl)
Q3X_WEB_SERVICE_FACTORY(TQ3XWorkspaceFilesServiceRESTFactoryImpl)

}  // namespace q3x
