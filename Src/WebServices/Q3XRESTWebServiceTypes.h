// Values put into the paths and queries of JSON service requests. Each is
// percent-encoded (RFC 3986, upper-case hexadecimal, UTF-8 bytes) so that it
// stays one path segment or one query value: it can add neither segments
// nor parameters.
#pragma once

#include <string>

#include "Packages/Utils/Q3XCloneable.h"
#include "WebServices/Q3XJsonMapping.h"

namespace q3x {

// The characters a path segment holds kept as they are (letters, digits,
// "-", ".", "_", "~", the sub-delims "!$&'()*+,;=", ":" and "@"), every
// other byte as "%XX", "/", "?", "#" and "%" included: ann+news@example.com
// goes as it is. The value is not checked (see RESTPathSegment).
std::string RESTEncodePathSegment(const std::string& AValue);
// RESTEncodePathSegment of a value that names a resource of its own:
// EArgumentException for "", "." and "..", which would name the parent
// collection or another resource.
std::string RESTPathSegment(const std::string& AValue);
// Letters, digits, "-", ".", "_" and "~" kept, every other byte as "%XX".
std::string RESTQueryValue(const std::string& AValue);

// The clone of a list page of JSON class T (its items, the next cursor):
// the page written with its own field table and read back into a new page,
// so that every item is a copy.
template <JsonMapped T>
class TGQ3XRestListHelper {
 public:
  static IInterfacePtr Clone(const T& AList) { return Ptr<IQ3XCloneable>(JsonClone(AList)); }
};

}  // namespace q3x
