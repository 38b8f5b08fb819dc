// The typed REST call, step by step: URL (base, path with its placeholder
// values, query), HTTP client, headers, bearer token, body; then, under one
// guard, the request, the decoding and the response infos.
#include <atomic>
#include <string_view>

#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Network/HTTP1/Q3XHttpAuthChallenge.h"
#include "Packages/Network/HTTP1/Q3XHttpSecureLayer.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUrlBase.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XRESTWebServiceTypes.h"
#include "WebServices/impl/Q3XProxyManagerREST.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest_engine_detail {

constexpr std::string_view KUserAgent = "Vexlo REST Communication Client";
constexpr std::string_view KTokenPrefix = "jwt:";

std::atomic<int> GConnectTimeoutMs{4000};
std::atomic<int> GReadTimeoutMs{10000};

// The REST lock of the connect infos, held for one scope.
class TRestEngineLock {
 public:
  explicit TRestEngineLock(const Ptr<IQ3XRESTConnectInfos>& AInfos) : FInfos(AInfos) { FInfos->Lock(); }
  ~TRestEngineLock() { FInfos->Unlock(); }
  TRestEngineLock(const TRestEngineLock&) = delete;
  TRestEngineLock& operator=(const TRestEngineLock&) = delete;

 private:
  Ptr<IQ3XRESTConnectInfos> FInfos;
};

// A user token is stored when there is none (under the REST lock).
void RestEngineEnsureToken(IQ3XRESTConnectInfos& AInfos) {
  if (!AInfos.GetTokens()) AInfos.SetTokens(MakeAs<rest::IUserToken, rest::TUserToken>());
}

// A value as one path segment (RESTEncodePathSegment). "." and ".." would
// name another resource, and an empty value the collection above it
// ("/workspaces/{uid}" would become "/workspaces/").
std::string RestEnginePathValue(const std::string& AName, const std::string& AValue) {
  if (AValue.empty() || AValue == "." || AValue == "..")
    throw ERestEngineError(Format("REST: Path value of %s is not a path segment", AName));
  return RESTEncodePathSegment(AValue);
}

// Every "{name}" in AURL, letters compared without case, replaced by
// AValue.
void RestEngineFillPlaceholder(std::string& AURL, const std::string& AName, const std::string& AValue) {
  const std::string key = AsciiLowerCopy("{" + AName + "}");
  size_t pos = 0;
  for (;;) {
    const std::string lower = AsciiLowerCopy(AURL);
    pos = lower.find(key, pos);
    if (pos == std::string::npos) return;
    AURL.replace(pos, key.size(), AValue);
    pos += AValue.size();
  }
}

// A header line goes out only as one line: its name a token, its value
// free of CR, LF and NUL.
void RestEngineCheckHeader(const std::string& AName, const std::string& AValue) {
  bool ok = !AName.empty();
  for (const char c : AName) ok = ok && IsHttpTokenChar(c);
  if (!ok) throw ERestEngineError("REST: Invalid header name");
  if (AValue.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
    throw ERestEngineError(Format("REST: Invalid value of header %s", AName));
}

void RestEngineAddHeaders(TQ3XHttpHeaders& AHeaders, const Ptr<IQ3XJX2RequestInfos>& AInfos) {
  if (!AInfos) return;
  const Ptr<IJX2StrValueDic> dic = AInfos->GetHeaders();
  if (!dic) return;
  for (int32_t i = 0; i < dic->Count(); ++i) {
    const std::string name = dic->KeyAt(i);
    const std::string value = dic->ValueAt(i).ToString();
    RestEngineCheckHeader(name, value);
    AHeaders.Add(name, value);
  }
}

// The session token as the bearer carries it: every "jwt:" taken out.
std::string RestEngineBearerToken(std::string AToken) {
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = AToken.find(KTokenPrefix, pos)) != std::string::npos;
       pos = hit + KTokenPrefix.size())
    out.append(AToken, pos, hit - pos);
  out.append(AToken, pos);
  WipeString(AToken);
  return out;
}

}  // namespace q3x::rest_engine_detail

