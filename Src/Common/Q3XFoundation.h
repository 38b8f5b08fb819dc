// Start-up and shutdown of the foundation, in one explicit order. The
// program entry and the tests call this pair; nothing runs from static
// initializers.
#pragma once

namespace q3x {

// Installs the hooks and process-wide services in their start order.
void FoundationInitialize(int argc, char** argv);
// Stops and releases them in reverse order.
void FoundationFinalize();

}  // namespace q3x
