// Building a UI style file from the style template and a file of colour
// tokens: the template's placeholders take the tokens' values, or their
// defaults, and the three base colours give nine lighter and nine darker
// variants each.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XThemeMaker : virtual IInterface {
  Q3X_INTERFACE(IQ3XThemeMaker, IInterface, "{2170FDE3-5E8A-4E29-A2E6-449195A48511}")
  // AJson: the tokens file, or its JSON text itself; ATemplate: the
  // template file; AOutput: the style file written; AVersion replaces the
  // marker "[ version-app ]". True when AOutput was written.
  virtual bool Make(const std::string& AJson, const std::string& ATemplate, const std::string& AOutput,
                    const std::string& AVersion) = 0;
};

}  // namespace q3x
