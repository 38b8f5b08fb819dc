// The typed client of the outside cloud-storage service's REST API: the
// items at the root of the user's storage, a folder's children and the
// creation of a share link. Its operations take no connect infos: the
// service infos carry the service's base URI (the file-sharing token's
// "baseUrl" + "/share/api") and its own bearer ("Authorization" "Bearer " +
// token, "X-Client-Id"), and no session token of the conferencing server
// goes to it.
#pragma once

#include "WebServices/Q3XRESTEngine.h"
#include "WebServices/Q3XWebServiceHelper.h"
#include "WebServices/RESTNimbrel.h"

namespace q3x {
struct IQ3XRESTWebServiceHelper;
}  // namespace q3x

namespace q3x::rest {

// The arguments of a cloud-storage operation: the service infos, the
// request infos of this call (path values, query; may be nil) and the
// request object (may be nil).
#define Q3X_NB_OPERATION_PARAMS                          \
  const ::q3x::Ptr<::q3x::IQ3XJX2RequestInfos>&ASvcInfo, \
      const ::q3x::Ptr<::q3x::IQ3XJX2RequestInfos>&AReqInfo, const ::q3x::Ptr<::q3x::IJX2>&AReq

// Each operation returns an object of its answer class even when the call
// fails: its response infos tell (a failed exchange has status code -1).
struct IQ3XNimbrelWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XNimbrelWebService, IQ3XWebService, "{4940AA43-E62D-4810-97BC-45006EDA225D}")
  // GET /v1/items.
  virtual Ptr<INBItems> RootItems(Q3X_NB_OPERATION_PARAMS) = 0;
  // GET /v1/items/{id}/children: the path value "id" goes in as one
  // percent-encoded path segment.
  virtual Ptr<INBItems> GetChildren(Q3X_NB_OPERATION_PARAMS) = 0;
  // POST /v1/sharings (TNBCreateShareReq).
  virtual Ptr<INBCreateShareRes> CreateShare(Q3X_NB_OPERATION_PARAMS) = 0;
};

Ptr<IQ3XNimbrelWebService> NewQ3XNimbrelWebService(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper);

}  // namespace q3x::rest
