#include <memory>
#include <mutex>

#include "Packages/Comm/Q3XVirtualInterfaceLock.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "WebServices/Q3XSoapNamespaces.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

namespace soap_helper_detail {

// A port of service I: owns its remote-interface object.
template <class I>
class TSoapPort final : public TInterfacedObject, public I {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, I)
  TSoapPort(soap::TQ3XHTTPRIO* ARIO, std::string_view ANamespace) : FRIO(ARIO), FNamespace(ANamespace) {}
  ~TSoapPort() override {
    std::lock_guard g(gLockVirtualInterface());
    FRIO.reset();
  }
  soap::TQ3XHTTPRIO& RIO() override { return *FRIO; }
  std::string_view Namespace() const override { return FNamespace; }

 private:
  std::unique_ptr<soap::TQ3XHTTPRIO> FRIO;
  std::string_view FNamespace;
};

// Where the port of service I lives: path after the base URL, namespace.
struct TPortPlace {
  std::string_view Path, Namespace;
};
template <class I>
TPortPlace PlaceOf();

class TQ3XSoapWebServiceHelper final : public TInterfacedObject, public IQ3XWebServiceHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceHelper)
  TQ3XSoapWebServiceHelper(const Ptr<IQ3XWebServiceAuthentication>& AAuthenticator,
                           const Ptr<IQ3XWebServicePortTypeGetter>& AGetter)
      : FAuthenticator(AAuthenticator), FServicePortTypeGetter(AGetter) {
    Q3X_ASSERT(AGetter);
  }
  ~TQ3XSoapWebServiceHelper() override {
    FAuthenticator = nullptr;
    FProxySettingsRetriever = nullptr;
    FServicePortTypeGetter = nullptr;
    std::lock_guard g(gLockVirtualInterface());
    FServicePortType = nullptr;
    if (FFreeHTTPRio) delete FHTTPRIO;
    FHTTPRIO = nullptr;
  }

  void SetServicePort(const std::string& AWSDL) override {
    FWSDLLocation = AWSDL + FServicePortTypeGetter->GetWSDL();
    {
      std::lock_guard g(gLockVirtualInterface());
      FServicePortType = nullptr;
      if (FFreeHTTPRio) delete FHTTPRIO;
      FHTTPRIO = new soap::TQ3XHTTPRIO;
    }
    FFreeHTTPRio = true;
    FHTTPRIO->WSDLLocation = FWSDLLocation;
    {
      std::lock_guard g(gLockVirtualInterface());
      FServicePortType = FServicePortTypeGetter->GetServicePortType(true, FWSDLLocation, FHTTPRIO);
    }
    FFreeHTTPRio = !FServicePortType;
  }
  void SetProxySettingsRetriever(const Ptr<IQ3XProxySettingsRetriever>& AValue) override {
    FProxySettingsRetriever = AValue;
  }
  Ptr<IQ3XProxySettingsRetriever> GetProxySettingsRetriever() override { return FProxySettingsRetriever; }

  Ptr<IInterface> PrepareCall(const TGUID& AServicePortTypeIID, Ptr<IInterface>& AServicePortType,
                              bool AAuthenticate) override {
    AServicePortType = nullptr;
    if (!FServicePortType) return {};
    void* raw = nullptr;
    if (FServicePortType->QueryInterface(AServicePortTypeIID, &raw) != S_OK) return {};
    AServicePortType = Ptr<IInterface>::Adopt(static_cast<IInterface*>(raw));
    if (FProxySettingsRetriever && FHTTPRIO) {
      soap::TSoapTransport& t = FHTTPRIO->HTTPWebNode;
      const Ptr<IQ3XProxySettings> s = FProxySettingsRetriever->ProxySettingsForURL(FWSDLLocation);
      t = soap::TSoapTransport{};
      if (s) {
        t.UserName = s->GetLogin();
        t.Password = s->GetPassword();
        const std::string host(TrimBlanks(s->GetProxy()));
        if (!host.empty() && s->GetPort() > 0) t.Proxy = host + ":" + std::to_string(s->GetPort());
        t.ProxyByPass = s->GetProxyByPass();
      }
    }
    if (FHTTPRIO) {
      FHTTPRIO->HTTPWebNode.ConnectTimeout = FConnectTimeout;
      FHTTPRIO->HTTPWebNode.SendTimeout = FSendTimeout;
      FHTTPRIO->HTTPWebNode.ReceiveTimeout = FReceiveTimeout;
    }
    if (AAuthenticate && FAuthenticator) FAuthenticator->Authenticate(FServicePortType);
    return MakeAs<IInterface, TInterfacedObject>();
  }

  int32_t FConnectTimeout = 4000;
  int32_t FSendTimeout = 10000;
  int32_t FReceiveTimeout = 10000;

 private:
  Ptr<IQ3XWebServiceAuthentication> FAuthenticator;
  soap::TQ3XHTTPRIO* FHTTPRIO = nullptr;
  std::string FWSDLLocation;
  Ptr<IQ3XProxySettingsRetriever> FProxySettingsRetriever;
  Ptr<IQ3XWebServicePortTypeGetter> FServicePortTypeGetter;
  Ptr<IInvokable> FServicePortType;
  bool FFreeHTTPRio = true;
};

}  // namespace soap_helper_detail

