#include "Packages/Network/HTTP1/Q3XHTTPTunnelClient.h"

#include "Packages/Network/Core/Q3XProxySettings.h"
#include "Packages/Network/HTTP1/Q3XProperties2Path.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XUrl.h"
#include "Packages/Utils/Q3XUrlBase.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

// -- common part ------------------------------------------------------------

TQ3XBaseHTTPTunnelClient::TQ3XBaseHTTPTunnelClient() {
  // Redirects are decided by the tunnel's own loops.
  HandleRedirects = true;
  FIgnoreDisconnect = false;
}

TQ3XBaseHTTPTunnelClient::~TQ3XBaseHTTPTunnelClient() { OnDisconnected = nullptr; }

std::string TQ3XBaseHTTPTunnelClient::ServerUrl() const { return MakeServerUrl(ServerHost, ServerPort); }

bool TQ3XBaseHTTPTunnelClient::ConnectHTTPTunnel(const std::string&, const std::string&, const std::string&) {
  InitIOHandler();
  return true;
}

bool TQ3XBaseHTTPTunnelClient::Connected() {
  const bool open = TQ3XProxyManager::Connected();
  FLastSeen = open;
  return open;
}

void TQ3XBaseHTTPTunnelClient::CloseTunnel() {
  Disconnect();
  FLastSeen = false;
  if (FOpen.exchange(false)) DoOnDisconnected();
}

void TQ3XBaseHTTPTunnelClient::DoOnDisconnected() {
  LogHook()->LogDebug(this, "%s.DoOnDisconnected ignore=%d",
                      {ClassName(), int32_t(FIgnoreDisconnect.load())});
  if (!FIgnoreDisconnect && OnDisconnected) OnDisconnected(this);
}

void TQ3XBaseHTTPTunnelClient::WriteBuffered(const uint8_t* AData, size_t ASize) {
  try {
    WriteBodyPiece(AData, ASize);
  } catch (const EIdSocketError&) {
    CloseTunnel();
    throw;
  }
}

void TQ3XBaseHTTPTunnelClient::ReadExactly(uint8_t* AInto, size_t ASize) {
  try {
    ReadBodyPiece(AInto, ASize, FChunkReadTimeout, uint64_t(FContentLength));
  } catch (const EIdReadTimeout&) {
    // A pause of the server; the connection stays.
    throw;
  } catch (const std::exception&) {
    CloseTunnel();
    throw;
  }
}

bool TQ3XBaseHTTPTunnelClient::RefusedRedirect() {
  if (!Response().IsRedirect() || Response().Location().empty()) return false;
  const TQ3XHttpUrl target = ParseHttpUrl(ResolveHttpUrl(Request().URL, Response().Location()));
  if (target.Valid && OriginText(target) == OriginText(ParseHttpUrl(ServerUrl()))) return false;
  LogHook()->LogWarning(this, "HTTP tunnel redirect to another origin refused: %s",
                        {target.Valid ? target.Host : std::string("(invalid URL)")});
  Disconnect();
  return true;
}

namespace tunnel_client_detail {

std::string TunnelQuery(const std::string& AUserName, const std::string& AMeetingID, int64_t AContentLength,
                        bool AWithLength) {
  auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
  bag->SetParam(RawByteString("username"), TQ3XVariant(AUserName));
  bag->SetParam(RawByteString("meetingid"), TQ3XVariant(AMeetingID));
  if (AWithLength) bag->SetParam(RawByteString("contentlength"), TQ3XVariant(std::to_string(AContentLength)));
  return std::string(cHTTPTunnelPath) + PropertiesToPath(bag, cHTTPTunnelTransportLayer);
}

}  // namespace tunnel_client_detail

using namespace tunnel_client_detail;

// -- receiving connection ---------------------------------------------------

TQ3XHTTPTunnelClientRecv::TQ3XHTTPTunnelClientRecv(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache,
                                                   bool ASkipProxyRetriever)
    : FProxySettingsCache(AProxySettingsCache), FSkipProxyRetriever(ASkipProxyRetriever) {}

std::string TQ3XHTTPTunnelClientRecv::GetURI(const std::string& AUserName, const std::string& AMeetingID) {
  return TunnelQuery(AUserName, AMeetingID, FContentLength, true);
}

bool TQ3XHTTPTunnelClientRecv::ConnectHTTPTunnel(const std::string& AUserName, const std::string& AMeetingID,
                                                 const std::string& AOSVersion) {
  TQ3XBaseHTTPTunnelClient::ConnectHTTPTunnel(AUserName, AMeetingID, AOSVersion);
  Request().ContentLength = -1;
  FIgnoreDisconnect = true;
  bool sent = false;
  try {
    sent = SendGet(AUserName, AMeetingID);
  } catch (...) {
    FIgnoreDisconnect = false;
    throw;
  }
  FIgnoreDisconnect = false;
  const bool connected = sent && Connected();
  if (connected) MarkOpen();
  return connected;
}

