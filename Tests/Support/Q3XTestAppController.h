// The external application controller for the tests of its users, with a
// record of what it did: a factory makes real controllers, each wrapped so
// that the starts, their command lines and the reported ends are counted
// for the tests to read.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Packages/PlatformTools/Q3XExternalAppController.h"
#include "Packages/PlatformTools/impl/Q3XExternalAppControllerFactoryImpl.h"

namespace q3x::test {

// What the controllers of one factory did.
struct TTestAppRecord {
  // Guards Started and Ended. The readers below return copies, so a result stays valid after the
  // lock is released.
  std::mutex Lock;
  std::vector<std::string> Started;  // command lines, one per start
  int Ended = 0;

  int Starts() {
    std::lock_guard g(Lock);
    return int(Started.size());
  }
  int Ends() {
    std::lock_guard g(Lock);
    return Ended;
  }
  std::string LastCommandLine() {
    std::lock_guard g(Lock);
    // Before the first start there is no last element to read, so the answer is an empty string.
    return Started.empty() ? std::string() : Started.back();
  }
};

// Counts the ends it passes on to the callback of the controller's user.
class TTestAppCountingCallback final : public TInterfacedObject, public IQ3XExternalAppControllerCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XExternalAppControllerCallback)
  TTestAppCountingCallback(Ptr<IQ3XExternalAppControllerCallback> AInner,
                           std::shared_ptr<TTestAppRecord> ARecord)
      : FInner(std::move(AInner)), FRecord(std::move(ARecord)) {}
  void StateChanged(TQ3XExternalAppControllerState AState, const RawByteString& AMessage) override {
    if (AState == tsTerminated) {
      // The end is counted before it is passed on, so a test that reacts to the user's callback
      // already finds it in Ends(). The lock is released before the inner call, which lets that
      // callback read the record or start a controller again without a deadlock.
      std::lock_guard g(FRecord->Lock);
      ++FRecord->Ended;
    }
    FInner->StateChanged(AState, AMessage);
  }
  void OutputLineRead(const RawByteString& ALine) override { FInner->OutputLineRead(ALine); }
  void ErrorLineRead(const RawByteString& ALine) override { FInner->ErrorLineRead(ALine); }

 private:
  Ptr<IQ3XExternalAppControllerCallback> FInner;
  std::shared_ptr<TTestAppRecord> FRecord;
};

// Forwards every call to the real controller. Only Start and SetCallBack add something: they put a
// counting callback between the controller and its user, and Start also records the command line.
class TTestAppController final : public TInterfacedObject, public IQ3XExternalAppController {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XExternalAppController)
  TTestAppController(Ptr<IQ3XExternalAppController> AInner, std::shared_ptr<TTestAppRecord> ARecord)
      : FInner(std::move(AInner)), FRecord(std::move(ARecord)) {}

  bool Start(const Ptr<IQ3XExternalAppControllerCallback>& ACallback) override {
    {
      // Recorded before the real start and whatever its result, so a start that fails counts too.
      // The parameters are read at this moment and so include earlier SetCommandLineParams calls:
      // "app" with "-x 1" is kept as "app -x 1", and without parameters as "app" with no trailing
      // space.
      std::lock_guard g(FRecord->Lock);
      const std::string params = FInner->GetCommandLineParams().str();
      FRecord->Started.push_back(FInner->ApplicationName().str() + (params.empty() ? "" : " " + params));
    }
    return FInner->Start(Counting(ACallback));
  }
  bool Stop() override { return FInner->Stop(); }
  int32_t GetPID() override { return FInner->GetPID(); }
  void SendCommand(const RawByteString& ACommand) override { FInner->SendCommand(ACommand); }
  RawByteString WorkingDir() override { return FInner->WorkingDir(); }
  RawByteString ApplicationName() override { return FInner->ApplicationName(); }
  bool PostMessage(uint32_t AMessage, const RawByteString& AClass, uintptr_t AW, intptr_t AL) override {
    return FInner->PostMessage(AMessage, AClass, AW, AL);
  }
  bool WaitForTerminate(int32_t ATimeout) override { return FInner->WaitForTerminate(ATimeout); }
  // A callback set later needs the same wrapping, otherwise ends reported to it would be missing
  // from the record.
  void SetCallBack(const Ptr<IQ3XExternalAppControllerCallback>& ACallback) override {
    FInner->SetCallBack(Counting(ACallback));
  }
  RawByteString GetCommandLineParams() override { return FInner->GetCommandLineParams(); }
  void SetCommandLineParams(const RawByteString& AParams) override { FInner->SetCommandLineParams(AParams); }
  bool IsRunning() override { return FInner->IsRunning(); }

 private:
  Ptr<IQ3XExternalAppControllerCallback> Counting(const Ptr<IQ3XExternalAppControllerCallback>& ACallback) {
    // No callback stays no callback: a wrapper around null would dereference it at the first state
    // change or line of output.
    if (!ACallback) return nullptr;
    return MakeAs<IQ3XExternalAppControllerCallback, TTestAppCountingCallback>(ACallback, FRecord);
  }

  Ptr<IQ3XExternalAppController> FInner;
  std::shared_ptr<TTestAppRecord> FRecord;
};

// A factory of recorded controllers that share ARecord.
inline TQ3XNewExternalAppController TestAppControllerFactory(const std::shared_ptr<TTestAppRecord>& ARecord) {
  // The record is captured as a shared pointer by value, so it lives as long as the factory, a
  // controller or a counting callback still holds it.
  return [ARecord](const RawByteString& AWorkingDir, const RawByteString& AProgram,
                   const RawByteString& AParams, bool AShowWindow, const RawByteString& AEnvironment) {
    return MakeAs<IQ3XExternalAppController, TTestAppController>(
        NewExternalAppController(AWorkingDir, AProgram, AParams, AShowWindow, AEnvironment), ARecord);
  };
}

}  // namespace q3x::test
