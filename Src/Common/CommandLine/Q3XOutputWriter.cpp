#include "Common/CommandLine/Q3XOutputWriter.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {
constexpr uint64_t kOutputWriterInvalidHandle = 0xFFFFFFFFu;
}

TQ3XStandardOutputWriter::TQ3XStandardOutputWriter(const Ptr<IQ3XOSTools>& AOSTools, int AFd)
    : FOSTools(AOSTools), FFd(AFd) {
  Q3X_ASSERT(FOSTools != nullptr, "t");
  FOSTools->GetStandardOutputs(FStandardOutput, FErrorOutput);
  if (FStandardOutput == kOutputWriterInvalidHandle || FErrorOutput == kOutputWriterInvalidHandle)
    LogHook()->LogError(this, "Could not retrieve the outputs: output => %d, error => %d",
                        {static_cast<int64_t>(FStandardOutput), static_cast<int64_t>(FErrorOutput)});
}

void TQ3XStandardOutputWriter::Write(const std::string& AValue, bool ANewLine) {
  WriteLine(AValue, ANewLine);
}

void TQ3XStandardOutputWriter::WriteError(const std::string& AValue, bool ANewLine) {
  WriteLine(AValue, ANewLine);
}

void TQ3XStandardOutputWriter::WriteLine(const std::string& AValue, bool ANewLine) {
  std::string line = AValue;
  if (ANewLine) line += '\n';
  // One write per line under the lock; a pipe cuts a long line into parts,
  // which the loop finishes before any other line starts.
  std::lock_guard g(FLock);
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(FFd, line.data() + done, line.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A non-blocking output that is full: wait until it takes more, so
      // the line is never cut short.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd pfd{FFd, POLLOUT, 0};
        if (::poll(&pfd, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return;
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace q3x
