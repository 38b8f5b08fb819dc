#include "WebServices/Async/impl/Q3XAsyncServiceFactoriesImpl.h"

#include "WebServices/Async/impl/Q3XAsyncActivitiesServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncActivityServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncCaptchaServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncCaptchaServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncContactRESTServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncContactServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncContactServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncConversationServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncDelUserServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncDeviceTokenServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncDeviceTokenServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncEventRESTServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncEventServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncFileServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncLoginServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingAttendeeRequestServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingAttendeeServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMessageServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncNimbrelServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncPinCodeServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServerServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncSettingServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncSignUpServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncStatisticServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncStatisticsServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncTokenServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserRegistrationServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserServiceExImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserserverQSVServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncVersionServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWorkspaceFilesServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWorkspaceRESTServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWorkspaceServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWorkspacemembersServiceRESTImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x {

#define Q3X_ASYNC_SERVICE_FACTORY_DEFINITION(FACTORY, FACADE, INTF, WSFACTORY, BASE)                 \
  Ptr<IQ3XAsyncService> FACTORY::CreateAsyncService() {                                              \
    return CreateAsyncServiceOf(&WebServiceFactoryClassOf<WSFACTORY>, &AsyncServiceClassOf<FACADE>); \
  }
Q3X_ASYNC_SERVICE_FACTORIES(Q3X_ASYNC_SERVICE_FACTORY_DEFINITION)
#undef Q3X_ASYNC_SERVICE_FACTORY_DEFINITION

}  // namespace q3x