namespace q3x {

using namespace rest_engine_detail;

void TRestEngine::SetTimeouts(int AConnectMs, int AReadMs) {
  GConnectTimeoutMs.store(AConnectMs);
  GReadTimeoutMs.store(AReadMs);
}

bool TRestEngine::ValidateSessionToken(const Ptr<IQ3XJX2RequestInfos>& ASvcInfo,
                                       const Ptr<IQ3XJX2RequestInfos>& AReqInfo,
                                       const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                       const Ptr<IQ3XProxySettingsRetriever>&) {
  if (!AConnectInfos) return false;
  const Ptr<IQ3XRESTConnectInfos> rest = AConnectInfos->GetREST();
  if (!rest) return false;
  TRestEngineLock lock(rest);
  RestEngineEnsureToken(*rest);
  if (ASvcInfo && !ASvcInfo->GetManaged().AsBoolean()) return false;
  if (AReqInfo && !AReqInfo->GetManaged().AsBoolean()) return false;
  return true;
}

Ptr<IQ3XJX2Response> TRestEngine::ExecuteAs(
    TNewAnswer ANew, const std::string& AVerb, const std::string& APath,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XJX2RequestInfos>& ASvcInfo,
    const Ptr<IQ3XJX2RequestInfos>& AReqInfo, const std::string& AContentType, const Ptr<IJX2>& AReq,
    const std::string&, const Ptr<IQ3XProxySettingsRetriever>& AProxyRetriever) {
  Ptr<IQ3XJX2Response> result;

  // The URL: base URI, path, placeholder values, query.
  std::string url = (ASvcInfo ? ASvcInfo->GetBaseURI().ToString() : std::string()) + APath;
  if (AReqInfo) {
    if (const Ptr<IJX2StrValueDic> path = AReqInfo->GetPath())
      for (int32_t i = 0; i < path->Count(); ++i) {
        const std::string name = path->KeyAt(i);
        RestEngineFillPlaceholder(url, name, RestEnginePathValue(name, path->ValueAt(i).ToString()));
      }
    std::string query;
    if (const Ptr<IJX2StrValueDic> items = AReqInfo->GetQuery())
      for (int32_t i = 0; i < items->Count(); ++i) {
        query += query.empty() ? "?" : "&";
        query += items->KeyAt(i) + "=" + RESTQueryValue(items->ValueAt(i).ToString());
      }
    url += query;
  }

  // The client of this call alone, with the compatible TLS layer.
  TQ3XProxyManagerREST client;
  client.SetIOHandler(CreateHttpSecureLayer(true));
  client.SetProxySettings(AProxyRetriever);
  client.ConnectTimeout = GConnectTimeoutMs.load();
  client.ReadTimeout = GReadTimeoutMs.load();
  // Accept-Encoding "gzip, deflate" goes with the decoding of answers.
  client.DecodeContent = true;
  TQ3XHttpRequest& request = client.Request();
  RestEngineCheckHeader("Content-Type", AContentType);
  request.ContentType = AContentType;
  request.UserAgent = std::string(KUserAgent);

  // The bearer token of a managed call.
  if (ValidateSessionToken(ASvcInfo, AReqInfo, AConnectInfos, AProxyRetriever)) {
    const Ptr<IQ3XRESTConnectInfos> rest = AConnectInfos->GetREST();
    TRestEngineLock lock(rest);
    RestEngineEnsureToken(*rest);
    std::string value = "Bearer " + RestEngineBearerToken(rest->GetTokens()->GetsessionToken().ToString());
    RestEngineCheckHeader("Authorization", value);
    request.CustomHeaders.Add("Authorization", value);
    WipeString(value);
  }
  RestEngineAddHeaders(request.CustomHeaders, ASvcInfo);
  RestEngineAddHeaders(request.CustomHeaders, AReqInfo);

  std::string body = JX2ToJSON(AReq);
  const auto finish = [&] {
    if (!result) result = Query<IQ3XJX2Response>(ANew());
    if (AReqInfo) result->GetInfos()->SetRequest(AReqInfo);
  };
  try {
    const std::string verb = AsciiUpperCopy(TrimBlanks(AVerb));
    enum { vDelete, vGet, vHead, vOptions, vBody, vTrace } kind = vGet;
    if (verb == "DELETE")
      kind = vDelete;
    else if (verb == "GET")
      kind = vGet;
    else if (verb == "HEAD")
      kind = vHead;
    else if (verb == "OPTION")
      kind = vOptions;
    else if (verb == "PATCH" || verb == "POST" || verb == "PUT")
      kind = vBody;
    else if (verb == "TRACE")
      kind = vTrace;
    else
      throw ERestEngineError(Format("REST: Verb %s is not implemented", verb));
    // Only a whole https URL reaches a server: the call carries the user's
    // tokens, and its host goes into a proxy's tunnel request as it is.
    const TQ3XHttpUrl target = ParseHttpUrl(url);
    if (!target.Valid && target.Protocol == "https") throw EIdException("REST: Invalid URL");
    if (target.Protocol != "https")
      throw EIdException(Format("REST: Scheme %s is not allowed, only https",
                                target.Protocol.empty() ? std::string("(none)") : target.Protocol));

    std::string text;
    switch (kind) {
      case vDelete:
        client.DoRequest("DELETE", url, nullptr, &text);
        break;
      case vGet:
        client.Get(url, text);
        break;
      case vHead:
        client.Head(url);
        break;
      case vOptions:
        client.DoRequest("OPTIONS", url, nullptr, &text);
        break;
      case vBody:
        client.DoRequest(verb, url, &body, &text);
        break;
      case vTrace:
        client.DoRequest("TRACE", url, nullptr, &text);
        break;
    }

    // Decoding: an object of the answer's class, a new empty one when the
    // text could not be decoded.
    try {
      const Ptr<TIJX2> decoded = ANew();
      JX2FromJSON(text, *decoded);
      result = Query<IQ3XJX2Response>(decoded);
    } catch (...) {
      finish();
      throw;
    }
    finish();

    const Ptr<IQ3XJX2ResponseInfos> infos = result->GetInfos();
    const int code = client.Response().ResponseCode;
    const bool success = code >= 200 && code <= 299;
    infos->SetSuccess(success);
    infos->SetStatusCode(code);
    infos->SetStatusText(client.Response().ResponseText);
    infos->SetBody(text);

    if (success && AConnectInfos) {
      // A login or refresh answer: the token becomes the stored one.
      if (const Ptr<rest::IUserToken> token = Query<rest::IUserToken>(result)) {
        const Ptr<IQ3XRESTConnectInfos> rest = AConnectInfos->GetREST();
        TRestEngineLock lock(rest);
        rest->SetLastUpdate(Now());
        rest->SetTokens(token);
      }
    }
    if (!success) {
      const Ptr<rest::TRestException> error = JX2Decode<rest::TRestException>(text);
      infos->SetRestExceptionData(error->Getexception());
    }
  } catch (const std::exception& e) {
    finish();
    const Ptr<IQ3XJX2ResponseInfos> infos = result->GetInfos();
    const int code = client.Response().ResponseCode;
    // No status line: the client's code is still 0.
    infos->SetStatusCode(code > 0 ? code : -1);
    infos->SetStatusText(std::string(e.what()));
  }
  WipeString(body);
  return result;
}

}  // namespace q3x
