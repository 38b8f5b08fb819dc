// The typed REST client of the signed-in user's contacts: the contacts, the
// requests waiting for an answer, the directory search, adding and
// deleting a contact and answering a contact request.
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XContactServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XContactServiceREST, IQ3XWebService, "{F262E9C8-6050-4D74-B27C-DAE53FCBDC71}")
  // POST /contacts/accept/{contactEmail}: accepts the request of the path
  // value "contactEmail".
  Q3X_REST_OPERATION(IQ3XJX2Response, AcceptContact)
  // POST /contacts (TCreateContactDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, AddContact)
  // DELETE /contacts/{contactEmail}.
  Q3X_REST_OPERATION(IQ3XJX2Response, DeleteContact)
  // GET /contacts: items TContactDto.
  Q3X_REST_OPERATION(IListResponseDtoContactDto, GetAllContacts)
  // GET /contacts/pending: items TContactDto.
  Q3X_REST_OPERATION(IListResponseDtoContactDto, GetPendingContacts)
  // GET /contacts/search: items TSearchContactDto; the search text is the
  // caller's query.
  Q3X_REST_OPERATION(IListResponseDtoSearchContactDto, SearchDirectoryContact)
  // PATCH /contacts (TPatchContactDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, UpdateContactRequestStatus)
};

}  // namespace q3x::rest
