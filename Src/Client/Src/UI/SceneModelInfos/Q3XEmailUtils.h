// The e-mail address syntax check and the split of an address at its "@".
#pragma once

#include <string>
#include <string_view>

namespace q3x {

// True when the address, lower-cased, has the form of a valid e-mail
// address of the HTML standard: a local part of letters, digits and
// .!#$%&'*+/=?^_`{|}~- , one "@", then dot-separated labels of 1 to 63
// letters, digits and inner hyphens. One final line feed is allowed.
bool IsValidEmail(std::string_view AEmail);
// For a valid address the text before the first "@"; else empty.
std::string GetEmailLocalPart(std::string_view AEmail);
// For a valid address the text from the first "@" (included); else empty.
std::string GetEmailDomainPart(std::string_view AEmail);

}  // namespace q3x
