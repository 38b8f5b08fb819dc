#include "WebServices/impl/Q3XEventServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XEventServiceREST::Operations() {
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TListResponseDtoEventDto>("SearchEvent", "GET", "/events")};
  return Rows;
}

}  // namespace q3x::rest
