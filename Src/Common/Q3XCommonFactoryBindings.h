// The common bindings of the root dependency-injection container: the bus,
// the three named thread pools, the operating-system services and the
// config.ini engine. Everything else is published in the application context.
#pragma once

namespace q3x {

// Registers the common bindings on the root container, once, before any
// component is resolved.
void InitializeCommonFactoryBindings();

}  // namespace q3x
