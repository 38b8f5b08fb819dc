#include "WebServices/Async/impl/Q3XAsyncMeetingServiceImpl.h"

namespace q3x {

#define Q3X_DEFINE_MEETING_SERVICE(...) Q3X_ASYNC_DEFINE_CALL(TQ3XAsyncMeetingService, __VA_ARGS__)
Q3X_ASYNC_MEETING_SERVICE(Q3X_DEFINE_MEETING_SERVICE)
#undef Q3X_DEFINE_MEETING_SERVICE

}  // namespace q3x
