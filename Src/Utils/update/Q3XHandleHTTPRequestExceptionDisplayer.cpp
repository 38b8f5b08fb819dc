#include "Utils/update/Q3XHandleHTTPRequestExceptionDisplayer.h"

#include <gtkmm/messagedialog.h>

#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XThreadBase.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

const std::vector<std::string>& TQ3XHandleHTTPRequestExceptionDisplayer::MessageKeys() {
  static const std::vector<std::string> keys = {"RS_ERR_ACCESS_DENIED", "RS_ERR_NOT_FOUND",
                                                "RS_ERR_RETRY_AUTH", "RS_ERR_UNKNOWN", "RS_ERROR_SOCKET"};
  return keys;
}

bool TQ3XHandleHTTPRequestExceptionDisplayer::Display(const std::string& AMessage,
                                                      const std::vector<std::string>& AArgs) {
  for (const std::string& key : MessageKeys()) {
    const std::string text = GetRSText(key);
    if (AMessage != text) continue;
    std::string shown = text;
    std::vector<TFormatArg> args;
    for (const std::string& a : AArgs) args.emplace_back(std::string_view(a));
    try {
      shown = FormatArgs(text, args);
    } catch (const EConvertError&) {
      // Too few arguments: the text as it is.
    }
    const bool question = key == "RS_ERR_RETRY_AUTH";
    // Plain text: the arguments (a server's name, an error text) never
    // become markup.
    Gtk::MessageDialog dialog(shown, false, Gtk::MESSAGE_INFO,
                              question ? Gtk::BUTTONS_YES_NO : Gtk::BUTTONS_OK, true);
    dialog.set_default_response(question ? Gtk::RESPONSE_YES : Gtk::RESPONSE_OK);
    const int response = dialog.run();
    return question ? response == Gtk::RESPONSE_YES : true;
  }
  return true;
}

TQ3XHandleHTTPRequestExceptionThreadDisplayer::TQ3XHandleHTTPRequestExceptionThreadDisplayer(
    TIdThread* AThread)
    : FThread(AThread), FSafeDisplayer(MakeAs<IQ3XDisplayer, TQ3XHandleHTTPRequestExceptionDisplayer>()) {}

TQ3XHandleHTTPRequestExceptionThreadDisplayer::~TQ3XHandleHTTPRequestExceptionThreadDisplayer() {
  FThread = nullptr;
  FSafeDisplayer = nullptr;
  FArgs.clear();
}

bool TQ3XHandleHTTPRequestExceptionThreadDisplayer::Display(const std::string& AMessage,
                                                            const std::vector<std::string>& AArgs) {
  FMessage = AMessage;
  FArgs = AArgs;
  FResult = false;
  try {
    Synchronize([this] { FResult = FSafeDisplayer->Display(FMessage, FArgs); });
  } catch (const std::exception& e) {
    // The entry was dropped (the program is shutting down): no retry.
    LogHook()->LogDebug(this, "Display not shown: %s", {std::string(e.what())});
    FResult = false;
  }
  return FResult;
}

}  // namespace q3x
