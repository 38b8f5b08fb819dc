// Leak reports the test program leaves aside: fontconfig keeps the font
// patterns that Pango looked up for the whole process and frees them only
// at a FcFini nobody calls; JavaScriptCore keeps the strings and wrappers of
// the process's script contexts until the process ends. LeakSanitizer asks
// the program for this list when it checks, at the end of the process.
// GLib drops its first quark table (2048 entries) on purpose when a process
// makes more quarks than that (lock-free readers may still hold it): the
// style book's part classes are quarks, so a test that styles many kinds of
// controls gets there too; a probe at exit tells whether this process did.
#include "Support/Q3XLeakSuppressions.h"

#include <glib.h>

#include <cstdlib>
#include <string>

namespace {
bool GLeakWebEngineStarted = false;
bool GLeakFileChooserOpened = false;
bool GQuarkTableGrew = false;

void ProbeQuarkTable() {
  constexpr GQuark FirstBlockSize = 2048;
  GQuarkTableGrew = g_quark_from_static_string("vexlo-test-quark-table-probe") >= FirstBlockSize;
}
// Runs before the leak check, which was registered earlier.
const int GQuarkProbeRegistered = std::atexit(ProbeQuarkTable);
}  // namespace

namespace q3x::test {
void ExpectWebEngineQuarkBlock() { GLeakWebEngineStarted = true; }
void ExpectFileChooserSizeText() { GLeakFileChooserOpened = true; }
}  // namespace q3x::test

extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  // Made at each call from what the process did so far.
  static std::string list;
  list = "leak:libfontconfig.so\nleak:libjavascriptcoregtk-4.1.so\n";
  if (GLeakWebEngineStarted || GQuarkTableGrew) list += "leak:g_malloc\n";
  if (GLeakFileChooserOpened) list += "leak:g_realloc\n";
  return list.c_str();
}
