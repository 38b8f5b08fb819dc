#include "WebServices/impl/Q3XStatisticServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XStatisticServiceREST::Operations() {
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TQ3XJX2Response>("PostQsvStatistics", "POST", "/statistics/qsv"),
  };
  return Rows;
}

}  // namespace q3x::rest
