// The external application controller over the process-control binding. A
// reader task per started child hands the child's output to the main thread
// every 50 ms, where the line readers split it into lines for the callback,
// and reports the child's end with its real exit status.
//
// The reader task holds only the state it shares with the controller, never
// the controller itself: stopping (and so releasing) the controller cancels
// it without waiting for it, and it ends at its next look without touching
// anything of the controller again.
#pragma once

#include <memory>

#include "Packages/PlatformTools/Q3XExternalAppController.h"
#include "Packages/PlatformTools/Q3XTaskWarden.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XLineReader.h"

namespace q3x {

struct TQ3XExternalAppShared;
struct TQ3XExternalAppChild;

class TQ3XExternalAppController : public TFinalizableInterfacedObject, public IQ3XExternalAppController {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XExternalAppController)
  // AApplicationNameOrCommand is trimmed of blanks and control characters
  // and must not be empty (assertion "a"); both line readers are required
  // (assertions "olr" and "elr"). AEnvironment, when not empty, holds
  // NAME=VALUE lines added to the program's own environment. AShowWindow has
  // no effect here.
  TQ3XExternalAppController(const RawByteString& AWorkingDir, const RawByteString& AApplicationNameOrCommand,
                            const RawByteString& AParams, const Ptr<IQ3XLineReader>& AOutputLineReader,
                            const Ptr<IQ3XLineReader>& AErrorLineReader, bool AShowWindow,
                            const RawByteString& AEnvironment);
  ~TQ3XExternalAppController() override;

  // ACallback is required (assertion "cb"). After a failed start the
  // controller counts as running until Stop.
  bool Start(const Ptr<IQ3XExternalAppControllerCallback>& ACallback) override;
  bool Stop() override;
  int32_t GetPID() override;
  // Written as it is, without a line end added.
  void SendCommand(const RawByteString& ACommand) override;
  RawByteString WorkingDir() override { return FWorkingDir; }
  RawByteString ApplicationName() override { return FApplicationNameOrCommand; }
  // Window messages do not exist here: always false.
  bool PostMessage(uint32_t AMessage, const RawByteString& AWindowClass, uintptr_t AWParam,
                   intptr_t ALParam) override;
  // False at once for a child that has already ended; true when no child
  // was started or it ended within ATimeout ms.
  bool WaitForTerminate(int32_t ATimeout) override;
  void SetCallBack(const Ptr<IQ3XExternalAppControllerCallback>& ACallback) override;
  RawByteString GetCommandLineParams() override { return FParams; }
  void SetCommandLineParams(const RawByteString& ACommandLineParams) override {
    FParams = ACommandLineParams;
  }
  bool IsRunning() override;

  // Stops the child, drops the callback and finalizes the line readers.
  void Finalize() override;

  // The command line started for ACommand in AWorkingDir: the command as it
  // is when the folder is empty or the command starts with "/".
  static std::string CombineWorkingDir(const std::string& AWorkingDir, const std::string& ACommand);

 private:
  RawByteString FWorkingDir;
  RawByteString FApplicationNameOrCommand;
  RawByteString FParams;
  bool FShowWindow;
  RawByteString FEnvironment;
  // The callback and the line readers, shared with the reader tasks.
  std::shared_ptr<TQ3XExternalAppShared> FShared;
  // The current child (its process-control wrapper and started flag), from
  // a start until the next Stop.
  std::shared_ptr<TQ3XExternalAppChild> FChild;
};

}  // namespace q3x
