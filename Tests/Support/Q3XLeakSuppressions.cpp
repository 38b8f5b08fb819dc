// Leak reports the test program leaves aside: fontconfig keeps the font
// patterns that Pango looked up for the whole process and frees them only
// at a FcFini nobody calls; JavaScriptCore keeps the strings and wrappers of
// the process's script contexts until the process ends. LeakSanitizer asks
// the program for this list when it checks, at the end of the process.
#include "Support/Q3XLeakSuppressions.h"

namespace {
bool GLeakWebEngineStarted = false;
}  // namespace

namespace q3x::test {
void ExpectWebEngineQuarkBlock() { GLeakWebEngineStarted = true; }
}  // namespace q3x::test

extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return GLeakWebEngineStarted ? "leak:libfontconfig.so\nleak:libjavascriptcoregtk-4.1.so\nleak:g_malloc\n"
                               : "leak:libfontconfig.so\nleak:libjavascriptcoregtk-4.1.so\n";
}
