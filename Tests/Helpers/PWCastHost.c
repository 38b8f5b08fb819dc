/* A host of the screen-cast library written in C, as any host would be: it
   opens the library with dlopen, resolves the eleven functions and checks
   the boundary. It runs in the PipeWire session of its parent test (the
   portal stand-in, the daemon, weston and a 640 x 480 producer with a
   cursor).

     vexlo_pwcast_host LIBRARY cast       the calls before a cast, the log
                                          levels, a cast on the library's
                                          thread with its frames and callbacks
     vexlo_pwcast_host LIBRARY error      a cast in the caller's thread whose
                                          portal call fails: the last error

   Each failed check prints "FAIL: " and what was seen; the exit status is 0
   when every check held. Waits are for events, bounded only against a
   hung library. */
#include <dlfcn.h>
#include <pthread.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef void (*TLogCallback)(void* aData, int32_t aKind, const char* aMessage);
typedef void (*TStateChangeCallback)(void* aData, int32_t aOldState, int32_t aNewState);
typedef void (*TImageNotifyCallback)(void* aData, const uint8_t* aImage, int32_t aIdx, int32_t aWidth,
                                     int32_t aHeight);
typedef void (*TLoopCallback)(void* aData);

static bool (*StartScreenCast)(bool, bool, bool);
static bool (*StopScreenCast)(void);
static int32_t (*GetScreenCastState)(void);
static int32_t (*GetNextFrame)(uint8_t*, uint32_t, int32_t*, int32_t*, int32_t*);
static int32_t (*GetNextFrameSize)(int32_t*, int32_t*, int32_t*);
static bool (*SetLogCallBack)(TLogCallback, void*);
static bool (*SetLoopCallBack)(TLoopCallback, void*);
static bool (*SetImageNotifyCallBack)(TImageNotifyCallback, void*);
static bool (*SetStateChangeCallBack)(TStateChangeCallback, void*);
static bool (*SetLogLevel)(int32_t);
static bool (*GetLastPWCastError)(const char**, const char**);

static int failures = 0;

