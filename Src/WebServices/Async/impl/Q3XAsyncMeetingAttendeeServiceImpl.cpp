#include "WebServices/Async/impl/Q3XAsyncMeetingAttendeeServiceImpl.h"

#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "WebServices/Q3XMeetingAttendeeWebService.h"

namespace q3x {

#define Q3X_AF_CLASS TQ3XAsyncMeetingAttendeeService
#define Q3X_AF_CLIENT IQ3XMeetingAttendeeWebService
Q3X_ASYNC_MEETINGATTENDEE_METHODS(Q3X_AF_DEFINE)
#undef Q3X_AF_CLIENT
#undef Q3X_AF_CLASS

void RegisterAsyncMeetingAttendeeServiceInterface() {
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XAsyncMeetingAttendeeService>("Q3XAsyncMeetingAttendeeService"));
}

}  // namespace q3x
