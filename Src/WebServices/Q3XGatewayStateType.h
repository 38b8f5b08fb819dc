// The state of a media gateway, as the server's data model names it.
#pragma once

#include "WebServices/Q3XSoapRuntime.h"

namespace q3x {

#define Q3X_GATEWAY_STATE_VALUES(X) \
  X(SCHEDULED) X(NEW) X(STARTING) X(STARTED) X(STOPPING) X(STOPPED) X(FAILED)
Q3X_SOAP_ENUM(GatewayStateType, Q3X_GATEWAY_STATE_VALUES)
#undef Q3X_GATEWAY_STATE_VALUES

}  // namespace q3x
