// The lines that a controlling process reads from a headless client: any
// component writes them through the context object "outputWriter". Both
// Write and WriteError go to standard output, one whole line a call, so
// lines written from several threads never interleave.
#pragma once

#include <mutex>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XOSTools;

struct IQ3XOutputWriter : virtual IInterface {
  Q3X_INTERFACE(IQ3XOutputWriter, IInterface, "{C1E7A94B-6F2D-4B03-9A58-2D6E0F3B7C41}")
  // AValue followed by a line feed (unless ANewLine is false), written at
  // once.
  virtual void Write(const std::string& AValue, bool ANewLine = true) = 0;
  virtual void WriteError(const std::string& AValue, bool ANewLine = true) = 0;
};

class TQ3XStandardOutputWriter : public TInterfacedObject, public IQ3XOutputWriter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOutputWriter)
  // AOSTools is required (assertion "t"); it gives the two output handles,
  // an invalid one (0xFFFFFFFF) is logged. AFd is the descriptor written to:
  // standard output.
  explicit TQ3XStandardOutputWriter(const Ptr<IQ3XOSTools>& AOSTools, int AFd = 1);

  void Write(const std::string& AValue, bool ANewLine = true) override;
  void WriteError(const std::string& AValue, bool ANewLine = true) override;

 private:
  void WriteLine(const std::string& AValue, bool ANewLine);

  Ptr<IQ3XOSTools> FOSTools;
  uint64_t FStandardOutput = 0;
  uint64_t FErrorOutput = 0;
  int FFd;
  std::mutex FLock;
};

}  // namespace q3x
