#include "Packages/Utils/Q3XThreadBase.h"

#include <pthread.h>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

void SetThreadName(std::thread::native_handle_type AThread, std::string_view AName) {
  // The kernel keeps 15 bytes; cut at a character boundary.
  size_t n = std::min<size_t>(AName.size(), 15);
  while (n > 0 && n < AName.size() && (static_cast<unsigned char>(AName[n]) & 0xC0) == 0x80) --n;
  pthread_setname_np(AThread, std::string(AName.substr(0, n)).c_str());
}

TIdThread::TIdThread(bool ACreateSuspended, bool ALoop, std::string AName)
    : FLoop(ALoop),
      FName(std::move(AName)),
      FOptions(itoDataOwner | (ACreateSuspended ? itoStopped : 0)),
      FSuspended(ACreateSuspended) {}

TIdThread::~TIdThread() {
  std::lock_guard g(FLock);
  if ((FOptions & itoDataOwner) && FData) {
    delete FData;
    FData = nullptr;
  }
}

void TIdThread::AfterConstruction() {
  // The body starts by taking FLock, so it sees FThread assigned.
  std::lock_guard g(FLock);
  FThread = TQ3XJoinableThread([this] { ThreadProc(); });
}

void TIdThread::Free() {
  BeforeDestruction();
  delete this;
}

void TIdThread::BeforeDestruction() {
  // What freeing a library thread does: terminate it, let a suspended thread
  // run to its end, and wait for it.
  if (FThread.Joinable() && !FThread.IsCurrent()) {
    {
      std::lock_guard g(FLock);
      FTerminated.store(true);
      ResumeLocked();
    }
    WaitFor();
  }
  if (Options() & itoReqCleanup) Cleanup();
  std::lock_guard g(FLock);
}

void TIdThread::ThreadProc() {
  {
    std::unique_lock l(FLock);
    FResumed.wait(l, [&] { return !FSuspended; });
  }
  if (!Terminated()) {
    try {
      Execute();
    } catch (const std::exception& e) {
      LogHook()->LogFatal(this, &e, e.what());
    } catch (...) {
      LogHook()->LogFatal(this, "Unknown exception");
    }
  }
  if (FreeOnTerminate()) {
    FThread.Detach();
    Free();
  }
}

void TIdThread::WaitFor() {
  std::lock_guard g(FJoinLock);
  FThread.Join();
}

void TIdThread::ResumeLocked() {
  FSuspended = false;
  FResumed.notify_all();
}

void TIdThread::Park() {
  std::unique_lock l(FLock);
  // Parks only while the stop still holds, so a Start that came first is not
  // lost.
  if (!(FOptions & itoStopped) || Terminated()) return;
  FSuspended = true;
  FResumed.wait(l, [&] { return !FSuspended; });
}

bool TIdThread::Stopped() {
  std::lock_guard g(FLock);
  return Terminated() || (FOptions & itoStopped) || FSuspended;
}

void TIdThread::Start() {
  std::lock_guard g(FLock);
  if (!Stopped()) return;
  if (Terminated())
    FOptions |= itoStopped;
  else
    FOptions &= ~itoStopped;
  ResumeLocked();
}

void TIdThread::Stop() {
  std::lock_guard g(FLock);
  if (Stopped()) return;
  if (FStopMode == smTerminate) Terminate();
  FOptions |= itoStopped;
}

void TIdThread::Terminate() {
  std::lock_guard g(FLock);
  FOptions |= itoStopped;
  FTerminated.store(true);
}

void TIdThread::TerminateAndWaitFor() {
  if (FreeOnTerminate()) throw EIdThreadTerminateAndWaitFor("RSThreadTerminateAndWaitFor");
  Terminate();
  Start();
  WaitFor();
}

void TIdThread::Synchronize(const TProc& AMethod) { q3x::Synchronize(AMethod); }

void TIdThread::Cleanup() {
  std::lock_guard g(FLock);
  FOptions &= ~itoReqCleanup;
  if (FOptions & itoDataOwner) {
    delete FData;
    FData = nullptr;
  }
}

void TIdThread::DoException(const std::exception& E) {
  TIdExceptionThreadEvent handler;
  {
    std::lock_guard g(FLock);
    handler = FOnException;
  }
  if (handler) handler(this, E);
}