bool TQ3XHTTPTunnelClientRecv::SendGet(const std::string& AUserName, const std::string& AMeetingID) {
  LogHook()->EnterMethod(this, "SendGet");
  struct TExit {
    TQ3XHTTPTunnelClientRecv* Self;
    ~TExit() { LogHook()->ExitMethod(Self, "SendGet"); }
  } exitLog{this};
  ResetAuthTries();
  RedirectCount = 0;
  std::string url = ServerUrl() + GetURI(AUserName, AMeetingID);
  Request().URL = url;
  Request().Method = "GET";

  Ptr<IQ3XProxySettingsRetriever> known = Query<IQ3XProxySettingsRetriever>(FProxySettingsCache);
  if (FSkipProxyRetriever && FProxySettingsCache && known && !known->ProxySettingsForURL(url)) {
    Ptr<IQ3XProxySettings> none = CreateProxySettings(nullptr, CreateSecurePasswordStore());
    none->SetActive(false);
    FProxySettingsCache->Add(url, none);
    ConnectTimeout = 1000;
    LogHook()->LogDebug(this, "HTTP tunnel try skip proxy retriever");
    try {
      Response().Clear();
      SendRequestOnly("GET", url);
      if (ReadResponse(1000)) {
        if (Response().ResponseCode == 200) {
          LogHook()->LogDebug(this, "HTTP tunnel skip proxy retriever succeed");
          ConnectTimeout = 4000;
          return true;
        }
        LogHook()->LogDebug(this, "HTTP tunnel skip proxy retriever failed, cleanup connection");
        Disconnect();
        throw EIdException("Unexpected answer");
      }
      // No answer within the trial's time: the no-proxy entry stays.
    } catch (const std::exception&) {
      LogHook()->LogDebug(this, "HTTP tunnel skip proxy retriever failed");
      FProxySettingsCache->Remove(url);
      ConnectTimeout = 4000;
      InitIOHandler();
    }
  }

  int timeouts = 0;
  bool answered = false;
  for (;;) {
    if (Aborted()) return false;
    Response().Clear();
    SendRequestOnly("GET", url);
    if (ReadResponse(-1)) {
      answered = true;
      if (Response().IsRedirect() || Response().IsAuthenticationRequest()) {
        if (RefusedRedirect()) return false;
        const TIdHTTPWhatsNext wn = ProcessResponse(nullptr);
        if (AuthFailed()) break;
        if (wn == wnGoToURL || wn == wnAuthRequest) {
          url = Request().URL;
          continue;
        }
      } else if (Response().ResponseCode != 200) {
        std::string headers;
        for (const auto& [name, value] : Response().RawHeaders.Items) headers += name + ": " + value + "\r\n";
        LogHook()->LogError(this, "Unexpected GET response: %s %s", {Response().ResponseText, headers});
      }
      break;
    }
    ++timeouts;
    if (answered && timeouts <= 2) {
      LogHook()->LogWarning(this, "SendGet resp. timeout, retry...");
      Disconnect();
      continue;
    }
    break;
  }
  return Response().ResponseCode == 200;
}

// -- sending connection -----------------------------------------------------

std::string TQ3XHTTPTunnelClientSend::GetURI(const std::string& AUserName, const std::string& AMeetingID) {
  return TunnelQuery(AUserName, AMeetingID, FContentLength, false);
}

bool TQ3XHTTPTunnelClientSend::ConnectHTTPTunnel(const std::string& AUserName, const std::string& AMeetingID,
                                                 const std::string& AOSVersion) {
  TQ3XBaseHTTPTunnelClient::ConnectHTTPTunnel(AUserName, AMeetingID, AOSVersion);
  const std::string path = GetURI(AUserName, AMeetingID) + TIdURI::ParamsEncode("&login=" + FLogin) +
                           TIdURI::ParamsEncode("&osversion=" + AOSVersion);
  const bool connected = SendPost(path) && Connected();
  if (connected) MarkOpen();
  return connected;
}

bool TQ3XHTTPTunnelClientSend::SendPost(const std::string& APath) {
  LogHook()->EnterMethod(this, "SendPost");
  struct TExit {
    TQ3XHTTPTunnelClientSend* Self;
    ~TExit() { LogHook()->ExitMethod(Self, "SendPost"); }
  } exitLog{this};
  InitPOSTRequest();
  RedirectCount = 0;
  std::string url = ServerUrl() + APath;
  Request().URL = url;
  Request().Method = "POST";
  bool bodyAllowed = false;
  bool lastAnswered = true;
  bool exhausted = false;
  for (int attempt = 1;; ++attempt) {
    if (Aborted()) {
      exhausted = true;
      break;
    }
    Response().Clear();
    bool repeat = false;
    if (!bodyAllowed) {
      Request().ContentLength = 0;
      SendRequestOnly("POST", url);
      lastAnswered = ReadResponse(-1);
      repeat = true;
    } else {
      Request().ContentLength = IsIIS5Server() ? -1 : FContentLength;
      SendRequestOnly("POST", url);
      lastAnswered = ReadResponse(250, true);
    }
    if (lastAnswered) {
      if (Response().IsRedirect() || Response().IsAuthenticationRequest()) {
        if (RefusedRedirect()) return false;
        const TIdHTTPWhatsNext wn = ProcessResponse(nullptr);
        if (wn == wnGoToURL || wn == wnAuthRequest) {
          url = Request().URL;
          repeat = true;
        }
      } else if (Response().ResponseCode == 200) {
        bodyAllowed = true;
        // The answer ends this request; the body request goes on a fresh
        // connection unless both sides keep it.
        if (!Response().KeepAlive || SameTextAscii(Request().Connection, "close")) Disconnect();
      } else {
        LogHook()->LogError(this, "Unexpected POST response: %s", {Response().ResponseText});
      }
    }
    if (AuthFailed()) {
      exhausted = true;
      break;
    }
    if (attempt >= 16 || Aborted()) {
      exhausted = true;
      break;
    }
    if (!repeat) break;
  }
  if (exhausted) {
    Disconnect();
    return false;
  }
  return !lastAnswered;
}

}  // namespace q3x
