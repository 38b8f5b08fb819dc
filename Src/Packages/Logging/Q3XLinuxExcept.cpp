#include "Packages/Logging/Q3XLinuxExcept.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XPosixUtils.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

TExceptionReportCallback ExceptionReportCallback = nullptr;

namespace linux_except_detail {

std::string ReadSelfExe() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string FolderOf(const std::string& APath) {
  const size_t p = APath.rfind('/');
  return p == std::string::npos ? std::string() : APath.substr(0, p + 1);
}

std::string FileNameOf(const std::string& APath) {
  const size_t p = APath.rfind('/');
  return p == std::string::npos ? APath : APath.substr(p + 1);
}

// addr2line wants the address the module's file gives the frame: the
// address less the module's load bias, which is where a position-independent
// module was loaded and 0 for a program linked at a fixed address.
bool ModuleRelative(void* AFrame, std::string& AAddress, std::string& AModule) {
  Dl_info info{};
  link_map* map = nullptr;
  if (!dladdr1(AFrame, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !info.dli_fname)
    return false;
  const uintptr_t bias =
      map ? static_cast<uintptr_t>(map->l_addr) : reinterpret_cast<uintptr_t>(info.dli_fbase);
  // A return address points after the call: one byte back is the call.
  const uintptr_t pc = reinterpret_cast<uintptr_t>(AFrame) - 1;
  AAddress = Format("0x%x", static_cast<int64_t>(pc - bias));
  AModule = info.dli_fname;
  if (AModule.find('/') == std::string::npos || AModule == ProgramPathAsStarted()) AModule = ReadSelfExe();
  return true;
}

[[noreturn]] void TerminateHandler() noexcept {
  // The stack is not unwound yet: its frames are those of the raise.
  TStackInfo stack = CaptureExceptionStack();
  std::string className = "Unknown";
  std::exception* ex = nullptr;
  std::exception_ptr current = std::current_exception();
  // A termination without an exception (a joinable thread destroyed, a
  // direct call) is not an unhandled exception: it aborts as before.
  if (!current) std::abort();
  try {
    std::rethrow_exception(current);
  } catch (std::exception& e) {
    className = ExceptionClassName(e);
    ex = &e;
    try {
      const void* addr = stack.Frames.empty() ? nullptr : stack.Frames.front();
      ReportException(ex, className, addr, FormatStackTrace(stack));
    } catch (...) {
    }
  } catch (...) {
    try {
      ReportException(nullptr, className, stack.Frames.empty() ? nullptr : stack.Frames.front(),
                      FormatStackTrace(stack));
    } catch (...) {
    }
  }
  _exit(kUnhandledExceptionExitCode);
}

std::string ReadProgramPathAsStarted() {
  // argv[0] as the program was started.
  std::string cmdline;
  if (FILE* f = std::fopen("/proc/self/cmdline", "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF && c != 0;) cmdline += static_cast<char>(c);
    std::fclose(f);
  }
  return cmdline.empty() ? ReadSelfExe() : cmdline;
}

}  // namespace linux_except_detail

std::string ProgramPathAsStarted() {
  // Read once; the initialisation of a local static is thread-safe.
  static const std::string path = linux_except_detail::ReadProgramPathAsStarted();
  return path;
}

void InstallExceptionHooks() {
  ProgramPathAsStarted();
  std::set_terminate(&linux_except_detail::TerminateHandler);
}

TStackInfo CaptureExceptionStack(const void* AExceptAddr) {
  void* frames[kMaxStackFrames];
  const int n = backtrace(frames, kMaxStackFrames);
  int keepFrom = -1;
  for (int i = 0; i < n && keepFrom < 0; ++i) {
    if (AExceptAddr && frames[i] == AExceptAddr) keepFrom = i;
  }
  if (keepFrom < 0) {
    // The raising machinery ends with the run-time's __cxa_throw (or its
    // rethrow); the thrower is the next frame.
    for (int i = 0; i < n; ++i) {
      Dl_info info{};
      if (dladdr(frames[i], &info) && info.dli_sname &&
          (std::strcmp(info.dli_sname, "__cxa_throw") == 0 ||
           std::strcmp(info.dli_sname, "__cxa_rethrow") == 0 ||
           std::strcmp(info.dli_sname, "_Unwind_Resume") == 0))
        keepFrom = i + 1;
    }
  }
  if (keepFrom < 0) keepFrom = n > 6 ? 6 : 0;
  TStackInfo s;
  s.Frames.assign(frames + keepFrom, frames + n);
  return s;
}

TBacktraceLine ParseBacktraceLine(std::string_view ALine) {
  TBacktraceLine r;
  if (ALine.find(']') == std::string_view::npos) return r;
  int state = 0;
  for (size_t k = ALine.size(); k-- > 0;) {
    const char c = ALine[k];
    switch (state) {
      case 0:
        if (c == ']') state = 1;
        break;
      case 1:
        if (c == '[')
          state = 2;
        else
          r.Address.insert(r.Address.begin(), c);
        break;
      case 2:
        if (c == ')') state = 3;
        break;
      case 3:
        r.Offset.insert(r.Offset.begin(), c);
        if (c == '+')
          state = 4;
        else if (c == '(') {
          // No symbol: what was read is not an offset.
          r.Offset.clear();
          state = 5;
        }
        break;
      case 4:
        if (c == '(')
          state = 5;
        else
          r.Symbol.insert(r.Symbol.begin(), c);
        break;
      case 5:
        if (c == '/' || c == '\\' || c == ':') {
          r.Path.insert(r.Path.begin(), c);
          state = 6;
        } else {
          r.Module.insert(r.Module.begin(), c);
        }
        break;
      default:
        r.Path.insert(r.Path.begin(), c);
        break;
    }
  }
  return r;
}

std::string DemangleSymbol(const std::string& AName) {
  int status = 0;
  std::string name = DemangledName(AName.c_str(), &status);
  if (!name.empty()) return name;
  return AName + Format(" status: %d", status);
}

std::string Addr2LineText(const std::string& AAddress, const std::string& AModule) {
  int code = -1;
  std::vector<std::string> lines;
  try {
    lines = TPosixUtils::Run("addr2line", {AAddress, "-e", AModule}, code);
  } catch (const std::exception&) {
    return std::string();
  }
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

namespace linux_except_detail {

// addr2line's line for each frame (empty when it gave none). Reading a
// module's debugging information is what costs, so each module is read once
// for all of its frames: addr2line answers one line per address, in order.
std::vector<std::string> FrameLocations(const TStackInfo& AStack) {
  std::vector<std::string> lines(AStack.Frames.size());
  std::map<std::string, std::vector<std::pair<size_t, std::string>>> byModule;
  for (size_t i = 0; i < AStack.Frames.size(); ++i) {
    std::string address, module;
    if (ModuleRelative(AStack.Frames[i], address, module)) byModule[module].emplace_back(i, address);
  }
  for (const auto& [module, frames] : byModule) {
    std::vector<std::string> args;
    for (const auto& frame : frames) args.push_back(frame.second);
    args.push_back("-e");
    args.push_back(module);
    int code = -1;
    std::vector<std::string> out;
    try {
      out = TPosixUtils::Run("addr2line", args, code);
    } catch (const std::exception&) {
      continue;
    }
    if (out.size() != frames.size()) continue;  // not one line per address: not trusted
    for (size_t k = 0; k < frames.size(); ++k) lines[frames[k].first] = out[k];
  }
  return lines;
}

}  // namespace linux_except_detail

std::string FormatStackTrace(const TStackInfo& AStack, bool ASourceLines) {
  if (AStack.Frames.empty()) return std::string();
  const int n = static_cast<int>(AStack.Frames.size());
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(AStack.Frames.data(), n), &std::free);
  const std::string programFolder = linux_except_detail::FolderOf(ProgramPathAsStarted());
  const std::vector<std::string> locations =
      ASourceLines ? linux_except_detail::FrameLocations(AStack) : std::vector<std::string>(size_t(n));
  std::string text;
  for (int i = 0; i < n; ++i) {
    TBacktraceLine l = ParseBacktraceLine(symbols ? symbols.get()[i] : "");
    if (l.Symbol.empty()) {
      // A call to a function that does not return is often the last
      // instruction of its caller: the return address then lies just past
      // the caller's symbol, so the symbol is looked up one byte back.
      Dl_info info{};
      if (dladdr(static_cast<char*>(AStack.Frames[i]) - 1, &info) && info.dli_sname) {
        l.Symbol = info.dli_sname;
        l.Offset = Format("+0x%x", static_cast<int64_t>(static_cast<char*>(AStack.Frames[i]) -
                                                        static_cast<char*>(info.dli_saddr)));
      }
    }
    std::string function = !l.Symbol.empty() ? DemangleSymbol(l.Symbol) : !l.Offset.empty() ? l.Offset : "?";
    std::string location = "?";
    std::string relative, relativeModule;
    if (!ASourceLines &&
        linux_except_detail::ModuleRelative(AStack.Frames[size_t(i)], relative, relativeModule)) {
      // The address in its module's file, for addr2line later.
      location = relative;
    } else if (!l.Address.empty()) {
      const std::string& out = locations[size_t(i)];
      if (out.empty() || out.find("??:0") != std::string::npos || out.find("??:?") != std::string::npos) {
        location = l.Address;
      } else {
        location.clear();
        for (char c : out)
          if (c != '\n') location += c;
      }
    }
    std::string module = "?";
    if (!l.Module.empty()) module = l.Path == programFolder ? "./" + l.Module : l.Path + l.Module;
    if (i) text += '\n';
    text += Format("--- in %s at %s of %s", function, location, module);
  }
  return text;
}

void ReportException(const std::exception* E, const std::string& AClassName, const void* Addr,
                     const std::string& ATrace) {
  std::string message = E ? E->what() : "";
  const std::string stop = !message.empty() && message.back() != '.' ? "." : "";
  const std::string module = linux_except_detail::FileNameOf(linux_except_detail::ReadSelfExe());
  const std::string report =
      Format("Exception %s in module %s at %p.\n--- %s%s\n", AClassName, module, Addr, message, stop);
  if (ExceptionReportCallback)
    ExceptionReportCallback("Application Error", report, E ? ATrace : std::string());
}

}  // namespace q3x
