// Connection properties as text: the query that tells the server who
// connects and through which transport, the WebSocket request's query, and
// the command line as a property bag.
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XProperties.h"

namespace q3x {

// "?username=…&meetingid=…&nickname=…&contentlength=…&login=…&osversion=…"
// (the names present, in that order) then "transportlayer=ATransportLayer",
// or "transportlayer=<value> => ATransportLayer" when the bag holds one. The
// whole text is percent-encoded from UTF-8: bytes below 0x21, above 0x7E and
// the seven `" # % ' + < >`; the separators "?", "&", "=" and "/" stay,
// also inside values (servers parse the query this way).
std::string PropertiesToPath(const Ptr<IQ3XProperties>& AParams, const std::string& ATransportLayer);

// Percent-encodes every byte of AText's UTF-8 form but A-Z, a-z, 0-9 and
// "-._~", with upper-case hexadecimal digits.
std::string EncodeQueryValue(const std::string& AText);

// One property per argument: the name before the first "=" (the whole
// argument when there is none or it starts with "="), the value after it
// (the whole argument when there is none). A later name replaces an earlier.
Ptr<IQ3XProperties> ParamsToProperties(const std::vector<std::string>& AArguments);
// The same over the program's own arguments (after the program name).
Ptr<IQ3XProperties> ParamsToProperties();

}  // namespace q3x
