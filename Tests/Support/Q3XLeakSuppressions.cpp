// Leak reports the test program leaves aside: fontconfig keeps the font
// patterns that Pango looked up for the whole process and frees them only
// at a FcFini nobody calls. LeakSanitizer asks the program for this list.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
