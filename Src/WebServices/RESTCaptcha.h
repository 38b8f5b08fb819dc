// The JSON model of a login's captcha: the image (Base64 of an image file,
// decoded by whoever shows it) and the challenge that goes with it. The
// class is in impl/RESTCaptchaImpl.h.
#pragma once

#include <string>

#include "WebServices/RESTCommon.h"

namespace q3x::rest_captcha {

struct ICaptcha : virtual IInterface {
  Q3X_INTERFACE(ICaptcha, IInterface, "{26E93C26-36E5-4FEB-B571-5DF080E2A1B4}")
  virtual std::string GetCaptchaBase64() = 0;
  virtual std::string GetChallenge() = 0;
};

}  // namespace q3x::rest_captcha
