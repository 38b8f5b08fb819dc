// Start-up and shutdown of the foundation, in one explicit order. The
// program entry and the tests call this pair; nothing runs from static
// initializers.
#pragma once

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XIoC.h"

namespace q3x {

// Installs the hooks and process-wide services in their start order.
void FoundationInitialize(int argc, char** argv);
// Stops and releases them in reverse order.
void FoundationFinalize();

// The application-context injecter that the start-up made (nil outside the
// pair). The process's context is its IQ3XApplicationContextAware's
// GetApplicationContext.
Ptr<IQ3XDependencyInjecter> ApplicationContextInjecter();

}  // namespace q3x
