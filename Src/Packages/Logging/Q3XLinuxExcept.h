// Exception traces and the unhandled-exception report. An exception that no
// handler catches ends in the terminate handler before the stack unwinds, so
// the frames taken there are those of the raise; they are turned into a
// trace text (function, source line by addr2line, module) and handed with
// the report text to ExceptionReportCallback, and the program ends with
// run-time error 217.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace q3x {

inline constexpr int kUnhandledExceptionExitCode = 217;
inline constexpr int kMaxStackFrames = 128;

// Called with the title, the report text and the trace.
using TExceptionReportCallback = void (*)(std::string_view ATitle, std::string_view AExceptionMessage,
                                          std::string_view AReport);
extern TExceptionReportCallback ExceptionReportCallback;

// Installs the terminate handler that reports and ends with 217.
void InstallExceptionHooks();

// The frames of a stack, innermost first.
struct TStackInfo {
  std::vector<void*> Frames;
};

// Up to 128 return addresses of the calling thread, without the frames of
// the raising machinery: from the frame after the C++ run-time's raise
// (or after AExceptAddr when given) on; else without the first 6.
TStackInfo CaptureExceptionStack(const void* AExceptAddr = nullptr);

struct TBacktraceLine {
  std::string Path;     // folder of the module, with its closing "/"
  std::string Module;   // file name of the module
  std::string Symbol;   // mangled function name
  std::string Offset;   // "+0x..."
  std::string Address;  // without brackets
};

// "folder/module(symbol+offset) [address]", read from the last character
// to the first; a line without "]" gives five empty texts.
TBacktraceLine ParseBacktraceLine(std::string_view ALine);
// The demangled name, or the name and " status: %d" when that fails.
std::string DemangleSymbol(const std::string& AName);
// addr2line's output lines for AAddress in AModule, joined with line feeds.
std::string Addr2LineText(const std::string& AAddress, const std::string& AModule);
// One "--- in %s at %s of %s" line per frame, joined with line feeds. The
// source lines come from addr2line, which reads the modules' debugging
// information and takes long; without ASourceLines each frame's place is
// its address in its module's file, and nothing is run.
std::string FormatStackTrace(const TStackInfo& AStack, bool ASourceLines = true);

// Builds "Exception %s in module %s at %p.\n--- %s%s\n" and calls
// ExceptionReportCallback with "Application Error", it and ATrace.
void ReportException(const std::exception* E, const std::string& AClassName, const void* Addr,
                     const std::string& ATrace);

// The program path as started, its folder and its file name.
std::string ProgramPathAsStarted();

}  // namespace q3x
