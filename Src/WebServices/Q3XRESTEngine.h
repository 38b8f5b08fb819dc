// The objects that travel with every typed REST call besides its request
// and answer bodies: the request infos (where and how a call goes), the
// response infos (how it went) and the two bases of the data objects, the
// request and the answer, which carries its response infos.
#pragma once

#include "WebServices/Q3XJX2.h"
#include "WebServices/RESTQCL.h"

namespace q3x {

// One class in two roles: the service infos of an async service (base URI,
// the headers of every call, managed flag) and the request infos of one call
// (placeholder values, query, the call's headers, managed flag).
struct IQ3XJX2RequestInfos : virtual IJX2 {
  Q3X_INTERFACE(IQ3XJX2RequestInfos, IJX2, "{144B8300-061D-4201-91C1-2B889D064061}")
  // Whether the call carries the session bearer token (a Boolean; true
  // after construction).
  virtual TValue GetManaged() = 0;
  virtual void SetManaged(const TValue& Value) = 0;
  // The caller's own value; the engine never reads or writes it.
  virtual TValue GetTag() = 0;
  virtual void SetTag(const TValue& Value) = 0;
  // The held dictionaries themselves (callers add pairs to them); Set holds
  // the given one in place of the previous one.
  virtual Ptr<IJX2StrValueDic> GetHeaders() = 0;
  virtual void SetHeaders(const Ptr<IJX2StrValueDic>& Value) = 0;
  // "{name}" placeholder values of the path template, by name.
  virtual Ptr<IJX2StrValueDic> GetPath() = 0;
  virtual void SetPath(const Ptr<IJX2StrValueDic>& Value) = 0;
  virtual Ptr<IJX2StrValueDic> GetQuery() = 0;
  virtual void SetQuery(const Ptr<IJX2StrValueDic>& Value) = 0;
  // The base URI the path template is appended to (service infos only).
  virtual TValue GetBaseURI() = 0;
  virtual void SetBaseURI(const TValue& Value) = 0;
};

// How a call went. Every value is empty after construction; an empty
// Success reads as false.
struct IQ3XJX2ResponseInfos : virtual IJX2 {
  Q3X_INTERFACE(IQ3XJX2ResponseInfos, IJX2, "{7A1407FD-F1CE-4F77-A2F7-010E5B79F48E}")
  // True when the HTTP status lies in 200..299.
  virtual TValue GetSuccess() = 0;
  virtual void SetSuccess(const TValue& Value) = 0;
  // The HTTP status; -1 when no status line was received.
  virtual TValue GetStatusCode() = 0;
  virtual void SetStatusCode(const TValue& Value) = 0;
  // The status line as received, or the failure's message.
  virtual TValue GetStatusText() = 0;
  virtual void SetStatusText(const TValue& Value) = 0;
  // The raw answer text.
  virtual TValue GetBody() = 0;
  virtual void SetBody(const TValue& Value) = 0;
  // The request infos of the call.
  virtual Ptr<IJX2> GetRequest() = 0;
  virtual void SetRequest(const Ptr<IJX2>& Value) = 0;
  // The "exception" object of an error answer.
  virtual Ptr<rest::IRestExceptionData> GetRestExceptionData() = 0;
  virtual void SetRestExceptionData(const Ptr<rest::IRestExceptionData>& Value) = 0;
};

// The base of every request body.
struct IQ3XJX2Request : virtual IJX2 {
  Q3X_INTERFACE(IQ3XJX2Request, IJX2, "{B9173728-C02A-47E5-BD3F-B0944616585B}")
};

// The base of every answer, also the answer of operations without a typed
// one.
struct IQ3XJX2Response : virtual IJX2 {
  Q3X_INTERFACE(IQ3XJX2Response, IJX2, "{4FD642AD-20C4-48A5-A413-D2EA67780D39}")
  // The call's response infos; nil for an answer class nested in another
  // object or held in a list.
  virtual Ptr<IQ3XJX2ResponseInfos> GetInfos() = 0;
};

// The typed REST call.
struct IRestEngine : virtual IInterface {
  Q3X_INTERFACE(IRestEngine, IInterface, "{31E86B24-AD5F-46C4-AFE5-A1A44FDC84EA}")
};

}  // namespace q3x
