// The version service: the first call of the sign-in road. It asks the
// server, without authentication, for its version information (protocol
// version, where clients are downloaded, the sign-in methods offered, the
// custom theme), which the server answers as LF-separated "key=value"
// lines.
//
//   Ptr<IQ3XVersionWebService> ws = CreateVersionWebService(helper);
//   ws->GetWebServiceHelper()->SetServicePort("https://h/meet/");
//   Ptr<IQ3XVersionInfos> v = ws->GetVersionInfosForPlatform(GetClientPlatform());
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

struct IQ3XVersionInfos : virtual IQ3XCloneable {
  Q3X_INTERFACE(IQ3XVersionInfos, IQ3XCloneable, "{6E2A4C8B-0D1F-4A3E-9B5C-7D8E9F0A1B2C}")
  virtual TQ3XProtocolVersion GetProtocolVersion() = 0;
  virtual std::string GetUpdPath() = 0;
  virtual std::string GetInstallerUrl() = 0;
  virtual std::string GetHelpPath() = 0;
  virtual bool GetDelegateAuth() = 0;
  virtual std::string GetCustomThemeUrl() = 0;
  virtual std::string GetCustomThemeSig() = 0;
  virtual std::string GetSupportPath() = 0;
  virtual std::string GetServerName() = 0;
  virtual bool GetPinCodeEnabled() = 0;
  virtual bool GetFreeRegistrationEnabled() = 0;
  virtual std::string GetSsoUrl() = 0;
  virtual std::string GetSsoCustomText() = 0;
  virtual bool GetOTPEnabled() = 0;
  virtual int32_t GetTOTPLength() = 0;
  // Copies the protocol version, update path, installer address, help path,
  // server name, PIN-code and free-registration flags; nil changes nothing.
  virtual void Assign(const Ptr<IQ3XVersionInfos>& AVersionInfos) = 0;
};

// A helper that also tells the base service URL it was given.
struct IQ3XWebServiceHelperEx : virtual IQ3XWebServiceHelper {
  Q3X_INTERFACE(IQ3XWebServiceHelperEx, IQ3XWebServiceHelper, "{1F3B5D7A-9C2E-4B6D-8A0F-2E4C6A8B0D13}")
  virtual std::string GetURL() = 0;
};

struct IQ3XVersionWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XVersionWebService, IQ3XWebService, "{8C0E2A4B-6D1F-4E3A-9C5B-0A2C4E6F8B17}")
  // Nil when the helper has no port for the service.
  virtual Ptr<IQ3XVersionInfos> GetVersionInfos() = 0;
  virtual Ptr<IQ3XVersionInfos> GetVersionInfosForPlatform(const std::string& APlatform) = 0;
};

// The platform text the client sends: "Linux/x64".
std::string GetClientPlatform();

// The service over a SOAP helper (asserts "web service helper" when nil).
Ptr<IQ3XVersionWebService> CreateVersionWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);

// The version information of an answer text, with the addresses on AHost
// (the host the client reached the server through). A non-integer "otp" or
// "totplength" raises EConvertError.
Ptr<IQ3XVersionInfos> ParseVersionInfos(std::string_view AText, const std::string& AHost);

}  // namespace q3x
