// The async wrapper of the REST client of the files of a workspace: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncWorkspaceFilesServiceREST, "{4039615B-37FB-4E66-B1EA-70681469A8CC}",
                         Q3X_ASYNC_WORKSPACE_FILES_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
