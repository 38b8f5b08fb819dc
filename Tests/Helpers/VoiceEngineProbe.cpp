// Makes and releases voice engines of the library beside it until SIGTERM
// asks it to end; prints "creating" before the first engine is asked for.
// Ends with 0 once the engine being made is released, 2 when the library
// cannot be opened.
#include <dlfcn.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Packages/MediaGraph/QztVoiceEngine.h"

namespace {
volatile sig_atomic_t GStop = 0;
void OnTerm(int) { GStop = 1; }
}  // namespace

int main() {
  struct sigaction sa {};
  sa.sa_handler = &OnTerm;
  sigaction(SIGTERM, &sa, nullptr);
  char self[PATH_MAX] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 2;
  std::string dir(self);
  dir.resize(dir.rfind('/'));
  void* lib = dlopen((dir + "/" QZT_VOICE_ENGINE_LIBRARY).c_str(), RTLD_NOW);
  if (!lib) return 2;
  auto create = reinterpret_cast<QztVoiceEngineCreateFunc>(dlsym(lib, QZT_VOICE_ENGINE_CREATE));
  if (!create) return 2;
  std::printf("creating\n");
  std::fflush(stdout);
  while (!GStop) {
    QztVoiceEngine* engine = nullptr;
    create(&engine, 1, 1, 1);
    if (engine) engine->Vtbl->Release(engine);
  }
  dlclose(lib);
  return 0;
}
