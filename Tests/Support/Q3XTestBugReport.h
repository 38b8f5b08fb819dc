// A bug-report hook for tests: records the message of every exception it is
// handed while installed, and puts the do-nothing hook back when it goes.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x::test {

class TRecordingBugReport final : public TInterfacedObject, public Q3XUtilsbugReport {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, Q3XUtilsbugReport)
  void MailBugReport(const std::exception* AExceptObject) override {
    std::lock_guard g(FLock);
    FMessages.push_back(AExceptObject ? AExceptObject->what() : "");
  }
  std::vector<std::string> Messages() {
    std::lock_guard g(FLock);
    return FMessages;
  }

 private:
  std::mutex FLock;
  std::vector<std::string> FMessages;
};

class TBugReportCapture {
 public:
  TBugReportCapture() : FHook(Make<TRecordingBugReport>()) {
    SetBugReportHook(Ptr<Q3XUtilsbugReport>(FHook));
  }
  ~TBugReportCapture() { SetBugReportHook(nullptr); }
  TRecordingBugReport* operator->() { return FHook.get(); }

 private:
  Ptr<TRecordingBugReport> FHook;
};

}  // namespace q3x::test
