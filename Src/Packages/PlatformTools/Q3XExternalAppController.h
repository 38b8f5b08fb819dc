// Supervises one child program at a time: starts its command line, hands
// each line it writes to a callback on the main thread, writes commands to
// its standard input, reports its end, and stops it.
#pragma once

#include <cstdint>
#include <functional>

#include "Packages/PlatformTools/Q3XExternalAppControllerCallback.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XRawByteString.h"

namespace q3x {

struct IQ3XExternalAppController : virtual IInterface {
  Q3X_INTERFACE(IQ3XExternalAppController, IInterface, "{D92A6F13-58C4-4B0E-9E71-3F4A8C2B6D50}")
  // Stops a running child first (its end goes to ACallback), then starts
  // the command line; false when it could not be started.
  virtual bool Start(const Ptr<IQ3XExternalAppControllerCallback>& ACallback) = 0;
  // True when a running child was ended.
  virtual bool Stop() = 0;
  virtual int32_t GetPID() = 0;
  virtual void SendCommand(const RawByteString& ACommand) = 0;
  virtual RawByteString WorkingDir() = 0;
  virtual RawByteString ApplicationName() = 0;
  virtual bool PostMessage(uint32_t AMessage, const RawByteString& AWindowClass, uintptr_t AWParam,
                           intptr_t ALParam) = 0;
  virtual bool WaitForTerminate(int32_t ATimeout) = 0;
  virtual void SetCallBack(const Ptr<IQ3XExternalAppControllerCallback>& ACallback) = 0;
  virtual RawByteString GetCommandLineParams() = 0;
  virtual void SetCommandLineParams(const RawByteString& ACommandLineParams) = 0;
  // True from a start until its end is reported or it is stopped.
  virtual bool IsRunning() = 0;
};

// Makes a controller for one command: working directory, program, argument
// text, whether to show a window, environment text.
using TQ3XNewExternalAppController = std::function<Ptr<IQ3XExternalAppController>(
    const RawByteString& AWorkingDir, const RawByteString& AApplicationNameOrCommand,
    const RawByteString& AParams, bool AShowWindow, const RawByteString& AEnvironment)>;

}  // namespace q3x
