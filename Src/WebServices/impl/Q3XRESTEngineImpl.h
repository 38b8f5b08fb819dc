// The request and response infos and the request and answer bases of the
// data objects.
#pragma once

#include <concepts>
#include <string>
#include <tuple>

#include "WebServices/Q3XJX2.h"
#include "WebServices/Q3XRESTEngine.h"

namespace q3x {

// The class of the error data an answer's infos hold (TRestExceptionData).
const TJX2ClassInfo& RestExceptionDataClassInfo();

class TQ3XJX2RequestInfos final : public TIJX2, public virtual IQ3XJX2RequestInfos {
 public:
  Q3X_IMPLEMENTS(TIJX2, IQ3XJX2RequestInfos)
  // Three new empty dictionaries, Managed true, the rest empty.
  TQ3XJX2RequestInfos();
  static const TJX2ClassInfo& JX2ClassInfo();
  const TJX2ClassInfo& JX2Class() const override { return JX2ClassInfo(); }
  void JX2Visit(TJX2Visitor& V) override { JX2VisitFields(*this, V, Fields); }

  TValue GetManaged() override { return FManaged; }
  void SetManaged(const TValue& Value) override { FManaged = Value; }
  TValue GetTag() override { return FTag; }
  void SetTag(const TValue& Value) override { FTag = Value; }
  Ptr<IJX2StrValueDic> GetHeaders() override { return FHeaders; }
  void SetHeaders(const Ptr<IJX2StrValueDic>& Value) override { FHeaders = Value; }
  Ptr<IJX2StrValueDic> GetPath() override { return FPath; }
  void SetPath(const Ptr<IJX2StrValueDic>& Value) override { FPath = Value; }
  Ptr<IJX2StrValueDic> GetQuery() override { return FQuery; }
  void SetQuery(const Ptr<IJX2StrValueDic>& Value) override { FQuery = Value; }
  TValue GetBaseURI() override { return FBaseURI; }
  void SetBaseURI(const TValue& Value) override { FBaseURI = Value; }

 protected:
  void JX2CopyTo(TIJX2& ADest) override {
    JX2CopyFields(*this, static_cast<TQ3XJX2RequestInfos&>(ADest), Fields);
  }

 private:
  TValue FTag;
  Ptr<IJX2StrValueDic> FHeaders;
  Ptr<IJX2StrValueDic> FPath;
  Ptr<IJX2StrValueDic> FQuery;
  TValue FBaseURI;
  TValue FManaged;

 public:
  static constexpr auto Fields = std::make_tuple(
      Q3XField("Tag", &TQ3XJX2RequestInfos::FTag), Q3XField("Headers", &TQ3XJX2RequestInfos::FHeaders),
      Q3XField("Path", &TQ3XJX2RequestInfos::FPath), Q3XField("Query", &TQ3XJX2RequestInfos::FQuery),
      Q3XField("BaseURI", &TQ3XJX2RequestInfos::FBaseURI),
      Q3XField("Managed", &TQ3XJX2RequestInfos::FManaged));
};

class TQ3XJX2ResponseInfos final : public TIJX2, public virtual IQ3XJX2ResponseInfos {
 public:
  Q3X_IMPLEMENTS(TIJX2, IQ3XJX2ResponseInfos)
  static const TJX2ClassInfo& JX2ClassInfo();
  const TJX2ClassInfo& JX2Class() const override { return JX2ClassInfo(); }
  void JX2Visit(TJX2Visitor& V) override { JX2VisitFields(*this, V, Fields); }

  TValue GetTag() { return FTag; }
  void SetTag(const TValue& Value) { FTag = Value; }
  TValue GetSuccess() override { return FSuccess; }
  void SetSuccess(const TValue& Value) override { FSuccess = Value; }
  TValue GetStatusCode() override { return FStatusCode; }
  void SetStatusCode(const TValue& Value) override { FStatusCode = Value; }
  TValue GetStatusText() override { return FStatusText; }
  void SetStatusText(const TValue& Value) override { FStatusText = Value; }
  TValue GetBody() override { return FBody; }
  void SetBody(const TValue& Value) override { FBody = Value; }
  Ptr<IJX2> GetRequest() override { return FRequest; }
  void SetRequest(const Ptr<IJX2>& Value) override { FRequest = Value; }
  Ptr<rest::IRestExceptionData> GetRestExceptionData() override { return FEx; }
  void SetRestExceptionData(const Ptr<rest::IRestExceptionData>& Value) override { FEx = Value; }

 protected:
  void JX2CopyTo(TIJX2& ADest) override {
    JX2CopyFields(*this, static_cast<TQ3XJX2ResponseInfos&>(ADest), Fields);
  }

 private:
  static const TJX2ClassInfo& RequestInfosClass() { return TQ3XJX2RequestInfos::JX2ClassInfo(); }
  TValue FTag;
  TValue FSuccess;
  TValue FStatusCode;
  TValue FStatusText;
  TValue FBody;
  Ptr<rest::IRestExceptionData> FEx;
  Ptr<IJX2> FRequest;

