// The error a conference graph raises when it cannot do what was asked
// (a camera that cannot start, settings changed while running); its text
// is shown to the user.
#pragma once

#include "Packages/Utils/Q3XException.h"

namespace q3x {

class EQ3XConferenceException : public EQ3XException {
 public:
  using EQ3XException::EQ3XException;
};

}  // namespace q3x
