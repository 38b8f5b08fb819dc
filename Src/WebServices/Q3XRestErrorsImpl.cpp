/*
 * Finds the one message for a failed REST call by falling through a fixed order.
 * GetRestErrorMessage first looks for an error body and turns its code into a translated text
 * through the table, then falls back to the server's message or the bare code; the HTTP status
 * counts only without an error body. Both numbers pass through RestErrorInteger, since either may
 * arrive as a number or as text.
 */
#include <charconv>

#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "WebServices/Q3XRestErrors.h"

namespace q3x {

namespace {

struct TRestErrorCodeKey {
  int32_t Code;
  const char* Key;
};

// The search runs from the top and the first match wins, so a second row for a code would have no
// effect; several codes may share a key, as 1011 and 1029 do.
constexpr TRestErrorCodeKey RestErrorCodeKeys[] = {
    {1006, "RSUsertAlreadyExists"},
    {1009, "RSMeetingEnded"},
    {1011, "RSCaptchaNeeded"},
    {1029, "RSCaptchaNeeded"},
    {1014, "RS_ERR_ERRONEOUS_LOGIN_INFOS"},
    {1038, "RS_ERR_ERRONEOUS_LOGIN_INFOS"},
    {1015, "RSSSOException"},
    {1020, "RSAlreadyActivatedUser"},
    {1030, "RSInvalidRequest"},
    {1031, "RSInvalidEmailAddress"},
    {1034, "RSEmailDomainBlocked"},
    {1037, "RSEmailDomainNotAuthorized"},
};

// A value read as an integer the way a variant is: a number as it is, a
// text holding a decimal number as that number; any other text raises.
int32_t RestErrorInteger(const TValue& AValue) {
  if (!AValue.IsText()) return AValue.AsInteger();
  const std::string text = AValue.ToString();
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "1009" and "-1" are taken, while "12a" stops at the "a" and
  // raises, as do "", "+5" and a number beyond 32 bits.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    throw EConvertError("Could not convert variant of type (UnicodeString) into type (Integer)");
  return value;
}

}  // namespace

std::string GetRestErrorCodeMessage(int32_t ACode) {
  for (const TRestErrorCodeKey& row : RestErrorCodeKeys)
    if (row.Code == ACode) return GetRSText(row.Key);
  return {};
}

std::string GetRestErrorMessage(const Ptr<IQ3XJX2Response>& AResponse,
                                const Ptr<IQ3XConnectInfos>& AConnectInfos) {
  const Ptr<IQ3XJX2ResponseInfos> infos = AResponse->GetInfos();
  if (const Ptr<rest::IRestExceptionData> error = infos->GetRestExceptionData()) {
    const int32_t code = RestErrorInteger(error->Getcode());
    // An empty text means no row or a key without a translation; both fall through to the server's
    // message.
    if (std::string text = GetRestErrorCodeMessage(code); !text.empty()) return text;
    const std::string message = error->Getmessage().ToString();
    if (message.empty()) return Format("QMDS Error %d", code);
    return message;
  }
  const int32_t status = RestErrorInteger(infos->GetStatusCode());
  if (status == -1)
    return Format(GetRSText("RS_ERROR_SOCKET"),
                  AConnectInfos ? AConnectInfos->GetQMDSAddress() : std::string());
  return Format("HTTP Error %d (%s)", status, infos->GetStatusText().ToString());
}

}  // namespace q3x
