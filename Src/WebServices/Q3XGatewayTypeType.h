// The kind of a gateway participant, as the server's data model names it.
#pragma once

#include <string_view>
#include <vector>

#include "WebServices/Q3XSoapRuntime.h"

namespace q3x {

#define Q3X_GATEWAY_TYPE_VALUES(X) \
  X(H323_SIP_IN) X(H323_OUT) X(SIP_OUT) X(PSTN_OUT) X(PSTN_IN) X(REC) X(WEBRTC)
Q3X_SOAP_ENUM(GatewayTypeType, Q3X_GATEWAY_TYPE_VALUES)
#undef Q3X_GATEWAY_TYPE_VALUES

using GatewayTypesType = std::vector<GatewayTypeType>;

// Raises Exception "Unkwnown GatewayTypeType: <text>", the server schema's
// own wording, for a text that names no gateway kind.
[[noreturn]] void RaiseUnknownSoapEnumText(GatewayTypeType, std::string_view AText);
// The gateway kind named exactly AText; raises as above for any other text.
GatewayTypeType GatewayTypeTypeFromText(std::string_view AText);

}  // namespace q3x
