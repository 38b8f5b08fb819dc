// The async wrapper of the REST client of workspaces: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncWorkspaceServiceREST, "{FC8A0A4F-28D8-4565-AED8-64D8961EB7BD}",
                         Q3X_ASYNC_WORKSPACE_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
