// Starting other programs directly (no shell) with an argument list:
// optionally capturing standard output and standard error line by line,
// waiting for the child and returning its exit status, or following it as
// a traced child with software breakpoints.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace q3x {

using TLineProc = std::function<void(const std::string& ALine)>;
using TBreakpointProc = std::function<void(void* AAddress, int AChildPid)>;
// Told the process id of a child that is waited for, once it is started.
using TStartedProc = std::function<void(int AChildPid)>;

// Exit statuses: the child's exit code (0..255) when it ended normally;
// -1 when a signal ended it, when the call does not wait, or when no status
// was obtained. A command that cannot be executed exits with 255.
class TPosixUtils {
 public:
  TPosixUtils() = delete;

  // Starts the command and returns at once; the child writes to our own
  // output streams and is reaped without anyone waiting for it.
  static void Run(const std::string& ACommand, const std::vector<std::string>& AArguments);
  // Collects every line of the child's standard output and waits for it.
  static std::vector<std::string> Run(const std::string& ACommand, const std::vector<std::string>& AArguments,
                                      int& AExitCode);
  // Feeds each output line to AStdOut / AStdErr (on reader threads, both at
  // once possibly) and waits. A nil callback leaves that stream ours.
  // AStarted, when given, gets the child's process id once it runs, and the
  // child then gets SIGTERM when the calling thread (or our process) ends
  // before it.
  static int Run(const std::string& ACommand, const std::vector<std::string>& AArguments,
                 const TLineProc& AStdOut, const TLineProc& AStdErr, const TStartedProc& AStarted = nullptr);
  // As the previous form with the child traced: ACallback(address, pid) runs
  // on the caller's thread each time the child reaches one of ABreakpoints.
  static int Trace(const std::string& ACommand, const std::vector<std::string>& AArguments,
                   const TLineProc& AStdOut, const TLineProc& AStdErr, const std::vector<void*>& ABreakpoints,
                   const TBreakpointProc& ACallback, const TStartedProc& AStarted = nullptr);

  // Splits the bytes read from a pipe into lines the way the readers do: a
  // line that ends with a line feed loses its trailing blanks and control
  // characters; a last line without one is passed as it is.
  class TLineSplitter {
   public:
    explicit TLineSplitter(TLineProc AProc) : FProc(std::move(AProc)) {}
    void Feed(const char* AData, size_t ASize);
    void Finish();

   private:
    TLineProc FProc;
    std::string FPending;
  };

 private:
  static int Exec(const std::string& ACommand, const std::vector<std::string>& AArguments,
                  const TLineProc& AStdOut, const TLineProc& AStdErr, bool AWait,
                  const std::vector<void*>& ABreakpoints, const TBreakpointProc& ACallback,
                  const TStartedProc& AStarted = nullptr);
};

}  // namespace q3x
