#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Q3XActivitiesWebService.h"
#include "WebServices/Q3XContactRESTWebService.h"
#include "WebServices/Q3XConversationInfos.h"
#include "WebServices/Q3XEventRESTWebService.h"
#include "WebServices/Q3XMeetingAttendeeWebService.h"
#include "WebServices/Q3XMeetingWebService.h"
#include "WebServices/Q3XNimbrelWebService.h"
#include "WebServices/Q3XServerWebServices.h"
#include "WebServices/Q3XStatisticsWebService.h"
#include "WebServices/Q3XUserRegistrationWebService.h"
#include "WebServices/Q3XUserWebServiceEx.h"
#include "WebServices/Q3XUserWebServices.h"
#include "WebServices/Q3XVersionWebService.h"
#include "WebServices/Q3XWorkspaceRESTWebService.h"
#include "WebServices/impl/Q3XActivityServiceRESTImpl.h"
#include "WebServices/impl/Q3XCaptchaServiceRESTImpl.h"
#include "WebServices/impl/Q3XContactServiceRESTImpl.h"
#include "WebServices/impl/Q3XDeviceTokenServiceRESTImpl.h"
#include "WebServices/impl/Q3XEventServiceRESTImpl.h"
#include "WebServices/impl/Q3XLoginServiceRESTImpl.h"
#include "WebServices/impl/Q3XMeetingAttendeeRequestServiceRESTImpl.h"
#include "WebServices/impl/Q3XMeetingServiceRESTImpl.h"
#include "WebServices/impl/Q3XSettingServiceRESTImpl.h"
#include "WebServices/impl/Q3XSignUpServiceRESTImpl.h"
#include "WebServices/impl/Q3XStatisticServiceRESTImpl.h"
#include "WebServices/impl/Q3XUserServiceRESTImpl.h"
#include "WebServices/impl/Q3XUserserverQSVServiceRESTImpl.h"
#include "WebServices/impl/Q3XWorkspaceFilesServiceRESTImpl.h"
#include "WebServices/impl/Q3XWorkspaceServiceRESTImpl.h"
#include "WebServices/impl/Q3XWorkspacemembersServiceRESTImpl.h"

namespace q3x {

TQ3XAbstractWebServiceFactoryImpl::TQ3XAbstractWebServiceFactoryImpl(
    Ptr<IQ3XWebServiceFactoryHelper> AWebServiceFactoryHelper,
    Ptr<IQ3XProxySettingsRetrieverFactory> AProxySettingsRetrieverFactory)
    : FWSFactoryHelper(std::move(AWebServiceFactoryHelper)),
      FProxySettingsRetrieverFactory(std::move(AProxySettingsRetrieverFactory)) {
  Q3X_ASSERT(FWSFactoryHelper, "h");
  Q3X_ASSERT(FProxySettingsRetrieverFactory, "i");
}

Ptr<IQ3XWebService> TQ3XAbstractWebServiceFactoryImpl::Finish(const Ptr<IQ3XWebService>& AService,
                                                              const std::string& AQMDSAddress) {
  AService->GetWebServiceHelper()->SetProxySettingsRetriever(
      FProxySettingsRetrieverFactory->CreateProxySettingsRetriever());
  if (!FWSFactoryHelper->SetServerAddress(AService, AQMDSAddress)) return nullptr;
  return AService;
}

Ptr<IQ3XWebServiceHelper> TQ3XAbstractWebServiceFactoryImpl::SoapHelper(
    const Ptr<IQ3XWebServiceAuthentication>& AAuthentication,
    const Ptr<IQ3XWebServicePortTypeGetter>& AGetter) {
  return CreateSoapWebServiceHelper(AAuthentication, AGetter);
}

Ptr<IQ3XWebServiceHelper> TQ3XAbstractWebServiceFactoryImpl::SoapHeaderHelper(
    Q3X_WEB_SERVICE_FACTORY_PARAMS, const Ptr<IQ3XWebServicePortTypeGetter>& AGetter) {
  (void)AQMDSAddress;
  return SoapHelper(FWSFactoryHelper->CreateWebServiceAuthentication(ALogin, APassword, ACaptcha, AChallenge),
                    AGetter);
}

Ptr<IQ3XRESTWebServiceHelper> TQ3XAbstractWebServiceFactoryImpl::JsonHelper(const std::string& ALogin,
                                                                            const TQ3XSecureString& APassword,
                                                                            const std::string& AQMDSAddress) {
  return CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication(ALogin, APassword), AQMDSAddress);
}

Ptr<IQ3XRESTWebServiceHelper> TQ3XAbstractWebServiceFactoryImpl::ChallengeHelper(
    const std::string& AChallenge, const std::string& AQMDSAddress) {
  // A copy: the secure string takes constant text as it is.
  const TQ3XSecureString challenge{std::string_view(AChallenge)};
  return CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication("", challenge), AQMDSAddress);
}

