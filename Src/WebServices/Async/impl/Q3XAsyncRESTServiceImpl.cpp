#include "WebServices/Async/impl/Q3XAsyncRESTServiceImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"

namespace q3x {

TQ3XServerAddressParts SplitServerAddress(const std::string& AAddress) {
  // The authority: after the scheme, up to the path, query or fragment,
  // without user information.
  std::string authority = AAddress;
  if (const size_t scheme = authority.find("://"); scheme != std::string::npos)
    authority.erase(0, scheme + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);

  TQ3XServerAddressParts parts;
  size_t portMark = std::string::npos;
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    parts.Host = authority.substr(0, close == std::string::npos ? std::string::npos : close + 1);
    if (close != std::string::npos && close + 1 < authority.size() && authority[close + 1] == ':')
      portMark = close + 1;
  } else {
    portMark = authority.rfind(':');
    parts.Host = authority.substr(0, portMark);
  }
  if (portMark != std::string::npos) parts.Port = authority.substr(portMark + 1);
  return parts;
}

std::string ExpandServerURI(const std::string& AServerURI, const std::string& AQMDSAddress) {
  static const std::string placeholder = "{qmds-server}";
  const TQ3XServerAddressParts parts = SplitServerAddress(AQMDSAddress);
  const std::string server = parts.Port.empty() ? parts.Host : parts.Host + ":" + parts.Port;
  std::string out;
  size_t from = 0;
  for (size_t at; (at = AServerURI.find(placeholder, from)) != std::string::npos;
       from = at + placeholder.size())
    out.append(AServerURI, from, at - from).append(server);
  return out.append(AServerURI, from, std::string::npos);
}

void TQ3XAsyncRESTServiceBase::DoSetup(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                       const Ptr<IQ3XJX2RequestInfos>& AHeaders,
                                       const std::string& AServerURI) {
  Q3X_ASSERT(AConnectInfos, "ci");
  // Prepared before it is published, so that no running call sees it half
  // done.
  Ptr<IQ3XJX2RequestInfos> headers = AHeaders ? AHeaders : MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  if (headers->GetBaseURI().ToString().empty())
    headers->SetBaseURI(ExpandServerURI(AServerURI, AConnectInfos->GetQMDSAddress()));
  std::lock_guard g(FFieldsLock);
  FHeaders = std::move(headers);
  FConnectInfos = AConnectInfos;
}

TQ3XAsyncRESTServiceBase::TCallInfos TQ3XAsyncRESTServiceBase::CallInfos() {
  TCallInfos infos;
  {
    std::lock_guard g(FFieldsLock);
    infos = {FConnectInfos, FHeaders};
  }
  if (!infos.ConnectInfos) throw EInvalidOperation("Setup was not called");
  return infos;
}

}  // namespace q3x
