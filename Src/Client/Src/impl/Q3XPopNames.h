// The names of points of presence as the management server lists them: a
// host name or address, optionally with a port, that becomes the authority
// of the ping URL "https://<name>/ping.html".
#pragma once

#include <string>
#include <string_view>

namespace q3x {

// Whether APop may stand as the authority of the ping URL: a host name
// (letters, digits, '.', '-', '_') or an IPv6 address in brackets,
// optionally followed by ':' and a port from 1 to 65535, and nothing else
// (no blank, control character, path, query or user information).
bool IsPingablePopName(std::string_view APop);
// Whether AURL is an http or https URL whose authority is a pingable name
// and whose path holds no blank, control or non-ASCII character.
bool IsPingableURL(std::string_view AURL);
// The authority of AURL: what stands between "://" and the first '/', '?'
// or '#' ("host" or "host:port" as written).
std::string PopOfURL(std::string_view AURL);

}  // namespace q3x
