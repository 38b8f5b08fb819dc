// What the REST callers build from the device infos: the device description
// of every login body and the account body of a sign-up.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "WebServices/RESTQCL.h"

namespace q3x::ui {
struct Bitmap;
}

namespace q3x {

struct IQ3XDeviceInfos;

class TQ3XRESTHelper {
 public:
  // The "code" of a single sign-on login from the authorization code the
  // browser returned: its Base64 text in lines of at most 76 characters
  // joined by CR LF.
  static std::string EncodeAuthorizationCode(std::string_view ACode);
  // A new device description from the program's device infos.
  static Ptr<rest::IDeviceInfoDto> GetDeviceInfoDto();
  // From the given device infos: protocolVersion, type (the platform),
  // installUid (the braces of a braced id removed) and, when the device has
  // metadata, metadata with "os", "language" and "timezone" in this order.
  static Ptr<rest::IDeviceInfoDto> GetDeviceInfoDto(const Ptr<IQ3XDeviceInfos>& ADeviceInfos);

  // The largest captcha picture decoded, in pixels each way: the picture
  // comes from the server, and a header may claim any size.
  static constexpr int kMaxCaptchaSide = 4096;
  // The captcha picture of a captcha answer (its captchaImageBase64 decoded
  // as PNG, JPEG, GIF, BMP, ...): a new bitmap for the caller, or nil when
  // the text is no image, or a picture larger than kMaxCaptchaSide.
  static std::unique_ptr<ui::Bitmap> CaptchaBitmapFromCaptchaDto(const Ptr<rest::ICaptchaDto>& ACaptchaDto);

  // The account body of a sign-up from the typed names and e-mail address
  // and the password credential ("scryptsha1:" and the hash, never the
  // typed password): company and phoneNumber empty, orBuildFirstname the
  // platform; language, timezone and orBuildLastname the device metadata's
  // language, time zone and operating system, or without metadata the
  // current UI language's code, the local IANA zone and the empty text;
  // orBuildCompany never set.
  static Ptr<rest::ISignUpUserDto> NewSignUpUserDto(const std::string& AFirstname,
                                                    const std::string& ALastname, const std::string& AEmail,
                                                    const TQ3XSecureString& APasswordCredential);
  static Ptr<rest::ISignUpUserDto> NewSignUpUserDto(const std::string& AFirstname,
                                                    const std::string& ALastname, const std::string& AEmail,
                                                    const TQ3XSecureString& APasswordCredential,
                                                    const Ptr<IQ3XDeviceInfos>& ADeviceInfos);
};

}  // namespace q3x
