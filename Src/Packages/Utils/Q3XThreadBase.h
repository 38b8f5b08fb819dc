// The program's thread base classes: TIdThread with its stop, suspend and
// terminate states and a guarded run loop, TQ3XThreadBase, and
// TQ3XThreadWithEvent, which runs one pass of work per SetEvent.
//
// Threads are made with NewThread<T>(...), which starts the thread once the
// object is fully constructed (unless it is created suspended), and are freed
// with Free() (TThreadPtr does that): Free terminates the thread and waits
// for it before any part of the object goes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XEvent.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

Q3X_DECLARE_ERROR(EIdException, Exception)
Q3X_DECLARE_ERROR(EIdThreadException, EIdException)
Q3X_DECLARE_ERROR(EIdThreadTerminateAndWaitFor, EIdThreadException)

enum class TIdThreadStopMode : uint8_t { smTerminate = 0, smSuspend = 1 };
using enum TIdThreadStopMode;

// A set of TIdThreadOption bits.
using TIdThreadOptions = uint8_t;
enum TIdThreadOption : TIdThreadOptions { itoStopped = 1, itoReqCleanup = 2, itoDataOwner = 4, itoTag = 8 };

class TIdThread;
using TIdExceptionThreadEvent = std::function<void(TIdThread* AThread, const std::exception& AException)>;
using TIdNotifyThreadEvent = std::function<void(TIdThread* AThread)>;
using TIdSynchronizeThreadEvent = std::function<void(TIdThread* AThread, void* AData)>;

struct TIdThreadFree;
// Owns a thread and frees it. A thread that frees itself on termination is
// released from its owner (release()) and never freed by it.
template <class T>
using TThreadPtr = std::unique_ptr<T, TIdThreadFree>;
template <class T, class... A>
TThreadPtr<T> NewThread(A&&... args);

// Gives a thread its name in the operating system (at most 15 bytes).
void SetThreadName(std::thread::native_handle_type AThread, std::string_view AName);

class TIdThread : public TObject {
 public:
  TIdThread(bool ACreateSuspended = true, bool ALoop = true, std::string AName = {});
  ~TIdThread() override;
  TIdThread(const TIdThread&) = delete;
  TIdThread& operator=(const TIdThread&) = delete;

  // Terminates the thread, waits for it, cleans up and deletes the object.
  void Free();

  virtual void Start();
  virtual void Stop();
  virtual void Terminate();
  virtual void TerminateAndWaitFor();
  // Runs AMethod in the main thread and waits for it.
  void Synchronize(const TProc& AMethod);

  // True when terminated, stopped or suspended.
  bool Stopped();
  bool Terminated() const { return FTerminated.load(); }
  // Waits until the thread's body has ended (pumping the main-thread queue
  // when called on the main thread).
  void WaitFor();

  TObject* Data();
  void SetData(TObject* AData);
  bool Loop();
  void SetLoop(bool ALoop);
  std::string Name();
  void SetName(std::string AName);
  TIdThreadStopMode StopMode();
  void SetStopMode(TIdThreadStopMode AMode);
  TIdThreadOptions Options();
  int ReturnValue() const { return FReturnValue.load(); }
  void SetReturnValue(int AValue) { FReturnValue.store(AValue); }
  bool FreeOnTerminate();
  void SetFreeOnTerminate(bool AValue);
  std::string TerminatingException();
  std::string TerminatingExceptionClass();
  void SetOnException(TIdExceptionThreadEvent AEvent);
  void SetOnStopped(TIdNotifyThreadEvent AEvent);

 protected:
  virtual void AfterRun() {}
  virtual void AfterExecute() {}
  virtual void BeforeExecute() {}
  virtual void BeforeRun() {}
  virtual void Cleanup();
  virtual void DoException(const std::exception& E);
  virtual void DoStopped();
  virtual bool HandleRunException(const std::exception& E);
  // One unit of work.
  virtual void Run() = 0;
  // The thread's body.
  virtual void Execute();
  // What the destructors do while the whole object is still there.
  virtual void BeforeDestruction();

  std::recursive_mutex& Lock() { return FLock; }

 private:
  template <class T, class... A>
  friend TThreadPtr<T> NewThread(A&&... args);

  void AfterConstruction();
  void ThreadProc();
  void RunGuarded();
  void Park();
  void ResumeLocked();

  std::recursive_mutex FLock;
  std::condition_variable_any FResumed;
  std::mutex FJoinLock;
  TQ3XJoinableThread FThread;
  TObject* FData = nullptr;
  bool FLoop;
  std::string FName;
  TIdThreadStopMode FStopMode = smTerminate;
  TIdThreadOptions FOptions;
  bool FSuspended;
  bool FFreeOnTerminate = false;
  std::atomic<bool> FTerminated{false};
  std::atomic<int> FReturnValue{0};
  std::string FTerminatingException;
  std::string FTerminatingExceptionClass;
  TIdExceptionThreadEvent FOnException;
  TIdNotifyThreadEvent FOnStopped;
};

struct TIdThreadFree {
  void operator()(TIdThread* AThread) const {
    if (AThread) AThread->Free();
  }
};

template <class T, class... A>
TThreadPtr<T> NewThread(A&&... args) {
  TThreadPtr<T> t(new T(std::forward<A>(args)...));
  static_cast<TIdThread*>(t.get())->AfterConstruction();
  return t;
}

class TQ3XThreadBase : public TIdThread {
 public:
  explicit TQ3XThreadBase(bool ACreateSuspended) : TIdThread(ACreateSuspended, true, {}) {}
};

// Each SetEvent of the thread's counter event gives one pass of Run.
// Subclasses call TQ3XThreadWithEvent::Run first in their own Run, then do
// their work.
class TQ3XThreadWithEvent : public TQ3XThreadBase {
 public:
  explicit TQ3XThreadWithEvent(bool ACreateSuspended);
  const Ptr<IQ3XEvent>& Event() const { return FEvent; }
  void Terminate() override;

 protected:
  void Run() override;
  void BeforeDestruction() override;

 private:
  Ptr<IQ3XEvent> FEvent;
};

}  // namespace q3x