void TIdThread::DoStopped() {
  TIdNotifyThreadEvent handler;
  {
    std::lock_guard g(FLock);
    handler = FOnStopped;
  }
  if (handler) handler(this);
}

bool TIdThread::HandleRunException(const std::exception&) { return false; }

void TIdThread::RunGuarded() {
  try {
    Run();
  } catch (const std::exception& e) {
    if (!HandleRunException(e)) {
      Terminate();
      throw;
    }
  }
}

void TIdThread::Execute() {
  try {
    {
      std::lock_guard g(FLock);
      if (FName.empty()) FName = "IdThread (unknown)";
      SetThreadName(pthread_self(), FName);
    }
    try {
      BeforeExecute();
      while (!Terminated()) {
        if (Stopped()) {
          DoStopped();
          if (Stopped()) {
            if (Terminated()) break;
            Park();
            if (Terminated()) break;
          }
        }
        {
          std::lock_guard g(FLock);
          FOptions |= itoReqCleanup;
        }
        try {
          try {
            try {
              BeforeRun();
              if (Loop()) {
                while (!Stopped()) RunGuarded();
              } else {
                RunGuarded();
              }
            } catch (...) {
              AfterRun();
              throw;
            }
            AfterRun();
          } catch (...) {
            Terminate();
            throw;
          }
        } catch (...) {
          Cleanup();
          throw;
        }
        Cleanup();
      }
    } catch (...) {
      AfterExecute();
      throw;
    }
    AfterExecute();
  } catch (const std::exception& e) {
    {
      std::lock_guard g(FLock);
      FTerminatingExceptionClass = ExceptionClassName(e);
      FTerminatingException = e.what();
    }
    DoException(e);
    Terminate();
  }
}

TObject* TIdThread::Data() {
  std::lock_guard g(FLock);
  return FData;
}
void TIdThread::SetData(TObject* AData) {
  std::lock_guard g(FLock);
  FData = AData;
}
bool TIdThread::Loop() {
  std::lock_guard g(FLock);
  return FLoop;
}
void TIdThread::SetLoop(bool ALoop) {
  std::lock_guard g(FLock);
  FLoop = ALoop;
}
std::string TIdThread::Name() {
  std::lock_guard g(FLock);
  return FName;
}
void TIdThread::SetName(std::string AName) {
  std::lock_guard g(FLock);
  FName = std::move(AName);
}
TIdThreadStopMode TIdThread::StopMode() {
  std::lock_guard g(FLock);
  return FStopMode;
}
void TIdThread::SetStopMode(TIdThreadStopMode AMode) {
  std::lock_guard g(FLock);
  FStopMode = AMode;
}
TIdThreadOptions TIdThread::Options() {
  std::lock_guard g(FLock);
  return FOptions;
}
bool TIdThread::FreeOnTerminate() {
  std::lock_guard g(FLock);
  return FFreeOnTerminate;
}
void TIdThread::SetFreeOnTerminate(bool AValue) {
  std::lock_guard g(FLock);
  FFreeOnTerminate = AValue;
}
std::string TIdThread::TerminatingException() {
  std::lock_guard g(FLock);
  return FTerminatingException;
}
std::string TIdThread::TerminatingExceptionClass() {
  std::lock_guard g(FLock);
  return FTerminatingExceptionClass;
}
void TIdThread::SetOnException(TIdExceptionThreadEvent AEvent) {
  std::lock_guard g(FLock);
  FOnException = std::move(AEvent);
}
void TIdThread::SetOnStopped(TIdNotifyThreadEvent AEvent) {
  std::lock_guard g(FLock);
  FOnStopped = std::move(AEvent);
}

TQ3XThreadWithEvent::TQ3XThreadWithEvent(bool ACreateSuspended)
    : TQ3XThreadBase(ACreateSuspended), FEvent(MakeAs<IQ3XEvent, TQ3XCounterEvent>()) {}

void TQ3XThreadWithEvent::Run() {
  if (Terminated()) return;
  if (FEvent) {
    FEvent->WaitFor(INFINITE);
    FEvent->ResetEvent();
  }
}

void TQ3XThreadWithEvent::Terminate() {
  TQ3XThreadBase::Terminate();
  if (FEvent) FEvent->SetEvent();
}

void TQ3XThreadWithEvent::BeforeDestruction() {
  if (!FreeOnTerminate()) Terminate();
  TQ3XThreadBase::BeforeDestruction();
}

}  // namespace q3x
