// The kind of a gateway participant, as the server's data model names it.
#pragma once

#include <vector>

#include "WebServices/Q3XSoapRuntime.h"

namespace q3x {

#define Q3X_GATEWAY_TYPE_VALUES(X) \
  X(H323_SIP_IN) X(H323_OUT) X(SIP_OUT) X(PSTN_OUT) X(PSTN_IN) X(REC) X(WEBRTC)
Q3X_SOAP_ENUM(GatewayTypeType, Q3X_GATEWAY_TYPE_VALUES)
#undef Q3X_GATEWAY_TYPE_VALUES

using GatewayTypesType = std::vector<GatewayTypeType>;

}  // namespace q3x
