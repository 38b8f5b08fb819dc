// A small supervisor of one child program for the tests of the programs'
// users: it starts the command line through the process-control binding,
// looks every 20 ms whether the child still runs, and reports its end once,
// with its real exit status, in the report format of the external
// application controller. A factory records the starts and command lines
// of the controllers it made, for the tests to read.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Packages/PlatformTools/Q3XExternalAppController.h"
#include "Packages/PlatformTools/impl/Q3XTaskWardenImpl.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x::test {

// What the controllers of one factory did.
struct TTestAppRecord {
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
    return Started.empty() ? std::string() : Started.back();
  }
};

class TTestAppController final : public TInterfacedObject, public IQ3XExternalAppController {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XExternalAppController)
  TTestAppController(std::string AProgram, std::string AParams, std::shared_ptr<TTestAppRecord> ARecord)
      : FProgram(std::move(AProgram)), FParams(std::move(AParams)), FRecord(std::move(ARecord)) {}
  ~TTestAppController() override { Stop(); }

  // The command line of the last start.
  std::string CommandLine() const { return FParams.empty() ? FProgram : FProgram + " " + FParams; }

  bool Start(const Ptr<IQ3XExternalAppControllerCallback>& ACallback) override {
    SetCallBack(ACallback);
    Stop();
    FStarted = true;
    FWarden = MakeAs<IQ3XTaskWarden, TQ3XTaskWarden>();
    FWarden->SetSeparateStdErrAndStdOut(true);
    FWarden->SetCommandLine(CommandLine());
    {
      std::lock_guard g(FRecord->Lock);
      FRecord->Started.push_back(CommandLine());
    }
    if (!FWarden->Execute()) {
      if (Ptr<IQ3XExternalAppControllerCallback> cb = Callback())
        cb->StateChanged(tsCreateProcessFailed, RawByteString("start create process failed"));
      return false;
    }
    FQuit = false;
    FReader = TQ3XJoinableThread([this, warden = FWarden] {
      while (!FQuit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!warden->IsRunning()) {
          // A child that Stop ended is reported by Stop, on its thread.
          if (!FQuit) ReportEnd(warden->GetExitStatus());
          return;
        }
      }
    });
    return true;
  }

  bool Stop() override {
    bool stopped = false;
    FQuit = true;
    if (FStarted && FWarden && FWarden->IsRunning()) {
      FWarden->Terminate();
      ReportEnd(FWarden->GetExitStatus());
      stopped = true;
    }
    FReader.Join();
    FStarted = false;
    FWarden = nullptr;
    return stopped;
  }

  int32_t GetPID() override { return FStarted && FWarden ? FWarden->GetPID() : 0; }
  void SendCommand(const RawByteString& ACommand) override {
    if (FWarden && FWarden->IsRunning()) FWarden->WriteStdin(ACommand.str());
  }
  RawByteString WorkingDir() override { return RawByteString(); }
  RawByteString ApplicationName() override { return RawByteString(FProgram); }
  bool PostMessage(uint32_t, const RawByteString&, uintptr_t, intptr_t) override { return false; }
  bool WaitForTerminate(int32_t) override { return !FWarden || !FWarden->IsRunning(); }
  void SetCallBack(const Ptr<IQ3XExternalAppControllerCallback>& ACallback) override {
    std::lock_guard g(FLock);
    FCallback = ACallback;
  }
  RawByteString GetCommandLineParams() override { return RawByteString(FParams); }
  void SetCommandLineParams(const RawByteString& AParams) override { FParams = AParams.str(); }
  bool IsRunning() override { return FStarted; }

 private:
  Ptr<IQ3XExternalAppControllerCallback> Callback() {
    std::lock_guard g(FLock);
    return FCallback;
  }
  void ReportEnd(int32_t AExitStatus) {
    if (!FStarted.exchange(false)) return;
    {
      std::lock_guard g(FRecord->Lock);
      ++FRecord->Ended;
    }
    if (Ptr<IQ3XExternalAppControllerCallback> cb = Callback())
      cb->StateChanged(tsTerminated,
                       RawByteString(Format("result of %s: %d (message: %s) - (exception: %s)", FProgram,
                                            AExitStatus, std::string(), std::string())));
  }

  std::string FProgram;
  std::string FParams;
  std::shared_ptr<TTestAppRecord> FRecord;
  std::mutex FLock;
  Ptr<IQ3XExternalAppControllerCallback> FCallback;
  std::atomic<bool> FStarted{false};
  std::atomic<bool> FQuit{false};
  Ptr<IQ3XTaskWarden> FWarden;
  TQ3XJoinableThread FReader;
};

// A factory of test controllers that share ARecord.
inline TQ3XNewExternalAppController TestAppControllerFactory(const std::shared_ptr<TTestAppRecord>& ARecord) {
  return [ARecord](const RawByteString&, const RawByteString& AProgram, const RawByteString& AParams, bool,
                   const RawByteString&) {
    return MakeAs<IQ3XExternalAppController, TTestAppController>(AProgram.str(), AParams.str(), ARecord);
  };
}

}  // namespace q3x::test
