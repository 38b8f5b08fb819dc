// The asynchronous upload of a file for a meeting: the observer receives
// the server's answer as an IQ3XString.
#pragma once

#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XServerWebServices.h"

namespace q3x {

#define Q3X_ASYNC_FILE_SERVICE(X)                                                                       \
  X(uploadFileForMeeting, UploadFileForMeeting, IQ3XFileWebService, uploadFileForMeeting, Result, "ws", \
    (const std::string& filepath, const std::string& filename, const std::string& fileType,             \
     const std::string& checksum, const std::string& meetingId),                                        \
    (filepath, filename, fileType, checksum, meetingId))

struct IQ3XAsyncFileService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncFileService, IQ3XAsyncService, "{C77EB49F-76E1-4D05-A68C-AE513468D0BB}")
  Q3X_ASYNC_FILE_SERVICE(Q3X_ASYNC_DECLARE)
};

}  // namespace q3x