// The SOAP services, with the header or without.
#define Q3X_SOAP_FACTORY(FACTORY, CREATE, GETTER)                                                            \
  Ptr<IQ3XWebService> FACTORY::CreateWebService(Q3X_WEB_SERVICE_FACTORY_PARAMS) {                            \
    return Finish(CREATE(SoapHeaderHelper(ALogin, APassword, ACaptcha, AChallenge, AQMDSAddress, GETTER())), \
                  AQMDSAddress);                                                                             \
  }
#define Q3X_SOAP_PLAIN_FACTORY(FACTORY, CREATE, GETTER)                           \
  Ptr<IQ3XWebService> FACTORY::CreateWebService(Q3X_WEB_SERVICE_FACTORY_PARAMS) { \
    return Finish(CREATE(SoapHelper(nullptr, GETTER())), AQMDSAddress);           \
  }
// The hand-written JSON services with the user's credentials.
#define Q3X_JSON_FACTORY(FACTORY, CREATE)                                             \
  Ptr<IQ3XWebService> FACTORY::CreateWebService(Q3X_WEB_SERVICE_FACTORY_PARAMS) {     \
    return Finish(CREATE(JsonHelper(ALogin, APassword, AQMDSAddress)), AQMDSAddress); \
  }
// The services reached with the challenge as password.
#define Q3X_CHALLENGE_FACTORY(FACTORY, CREATE)                                      \
  Ptr<IQ3XWebService> FACTORY::CreateWebService(Q3X_WEB_SERVICE_FACTORY_PARAMS) {   \
    return Finish(CREATE(ChallengeHelper(AChallenge, AQMDSAddress)), AQMDSAddress); \
  }
// The typed REST clients: a client class of the REST API model.
#define Q3X_REST_FACTORY(FACTORY, INTERFACE, CLASS)                                                \
  Ptr<IQ3XWebService> FACTORY::CreateWebService(Q3X_WEB_SERVICE_FACTORY_PARAMS) {                  \
    return Finish(MakeAs<rest::INTERFACE, rest::CLASS>(ChallengeHelper(AChallenge, AQMDSAddress)), \
                  AQMDSAddress);                                                                   \
  }

Ptr<IQ3XWebService> TQ3XUserWebServiceFactoryImpl::CreateWebService(Q3X_WEB_SERVICE_FACTORY_PARAMS) {
  const Ptr<IQ3XWebService> soap =
      Finish(CreateUserWebService(SoapHeaderHelper(ALogin, APassword, ACaptcha, AChallenge, AQMDSAddress,
                                                   NewUserServicePortTypeGetter())),
             AQMDSAddress);
  const Ptr<IQ3XWebService> json =
      Finish(CreateUserWebServiceEx(JsonHelper(ALogin, APassword, AQMDSAddress)), AQMDSAddress);
  return CreateUserRestSoapWebService(Query<IQ3XUserWebService>(soap), Query<IQ3XUserWebServiceEx>(json));
}

Q3X_SOAP_PLAIN_FACTORY(TQ3XTokenWebServiceFactoryImpl, CreateTokenWebService, NewTokenServicePortTypeGetter)
Q3X_SOAP_PLAIN_FACTORY(TQ3XVersionWebServiceFactoryImpl, CreateVersionWebService,
                       NewVersionServicePortTypeGetter)
Q3X_SOAP_PLAIN_FACTORY(TQ3XPinCodeWebServiceFactoryImpl, CreatePinCodeWebService,
                       NewPinCodeServicePortTypeGetter)
Q3X_SOAP_FACTORY(TQ3XMeetingWebServiceFactoryImpl, CreateMeetingWebService, NewMeetingServicePortTypeGetter)
Q3X_SOAP_FACTORY(TQ3XMessageWebServiceFactoryImpl, CreateMessageWebService, NewMessageServicePortTypeGetter)
Q3X_SOAP_FACTORY(TQ3XServerWebServiceFactoryImpl, CreateServerWebService, NewServerServicePortTypeGetter)
Q3X_SOAP_FACTORY(TQ3XContactWebServiceFactoryImpl, CreateContactWebService, NewContactServicePortTypeGetter)
Q3X_SOAP_FACTORY(TQ3XAppSettingsWebServiceFactoryImpl, CreateAppSettingsWebService,
                 NewAppSettingsServicePortTypeGetter)
Q3X_SOAP_FACTORY(TQ3XConversationWebServiceFactoryImpl, CreateConversationWebService,
                 NewConversationServicePortTypeGetter)
