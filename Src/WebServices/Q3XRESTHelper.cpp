/*
 * Turns device infos and account data into the bodies that REST calls send, and a captcha answer
 * into a picture. The short overloads fetch the program's device infos with GetDeviceInfos and
 * pass them to the long ones, which do the work, so a caller can describe another device through
 * the long form. No state is kept between calls.
 */
#include "WebServices/Q3XRESTHelper.h"

#include "Common/Q3XTimezoneIANASolver.h"
#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XLang.h"
#include "WebServices/Q3XDeviceInfos.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x {

std::string TQ3XRESTHelper::EncodeAuthorizationCode(std::string_view ACode) {
  // With 76 as the line length, a code of 60 bytes gives 80 characters, hence one line of 76 and
  // one of 4.
  return EncodeBase64(ACode, 76);
}

Ptr<rest::IDeviceInfoDto> TQ3XRESTHelper::GetDeviceInfoDto() { return GetDeviceInfoDto(GetDeviceInfos()); }

Ptr<rest::IDeviceInfoDto> TQ3XRESTHelper::GetDeviceInfoDto(const Ptr<IQ3XDeviceInfos>& ADeviceInfos) {
  Ptr<rest::IDeviceInfoDto> dto = MakeAs<rest::IDeviceInfoDto, rest::TDeviceInfoDto>();
  dto->SetprotocolVersion(ADeviceInfos->GetProtocolVersion());
  dto->Settype(ADeviceInfos->GetPlatform());
  std::string uid = ADeviceInfos->GetInstallUUID();
  // The size test comes first because front and back are undefined on an empty string. "{AB}"
  // becomes "AB" and "{}" becomes empty; an id with a brace at one end alone stays as it is.
  if (uid.size() >= 2 && uid.front() == '{' && uid.back() == '}') uid = uid.substr(1, uid.size() - 2);
  dto->SetinstallUid(std::move(uid));
  if (Ptr<IQ3XMetaDeviceInfos> metas = ADeviceInfos->GetMetas()) {
    Ptr<IJX2StrValueDic> metadata = NewJX2StrValueDic();
    metadata->AddOrSetValue("os", metas->GetOS());
    metadata->AddOrSetValue("language", metas->GetLanguage());
    metadata->AddOrSetValue("timezone", metas->GetTimezone());
    dto->Setmetadata(metadata);
  }
  return dto;
}

std::unique_ptr<ui::Bitmap> TQ3XRESTHelper::CaptchaBitmapFromCaptchaDto(
    const Ptr<rest::ICaptchaDto>& ACaptchaDto) {
  std::string bytes;
  if (!DecodeBase64(ACaptchaDto->GetcaptchaImageBase64().ToString(), bytes)) return nullptr;
  auto bitmap = std::make_unique<ui::Bitmap>();
  // The bitmap belongs to its unique_ptr from the start, so the nil return for a refused picture
  // frees it.
  if (!ui::Bitmap::loadFromData(bytes, *bitmap, kMaxCaptchaSide, kMaxCaptchaSide)) return nullptr;
  return bitmap;
}

Ptr<rest::ISignUpUserDto> TQ3XRESTHelper::NewSignUpUserDto(const std::string& AFirstname,
                                                           const std::string& ALastname,
                                                           const std::string& AEmail,
                                                           const TQ3XSecureString& APasswordCredential) {
  return NewSignUpUserDto(AFirstname, ALastname, AEmail, APasswordCredential, GetDeviceInfos());
}

Ptr<rest::ISignUpUserDto> TQ3XRESTHelper::NewSignUpUserDto(const std::string& AFirstname,
                                                           const std::string& ALastname,
                                                           const std::string& AEmail,
                                                           const TQ3XSecureString& APasswordCredential,
                                                           const Ptr<IQ3XDeviceInfos>& ADeviceInfos) {
  Ptr<rest::ISignUpUserDto> dto = MakeAs<rest::ISignUpUserDto, rest::TSignUpUserDto>();
  dto->Setfirstname(AFirstname);
  dto->Setlastname(ALastname);
  dto->Setemail(AEmail);
  dto->Setpassword(APasswordCredential);
  dto->Setcompany("");
  dto->SetphoneNumber("");
  dto->SetorBuildFirstname(ADeviceInfos->GetPlatform());
  // Language and time zone are filled either way, from the running program when there is no
  // metadata; the operating system has no such substitute.
  if (Ptr<IQ3XMetaDeviceInfos> metas = ADeviceInfos->GetMetas()) {
    dto->Setlanguage(metas->GetLanguage());
    dto->Settimezone(metas->GetTimezone());
    dto->SetorBuildLastname(metas->GetOS());
  } else {
    dto->Setlanguage(std::string(LanguageCode(GetLanguage())));
    dto->Settimezone(GetTimezoneIANASolver()->ID());
    dto->SetorBuildLastname("");
  }
  return dto;
}

}  // namespace q3x
