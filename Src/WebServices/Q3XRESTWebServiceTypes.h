// Values put into the paths and queries of JSON service requests. Each is
// percent-encoded (RFC 3986, upper-case hexadecimal, UTF-8 bytes) so that it
// stays one path segment or one query value: it can add neither segments
// nor parameters.
#pragma once

#include <string>

namespace q3x {

// Letters, digits, "-", ".", "_", "~" and "@" kept (an e-mail address such
// as ann@example.com goes as it is), every other byte as "%XX".
std::string RESTPathSegment(const std::string& AValue);
// Letters, digits, "-", ".", "_" and "~" kept, every other byte as "%XX".
std::string RESTQueryValue(const std::string& AValue);

}  // namespace q3x
