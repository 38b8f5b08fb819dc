// The typed REST client that registers a device for notifications.
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XDeviceTokenServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XDeviceTokenServiceREST, IQ3XWebService, "{9C65F66B-A2CE-401B-928C-D293D71E1296}")
  // POST /devices/token (TAddDeviceTokenDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, AddDeviceToken)
};

}  // namespace q3x::rest
