// Declared class names: a class whose name a log line or a message prints
// states it once, as written in its declaration, and ClassName() answers it
// as it stands, without asking the run-time type information.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

// Inside the class body of a TObject descendant.
#define Q3X_CLASS_NAME(NAME) \
  std::string ClassName() const override { return #NAME; }
