// A log hook for tests: records every line (level, category, text) while it
// is installed and puts the do-nothing hook back when it goes.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XLogLevel.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x::test {

struct TLoggedLine {
  TQ3XLogLevel Level;
  std::string Category;
  std::string Text;
};

class TRecordingLogHook final : public TInterfacedObject, public Q3XUtilsLogHook {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, Q3XUtilsLogHook)
  void LogDebug(const TObject* s, std::string_view m) override { Add(lvDebug, s, m); }
  void LogDebug(const TObject* s, std::string_view f, TFormatArgs a) override {
    Add(lvDebug, s, FormatArgs(f, a));
  }
  void LogInfo(const TObject* s, std::string_view m) override { Add(lvInfo, s, m); }
  void LogInfo(const TObject* s, std::string_view f, TFormatArgs a) override {
    Add(lvInfo, s, FormatArgs(f, a));
  }
  void LogWarning(const TObject* s, std::string_view m) override { Add(lvWarning, s, m); }
  void LogWarning(const TObject* s, std::string_view f, TFormatArgs a) override {
    Add(lvWarning, s, FormatArgs(f, a));
  }
  void LogError(const TObject* s, std::string_view m) override { Add(lvError, s, m); }
  void LogError(const TObject* s, std::string_view f, TFormatArgs a) override {
    Add(lvError, s, FormatArgs(f, a));
  }
  void LogError(const TObject* s, const std::exception* e, std::string_view m) override {
    Add(lvError, s, std::string(m) + (e ? "\n" + ExceptionClassName(*e) + "\n" + e->what() : ""));
  }
  void LogFatal(const TObject* s, std::string_view m) override { Add(lvFatal, s, m); }
  void LogFatal(const TObject* s, std::string_view f, TFormatArgs a) override {
    Add(lvFatal, s, FormatArgs(f, a));
  }
  void LogFatal(const TObject* s, const std::exception* e, std::string_view m) override {
    Add(lvFatal, s, std::string(m) + (e ? "\n" + ExceptionClassName(*e) + "\n" + e->what() : ""));
  }
  void EnterMethod(const TObject*, std::string_view) override {}
  void ExitMethod(const TObject*, std::string_view) override {}
  void HandleExceptionReport(std::string_view, std::string_view, std::string_view) override {}

  std::vector<TLoggedLine> Lines() {
    std::lock_guard g(FLock);
    return FLines;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> r;
    for (auto& l : Lines()) r.push_back(l.Text);
    return r;
  }
  void Reset() {
    std::lock_guard g(FLock);
    FLines.clear();
  }
  // Records only the lines of the thread AThread from now on.
  void OnlyFrom(std::thread::id AThread) {
    std::lock_guard g(FLock);
    FThread = AThread;
  }

 private:
  void Add(TQ3XLogLevel lv, const TObject* s, std::string_view m) {
    std::lock_guard g(FLock);
    if (FThread && *FThread != std::this_thread::get_id()) return;
    FLines.push_back({lv, ClassNameOf(s), std::string(m)});
  }
  std::mutex FLock;
  std::vector<TLoggedLine> FLines;
  std::optional<std::thread::id> FThread;
};

// Installs a recording hook for the scope of a test. With AThisThreadOnly it
// records only what the installing thread logs: a test of what one call logs
// then does not see the lines that the job scheduler's thread may write at
// any moment about the jobs of earlier tests.
class TLogCapture {
 public:
  explicit TLogCapture(bool AThisThreadOnly = false) : FHook(Make<TRecordingLogHook>()) {
    if (AThisThreadOnly) FHook->OnlyFrom(std::this_thread::get_id());
    SetLogHook(Ptr<Q3XUtilsLogHook>(FHook));
  }
  ~TLogCapture() { SetLogHook(nullptr); }
  TRecordingLogHook* operator->() { return FHook.get(); }

 private:
  Ptr<TRecordingLogHook> FHook;
};

// Whether an assertion with ATag was logged.
inline bool LoggedAssert(TLogCapture& ALog, const std::string& ATag) {
  for (const std::string& t : ALog->Texts())
    if (t.starts_with("[ASSERT] " + ATag + " (")) return true;
  return false;
}

}  // namespace q3x::test
