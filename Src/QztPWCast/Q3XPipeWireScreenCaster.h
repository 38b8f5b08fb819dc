// The screen caster: obtains a screen-cast session from the desktop portal
// (CreateSession, SelectSources, Start, OpenPipeWireRemote), hands the
// PipeWire descriptor and node to the stream consumer, keeps the D-Bus
// connection serviced while frames flow and tears everything down when it
// is stopped, when the user cancels or when the desktop closes the session.
//
// A run loop executes one step per pass, chosen by the state; signal
// handlers and the stop move the state on. An error raised inside a signal
// handler is kept and raised by the step once the dispatch has returned, so
// no exception crosses libdbus.
//
// Threads: StartScreenCast, the run loop, every step and every signal
// handler run on one thread (the cast thread, or the caller's). The stop,
// the frame reads and destruction come from the host's thread; the stop
// waits for a step in progress (at most one blocking call) and never runs
// during one.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "QztPWCast/Q3XPipewireClient.h"
#include "QztPWCast/Q3XPipewireTypes.h"

struct DBusMessage;

namespace qztpwcast {

class TDBusConnection;
class TDBUSProxy;
class TMutterProxy;
class Torg_freedesktop_portal_ScreenCastProxy;
class Torg_freedesktop_portal_RequestProxy;
class Torg_freedesktop_impl_portal_SessionProxy;
class TIorg_freedesktop_portal_RequestResponse;
struct TDBusValue;

struct TStateChangeEvent {
  using TProc = void (*)(void* AContext, const void* ASender, TScreenCastState AOldState,
                         TScreenCastState ANewState);
  TProc Proc = nullptr;
  void* Context = nullptr;
  explicit operator bool() const { return Proc != nullptr; }
};

struct TLoopEvent {
  using TProc = void (*)(void* AContext, const void* ASender);
  TProc Proc = nullptr;
  void* Context = nullptr;
  explicit operator bool() const { return Proc != nullptr; }
};

// Stop sets of the run loop, as masks over the state ordinals.
inline constexpr uint16_t kTerminalStates = 0xE000;
inline constexpr uint16_t kLoopingState = 0x0400;

class TQ3XPipeWireScreenCaster {
 public:
  TQ3XPipeWireScreenCaster();
  ~TQ3XPipeWireScreenCaster();
  TQ3XPipeWireScreenCaster(const TQ3XPipeWireScreenCaster&) = delete;
  TQ3XPipeWireScreenCaster& operator=(const TQ3XPipeWireScreenCaster&) = delete;

  void StartScreenCast(bool ARunLoop, bool AInOwnThread);
  void RunScreenCastLoop(bool AStopOnPipewireloop);
  void Step();
  void SetState(TScreenCastState ANewState);
  void StopScreenCast(bool AImmediate);
  void StopCast();
  bool GetNextFrame(TCaptureFrame& AFrame);
  bool GetNextFrameSize(int32_t& AIdx, int32_t& AWidth, int32_t& AHeight);
  // The newest frame straight into the host's buffer (see
  // TPipeWireScreenCapture::CopyFrame); false without a consumer or a frame.
  bool CopyNextFrame(uint8_t* ABuffer, uint32_t ASize, int32_t& AIdx, int32_t& AWidth, int32_t& AHeight,
                     bool& ACopied);
  void SetLogLevel(TLogKind ALevel);
  void SetOnLog(const TLogNotifyEvent& AEvent);

  TScreenCastState State() const { return FState.load(); }
  TLogKind LogLevel() const { return FLogLevel.load(); }
  const TLogNotifyEvent& OnLog() const { return FOnLog; }
  const std::string& SessionHandle() const { return FSessionHandle; }
  int32_t NodeId() const { return FNodeId; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }

  void Log(TLogKind AKind, const std::string& AText) const;
  void LogFmt(TLogKind AKind, const char* AFormat, ...) const __attribute__((format(printf, 3, 4)));

