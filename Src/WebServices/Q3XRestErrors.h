// The one line a scene shows for a failed REST call: the translated message
// of the server's error code, the server's own message, the socket-error
// message naming the server, or the HTTP status line.
#pragma once

#include <cstdint>
#include <string>

#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XRESTEngine.h"

namespace q3x {

// The translated text of a server error code with a message of its own
// (1009, 1011/1029, 1014/1038, 1015, 1020, 1030, 1031, 1034, 1037; 1006
// has a key without a text); empty for any other code.
std::string GetRestErrorCodeMessage(int32_t ACode);

// The message of a failed call: with an error body, the code's message, or
// else the body's message, or else "QMDS Error <code>"; without one, the
// socket-error text naming the server address of AConnectInfos for status
// -1 (no answer), or else "HTTP Error <status> (<status text>)". The error
// body wins over the status. AResponse must carry its response infos.
std::string GetRestErrorMessage(const Ptr<IQ3XJX2Response>& AResponse,
                                const Ptr<IQ3XConnectInfos>& AConnectInfos);

}  // namespace q3x
