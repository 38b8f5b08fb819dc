// Helpers of the message framework tests: a receiver that records what it
// gets and where, a log line counter.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Comm/Q3XCommEndPoint.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::test {

inline int CountLogLines(TLogCapture& ALog, std::string_view APart) {
  int n = 0;
  for (const std::string& t : ALog->Texts())
    if (t.find(APart) != std::string::npos) ++n;
  return n;
}

// Records the content of every message, the thread and whether it ran on
// the main thread; flags a second call that overlaps a first.
class TRecordingReceiver : public TInterfacedObject, public IQ3XCommReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommReceiver)
  void Receive(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg) override {
    if (FInside.fetch_add(1) != 0) Overlapped = true;
    const std::string text = AReceivedMsg->GetMsg().AsString().str();
    if (OnReceive) OnReceive(text);
    {
      std::lock_guard g(FLock);
      Texts.push_back(text);
      Threads.push_back(std::this_thread::get_id());
      OnMain.push_back(IsMainThread());
    }
    FInside.fetch_sub(1);
    FChanged.notify_all();
    if (RaiseOn == text) throw EQ3XException("raised for " + text);
  }
  // Waits (real time, bounded) until ACount messages arrived.
  bool WaitFor(size_t ACount) {
    std::unique_lock l(FLock);
    return FChanged.wait_for(l, std::chrono::seconds(20), [&] { return Texts.size() >= ACount; });
  }
  std::vector<std::string> Received() {
    std::lock_guard g(FLock);
    return Texts;
  }

  std::function<void(const std::string&)> OnReceive;
  std::string RaiseOn;
  std::atomic<bool> Overlapped{false};
  std::mutex FLock;
  std::vector<std::string> Texts;
  std::vector<std::thread::id> Threads;
  std::vector<bool> OnMain;

 private:
  std::atomic<int> FInside{0};
  std::condition_variable FChanged;
};

}  // namespace q3x::test
