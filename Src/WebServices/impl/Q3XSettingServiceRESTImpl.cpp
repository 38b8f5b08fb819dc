#include "WebServices/impl/Q3XSettingServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XSettingServiceREST::Operations() {
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TOutlookSettingsDto>("GetOutlookSettings", "GET", "/settings/outlook"),
      RESTOperation<TSettingsPrivateDto>("GetPrivateSettings", "GET", "/settings/{platform}/private"),
      RESTOperation<TSettingsResponseDto>("GetPublicSettings", "GET", "/settings/{platform}/public"),
      RESTOperation<TSettingsResponseDto>("GetSettings", "GET", "/v1/settings/{platform}"),
      RESTOperation<TSettingsResponseDto>("GetSettingsDefault", "GET", "/v1/settings"),
  };
  return Rows;
}

}  // namespace q3x::rest
