// Opening a file that another process may be rewriting at that moment: a
// file opener parses one file, and the retry opener asks it up to three
// times, waiting a little after an attempt that raised.
#pragma once

#include <cstdint>
#include <string>

#include "Common/Q3XFileSystem.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// Opens and parses one file; returns its root, or nothing (or raises) when
// the file cannot be read.
struct IQ3XFileOpener : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileOpener, IInterface, "{3D83CD28-740D-4E42-965A-8E3627308B84}")
  virtual IInterfacePtr OpenFile(const std::string& AFile) = 0;
};

struct IQ3XRetryOpenFile : virtual IInterface {
  Q3X_INTERFACE(IQ3XRetryOpenFile, IInterface, "{B4EB5F87-E0A3-4EF1-810F-CDE521420057}")
  // The opener's result, or nothing when the file is missing or every attempt
  // failed; never raises for a failed open.
  virtual IInterfacePtr RetryOpenFile(const std::string& AFile, const Ptr<IQ3XFileOpener>& AOpener) = 0;
};

class TQ3XRetryOpenFile : public TInterfacedObject, public IQ3XRetryOpenFile {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRetryOpenFile)
  static constexpr int kAttempts = 3;
  static constexpr uint32_t kWaitAfterFailureMs = 100;

  // AFileSystem is required (assertion).
  explicit TQ3XRetryOpenFile(const Ptr<IQ3XFileSystem>& AFileSystem);

  IInterfacePtr RetryOpenFile(const std::string& AFile, const Ptr<IQ3XFileOpener>& AOpener) override;

 protected:
  // The pause after an attempt that raised; on the program's clock.
  virtual void WaitAfterFailure(uint32_t AMs);

 private:
  Ptr<IQ3XFileSystem> FFileSystem;
};

}  // namespace q3x
