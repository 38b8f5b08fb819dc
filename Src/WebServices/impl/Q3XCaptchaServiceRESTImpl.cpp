/*
 * Supplies the captcha service's single operation, slot 0; the table is static so the returned
 * span stays valid.
 */
#include "WebServices/impl/Q3XCaptchaServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XCaptchaServiceREST::Operations() {
  static constexpr TRESTOperation Rows[] = {RESTOperation<TCaptchaDto>("GetCaptcha", "GET", "/captcha")};
  return Rows;
}

}  // namespace q3x::rest
