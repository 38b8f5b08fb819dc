// What the leak checker leaves aside in the test program (see the .cpp).
#pragma once

namespace q3x::test {

// Called by tests that start a web view: GLib then outgrows its first quark
// table and drops it on purpose (lock-free readers may still hold it); the
// block was allocated before main, so its report shows nothing but g_malloc.
// The processes that started a web engine leave such reports aside.
void ExpectWebEngineQuarkBlock();

// Called by tests that open GTK's file chooser: it leaks the size text of a
// row its list was drawing when the dialog closed (g_format_size_full under
// its cell data function), now and then. GLib has no frame pointers, so the
// report's stack ends at g_realloc; the processes that opened a chooser
// leave such reports aside.
void ExpectFileChooserSizeText();

}  // namespace q3x::test
