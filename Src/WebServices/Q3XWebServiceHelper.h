// The contracts every web-service client is built on, and the port types of
// the management server's twelve SOAP services.
#pragma once

#include <string>

#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

namespace soap {
class TQ3XHTTPRIO;
}

// A port interface of a SOAP service.
struct IInvokable : virtual IInterface {
  Q3X_INTERFACE(IInvokable, IInterface, "{2A7C9E11-4B3D-4F60-9D8A-7E6F5C4B3A21}")
  // The remote-interface object the port calls through.
  virtual soap::TQ3XHTTPRIO& RIO() = 0;
  // The service's namespace URI.
  virtual std::string_view Namespace() const = 0;
};

struct IQ3XWebServiceHelper;

struct IQ3XWebService : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebService, IInterface, "{C5E0A7B2-1D3F-4E6A-8B9C-0D1E2F3A4B5C}")
  virtual Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() = 0;
};

struct IQ3XWebServiceHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebServiceHelper, IInterface, "{8D2F4A6C-3E5B-4C7D-9A1E-2B3C4D5E6F70}")
  // AWSDL: the server's base service URL, ending with "/".
  virtual void SetServicePort(const std::string& AWSDL) = 0;
  virtual void SetProxySettingsRetriever(const Ptr<IQ3XProxySettingsRetriever>& AProxySettingsRetriever) = 0;
  virtual Ptr<IQ3XProxySettingsRetriever> GetProxySettingsRetriever() = 0;
  // The port as AServicePortTypeIID when the helper has one of that type
  // (a call guard comes back), else nothing.
  virtual Ptr<IInterface> PrepareCall(const TGUID& AServicePortTypeIID, Ptr<IInterface>& AServicePortType,
                                      bool AAuthenticate) = 0;
};

struct IQ3XWebServiceAuthentication : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebServiceAuthentication, IInterface, "{4F6A8C0E-2B4D-4E6F-8A0B-1C2D3E4F5A6B}")
  virtual void SetUsername(const std::string& Value) = 0;
  virtual std::string GetUsername() = 0;
  virtual void SetPassword(const TQ3XSecureString& Value) = 0;
  virtual TQ3XSecureString GetPassword() = 0;
  virtual void SetCaptcha(const std::string& Value) = 0;
  virtual std::string GetCaptcha() = 0;
  virtual void SetChallenge(const std::string& Value) = 0;
  virtual std::string GetChallenge() = 0;
  virtual void Authenticate(const Ptr<IInterface>& AService) = 0;
};

struct IQ3XWebServicePortTypeGetter : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebServicePortTypeGetter, IInterface, "{7B9D1F3A-5C6E-4A8B-9C0D-3E4F5A6B7C8D}")
  // The port bound to Addr on ARIO; the port takes ARIO over.
  virtual Ptr<IInvokable> GetServicePortType(bool UseWSDL, const std::string& Addr,
                                             soap::TQ3XHTTPRIO* ARIO) = 0;
  // The service's path after the base URL.
  virtual std::string GetWSDL() = 0;
};

#define Q3X_PORT_TYPE(NAME, GUID)         \
  struct NAME : virtual IInvokable {      \
    Q3X_INTERFACE(NAME, IInvokable, GUID) \
  };
Q3X_PORT_TYPE(UserServicePortType, "{A1000001-6D1B-4E0C-9F2A-5B3C7D9E0F11}")
Q3X_PORT_TYPE(AppSettingsPortType, "{A1000002-6D1B-4E0C-9F2A-5B3C7D9E0F12}")
Q3X_PORT_TYPE(MeetingServicePortType, "{A1000003-6D1B-4E0C-9F2A-5B3C7D9E0F13}")
Q3X_PORT_TYPE(MessageServicePortType, "{A1000004-6D1B-4E0C-9F2A-5B3C7D9E0F14}")
Q3X_PORT_TYPE(ServerServicePortType, "{A1000005-6D1B-4E0C-9F2A-5B3C7D9E0F15}")
Q3X_PORT_TYPE(ContactServicePortType, "{A1000006-6D1B-4E0C-9F2A-5B3C7D9E0F16}")
Q3X_PORT_TYPE(VersionServicePortType, "{A1000007-6D1B-4E0C-9F2A-5B3C7D9E0F17}")
Q3X_PORT_TYPE(ConversationServicePortType, "{A1000008-6D1B-4E0C-9F2A-5B3C7D9E0F18}")
Q3X_PORT_TYPE(FileServicePortType, "{A1000009-6D1B-4E0C-9F2A-5B3C7D9E0F19}")
Q3X_PORT_TYPE(TokenServicePortType, "{A100000A-6D1B-4E0C-9F2A-5B3C7D9E0F1A}")
Q3X_PORT_TYPE(PinCodeServicePortType, "{A100000B-6D1B-4E0C-9F2A-5B3C7D9E0F1B}")
Q3X_PORT_TYPE(DeviceTokenServicePortType, "{A100000C-6D1B-4E0C-9F2A-5B3C7D9E0F1C}")
#undef Q3X_PORT_TYPE

