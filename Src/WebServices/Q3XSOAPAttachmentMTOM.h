// An attachment written the MTOM way: the argument's element carries no
// href of its own but one XOP Include child that refers to the MIME part.
#pragma once

#include "WebServices/Q3XSoapAttachments.h"

namespace q3x::soap {

inline constexpr std::string_view KXopIncludeNs = "http://www.w3.org/2004/08/xop/include";

class TSOAPAttachmentMTOM final : public TSOAPAttachment {
 public:
  // The attachment's element as any attachment writes it, then its href
  // moved into an Include child (default namespace XOP 1.0, appended last).
  TSoapElement ObjectToSOAP(std::string_view AName, TSoapAttachmentList& AAttachments) override;
};

}  // namespace q3x::soap
