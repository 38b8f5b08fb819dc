/* The stand-in of a client build that the version manager runs. A compiled
 * program, so that it sees the argument zero it was started with (a script
 * would see its own path there).
 *
 * As a build of 17.1.0 and later (the default): writes its process id to
 * "pid", the mode of the file its "config=" argument names to "mode", and
 * its argument zero and arguments, one a line, to "argv.log", all in its own
 * folder; when a file "wait" lies there it waits for a file "go", and then
 * hangs for good when a file "hang" lies there too; then it writes a line
 * and the return report to standard error and ends.
 *
 * As an older build (VEXLO_LEGACY_MARK set): not position independent, with
 * its server selection's "Activate" described the way such a build's type
 * information describes a method (the class name as a length-prefixed
 * string, then an entry of a 2-byte length, the 8-byte code address and the
 * method name as a length-prefixed string). When VEXLO_LEGACY_INI names a
 * file it overwrites it first, as a build writes its settings; when
 * VEXLO_LEGACY_XML names a file it copies it over the XML configuration its
 * "config=" argument names, as a build saves its server list; it passes
 * through "Activate" twice, then writes "survived" to VEXLO_LEGACY_MARK. */
#include <libgen.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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

static char folder[PATH_MAX];

static const char* beside(const char* name) {
  static char path[PATH_MAX + 64];
  snprintf(path, sizeof path, "%s/%s", folder, name);
  return path;
}

static void write_file(const char* path, const char* text) {
  FILE* f = path ? fopen(path, "w") : NULL;
  if (!f) return;
  fputs(text, f);
  fclose(f);
}

static void copy_file(const char* from, const char* to) {
  FILE* in = fopen(from, "rb");
  FILE* out = in ? fopen(to, "wb") : NULL;
  char block[4096];
  size_t n;
  while (out && (n = fread(block, 1, sizeof block, in)) > 0) fwrite(block, 1, n, out);
  if (out) fclose(out);
  if (in) fclose(in);
}

static int exists(const char* name) { return access(beside(name), F_OK) == 0; }

int main(int argc, char** argv) {
  if (getenv("VEXLO_LEGACY_MARK")) {
    write_file(getenv("VEXLO_LEGACY_INI"), "clobbered by the build\n");
    for (int i = 1; i < argc && getenv("VEXLO_LEGACY_XML"); ++i)
      if (strncmp(argv[i], "config=", 7) == 0) copy_file(getenv("VEXLO_LEGACY_XML"), argv[i] + 7);
    activate();
    activate();
    write_file(getenv("VEXLO_LEGACY_MARK"), "survived\n");
    return 0;
  }
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  self[n] = '\0';
  snprintf(folder, sizeof folder, "%s", dirname(self));
  char text[64];
  snprintf(text, sizeof text, "%d\n", (int)getpid());
  write_file(beside("pid"), text);
  for (int i = 1; i < argc; ++i) {
    struct stat st;
    if (strncmp(argv[i], "config=", 7) == 0 && stat(argv[i] + 7, &st) == 0) {
      snprintf(text, sizeof text, "%o\n", (unsigned)(st.st_mode & 0777));
      write_file(beside("mode"), text);
    }
  }
  FILE* log = fopen(beside("argv.log"), "w");
  if (log) {
    for (int i = 0; i < argc; ++i) fprintf(log, "%s\n", argv[i]);
    fclose(log);
  }
  if (exists("wait")) {
    while (!exists("go")) usleep(50000);
    while (exists("hang")) pause();
  }
  fputs("stub says hello\n", stderr);
  fputs("QVM[DISCONNECTED]\n", stderr);
  return 0;
}
