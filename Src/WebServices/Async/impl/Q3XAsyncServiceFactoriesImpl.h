// The async service factories, one class per service, each made from one
// row: the factory class, the facade class it creates, the facade's
// interface, the web-service factory class of the service and the base
// (TQ3XAbstractAsyncServiceFactoryNoCredentialsImpl for the version
// service only). Each class only overrides CreateAsyncService with
// CreateAsyncServiceOf over its two classes.
#pragma once

#include "WebServices/Async/impl/Q3XAsyncServiceFactoryImpl.h"

#define Q3X_ASYNC_REST_SERVICE_FACTORIES(X)                                                                 \
  X(TQ3XAsyncActivityServiceRESTFactoryImpl, TQ3XAsyncActivityServiceREST, IQ3XAsyncActivityServiceREST,    \
    TQ3XActivityServiceRESTFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                \
  X(TQ3XAsyncCaptchaServiceRESTFactoryImpl, TQ3XAsyncCaptchaServiceREST, IQ3XAsyncCaptchaServiceREST,       \
    TQ3XCaptchaServiceRESTFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                 \
  X(TQ3XAsyncContactServiceRESTFactoryImpl, TQ3XAsyncContactServiceREST, IQ3XAsyncContactServiceREST,       \
    TQ3XContactServiceRESTFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                 \
  X(TQ3XAsyncDeviceTokenServiceRESTFactoryImpl, TQ3XAsyncDeviceTokenServiceREST,                            \
    IQ3XAsyncDeviceTokenServiceREST, TQ3XDeviceTokenServiceRESTFactoryImpl,                                 \
    TQ3XAbstractAsyncServiceFactoryImpl)                                                                    \
  X(TQ3XAsyncEventServiceRESTFactoryImpl, TQ3XAsyncEventServiceREST, IQ3XAsyncEventServiceREST,             \
    TQ3XEventServiceRESTFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                   \
  X(TQ3XAsyncLoginServiceRESTFactoryImpl, TQ3XAsyncLoginServiceREST, IQ3XAsyncLoginServiceREST,             \
    TQ3XLoginServiceRESTFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                   \
  X(TQ3XAsyncMeetingServiceRESTFactoryImpl, TQ3XAsyncMeetingServiceREST, IQ3XAsyncMeetingServiceREST,       \
    TQ3XMeetingServiceRESTFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                 \
  X(TQ3XAsyncMeetingAttendeeRequestServiceRESTFactoryImpl, TQ3XAsyncMeetingAttendeeRequestServiceREST,      \
    IQ3XAsyncMeetingAttendeeRequestServiceREST, TQ3XMeetingAttendeeRequestServiceRESTFactoryImpl,           \
    TQ3XAbstractAsyncServiceFactoryImpl)                                                                    \
  X(TQ3XAsyncSettingServiceRESTFactoryImpl, TQ3XAsyncSettingServiceREST, IQ3XAsyncSettingServiceREST,       \
    TQ3XSettingServiceRESTFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                 \
  X(TQ3XAsyncSignUpServiceRESTFactoryImpl, TQ3XAsyncSignUpServiceREST, IQ3XAsyncSignUpServiceREST,          \
    TQ3XSignUpServiceRESTFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                  \
  X(TQ3XAsyncStatisticServiceRESTFactoryImpl, TQ3XAsyncStatisticServiceREST, IQ3XAsyncStatisticServiceREST, \
    TQ3XStatisticServiceRESTFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                               \
  X(TQ3XAsyncUserServiceRESTFactoryImpl, TQ3XAsyncUserServiceREST, IQ3XAsyncUserServiceREST,                \
    TQ3XUserServiceRESTFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                    \
  X(TQ3XAsyncUserserverQSVServiceRESTFactoryImpl, TQ3XAsyncUserserverQSVServiceREST,                        \
    IQ3XAsyncUserserverQSVServiceREST, TQ3XUserserverQSVServiceRESTFactoryImpl,                             \
    TQ3XAbstractAsyncServiceFactoryImpl)                                                                    \
  X(TQ3XAsyncWorkspaceServiceRESTFactoryImpl, TQ3XAsyncWorkspaceServiceREST, IQ3XAsyncWorkspaceServiceREST, \
    TQ3XWorkspaceServiceRESTFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                               \
  X(TQ3XAsyncWorkspacemembersServiceRESTFactoryImpl, TQ3XAsyncWorkspacemembersServiceREST,                  \
    IQ3XAsyncWorkspacemembersServiceREST, TQ3XWorkspacemembersServiceRESTFactoryImpl,                       \
    TQ3XAbstractAsyncServiceFactoryImpl)                                                                    \
  X(TQ3XAsyncWorkspaceFilesServiceRESTFactoryImpl, TQ3XAsyncWorkspaceFilesServiceREST,                      \
    IQ3XAsyncWorkspaceFilesServiceREST, TQ3XWorkspaceFilesServiceRESTFactoryImpl,                           \
    TQ3XAbstractAsyncServiceFactoryImpl)

// The facades of the account, server and communication SOAP services and
// of the JSON contact service; only the version service's is without
// credentials.
#define Q3X_ASYNC_SOAP_SERVICE_FACTORIES(X)                                                              \
  X(TQ3XAsyncVersionServiceFactoryImpl, TQ3XAsyncVersionServiceImpl, IQ3XAsyncVersionService,            \
    TQ3XVersionWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryNoCredentialsImpl)                  \
  X(TQ3XAsyncUserServiceServiceFactoryImpl, TQ3XAsyncUserServiceEx, IQ3XAsyncUserServiceEx,              \
    TQ3XUserWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                  \
  X(TQ3XAsyncServerServiceFactoryImpl, TQ3XAsyncServerService, IQ3XAsyncServerService,                   \
    TQ3XServerWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                \
  X(TQ3XAsyncDeviceTokenServiceFactoryImpl, TQ3XAsyncDeviceTokenService, IQ3XAsyncDeviceTokenService,    \
    TQ3XDeviceTokenWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                           \
  X(TQ3XAsyncTokenServiceFactoryImpl, TQ3XAsyncTokenService, IQ3XAsyncTokenService,                      \
    TQ3XTokenWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                 \
  X(TQ3XAsyncPinCodeServiceFactoryImpl, TQ3XAsyncPinCodeService, IQ3XAsyncPinCodeService,                \
    TQ3XPinCodeWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                               \
  X(TQ3XAsyncMeetingServiceFactoryImpl, TQ3XAsyncMeetingService, IQ3XAsyncMeetingService,                \
    TQ3XMeetingWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                               \
  X(TQ3XAsyncMessageServiceFactoryImpl, TQ3XAsyncMessageService, IQ3XAsyncMessageService,                \
    TQ3XMessageWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                               \
  X(TQ3XAsyncConversationServiceFactoryImpl, TQ3XAsyncConversationService, IQ3XAsyncConversationService, \
    TQ3XConversationWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                          \
  X(TQ3XAsyncContactServiceFactoryImpl, TQ3XAsyncContactService, IQ3XAsyncContactService,                \
    TQ3XContactWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                               \
  X(TQ3XAsyncContactRESTServiceFactoryImpl, TQ3XAsyncContactRESTService, IQ3XAsyncContactRESTService,    \
    TQ3XContactRESTWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                           \
  X(TQ3XAsyncFileServiceFactoryImpl, TQ3XAsyncFileService, IQ3XAsyncFileService,                         \
    TQ3XFileWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)

// The facades over the JSON services.
#define Q3X_ASYNC_JSON_SERVICE_FACTORIES(X)                                                                 \
  X(TQ3XAsyncActivitiesServiceFactoryImpl, TQ3XAsyncActivitiesService, IQ3XAsyncActivitiesService,          \
    TQ3XActivitiesWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                               \
  X(TQ3XAsyncStatisticsServiceFactoryImpl, TQ3XAsyncStatisticsService, IQ3XAsyncStatisticsService,          \
    TQ3XStatisticsWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                               \
  X(TQ3XAsyncUserRegistrationServiceFactoryImpl, TQ3XAsyncUserRegistrationService,                          \
    IQ3XAsyncUserRegistrationService, TQ3XUserRegistrationWebServiceFactoryImpl,                            \
    TQ3XAbstractAsyncServiceFactoryImpl)                                                                    \
  X(TQ3XAsyncMeetingAttendeeServiceFactoryImpl, TQ3XAsyncMeetingAttendeeService,                            \
    IQ3XAsyncMeetingAttendeeService, TQ3XMeetingAttendeeWebServiceFactoryImpl,                              \
    TQ3XAbstractAsyncServiceFactoryImpl)                                                                    \
  X(TQ3XAsyncDelUserServiceFactoryImpl, TQ3XAsyncDelUserService, IQ3XAsyncDelUserService,                   \
    TQ3XDelUserWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                  \
  X(TQ3XAsyncCaptchaServiceFactoryImpl, TQ3XAsyncCaptchaService, IQ3XAsyncCaptchaService,                   \
    TQ3XCaptchaWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                  \
  X(TQ3XAsyncWorkspaceRESTServiceFactoryImpl, TQ3XAsyncWorkspaceRESTService, IQ3XAsyncWorkspaceRESTService, \
    TQ3XWorkspaceRESTWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                            \
  X(TQ3XAsyncEventRESTServiceFactoryImpl, TQ3XAsyncEventRESTService, IQ3XAsyncEventRESTService,             \
    TQ3XEventRESTWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)                                \
  X(TQ3XAsyncNimbrelServiceFactoryImpl, TQ3XAsyncNimbrelService, IQ3XAsyncNimbrelService,                   \
    TQ3XNimbrelWebServiceFactoryImpl, TQ3XAbstractAsyncServiceFactoryImpl)

// Every row.
#define Q3X_ASYNC_SERVICE_FACTORIES(X) \
  Q3X_ASYNC_SOAP_SERVICE_FACTORIES(X)  \
  Q3X_ASYNC_JSON_SERVICE_FACTORIES(X)  \
  Q3X_ASYNC_REST_SERVICE_FACTORIES(X)

#define Q3X_ASYNC_SERVICE_FACTORY_CLASS(FACTORY, FACADE, INTF, WSFACTORY, BASE) \
  class FACTORY final : public BASE {                                           \
   public:                                                                      \
    using BASE::BASE;                                                           \
    Q3X_CLASS_NAME(FACTORY)                                                     \
    ::q3x::Ptr<::q3x::IQ3XAsyncService> CreateAsyncService() override;          \
  };

namespace q3x {

Q3X_ASYNC_SERVICE_FACTORIES(Q3X_ASYNC_SERVICE_FACTORY_CLASS)

}  // namespace q3x
