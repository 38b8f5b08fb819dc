// The client's preparation of the root dependency-injection container.
#pragma once

namespace q3x {

// Sets the root container's injection strategy to Explicit (classes get only
// what they declare for injection), then registers the common bindings. The
// start-up calls it once, on the main thread, before any component is
// resolved.
void InitializeClientFactoryBindings();

}  // namespace q3x
