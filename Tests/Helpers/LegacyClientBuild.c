/* The stand-in of an older client build for the version manager's traced
 * runs: not position independent, with its server selection's "Activate"
 * described the way such a build's type information describes a method (the
 * class name as a length-prefixed string, then an entry of a 2-byte length,
 * the 8-byte code address and the method name as a length-prefixed string).
 * It passes through "Activate" twice; after the second pass it writes
 * "survived" to the file named by its environment's VEXLO_LEGACY_MARK. When
 * VEXLO_LEGACY_INI names a file, it overwrites that file first, as a build
 * would write its settings. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((noinline)) void activate(void) { __asm__ volatile("" ::: "memory"); }

struct __attribute__((packed)) method_entry {
  unsigned char class_length;
  char class_name[34];
  unsigned short entry_length;
  void (*address)(void);
  unsigned char method_length;
  char method_name[8];
};

__attribute__((used)) const struct method_entry vexlo_type_info = {
    34, "TQ3XServerSelectionSceneController", 19, activate, 8, "Activate"};

static void write_file(const char* path, const char* text) {
  FILE* f = path ? fopen(path, "w") : NULL;
  if (!f) return;
  fputs(text, f);
  fclose(f);
}

int main(void) {
  write_file(getenv("VEXLO_LEGACY_INI"), "clobbered by the build\n");
  activate();
  activate();
  write_file(getenv("VEXLO_LEGACY_MARK"), "survived\n");
  return 0;
}
