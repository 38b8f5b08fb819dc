#include "WebServices/impl/Q3XDeviceTokenServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XDeviceTokenServiceREST::Operations() {
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TQ3XJX2Response>("AddDeviceToken", "POST", "/devices/token")};
  return Rows;
}

}  // namespace q3x::rest
