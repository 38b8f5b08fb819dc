// One child program driven through the process-control library: its command
// line, pipes and life. Every operation maps onto the library's entry point
// of the same name; one object's calls never overlap inside the library.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XTaskWarden : virtual IInterface {
  Q3X_INTERFACE(IQ3XTaskWarden, IInterface, "{6C1F0B8E-3A52-4E7D-9D14-2B8F5A07C3E9}")
  // What the child wrote since the previous read of the stream ("" when
  // nothing came); after a waited Execute, the whole output.
  virtual std::string ReadStdout() = 0;
  virtual std::string ReadStdErr() = 0;
  virtual void WriteStdin(const std::string& AValue) = 0;
  virtual void SetExecutable(const std::string& AExecutable) = 0;
  // Off at first: Execute returns while the child runs.
  virtual void SetWaitExecution(bool AValue) = 0;
  virtual void SetSeparateStdErrAndStdOut(bool AValue) = 0;
  virtual void AddParam(const std::string& AParam) = 0;
  // NAME=VALUE lines separated by line feeds; ALoadEnvironment starts from
  // the program's own environment.
  virtual void AddEnvironment(bool ALoadEnvironment, const std::string& AEnvironment) = 0;
  // The program and its blank-separated arguments; a single-quoted argument
  // reaches the program as one argument without the quotes.
  virtual void SetCommandLine(const std::string& ACommandLine) = 0;
  // False when the program could not be started.
  virtual bool Execute() = 0;
  virtual bool IsRunning() = 0;
  virtual int32_t GetPID() = 0;
  // Ends the child (its whole process group); it has ended when this returns.
  virtual void Terminate() = 0;
  // The exit code of a child that ended by itself, 128 plus the signal
  // number when a signal ended it, -1 while it runs or before a start.
  virtual int32_t GetExitStatus() = 0;
};

}  // namespace q3x