// The getter of service port I: its path after the base URL and the port
// bound to an endpoint (defined for the twelve ports below).
template <class I>
class TPortTypeGetter : public TInterfacedObject, public IQ3XWebServicePortTypeGetter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServicePortTypeGetter)
  Ptr<IInvokable> GetServicePortType(bool UseWSDL, const std::string& Addr, soap::TQ3XHTTPRIO* ARIO) override;
  std::string GetWSDL() override;
};

#define Q3X_PORT_TYPE_GETTER(NAME, PORT) \
  class NAME final : public TPortTypeGetter<PORT> {};
Q3X_PORT_TYPE_GETTER(TQ3XUserServicePortTypeGetter, UserServicePortType)
Q3X_PORT_TYPE_GETTER(TQ3XAppSettingsServicePortTypeGetter, AppSettingsPortType)
Q3X_PORT_TYPE_GETTER(TQ3XMeetingServicePortTypeGetter, MeetingServicePortType)
Q3X_PORT_TYPE_GETTER(TQ3XMessageServicePortTypeGetter, MessageServicePortType)
Q3X_PORT_TYPE_GETTER(TQ3XServerServicePortTypeGetter, ServerServicePortType)
Q3X_PORT_TYPE_GETTER(TQ3XContactServicePortTypeGetter, ContactServicePortType)
Q3X_PORT_TYPE_GETTER(TQ3XVersionServicePortTypeGetter, VersionServicePortType)
Q3X_PORT_TYPE_GETTER(TQ3XConversationServicePortTypeGetter, ConversationServicePortType)
Q3X_PORT_TYPE_GETTER(TQ3XFileServicePortTypeGetter, FileServicePortType)
Q3X_PORT_TYPE_GETTER(TQ3XTokenServicePortTypeGetter, TokenServicePortType)
Q3X_PORT_TYPE_GETTER(TQ3XPinCodeServicePortTypeGetter, PinCodeServicePortType)
Q3X_PORT_TYPE_GETTER(TQ3XDeviceTokenServicePortTypeGetter, DeviceTokenServicePortType)
#undef Q3X_PORT_TYPE_GETTER

// The port-type getters of the twelve services.
Ptr<IQ3XWebServicePortTypeGetter> NewUserServicePortTypeGetter();
Ptr<IQ3XWebServicePortTypeGetter> NewAppSettingsServicePortTypeGetter();
Ptr<IQ3XWebServicePortTypeGetter> NewMeetingServicePortTypeGetter();
Ptr<IQ3XWebServicePortTypeGetter> NewMessageServicePortTypeGetter();
Ptr<IQ3XWebServicePortTypeGetter> NewServerServicePortTypeGetter();
Ptr<IQ3XWebServicePortTypeGetter> NewContactServicePortTypeGetter();
Ptr<IQ3XWebServicePortTypeGetter> NewVersionServicePortTypeGetter();
Ptr<IQ3XWebServicePortTypeGetter> NewConversationServicePortTypeGetter();
Ptr<IQ3XWebServicePortTypeGetter> NewFileServicePortTypeGetter();
Ptr<IQ3XWebServicePortTypeGetter> NewTokenServicePortTypeGetter();
Ptr<IQ3XWebServicePortTypeGetter> NewPinCodeServicePortTypeGetter();
Ptr<IQ3XWebServicePortTypeGetter> NewDeviceTokenServicePortTypeGetter();

// Registers the port interfaces with the invoke registry (start-up).
void RegisterSoapPortTypes();

// The SOAP call helper.
Ptr<IQ3XWebServiceHelper> CreateSoapWebServiceHelper(const Ptr<IQ3XWebServiceAuthentication>& AAuthenticator,
                                                     const Ptr<IQ3XWebServicePortTypeGetter>& AGetter);
// Lowers the helper's time-outs (tests).
void SetSoapWebServiceHelperTimeouts(const Ptr<IQ3XWebServiceHelper>& AHelper, int AConnect, int ASend,
                                     int AReceive);

}  // namespace q3x
