// What the typed REST clients share: every operation of their interfaces
// takes the same four arguments and returns the answer of one typed REST
// call as the interface of its answer class. The clients' own interfaces
// derive from IQ3XWebService.
#pragma once

#include "WebServices/Q3XRESTEngine.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {
struct IQ3XConnectInfos;
struct IQ3XRESTWebServiceHelper;
}  // namespace q3x

// The arguments of every typed REST operation: the connect infos (whose
// REST part holds the stored token that managed calls carry), the service
// infos (base URI, the headers of every call, managed flag), the request
// infos of this call (path values, query, headers, managed flag) and the
// request object, sent as the body of PATCH, POST and PUT only. Every one
// but the service infos may be nil.
#define Q3X_REST_OPERATION_PARAMS                            \
  const ::q3x::Ptr<::q3x::IQ3XConnectInfos>&AConnectInfos,   \
      const ::q3x::Ptr<::q3x::IQ3XJX2RequestInfos>&ASvcInfo, \
      const ::q3x::Ptr<::q3x::IQ3XJX2RequestInfos>&AReqInfo, const ::q3x::Ptr<::q3x::IJX2>&AReq

// An operation NAME of a client interface whose answer is a RESULT. It
// raises only what fails before the request goes out (a request object,
// path value or header that cannot be sent); an error status or a failed
// exchange shows in the answer's response infos.
#define Q3X_REST_OPERATION(RESULT, NAME) virtual ::q3x::Ptr<RESULT> NAME(Q3X_REST_OPERATION_PARAMS) = 0;
