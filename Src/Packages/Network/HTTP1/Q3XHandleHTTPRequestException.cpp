/*
 * Chooses a message by exception type and HTTP status, shows it through the displayer, and returns
 * true only when the 407 question is accepted; every other outcome also goes to the optional
 * handler.
 */
#include "Packages/Network/HTTP1/Q3XHandleHTTPRequestException.h"

#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XHandleHTTPRequestException::TQ3XHandleHTTPRequestException(const Ptr<IQ3XDisplayer>& ADisplayer,
                                                               TQ3XExceptionHandlerEvent AHandler)
    : FDisplayer(ADisplayer), FHandler(std::move(AHandler)) {}

TQ3XHandleHTTPRequestException::~TQ3XHandleHTTPRequestException() {
  FDisplayer = nullptr;
  FHandler = nullptr;
}

bool TQ3XHandleHTTPRequestException::Handle(const std::exception& E, const std::vector<std::string>& AArgs) {
  bool result = false;
  // Without a displayer this yields false, so a 407 then counts as declined and reaches FHandler.
  auto show = [&](std::string_view AKey, std::vector<std::string> AShownArgs) {
    const std::string text = GetRSText(AKey);
    return FDisplayer ? FDisplayer->Display(text, AShownArgs) : false;
  };
  if (const auto* http = dynamic_cast<const EIdHTTPProtocolException*>(&E)) {
    LogHook()->LogWarning(this, "%s: %s / %s",
                          {ExceptionClassName(E), std::string(E.what()), http->ErrorMessage()});
    switch (http->ErrorCode()) {
      case 403:
        // The displayer's answer is dropped here, as in every case but 407, so result stays false.
        show("RS_ERR_ACCESS_DENIED", {});
        break;
      case 404:
      case 502:
      case 503:
        show("RS_ERR_NOT_FOUND", {});
        break;
      case 407:
        result = show("RS_ERR_RETRY_AUTH", {});
        break;
      default:
        show("RS_ERR_UNKNOWN", {E.what()});
    }
  } else {
    LogHook()->LogWarning(this, "%s: %s", {ExceptionClassName(E), std::string(E.what())});
    // The type is not tested, only the text: EIdSocketError formats "Socket Error # 111", which
    // matches once lowered.
    const std::string lower = AsciiLowerCopy(E.what());
    if (lower.find("socket error") != std::string::npos)
      // The server named in the text is the requested one.
      show("RS_ERROR_SOCKET", {AArgs.empty() ? std::string() : ParseHttpUrl(AArgs.front()).Host});
    else
      show("RS_ERR_UNKNOWN", {E.what()});
  }
  // Runs after the message was shown, so a 403 is both displayed and passed on, while an accepted
  // 407 skips the handler.
  if (!result && FHandler) FHandler(E);
  return result;
}

}  // namespace q3x
