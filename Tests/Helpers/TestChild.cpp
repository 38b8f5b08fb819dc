// A child program for the process runner's tests. Built without position
// independence, so that the address it prints of BreakHere is the same in
// every run.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" __attribute__((noinline)) int BreakHere(int AValue) {
  asm volatile("");
  return AValue + 1;
}

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
  if (mode == "signal") {
    kill(getpid(), SIGTERM);
    pause();
  }
  if (mode == "args") {
    for (int i = 2; i < argc; ++i) std::printf("%s\n", argv[i]);
    return 0;
  }
  if (mode == "lines") {
    // a CR LF, a blank line, trailing blanks, then an unterminated last line.
    std::fputs("a\r\n\nb \t \n", stdout);
    std::fflush(stdout);
    std::fputs("err one\nerr two\n", stderr);
    std::fflush(stderr);
    std::fputs("last  ", stdout);
    return 0;
  }
  if (mode == "long") {
    // 600 two-byte characters on one line, written in chunks that cut them.
    std::string line;
    for (int i = 0; i < 600; ++i) line += "\xC3\xA9";
    for (size_t i = 0; i < line.size(); i += 255) {
      const size_t n = std::min<size_t>(255, line.size() - i);
      if (write(1, line.data() + i, n) != static_cast<ssize_t>(n)) return 1;
      usleep(1000);
    }
    return write(1, "\n", 1) == 1 ? 0 : 1;
  }
  if (mode == "fds") {
    // The descriptors above 2 that the program was started with.
    DIR* d = opendir("/proc/self/fd");
    if (!d) return 1;
    for (dirent* e; (e = readdir(d));) {
      const int fd = std::atoi(e->d_name);
      if (e->d_name[0] != '.' && fd > 2 && fd != dirfd(d)) std::printf("%d\n", fd);
    }
    closedir(d);
    return 0;
  }
  if (mode == "address") {
    std::printf("%p\n", reinterpret_cast<void*>(&BreakHere));
    return 0;
  }
  if (mode == "call" && argc > 2) {
    int v = 0;
    for (int i = 0, n = std::atoi(argv[2]); i < n; ++i) v = BreakHere(v);
    std::printf("%d\n", v);
    return 0;
  }
  return 100;
}
