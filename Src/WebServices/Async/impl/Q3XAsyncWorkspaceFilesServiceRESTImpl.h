// The async wrapper over IQ3XWorkspaceFilesServiceREST.
#pragma once

#include "WebServices/Async/Q3XAsyncWorkspaceFilesServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"
#include "WebServices/Q3XWorkspaceFilesServiceREST.h"

namespace q3x {

// Generates the asynchronous class for the workspace files endpoints; the endpoint table decides
// its methods, and the REST interface is what they call.
Q3X_ASYNC_REST_CLASS(TQ3XAsyncWorkspaceFilesServiceREST, IQ3XAsyncWorkspaceFilesServiceREST,
                     rest::IQ3XWorkspaceFilesServiceREST, Q3X_ASYNC_WORKSPACE_FILES_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
