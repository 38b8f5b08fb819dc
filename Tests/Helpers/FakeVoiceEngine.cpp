// Stand-ins of the voice engine library for the binding's loader tests,
// built three ways: a working engine object (VEXLO_FAKE_FULL), no entry
// point (VEXLO_FAKE_NOENTRY), an entry point that gives no object
// (VEXLO_FAKE_NOOBJECT).
#include <atomic>
#include <cstring>

#include "Packages/MediaGraph/QztVoiceEngine.h"

#if defined(VEXLO_FAKE_FULL) || defined(VEXLO_FAKE_NOOBJECT)
namespace {

struct TFake {
  QztVoiceEngine Base;
  std::atomic<int32_t> Refs{1};
};

TFake* Of(QztVoiceEngine* s) { return reinterpret_cast<TFake*>(s); }

int32_t Fail(QztVoiceEngine*) { return -1; }

const QztVoiceEngineVtbl cTable = {
    [](QztVoiceEngine* s, const QztVoiceEngineGuid* iid, void** obj) -> int32_t {
      const QztVoiceEngineGuid want = QZT_VOICE_ENGINE_IID_INIT;
      if (!iid || std::memcmp(iid, &want, sizeof want) != 0) return -1;
      ++Of(s)->Refs;
      *obj = s;
      return 0;
    },
    [](QztVoiceEngine* s) -> int32_t { return ++Of(s)->Refs; },
    [](QztVoiceEngine* s) -> int32_t {
      const int32_t n = --Of(s)->Refs;
      if (n == 0) delete Of(s);
      return n;
    },
    [](QztVoiceEngine*, int32_t* n) -> int32_t {
      *n = 2;
      return 0;
    },
    [](QztVoiceEngine*, int32_t* n) -> int32_t {
      *n = 1;
      return 0;
    },
    [](QztVoiceEngine*, int32_t, char*, char*) -> int32_t { return -1; },
    [](QztVoiceEngine*, int32_t, char*, char*) -> int32_t { return -1; },
    [](QztVoiceEngine*, const char*) -> int32_t { return 0; },
    [](QztVoiceEngine*, const char*) -> int32_t { return 0; },
    [](QztVoiceEngine*, QztVoiceEngineSendCallback, void*) -> int32_t { return -1; },
    &Fail,
    &Fail,
    [](QztVoiceEngine*, int32_t) -> int32_t { return -1; },
    [](QztVoiceEngine*, int32_t, uint8_t, const void*, int32_t) -> int32_t { return -1; },
    &Fail,
    [](QztVoiceEngine*, int32_t, int64_t, int64_t*) -> int32_t { return -1; },
    [](QztVoiceEngine*, uint8_t) {},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void QztVoiceEngine_create(QztVoiceEngine** out, uint8_t,
                                                                             uint8_t, uint8_t) {
#if defined(VEXLO_FAKE_FULL)
  auto* e = new TFake;
  e->Base.Vtbl = &cTable;
  *out = &e->Base;
#else
  (void)cTable;
  *out = nullptr;
#endif
}
#endif

// Something to export when there is no entry point.
extern "C" __attribute__((visibility("default"))) int vexlo_fake_voice_engine_marker() { return 1; }
