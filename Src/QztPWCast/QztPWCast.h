// Public types of libqztpwcast, the Wayland screen-cast library: the cast
// states, the results of the frame functions, the log kinds and the four
// callbacks a host registers. The integers that cross the library's boundary
// are the ordinals of these enumerations.
//
// Every callback uses the platform's standard calling convention, returns
// nothing and gets the host's user-data pointer first. It may be called from
// the library's own threads; the texts and pixels it is handed are valid only
// during the call.
#pragma once

#include <cstdint>

// The caster's states; frames flow only in scsPipewireLooping. The last
// three are terminal.
enum TScreenCastState : uint8_t {
  scsNone = 0,
  scsSetup = 1,
  scsStartingSession = 2,
  scsStartedSession = 3,
  scsSelectingSources = 4,
  scsSelectedSources = 5,
  scsDBUSCastStarting = 6,
  scsDBUSCastStarted = 7,
  scsRemotePipeWireOpened = 8,
  scsPipewireStarted = 9,
  scsPipewireLooping = 10,
  scsStopping = 11,
  scsCanceling = 12,
  scsStopped = 13,
  scsCancelled = 14,
  scsError = 15,
};

// Results of GetNextFrame and GetNextFrameSize.
enum TGetFrameResult : int32_t {
  gfrOK = 0,
  gfrNotStreaming = 1,
  gfrNoImage = 2,
  gfrInsufficientMemory = 3,
  gfrError = 4,
};

// The kind of a log message, and the log level (the highest kind passed on).
enum TLogKind : uint8_t {
  lkNone = 0,
  lkError = 1,
  lkWarning = 2,
  lkInfo = 3,
  lkDebug = 4,
};

// aKind is a TLogKind ordinal 1..4; aMessage is UTF-8, never null.
typedef void (*TLogCallback)(void* aData, int32_t aKind, const char* aMessage);
// Ordinals of TScreenCastState.
typedef void (*TStateChangeCallback)(void* aData, int32_t aOldState, int32_t aNewState);
// aImage: aWidth x aHeight pixels of 4 bytes (blue, green, red, alpha), top
// row first, rows of exactly aWidth * 4 bytes; aIdx: the frame counter.
typedef void (*TImageNotifyCallback)(void* aData, const uint8_t* aImage, int32_t aIdx, int32_t aWidth,
                                     int32_t aHeight);
typedef void (*TLoopCallback)(void* aData);

// The names of the enumerations' values, as logs print them.
constexpr const char* ScreenCastStateName(TScreenCastState AState) {
  constexpr const char* names[] = {"scsNone",
                                   "scsSetup",
                                   "scsStartingSession",
                                   "scsStartedSession",
                                   "scsSelectingSources",
                                   "scsSelectedSources",
                                   "scsDBUSCastStarting",
                                   "scsDBUSCastStarted",
                                   "scsRemotePipeWireOpened",
                                   "scsPipewireStarted",
                                   "scsPipewireLooping",
                                   "scsStopping",
                                   "scsCanceling",
                                   "scsStopped",
                                   "scsCancelled",
                                   "scsError"};
  return AState <= scsError ? names[AState] : "";
}

constexpr const char* GetFrameResultName(TGetFrameResult AResult) {
  constexpr const char* names[] = {"gfrOK", "gfrNotStreaming", "gfrNoImage", "gfrInsufficientMemory",
                                   "gfrError"};
  return AResult >= gfrOK && AResult <= gfrError ? names[AResult] : "";
}

constexpr const char* LogKindName(TLogKind AKind) {
  constexpr const char* names[] = {"lkNone", "lkError", "lkWarning", "lkInfo", "lkDebug"};
  return AKind <= lkDebug ? names[AKind] : "";
}
