/*
 * Supplies the operation table of the contact service. Rows must stay in the order of slots 0 to 6
 * in the class. Three operations share the path "/contacts" and are told apart by verb alone: POST
 * adds, GET lists, PATCH updates a request's status.
 */
#include "WebServices/impl/Q3XContactServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XContactServiceREST::Operations() {
  // Static storage keeps the returned span valid for callers.
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TQ3XJX2Response>("AcceptContact", "POST", "/contacts/accept/{contactEmail}"),
      RESTOperation<TQ3XJX2Response>("AddContact", "POST", "/contacts"),
      RESTOperation<TQ3XJX2Response>("DeleteContact", "DELETE", "/contacts/{contactEmail}"),
      RESTOperation<TListResponseDtoContactDto>("GetAllContacts", "GET", "/contacts"),
      RESTOperation<TListResponseDtoContactDto>("GetPendingContacts", "GET", "/contacts/pending"),
      RESTOperation<TListResponseDtoSearchContactDto>("SearchDirectoryContact", "GET", "/contacts/search"),
      RESTOperation<TQ3XJX2Response>("UpdateContactRequestStatus", "PATCH", "/contacts"),
  };
  return Rows;
}

}  // namespace q3x::rest
