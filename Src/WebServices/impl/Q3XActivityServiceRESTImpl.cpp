/*
 * Supplies the operation table of the activity service. The slot numbers in the class are
 * positions in Rows, counted from 0, so slot 2 is GetActivityInfo, the third row; moving or
 * inserting a row means renumbering there.
 */
#include "WebServices/impl/Q3XActivityServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XActivityServiceREST::Operations() {
  // Static, because the returned span points into it after the call ends.
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TQ3XJX2Response>("DeleteActivity", "DELETE", "/activities/entity/{entityUID}"),
      RESTOperation<TQ3XJX2Response>("DeleteAllActivities", "DELETE", "/activities"),
      RESTOperation<TActivityInfoDto>("GetActivityInfo", "GET", "/activities/info"),
      RESTOperation<TIndexedResponseDtoActivityDto>("GetAllActivities", "GET", "/activities"),
      RESTOperation<TQ3XJX2Response>("PatchActivities", "PATCH", "/activities"),
  };
  return Rows;
}

}  // namespace q3x::rest