#define CHECK(cond, ...)                \
  do {                                  \
    if (!(cond)) {                      \
      ++failures;                       \
      printf("FAIL: %s: ", #cond);      \
      printf(__VA_ARGS__);              \
      printf(" (line %d)\n", __LINE__); \
    }                                   \
  } while (0)

/* What the callbacks saw, under one lock. */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
static pthread_t mainThread;
static int lastState = 0;
static int logs = 0;
static int images = 0;
static int loops = 0;
static pthread_t stateThread, imageThread, loopThread;
static bool stateOnMain = false, imageOnMain = false, stateSeen = false, imageSeen = false, loopSeen = false;
static int wrongData = 0;
static int marker;

static void OnLog(void* aData, int32_t aKind, const char* aMessage) {
  pthread_mutex_lock(&lock);
  ++logs;
  if (aData != &marker || aMessage == NULL || aKind < 1 || aKind > 4) ++wrongData;
  pthread_mutex_unlock(&lock);
}

static void OnState(void* aData, int32_t aOldState, int32_t aNewState) {
  (void)aOldState;
  pthread_mutex_lock(&lock);
  if (aData != &marker) ++wrongData;
  lastState = aNewState;
  /* The start-up's transitions run on the cast thread; the stop's run on
     the caller's. */
  if (aNewState <= 10) {
    if (pthread_equal(pthread_self(), mainThread)) stateOnMain = true;
    stateThread = pthread_self();
    stateSeen = true;
  }
  pthread_cond_broadcast(&changed);
  pthread_mutex_unlock(&lock);
}

static void OnImage(void* aData, const uint8_t* aImage, int32_t aIdx, int32_t aWidth, int32_t aHeight) {
  pthread_mutex_lock(&lock);
  if (aData != &marker || aImage == NULL || aIdx <= 0 || aWidth != 640 || aHeight != 480) ++wrongData;
  ++images;
  if (pthread_equal(pthread_self(), mainThread)) imageOnMain = true;
  imageThread = pthread_self();
  imageSeen = true;
  pthread_cond_broadcast(&changed);
  pthread_mutex_unlock(&lock);
}

static void OnLoop(void* aData) {
  pthread_mutex_lock(&lock);
  if (aData != &marker) ++wrongData;
  ++loops;
  loopThread = pthread_self();
  loopSeen = true;
  pthread_mutex_unlock(&lock);
}

static void Deadline(struct timespec* ATime, int ASeconds) {
  clock_gettime(CLOCK_REALTIME, ATime);
  ATime->tv_sec += ASeconds;
}

/* Until the state reached AState (or a terminal one); false on time-out. */
static bool WaitForState(int AState) {
  struct timespec until;
  Deadline(&until, 60);
  pthread_mutex_lock(&lock);
  while (lastState != AState && lastState < 13)
    if (pthread_cond_timedwait(&changed, &lock, &until) != 0) break;
  const bool reached = lastState == AState;
  pthread_mutex_unlock(&lock);
  return reached;
}

/* Until ACount more images arrived. */
static bool WaitForImages(int ACount) {
  struct timespec until;
  Deadline(&until, 60);
  pthread_mutex_lock(&lock);
  const int target = images + ACount;
  while (images < target)
    if (pthread_cond_timedwait(&changed, &lock, &until) != 0) break;
  const bool reached = images >= target;
  pthread_mutex_unlock(&lock);
  return reached;
}

static int Logs(void) {
  pthread_mutex_lock(&lock);
  const int n = logs;
  pthread_mutex_unlock(&lock);
  return n;
}

#define RESOLVE(library, name)                     \
  do {                                             \
    *(void**)(&name) = dlsym(library, #name);      \
    if (!name) {                                   \
      printf("FAIL: %s is not exported\n", #name); \
      return 2;                                    \
    }                                              \
  } while (0)

static void CheckError(const char* AClass, const char* AMessage) {
  const char* kind = NULL;
  const char* message = NULL;
  CHECK(GetLastPWCastError(&kind, &message), "no last error for \"%s\"", AMessage);
  if (kind && message) {
    CHECK(strcmp(kind, AClass) == 0, "class \"%s\"", kind);
    CHECK(strcmp(message, AMessage) == 0, "message \"%s\"", message);
  }
}

static void BeforeAnyCast(void) {
  CHECK(GetScreenCastState() == 0, "state %d", GetScreenCastState());
  CHECK(StopScreenCast(), "stop without a caster");
  const char* kind = "untouched";
  const char* message = "untouched";
  CHECK(!GetLastPWCastError(&kind, &message), "an error after a stop: %s", kind);
  CHECK(strcmp(kind, "untouched") == 0 && strcmp(message, "untouched") == 0, "out-values written");

  int32_t idx = -7, w = -7, h = -7;
  uint8_t byte = 0xAB;
  CHECK(GetNextFrame(&byte, 1, &idx, &w, &h) == 1, "GetNextFrame before a cast");
  CHECK(GetNextFrameSize(&idx, &w, &h) == 1, "GetNextFrameSize before a cast");
  CHECK(idx == -7 && w == -7 && h == -7 && byte == 0xAB, "out-values written: %d %d %d", idx, w, h);

  CHECK(!SetLogLevel(5), "level 5 accepted");
  CheckError("Exception", "Incorrect value for loglevel: 5");
  CHECK(!SetLogLevel(-1), "level -1 accepted");
  CheckError("Exception", "Incorrect value for loglevel: -1");
  CHECK(SetLogLevel(3), "level 3 refused");
  CHECK(!GetLastPWCastError(&kind, &message), "an error after a good level");
}

static void Cast(void) {
  mainThread = pthread_self();
  CHECK(SetLogCallBack(OnLog, &marker) && SetLoopCallBack(OnLoop, &marker) &&
            SetStateChangeCallBack(OnState, &marker) && SetImageNotifyCallBack(OnImage, &marker),
        "registration");
  /* Level 0: the whole cast's start-up and its first frames log nothing. */
  CHECK(SetLogLevel(0), "level 0 refused");
  CHECK(StartScreenCast(true, true, true), "start on the library's thread");
  if (!WaitForState(10)) {
    CHECK(false, "no streaming: state %d", GetScreenCastState());
    return;
  }
  CHECK(WaitForImages(3), "no images");
  CHECK(Logs() == 0, "%d log calls at level 0", Logs());
  CHECK(GetScreenCastState() == 10, "state %d", GetScreenCastState());

  /* Level 4 on the running caster: each frame is logged again. */
  CHECK(SetLogLevel(4), "level 4 refused");
  CHECK(WaitForImages(3), "no images");
  CHECK(Logs() > 0, "no log at level 4");
  /* A null log callback silences the log at once. */
  CHECK(SetLogCallBack(NULL, NULL), "clearing the log");
  const int silenced = Logs();
  CHECK(WaitForImages(5), "no images");
  CHECK(Logs() == silenced, "%d log calls after the clear", Logs() - silenced);
  CHECK(SetLogCallBack(OnLog, &marker), "the log again");
  CHECK(WaitForImages(3), "no images");
  CHECK(Logs() > silenced, "the log did not resume");

  /* The frame functions. */
  int32_t idx = 0, w = 0, h = 0;
  CHECK(GetNextFrameSize(&idx, &w, &h) == 0, "size");
  CHECK(idx > 0 && w == 640 && h == 480, "size %d: %d x %d", idx, w, h);
  const uint32_t bytes = 640u * 480u * 4u;
  uint8_t* buffer = malloc(bytes);
  memset(buffer, 0xAB, bytes);
  idx = w = h = -7;
  CHECK(GetNextFrame(buffer, bytes - 1, &idx, &w, &h) == 3, "one byte short");
  CHECK(idx > 0 && w == 640 && h == 480, "short: %d: %d x %d", idx, w, h);
  int touched = 0;
  for (uint32_t i = 0; i < bytes; ++i) touched += buffer[i] != 0xAB;
  CHECK(touched == 0, "%d bytes written into a short buffer", touched);
  CHECK(GetNextFrame(buffer, bytes, &idx, &w, &h) == 0, "a whole frame");
  /* The producer's blue byte is x xor y, whatever the frame; its 32 x 32
     cursor at (12, 34) is drawn in (blue 1, green 2, red 3), its first
     column transparent. */
  int wrong = 0, cursor = 0;
  for (uint32_t y = 0; y < 480; ++y)
    for (uint32_t x = 0; x < 640; ++x) {
      const uint8_t* p = buffer + (y * 640 + x) * 4;
      if (x >= 13 && x < 44 && y >= 34 && y < 66)
        cursor += p[0] == 1 && p[1] == 2 && p[2] == 3;
      else
        wrong += p[0] != (uint8_t)(x ^ y);
    }
  CHECK(wrong == 0, "%d pixels off the pattern", wrong);
  CHECK(cursor == 31 * 32, "%d cursor pixels", cursor);
  free(buffer);
  CHECK(!GetLastPWCastError(&(const char*){0}, &(const char*){0}), "an error after frames");

  pthread_mutex_lock(&lock);
  CHECK(stateSeen && !stateOnMain, "start-up transitions on the host's thread");
  CHECK(imageSeen && !imageOnMain, "images on the host's thread");
  CHECK(!pthread_equal(stateThread, imageThread), "images on the cast thread");
  CHECK(loopSeen && pthread_equal(loopThread, stateThread), "loop calls off the cast thread");
  CHECK(wrongData == 0, "%d calls with wrong arguments", wrongData);
  pthread_mutex_unlock(&lock);

  CHECK(StopScreenCast(), "stop");
  CHECK(lastState == 13, "state %d after the stop", lastState);
  CHECK(GetScreenCastState() == 0, "a caster after the stop");
  CHECK(GetNextFrameSize(&idx, &w, &h) == 1, "frames after the stop");

  /* Nothing to offer: the start-up ends in scsError, the call succeeds. */
  CHECK(StartScreenCast(false, false, false), "start offering nothing");
  CHECK(GetScreenCastState() == 15, "state %d", GetScreenCastState());
  CHECK(StopScreenCast(), "stop");
}

static void FailingPortalCall(void) {
  /* The stand-in answers CreateSession with an error of 1500 bytes. */
  CHECK(!StartScreenCast(false, true, true), "a failed conversation succeeded");
  const char* kind = NULL;
  const char* message = NULL;
  CHECK(GetLastPWCastError(&kind, &message), "no last error");
  if (kind && message) {
    CHECK(strcmp(kind, "EDBus") == 0, "class %s", kind);
    CHECK(strlen(message) == 1023, "message of %zu bytes", strlen(message));
    CHECK(strspn(message, "x") == 1023, "message %.40s", message);
  }
  CHECK(StopScreenCast(), "stop");
  CHECK(!GetLastPWCastError(&kind, &message), "the error outlived a good call");
}

/* Mesa's DRI driver keeps a few tables it allocated in globals of its own
   and never frees them: when the library's EGL display is terminated the
   driver is unloaded, and the leak checker at exit finds the tables
   unreachable. Held loaded for the process's life (all of Mesa's driver
   names are one file), they stay reachable. */
static void KeepTheGraphicsDriverLoaded(void) {
  const char* dir = getenv("LIBGL_DRIVERS_PATH");
  char path[4096];
  snprintf(path, sizeof path, "%s/swrast_dri.so", dir && *dir && !strchr(dir, ':') ? dir : VEXLO_DRI_DIR);
  dlopen(path, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
}

int main(int argc, char** argv) {
  setvbuf(stdout, NULL, _IOLBF, 0);
  KeepTheGraphicsDriverLoaded();
  if (argc != 3) {
    printf("usage: %s LIBRARY cast|error\n", argv[0]);
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL);
  if (!library) {
    printf("FAIL: %s\n", dlerror());
    return 2;
  }
  RESOLVE(library, StartScreenCast);
  RESOLVE(library, StopScreenCast);
  RESOLVE(library, GetScreenCastState);
  RESOLVE(library, GetNextFrame);
  RESOLVE(library, GetNextFrameSize);
  RESOLVE(library, SetLogCallBack);
  RESOLVE(library, SetLoopCallBack);
  RESOLVE(library, SetImageNotifyCallBack);
  RESOLVE(library, SetStateChangeCallBack);
  RESOLVE(library, SetLogLevel);
  RESOLVE(library, GetLastPWCastError);
  if (strcmp(argv[2], "cast") == 0) {
    BeforeAnyCast();
    Cast();
  } else {
    FailingPortalCall();
  }
  printf("%s: %d failed\n", argv[2], failures);
  return failures == 0 ? 0 : 1;
}
