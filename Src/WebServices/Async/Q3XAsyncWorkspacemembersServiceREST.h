// The async wrapper of the REST client of the members of a workspace: each
// endpoint method returns a new operation, not started, that calls the
// client method of the same name on a pool thread.
#pragma once

#include "WebServices/Async/Q3XAsyncRESTEndpoints.h"

namespace q3x {

Q3X_ASYNC_REST_INTERFACE(IQ3XAsyncWorkspacemembersServiceREST, "{49C7F0AF-76C5-420B-B0AB-A5091A7AAB2B}",
                         Q3X_ASYNC_WORKSPACEMEMBERS_SERVICE_REST_ENDPOINTS)

}  // namespace q3x
