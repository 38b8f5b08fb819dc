// What the leak checker leaves aside in the test program (see the .cpp).
#pragma once

namespace q3x::test {

// Called by tests that start a web view: GLib then outgrows its first quark
// table and drops it on purpose (lock-free readers may still hold it); the
// block was allocated before main, so its report shows nothing but g_malloc.
// The processes that started a web engine leave such reports aside.
void ExpectWebEngineQuarkBlock();

}  // namespace q3x::test