template <class I>
Ptr<IInvokable> TPortTypeGetter<I>::GetServicePortType(bool UseWSDL, const std::string& Addr,
                                                       soap::TQ3XHTTPRIO* ARIO) {
  (void)UseWSDL;
  if (!ARIO) return {};
  // Binding the endpoint clears the description location: no service
  // description is ever fetched.
  ARIO->SetURL(Addr);
  return MakeAs<IInvokable, soap_helper_detail::TSoapPort<I>>(ARIO,
                                                              soap_helper_detail::PlaceOf<I>().Namespace);
}

template <class I>
std::string TPortTypeGetter<I>::GetWSDL() {
  return std::string(soap_helper_detail::PlaceOf<I>().Path);
}

#define Q3X_GETTER(CLASS, FUNC, PORT, NAME, NS)                        \
  template <>                                                          \
  soap_helper_detail::TPortPlace soap_helper_detail::PlaceOf<PORT>() { \
    return {"services/" NAME "?wsdl", soap_ns::NS};                    \
  }                                                                    \
  template class TPortTypeGetter<PORT>;                                \
  Ptr<IQ3XWebServicePortTypeGetter> FUNC() { return MakeAs<IQ3XWebServicePortTypeGetter, CLASS>(); }
Q3X_GETTER(TQ3XUserServicePortTypeGetter, NewUserServicePortTypeGetter, UserServicePortType, "UserService",
           KUserService)
Q3X_GETTER(TQ3XAppSettingsServicePortTypeGetter, NewAppSettingsServicePortTypeGetter, AppSettingsPortType,
           "AppSettingsService", KAppSettingsService)
Q3X_GETTER(TQ3XMeetingServicePortTypeGetter, NewMeetingServicePortTypeGetter, MeetingServicePortType,
           "MeetingService", KMeetingService)
Q3X_GETTER(TQ3XMessageServicePortTypeGetter, NewMessageServicePortTypeGetter, MessageServicePortType,
           "MessageService", KMessageService)
Q3X_GETTER(TQ3XServerServicePortTypeGetter, NewServerServicePortTypeGetter, ServerServicePortType,
           "ServerService", KServerService)
Q3X_GETTER(TQ3XContactServicePortTypeGetter, NewContactServicePortTypeGetter, ContactServicePortType,
           "ContactService", KContactService)
Q3X_GETTER(TQ3XVersionServicePortTypeGetter, NewVersionServicePortTypeGetter, VersionServicePortType,
           "VersionService", KVersionService)
Q3X_GETTER(TQ3XConversationServicePortTypeGetter, NewConversationServicePortTypeGetter,
           ConversationServicePortType, "ConversationService", KConversationService)
Q3X_GETTER(TQ3XFileServicePortTypeGetter, NewFileServicePortTypeGetter, FileServicePortType, "FileService",
           KFileService)
Q3X_GETTER(TQ3XTokenServicePortTypeGetter, NewTokenServicePortTypeGetter, TokenServicePortType,
           "TokenService", KTokenService)
Q3X_GETTER(TQ3XPinCodeServicePortTypeGetter, NewPinCodeServicePortTypeGetter, PinCodeServicePortType,
           "PinCodeService", KPinCodeService)
Q3X_GETTER(TQ3XDeviceTokenServicePortTypeGetter, NewDeviceTokenServicePortTypeGetter,
           DeviceTokenServicePortType, "DeviceTokenService", KDeviceTokenService)
#undef Q3X_GETTER

namespace soap_helper_detail {
template <class... I>
void RegisterPorts() {
  (InvokeRegistry().RegisterInterface(InterfaceTypeInfo<I>("Q3XWebServiceHelper")), ...);
}
}  // namespace soap_helper_detail

void RegisterSoapPortTypes() {
  soap_helper_detail::RegisterPorts<
      UserServicePortType, AppSettingsPortType, MeetingServicePortType, MessageServicePortType,
      ServerServicePortType, ContactServicePortType, VersionServicePortType, ConversationServicePortType,
      FileServicePortType, TokenServicePortType, PinCodeServicePortType, DeviceTokenServicePortType>();
}

Ptr<IQ3XWebServiceHelper> CreateSoapWebServiceHelper(const Ptr<IQ3XWebServiceAuthentication>& AAuthenticator,
                                                     const Ptr<IQ3XWebServicePortTypeGetter>& AGetter) {
  return MakeAs<IQ3XWebServiceHelper, soap_helper_detail::TQ3XSoapWebServiceHelper>(AAuthenticator, AGetter);
}

void SetSoapWebServiceHelperTimeouts(const Ptr<IQ3XWebServiceHelper>& AHelper, int AConnect, int ASend,
                                     int AReceive) {
  auto* h = dynamic_cast<soap_helper_detail::TQ3XSoapWebServiceHelper*>(AHelper.get());
  if (!h) return;
  h->FConnectTimeout = AConnect;
  h->FSendTimeout = ASend;
  h->FReceiveTimeout = AReceive;
}

}  // namespace q3x