  TStateChangeEvent OnStateChange;
  TImageAvailableEvent OnImageAvailable;
  TLoopEvent OnLoop;
  bool OfferMonitors = true;
  bool OfferWindows = true;

  // The width and height of the first "size" entry of a stream's
  // properties that is a structure of exactly two numbers; 0 and 0 when
  // there is none.
  static void ReadStreamSize(const TDBusValue& AProperties, int32_t& AWidth, int32_t& AHeight);
  // The value of the process-wide session counter (the last token number
  // handed out).
  static uint32_t SessionCounter();

 private:
  enum class TRequestKind { CreateSession, SelectSources, Start };

  void SetupConnection();
  void SetupScreenCastProxy();
  void DoStep();
  void DispatchDBus();
  void DoCreateSession();
  std::string DoSelectSources();
  std::string DoStart();
  void SetUpRequest(TRequestKind AKind, const std::string& AHandle);
  void CreateSessionProxy();
  void CreateMutterWatch();
  void DropMutterWatch();
  void DoOpenPipeWireRemote();
  void StartPipeWireCapture();
  void StartPipeWireLoop();
  void CloseSession();
  void CloseRemoteFd();

  void OnCreateSessionResponse(DBusMessage* ASignal);
  void OnSelectSourcesResponse(DBusMessage* ASignal);
  void OnStartResponse(DBusMessage* ASignal);
  void OnSessionClosed(DBusMessage* ASignal);
  void OnMutterClosed();
  // Runs a signal handler, keeping what it raises for the step.
  template <typename F>
  void Guarded(F&& AHandler);

  void DumpSignal(const std::string& ATitle, DBusMessage* ASignal) const;
  void DumpResponse(const std::string& ATitle,
                    const TIorg_freedesktop_portal_RequestResponse& AResponse) const;

  static void CaptureImage(void* AContext, const void* ASender, const uint8_t* AData, int32_t AIdx,
                           int32_t AWidth, int32_t AHeight);
  static void CaptureCursorPos(void* AContext, const void* ASender, const uint8_t* AData, int32_t AX,
                               int32_t AY, int32_t AWidth, int32_t AHeight);

  static std::atomic<uint32_t> GSessionCounter;

  std::unique_ptr<TMutterProxy> FMutterWatch;
  std::atomic<TLogKind> FLogLevel{lkError};
  TLogNotifyEvent FOnLog;
  std::atomic<TScreenCastState> FState{scsNone};
  std::unique_ptr<TPipeWireScreenCapture> FConsumer;
  std::unique_ptr<TDBusConnection> FConnection;
  std::unique_ptr<Torg_freedesktop_portal_ScreenCastProxy> FScreenCast;
  std::unique_ptr<Torg_freedesktop_impl_portal_SessionProxy> FSession;
  std::string FSessionHandle;
  std::unique_ptr<Torg_freedesktop_portal_RequestProxy> FCreateSessionRequest;
  std::unique_ptr<Torg_freedesktop_portal_RequestProxy> FSelectSourcesRequest;
  std::unique_ptr<Torg_freedesktop_portal_RequestProxy> FStartRequest;
  int32_t FNodeId = 0;
  int32_t FRemoteFd = -1;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  // Held by each step and by the stop, so that neither runs during the
  // other; recursive for a handler of ours that stops from the cast thread.
  std::recursive_mutex FStepLock;
  // Stops waiting for the lock: the wait between dispatch passes yields
  // to them.
  std::atomic<int> FStopsWaiting{0};
  // Guards the consumer's creation and release against frame reads and
  // log-level changes from the host.
  std::mutex FConsumerLock;
  // What a signal handler raised during the current dispatch.
  std::exception_ptr FHandlerError;
  // Guards OnLog against a change from the host during a log.
  mutable std::mutex FLogLock;
};

}  // namespace qztpwcast