 public:
  static constexpr auto Fields = std::make_tuple(
      Q3XField("Tag", &TQ3XJX2ResponseInfos::FTag), Q3XField("Success", &TQ3XJX2ResponseInfos::FSuccess),
      Q3XField("StatusCode", &TQ3XJX2ResponseInfos::FStatusCode),
      Q3XField("StatusText", &TQ3XJX2ResponseInfos::FStatusText),
      Q3XField("Body", &TQ3XJX2ResponseInfos::FBody),
      Q3XField("Ex", &TQ3XJX2ResponseInfos::FEx, TJX2ClassRef(&RestExceptionDataClassInfo)),
      Q3XField("Request", &TQ3XJX2ResponseInfos::FRequest,
               TJX2ClassRef(&TQ3XJX2ResponseInfos::RequestInfosClass)));
};

// The base of every request body; no keys of its own.
class TQ3XJX2Request : public TIJX2, public virtual IQ3XJX2Request {
 public:
  Q3X_IMPLEMENTS(TIJX2, IQ3XJX2Request)
  static const TJX2ClassInfo& JX2ClassInfo();
  const TJX2ClassInfo& JX2Class() const override { return JX2ClassInfo(); }
};

// The base of every answer, used bare for operations without a typed answer
// and for failed calls. A new one holds new response infos for its whole
// life; made bare (nested under a key or held in a list) it holds none.
class TQ3XJX2Response : public TIJX2, public virtual IQ3XJX2Response {
 public:
  Q3X_IMPLEMENTS(TIJX2, IQ3XJX2Response)
  TQ3XJX2Response();
  static const TJX2ClassInfo& JX2ClassInfo();
  const TJX2ClassInfo& JX2Class() const override { return JX2ClassInfo(); }
  Ptr<IQ3XJX2ResponseInfos> GetInfos() override { return FInfos; }
  void JX2MakeBare() override { FInfos = nullptr; }

 protected:
  // The copy carries a copy of the response infos.
  void JX2CopyTo(TIJX2& ADest) override;

 private:
  Ptr<IQ3XJX2ResponseInfos> FInfos;
};

struct IQ3XConnectInfos;
struct IQ3XProxySettingsRetriever;

// A typed REST call that could not be built: a path value that is no path
// segment, a header line that is not one.
Q3X_DECLARE_ERROR(ERestEngineError, Exception)

// The typed REST call: one HTTPS request made of a typed client's
// arguments, its answer decoded into an object of the operation's class
// with the response infos of the call. It keeps no state: the only lasting
// effect of a call is on the REST part of the connect infos (the stored
// user token and the time it was stored).
class TRestEngine : public TInterfacedObject, public virtual IRestEngine {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IRestEngine)
  TRestEngine() = delete;

  // AVerb: trimmed, letters compared without case; APath appended to the
  // service infos' base URI, "{name}" placeholders filled from the request
  // infos' Path (names without case, each value percent-encoded as one path
  // segment); the request infos' Query appended. Managed calls carry
  // "Authorization: Bearer " and the stored session token. The answer (any
  // status) is decoded into a new T; the result is never nil. Error
  // statuses and transport failures show in the response infos only; a
  // call that cannot be built (request object, path values, header lines)
  // raises.
  template <class T>
  requires std::derived_from<T, TQ3XJX2Response>
  static Ptr<IQ3XJX2Response> Execute(const std::string& AVerb, const std::string& APath,
                                      const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                      const Ptr<IQ3XJX2RequestInfos>& ASvcInfo,
                                      const Ptr<IQ3XJX2RequestInfos>& AReqInfo,
                                      const std::string& AContentType, const Ptr<IJX2>& AReq,
                                      const std::string& AAccept,
                                      const Ptr<IQ3XProxySettingsRetriever>& AProxyRetriever) {
    return ExecuteAs(&NewAnswer<T>, AVerb, APath, AConnectInfos, ASvcInfo, AReqInfo, AContentType, AReq,
                     AAccept, AProxyRetriever);
  }

  // Whether the call is managed (connect infos given, neither infos with
  // Managed false); makes sure the connect infos hold a user token.
  static bool ValidateSessionToken(const Ptr<IQ3XJX2RequestInfos>& ASvcInfo,
                                   const Ptr<IQ3XJX2RequestInfos>& AReqInfo,
                                   const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                   const Ptr<IQ3XProxySettingsRetriever>& AProxyRetriever);

  // The time-outs of a call's HTTP client in ms (connect 4000, read 10000);
  // tests shorten them.
  static void SetTimeouts(int AConnectMs, int AReadMs);

  using TNewAnswer = Ptr<TIJX2> (*)();
  // Execute for the class whose new answers ANew makes.
  static Ptr<IQ3XJX2Response> ExecuteAs(TNewAnswer ANew, const std::string& AVerb, const std::string& APath,
                                        const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                        const Ptr<IQ3XJX2RequestInfos>& ASvcInfo,
                                        const Ptr<IQ3XJX2RequestInfos>& AReqInfo,
                                        const std::string& AContentType, const Ptr<IJX2>& AReq,
                                        const std::string& AAccept,
                                        const Ptr<IQ3XProxySettingsRetriever>& AProxyRetriever);

 private:
  template <class T>
  static Ptr<TIJX2> NewAnswer() {
    return Make<T>();
  }
};

}  // namespace q3x
