// The class of IQ3XSettingServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XSettingServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XSettingServiceREST final : public TQ3XRESTServiceClient<IQ3XSettingServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(IOutlookSettingsDto, GetOutlookSettings, 0)
  Q3X_REST_OPERATION_IMPL(ISettingsPrivateDto, GetPrivateSettings, 1)
  Q3X_REST_OPERATION_IMPL(ISettingsResponseDto, GetPublicSettings, 2)
  Q3X_REST_OPERATION_IMPL(ISettingsResponseDto, GetSettings, 3)
  Q3X_REST_OPERATION_IMPL(ISettingsResponseDto, GetSettingsDefault, 4)
};

}  // namespace q3x::rest
