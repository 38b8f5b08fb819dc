/*
 * Holds the operation table of the REST client; its row order must match the slots 0 and 1 named
 * in the class.
 */
#include "WebServices/impl/Q3XUserserverQSVServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XUserserverQSVServiceREST::Operations() {
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TUserQsvListDto>("GetQsvServers", "GET", "/users-qsv"),
      RESTOperation<TQ3XJX2Response>("SetReachableQSV", "PATCH", "/users-qsv/set-reachable"),
  };
  return Rows;
}

}  // namespace q3x::rest