Q3X_SOAP_FACTORY(TQ3XFileWebServiceFactoryImpl, CreateFileWebService, NewFileServicePortTypeGetter)
Q3X_SOAP_FACTORY(TQ3XDeviceTokenWebServiceFactoryImpl, CreateDeviceTokenWebService,
                 NewDeviceTokenServicePortTypeGetter)

Q3X_JSON_FACTORY(TQ3XContactRESTWebServiceFactoryImpl, CreateContactRESTWebService)
Q3X_JSON_FACTORY(TQ3XActivitiesWebServiceFactoryImpl, CreateActivitiesWebService)
Q3X_JSON_FACTORY(TQ3XStatisticsWebServiceFactoryImpl, CreateStatisticsWebService)
Q3X_JSON_FACTORY(TQ3XDelUserWebServiceFactoryImpl, CreateDelUserWebService)
Q3X_JSON_FACTORY(TQ3XMeetingAttendeeWebServiceFactoryImpl, CreateMeetingAttendeeWebService)
Q3X_JSON_FACTORY(TQ3XWorkspaceRESTWebServiceFactoryImpl, CreateWorkspaceRESTWebService)
Q3X_JSON_FACTORY(TQ3XEventRESTWebServiceFactoryImpl, CreateEventRESTWebService)

Ptr<IQ3XWebService> TQ3XUserRegistrationWebServiceFactoryImpl::CreateWebService(
    Q3X_WEB_SERVICE_FACTORY_PARAMS) {
  return Finish(CreateUserRegistrationWebService(JsonHelper("", TQ3XSecureString(), AQMDSAddress)),
                AQMDSAddress);
}

Q3X_CHALLENGE_FACTORY(TQ3XCaptchaWebServiceFactoryImpl, CreateCaptchaWebService)
Q3X_CHALLENGE_FACTORY(TQ3XNimbrelWebServiceFactoryImpl, rest::NewQ3XNimbrelWebService)

Q3X_REST_FACTORY(TQ3XActivityServiceRESTFactoryImpl, IQ3XActivityServiceREST, TQ3XActivityServiceREST)
Q3X_REST_FACTORY(TQ3XCaptchaServiceRESTFactoryImpl, IQ3XCaptchaServiceREST, TQ3XCaptchaServiceREST)
Q3X_REST_FACTORY(TQ3XContactServiceRESTFactoryImpl, IQ3XContactServiceREST, TQ3XContactServiceREST)
Q3X_REST_FACTORY(TQ3XDeviceTokenServiceRESTFactoryImpl, IQ3XDeviceTokenServiceREST,
                 TQ3XDeviceTokenServiceREST)
Q3X_REST_FACTORY(TQ3XEventServiceRESTFactoryImpl, IQ3XEventServiceREST, TQ3XEventServiceREST)
Q3X_REST_FACTORY(TQ3XLoginServiceRESTFactoryImpl, IQ3XLoginServiceREST, TQ3XLoginServiceREST)
Q3X_REST_FACTORY(TQ3XMeetingServiceRESTFactoryImpl, IQ3XMeetingServiceREST, TQ3XMeetingServiceREST)
Q3X_REST_FACTORY(TQ3XMeetingAttendeeRequestServiceRESTFactoryImpl, IQ3XMeetingAttendeeRequestServiceREST,
                 TQ3XMeetingAttendeeRequestServiceREST)
Q3X_REST_FACTORY(TQ3XSettingServiceRESTFactoryImpl, IQ3XSettingServiceREST, TQ3XSettingServiceREST)
Q3X_REST_FACTORY(TQ3XSignUpServiceRESTFactoryImpl, IQ3XSignUpServiceREST, TQ3XSignUpServiceREST)
Q3X_REST_FACTORY(TQ3XStatisticServiceRESTFactoryImpl, IQ3XStatisticServiceREST, TQ3XStatisticServiceREST)
Q3X_REST_FACTORY(TQ3XUserServiceRESTFactoryImpl, IQ3XUserServiceREST, TQ3XUserServiceREST)
Q3X_REST_FACTORY(TQ3XUserserverQSVServiceRESTFactoryImpl, IQ3XUserserverQSVServiceREST,
                 TQ3XUserserverQSVServiceREST)
Q3X_REST_FACTORY(TQ3XWorkspaceServiceRESTFactoryImpl, IQ3XWorkspaceServiceREST, TQ3XWorkspaceServiceREST)
Q3X_REST_FACTORY(TQ3XWorkspacemembersServiceRESTFactoryImpl, IQ3XWorkspacemembersServiceREST,
                 TQ3XWorkspacemembersServiceREST)
Q3X_REST_FACTORY(TQ3XWorkspaceFilesServiceRESTFactoryImpl, IQ3XWorkspaceFilesServiceREST,
                 TQ3XWorkspaceFilesServiceREST)

}  // namespace q3x
