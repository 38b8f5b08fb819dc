// The address suffixes of the service's three gateways: "@" and the domain
// of the phone (PSTN) gateway, of the SIP room gateway and of the H.323 room
// gateway. Pseudo-users reached through a gateway have the encoded number or
// room address followed by one of them as their e-mail address. They are
// deployment settings, read and changed here only.
#pragma once

#include <string>

namespace q3x {

struct TQ3XGatewaySuffixes {
  std::string Phone = "@pstn.gateway.vexlo.net";
  std::string Sip = "@sip.gateway.vexlo.net";
  std::string H323 = "@h323.gateway.vexlo.net";
};

// The suffixes in force (a copy; thread-safe).
TQ3XGatewaySuffixes GatewaySuffixes();
// Replaces them, for a deployment whose gateways have other domains.
void SetGatewaySuffixes(const TQ3XGatewaySuffixes& ASuffixes);

}  // namespace q3x
