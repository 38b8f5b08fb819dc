// The client's part of the foundation's start-up: the interfaces of the
// application shell, the gateway remote and the sharing services that other
// sites call, and what the sharing filters take from the client.
#pragma once

namespace q3x {

// Enters the main window manager's interface, the gateway remote and its
// callback and the sharing contracts in the invoke registry; installs the
// sharing sender's upload bandwidth consumers and the sharing receiver's
// usage statistics.
void InitializeClientUnits();

}  // namespace q3x
