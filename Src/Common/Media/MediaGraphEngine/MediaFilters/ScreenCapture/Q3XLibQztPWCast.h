// The program's binding of the Wayland screen-cast library libqztpwcast: the
// library is opened by name at run time (beside the program, through its
// RUNPATH) and its eleven functions are resolved. A library that does not
// load, or lacks one of them, leaves the binding unbound, and a later call
// tries again. A bound library stays loaded until the program ends.
//
// The library keeps one slot per callback and one cast for the whole
// process; the binding records which capture object owns that cast.
#pragma once

#include <cstdint>
#include <string>

#include "QztPWCast/QztPWCast.h"

namespace q3x {

using TStartScreenCastFunc = bool (*)(bool Threaded, bool AAllowDesktopSharing,
                                      bool AAllowApplicationSharing);
using TStopScreenCastFunc = bool (*)();
using TGetScreenCastStateFunc = int32_t (*)();
using TGetNextFrameFunc = int32_t (*)(uint8_t* aData, uint32_t aDataSize, int32_t* aIdx, int32_t* aWidth,
                                      int32_t* aHeight);
using TGetNextFrameSizeFunc = int32_t (*)(int32_t* aIdx, int32_t* aWidth, int32_t* aHeight);
using TSetLogCallBackFunc = bool (*)(TLogCallback aCallback, void* aData);
using TSetStateChangeCallBackFunc = bool (*)(TStateChangeCallback aCallback, void* aData);
using TSetLoopCallBackFunc = bool (*)(TLoopCallback aCallback, void* aData);
using TSetImageNotifyCallBackFunc = bool (*)(TImageNotifyCallback aCallback, void* aData);
using TSetLogLevelFunc = bool (*)(int32_t aLevel);
using TGetLastPWCastErrorFunc = bool (*)(const char** aErrorClass, const char** aErrorMessage);

// The library's file name, searched by the dynamic loader.
inline constexpr char cPWCastLibraryName[] = "libqztpwcast.so";

// The resolved functions; all set once the library is bound.
struct TQ3XPWCastFunctions {
  TSetImageNotifyCallBackFunc SetImageNotifyCallBack = nullptr;
  TStartScreenCastFunc StartScreenCast = nullptr;
  TStopScreenCastFunc StopScreenCast = nullptr;
  TGetScreenCastStateFunc GetScreenCastState = nullptr;
  TGetNextFrameFunc GetNextFrame = nullptr;
  TGetNextFrameSizeFunc GetNextFrameSize = nullptr;
  TSetLogCallBackFunc SetLogCallBack = nullptr;
  TSetStateChangeCallBackFunc SetStateChangeCallBack = nullptr;
  TSetLoopCallBackFunc SetLoopCallBack = nullptr;
  TSetLogLevelFunc SetLogLevel = nullptr;
  TGetLastPWCastErrorFunc GetLastPWCastError = nullptr;
};

// Binds the library when it is not bound: APath, or cPWCastLibraryName for
// an empty path, opened with lazy binding; every name is tried. True when
// bound.
bool LoadPWCastLibrary(const std::string& APath);
bool IsPWCastLibraryLoaded();
// The functions of the bound library; only valid once bound.
const TQ3XPWCastFunctions& PWCast();

// The object whose cast the library runs, null when none: set by a capture
// that starts a cast, cleared by the owner that stops it.
void SetPWCastOwner(const void* AOwner);
// True when AOwner owns the cast.
bool IsPWCastOwner(const void* AOwner);
// True when AOwner owns the cast, and then clears the record.
bool ReleasePWCastOwner(const void* AOwner);

}  // namespace q3x
