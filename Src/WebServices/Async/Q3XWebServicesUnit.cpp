#include "WebServices/Async/Q3XWebServicesUnit.h"

#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XWebServiceHelper.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x {

void InitializeWebServicesUnit() {
  RegisterSoapPortTypes();
  RegisterAsyncMeetingAttendeeServiceInterface();
}

void FinalizeWebServicesUnit() {
  SetConnectInfos(nullptr);
  SetSoapPasswordStore(nullptr);
}

void DetachWebServiceErrorsFromSystemEvents() { TQ3XWebServiceErrorImpl::SetSystemEventObservable(nullptr); }

}  // namespace q3x
