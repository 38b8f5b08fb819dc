#include "WebServices/Async/impl/Q3XAsyncFileServiceImpl.h"

namespace q3x {

#define Q3X_DEFINE_FILE_SERVICE(...) Q3X_ASYNC_DEFINE_CALL(TQ3XAsyncFileService, __VA_ARGS__)
Q3X_ASYNC_FILE_SERVICE(Q3X_DEFINE_FILE_SERVICE)
#undef Q3X_DEFINE_FILE_SERVICE

}  // namespace q3x
