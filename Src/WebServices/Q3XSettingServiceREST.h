// The typed REST client of the server's settings.
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XSettingServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XSettingServiceREST, IQ3XWebService, "{A82E3019-A43B-447F-AC5E-3FB3296ABDBC}")
  // GET /settings/outlook.
  Q3X_REST_OPERATION(IOutlookSettingsDto, GetOutlookSettings)
  // GET /settings/{platform}/private: the forbidden and authorised domains.
  Q3X_REST_OPERATION(ISettingsPrivateDto, GetPrivateSettings)
  // GET /settings/{platform}/public.
  Q3X_REST_OPERATION(ISettingsResponseDto, GetPublicSettings)
  // GET /v1/settings/{platform}.
  Q3X_REST_OPERATION(ISettingsResponseDto, GetSettings)
  // GET /v1/settings.
  Q3X_REST_OPERATION(ISettingsResponseDto, GetSettingsDefault)
};

}  // namespace q3x::rest
