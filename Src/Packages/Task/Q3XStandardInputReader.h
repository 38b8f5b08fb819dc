// The standard-input reader of the headless mode: a thread of its own reads
// the process's standard input line by line and hands each line to the main
// thread, where the command-line interpreter runs it.
//
// The thread waits in poll() on its input and on an eventfd of its own, so
// that stopping ends a pending read at once instead of waiting for more
// input. At the end of the input it logs one line and stops reading.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "Packages/Utils/Q3XAsyncCallReceiver.h"
#include "Packages/Utils/Q3XCommandLine.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XThreadBase.h"

namespace q3x {

struct IQ3XInputReader : virtual IInterface {
  Q3X_INTERFACE(IQ3XInputReader, IInterface, "{7D4A1E92-3B6C-4F08-95E2-C1A8D7F3B046}")
  // Main thread: (re)starts reading; a running reader is stopped first.
  virtual void Start() = 0;
  // Main thread: ends reading and waits until the thread has ended.
  virtual void Stop() = 0;
};

struct IQ3XThreadControl : virtual IInterface {
  Q3X_INTERFACE(IQ3XThreadControl, IInterface, "{E3B92C07-6A1D-4E5F-8C49-2F7D0B16A3E8}")
  virtual void Start() = 0;
  // Asks the thread to end, waits for it and frees it.
  virtual void TerminateAndWaitFor() = 0;
};

// Owns one thread; Start and TerminateAndWaitFor never overlap.
class TQ3XThreadControl : public TInterfacedObject, public IQ3XThreadControl {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThreadControl)
  // AThread is required (assertion "t").
  explicit TQ3XThreadControl(TThreadPtr<TQ3XThreadBase> AThread);
  ~TQ3XThreadControl() override;
  void Start() override;
  void TerminateAndWaitFor() override;

 private:
  std::mutex FLock;
  TThreadPtr<TQ3XThreadBase> FThread;
};

struct IQ3XInputReaderThreadFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XInputReaderThreadFactory, IInterface, "{4C81F6A3-9E27-4B5D-A0D3-8B2E5F79C164}")
  // A control owning a new, not yet started reader thread that posts what it
  // reads to AReceiver.
  virtual Ptr<IQ3XThreadControl> CreateInputThreadControl(uint64_t AInputHandle,
                                                          const Ptr<IQ3XAsyncCallReceiver>& AReceiver) = 0;
};

class TQ3XInputReaderThreadFactory : public TInterfacedObject, public IQ3XInputReaderThreadFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputReaderThreadFactory)
  // The threads read the descriptor AReadFd: standard input unless told
  // otherwise (tests and benchmarks read a pipe).
  explicit TQ3XInputReaderThreadFactory(int AReadFd = 0) : FReadFd(AReadFd) {}
  Ptr<IQ3XThreadControl> CreateInputThreadControl(uint64_t AInputHandle,
                                                  const Ptr<IQ3XAsyncCallReceiver>& AReceiver) override;

 private:
  int FReadFd;
};

// Reads lines from its descriptor and posts each to its receiver through the
// async-call sender as [true, line]; a read error ends the thread and posts
// [false, error message].
//
// A line is the bytes up to the first carriage return or line feed; then
// everything up to and including the next line feed is skipped, so CR LF
// ends one line and the text between a lone carriage return and the next
// line feed is dropped. At the end of the input an unfinished last line is
// posted, one INFO line is logged and the thread ends.
class TQ3XInputReaderThread : public TQ3XThreadBase {
 public:
  // AReceiver is required (assertion "r"). AInputHandle is kept, not read:
  // the thread reads AReadFd.
  TQ3XInputReaderThread(uint64_t AInputHandle, int AReadFd, const Ptr<IQ3XAsyncCallReceiver>& AReceiver);
  ~TQ3XInputReaderThread() override;
  // Also wakes a pending wait for input.
  void Terminate() override;

 protected:
  void Run() override;
  void DoException(const std::exception& E) override;

 private:
  // Takes the next complete line from FPending into ALine.
  bool NextLine(std::string& ALine);
  void Post(bool ALine, const std::string& AText);

  uint64_t FInputHandle;
  int FReadFd;
  int FWakeFd = -1;
  Ptr<IQ3XAsyncCallReceiver> FAsyncCallReciever;
  // Read but not yet split.
  std::string FPending;
  // Where the unread part of FPending starts: lines are taken from there,
  // and the buffer is cut once per read, not once per line.
  size_t FStart = 0;
  // A lone carriage return ended the last line: drop up to the line feed.
  bool FSkipToLineFeed = false;
};

class TQ3XStandardInputReader : public TInterfacedObject,
                                public IQ3XInputReader,
                                public IQ3XAsyncCallReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputReader, IQ3XAsyncCallReceiver)
  // All three are required (assertions "t", "f" and "i").
  TQ3XStandardInputReader(const Ptr<IQ3XOSTools>& AOSTools,
                          const Ptr<IQ3XInputReaderThreadFactory>& AInputReaderThreadFactory,
                          const Ptr<IQ3XCommandLineInterpreter>& ACmdLineInterpreter);
  ~TQ3XStandardInputReader() override;

  void Start() override;
  void Stop() override;
  // Main thread: a line goes to the interpreter (what the interpreter raises
  // is left to the caller); a read error stops the reader and is logged.
  void ReceiveAsyncCall(const TVariantArray& Values) override;

 private:
  Ptr<IQ3XOSTools> FOSTools;
  Ptr<IQ3XInputReaderThreadFactory> FInputReaderThreadFactory;
  Ptr<IQ3XThreadControl> FReadThreadControl;
  // Set by Stop: lines read before it and delivered after it are dropped,
  // so nothing is interpreted once the program tears down.
  bool FStopped = false;
  Ptr<IQ3XCommandLineInterpreter> FCmdLineInterpreter;
};

}  // namespace q3x
