/*
 * Drives a portal screen cast as a state machine: StartScreenCast builds the bus connection and
 * the portal proxy, then each Step performs the action of the current state, and SetState moves
 * on. Three request rounds work alike: a call returns a request handle, SetUpRequest attaches a
 * handler and enters a waiting state, and the Response signal received in DispatchDBus leaves it.
 * The session handle and node id gathered on the way connect FConsumer to the stream. FStepLock
 * orders steps and stops, while FConsumerLock guards FConsumer and is taken before FLogLock where
 * both are held.
 */
#include "QztPWCast/Q3XPipeWireScreenCaster.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>

#include "QztPWCast/Q3XDBusProxies.h"

namespace qztpwcast {

// Shared by all casters of the process and raised before use: the first token is number 1, and
// casters running side by side ask with different ones.
std::atomic<uint32_t> TQ3XPipeWireScreenCaster::GSessionCounter{0};

namespace {

constexpr const char* kClassPrefix = "TQ3XPipeWireScreenCaster: ";
constexpr int kDispatchSliceMs = 25;

const char* BoolText(bool AValue) { return AValue ? "True" : "False"; }

// Tests the bit whose position is the state's ordinal. 0xE000 has bits 13 to 15 set, so ordinal 13
// gives 0xE000 >> 13 = 7 and a match, while ordinal 10 gives 0x38, whose lowest bit is 0.
bool InMask(uint16_t AMask, TScreenCastState AState) { return (AMask >> unsigned(AState)) & 1u; }

// One state per request kind of SetUpRequest. A further kind would need its state listed here, or
// Step would pass it to DoStep, which does nothing for it.
bool IsWaitingState(TScreenCastState AState) {
  return AState == scsStartingSession || AState == scsSelectingSources || AState == scsDBUSCastStarting;
}

}  // namespace

TQ3XPipeWireScreenCaster::TQ3XPipeWireScreenCaster() = default;

// Takes the recursive step lock, which StopScreenCast then takes again on this thread. Errors are
// swallowed because an exception leaving a destructor ends the process. The proxies go before
// FConnection, on which they were built.
TQ3XPipeWireScreenCaster::~TQ3XPipeWireScreenCaster() {
  std::lock_guard lock(FStepLock);
  try {
    if (FConsumer) StopScreenCast(true);
  } catch (...) {
  }
  // Finds nothing to do when StopCast has already moved the session out; it matters when the
  // conversation was abandoned before the stream was looping.
  CloseSession();
  try {
    DropMutterWatch();
  } catch (...) {
  }
  FCreateSessionRequest.reset();
  FSelectSourcesRequest.reset();
  FStartRequest.reset();
  FScreenCast.reset();
  CloseRemoteFd();
  FConnection.reset();
}

uint32_t TQ3XPipeWireScreenCaster::SessionCounter() { return GSessionCounter.load(); }

// ---- Logging ----

void TQ3XPipeWireScreenCaster::Log(TLogKind AKind, const std::string& AText) const {
  if (unsigned(AKind) > unsigned(FLogLevel.load())) return;
  TLogNotifyEvent event;
  {
    // The handler is copied under the lock and called after its release, so a handler that changes
    // OnLog does not block on FLogLock.
    std::lock_guard lock(FLogLock);
    event = FOnLog;
  }
  if (!event) return;
  event(this, AKind, kClassPrefix + AText);
}

// Checks the level before formatting, so that a dropped message costs little. Text is cut to 1023
// characters, as vsnprintf keeps one of the 1024 bytes for the terminator.
void TQ3XPipeWireScreenCaster::LogFmt(TLogKind AKind, const char* AFormat, ...) const {
  if (unsigned(AKind) > unsigned(FLogLevel.load())) return;
  va_list args;
  va_start(args, AFormat);
  char buffer[1024];
  std::vsnprintf(buffer, sizeof buffer, AFormat, args);
  va_end(args);
  Log(AKind, buffer);
}

// Forwards the level to a consumer that already exists; one created later copies FLogLevel in
// StartPipeWireCapture.
void TQ3XPipeWireScreenCaster::SetLogLevel(TLogKind ALevel) {
  if (ALevel == FLogLevel.load()) return;
  FLogLevel = ALevel;
  std::lock_guard lock(FConsumerLock);
  if (FConsumer) FConsumer->LogLevel = ALevel;
}

// The two locks are taken one after the other and not nested: the frame readers log while holding
// FConsumerLock, so taking that lock inside FLogLock could deadlock with them.
void TQ3XPipeWireScreenCaster::SetOnLog(const TLogNotifyEvent& AEvent) {
  {
    std::lock_guard lock(FLogLock);
    if (AEvent == FOnLog) return;
    FOnLog = AEvent;
  }
  std::lock_guard lock(FConsumerLock);
  if (FConsumer) FConsumer->OnLog = AEvent;
}

// ---- State and run loop ----

void TQ3XPipeWireScreenCaster::SetState(TScreenCastState ANewState) {
  // No lock is taken here. The new state is stored before OnStateChange is called, so the callback
  // already reads it through State(). It runs on the calling thread, often with FStepLock held.
  // Setting the current state again raises no event.
  const TScreenCastState old = FState.load();
  if (old == ANewState) return;
  FState = ANewState;
  if (OnStateChange) OnStateChange.Proc(OnStateChange.Context, this, old, ANewState);
}

// With AInOwnThread the loop runs on to a terminal state. Without it the loop also returns once
// the stream is looping, and the caller must go on calling Step for portal signals to be seen.
// FStepLock is released before the loop: it is recursive, so a hold kept here would outlast the
// unlock in Step and shut out stops from other threads.
void TQ3XPipeWireScreenCaster::StartScreenCast(bool ARunLoop, bool AInOwnThread) {
  {
    std::lock_guard lock(FStepLock);
    // A caster stopped before its start stays stopped.
    if (InMask(kTerminalStates, FState.load())) return;
    SetupConnection();
    SetupScreenCastProxy();
    SetState(scsSetup);
  }
  if (ARunLoop) RunScreenCastLoop(!AInOwnThread);
}

void TQ3XPipeWireScreenCaster::SetupConnection() {
  Log(lkInfo, "Set up connection");
  FConnection = std::make_unique<TDBusConnection>();
}

void TQ3XPipeWireScreenCaster::SetupScreenCastProxy() {
  Log(lkInfo, "Set up screencast proxy");
  FScreenCast = std::make_unique<Torg_freedesktop_portal_ScreenCastProxy>(*FConnection);
  LogFmt(lkInfo, "Available cursor modes : %d", int32_t(FScreenCast->AvailableCursorModes()));
  LogFmt(lkInfo, "Abailable screen types : %d", int32_t(FScreenCast->AvailableSourceTypes()));
}

void TQ3XPipeWireScreenCaster::RunScreenCastLoop(bool AStopOnPipewireloop) {
  LogFmt(lkDebug, "Start run screencast loop. StopOnPipewireloop: %s", BoolText(AStopOnPipewireloop));
  // The set is 0xE000, or 0xE400 when the looping state ends the loop too.
  const uint16_t stopSet = kTerminalStates | (AStopOnPipewireloop ? kLoopingState : 0);
  while (!InMask(stopSet, FState.load())) Step();
}

void TQ3XPipeWireScreenCaster::Step() {
  const TScreenCastState state = FState.load();
  if (state == scsPipewireLooping) {
    // The sleep holds no lock: a stop from the host gets in here.
    std::this_thread::sleep_for(std::chrono::milliseconds(kDispatchSliceMs));
    std::lock_guard lock(FStepLock);
    // A stop may have changed the state during the sleep, so it is read again under the lock
    // before anything is dispatched. OnLoop runs with the lock held, so a slow callback delays a
    // stop.
    if (FState.load() != scsPipewireLooping) return;
    DispatchDBus();
    if (OnLoop) OnLoop.Proc(OnLoop.Context, this);
    return;
  }
  if (IsWaitingState(state)) {
    // WaitForStateChange: dispatch until the state moves on. Between two
    // passes the lock is given up, so that a stop is never kept waiting for
    // the user's dialog.
    while (FState.load() == state) {
      {
        // A mutex promises no turn to a waiting thread. Without the yield after this block, the
        // next pass could retake the lock at once, again and again, and starve the stop counted in
        // FStopsWaiting.
        std::lock_guard lock(FStepLock);
        if (FState.load() != state) break;
        DispatchDBus();
      }
      while (FStopsWaiting.load() > 0 && FState.load() == state) std::this_thread::yield();
    }
    return;
  }
  std::lock_guard lock(FStepLock);
  DoStep();
}

// Called with FStepLock held. The cases form a chain: the called functions set the next state,
// directly or, for the portal requests, by way of a waiting state that the matching Response
// handler ends.
void TQ3XPipeWireScreenCaster::DoStep() {
  switch (FState.load()) {
    case scsSetup:
      DoCreateSession();
      break;
    case scsStartedSession: {
      // The session proxy comes first, so that a Closed signal has its handler from the first use
      // of the session on.
      CreateSessionProxy();
      const std::string handle = DoSelectSources();
      SetUpRequest(TRequestKind::SelectSources, handle);
      break;
    }
    case scsSelectedSources: {
      const std::string handle = DoStart();
      SetUpRequest(TRequestKind::Start, handle);
      break;
    }
    case scsDBUSCastStarted:
      CreateMutterWatch();
      DoOpenPipeWireRemote();
      break;
    case scsRemotePipeWireOpened:
      StartPipeWireCapture();
      break;
    case scsPipewireStarted:
      StartPipeWireLoop();
      break;
    case scsStopping:
    case scsCanceling:
      DropMutterWatch();
      StopCast();
      break;
    default:
      // scsNone and the terminal states do nothing; the waiting and the
      // looping states are handled by Step.
      break;
  }
}

void TQ3XPipeWireScreenCaster::DispatchDBus() {
  // Handlers run inside ReadWriteDispatch and leave their error in FHandlerError. It is rethrown
  // before the connection check, so a handler's error wins over a lost bus, and the exchange
  // empties the field so that the error is raised once.
  FHandlerError = nullptr;
  const bool connected = FConnection->ReadWriteDispatch(kDispatchSliceMs);
  if (FHandlerError) std::rethrow_exception(std::exchange(FHandlerError, nullptr));
  // A lost bus makes every later pass return at once: end the loop instead
  // of spinning on it.
  if (!connected) throw EDBus("Disconnected from the session bus");
}

template <typename F>
void TQ3XPipeWireScreenCaster::Guarded(F&& AHandler) {
  try {
    AHandler();
  } catch (...) {
    // The first error of a dispatch is kept; later ones from the same dispatch are dropped.
    if (!FHandlerError) FHandlerError = std::current_exception();
  }
}

// ---- The portal conversation ----

void TQ3XPipeWireScreenCaster::DoCreateSession() {
  // The third session of the process gets the token vexlo_3. The portal builds object paths from
  // these tokens, requests and sessions under separate branches, so one text can serve both.
  const uint32_t n = ++GSessionCounter;
  const std::string token = "vexlo_" + std::to_string(n);
  // The Response rule names no object path: it is in place before the
  // first call, so that a Response sent right after its reply is kept.
  FConnection->AddMatch(BuildMatchRule("signal", kPortalBusName, {}, "Response"));
  const TDBusOptions options{{"handle_token", 's', token, 0}, {"session_handle_token", 's', token, 0}};
  const std::string handle = FScreenCast->CreateSession(options);
  SetUpRequest(TRequestKind::CreateSession, handle);
}

// Turns the handle returned by a portal call into a wait for its Response. kMissing is indexed by
// the kind, so its order must follow TRequestKind. The waiting state is set last, when the handler
// is in place.
void TQ3XPipeWireScreenCaster::SetUpRequest(TRequestKind AKind, const std::string& AHandle) {
  static constexpr const char* kMissing[] = {"No start session response object received !",
                                             "No select sources response object received !",
                                             "No start response object received !"};
  if (AHandle.empty()) {
    Log(lkError, kMissing[int(AKind)]);
    SetState(scsError);
    return;
  }
  auto request = std::make_unique<Torg_freedesktop_portal_RequestProxy>(*FConnection, AHandle);
  TScreenCastState waiting = scsStartingSession;
  switch (AKind) {
    case TRequestKind::CreateSession:
      request->SetOnResponse(
          [this](TDBUSProxy&, DBusMessage* ASignal) { Guarded([&] { OnCreateSessionResponse(ASignal); }); });
      FCreateSessionRequest = std::move(request);
      break;
    case TRequestKind::SelectSources:
      // The finished request's proxy is released here, when the next one is set up, and not inside
      // its own Response handler.
      FCreateSessionRequest.reset();
      request->SetOnResponse(
          [this](TDBUSProxy&, DBusMessage* ASignal) { Guarded([&] { OnSelectSourcesResponse(ASignal); }); });
      FSelectSourcesRequest = std::move(request);
      waiting = scsSelectingSources;
      break;
    case TRequestKind::Start:
      FSelectSourcesRequest.reset();
      request->SetOnResponse(
          [this](TDBUSProxy&, DBusMessage* ASignal) { Guarded([&] { OnStartResponse(ASignal); }); });
      FStartRequest = std::move(request);
      waiting = scsDBUSCastStarting;
      break;
  }
  SetState(waiting);
}

void TQ3XPipeWireScreenCaster::CreateSessionProxy() {
  FSession = std::make_unique<Torg_freedesktop_impl_portal_SessionProxy>(*FConnection, FSessionHandle);
  // The handler captures this, so the proxy must not outlive the caster.
  FSession->SetOnClosed(
      [this](TDBUSProxy&, DBusMessage* ASignal) { Guarded([&] { OnSessionClosed(ASignal); }); });
}

// Combines 1 for monitors and 2 for windows, so offering both sends 3. With neither offered the
// portal is not asked, and the empty handle makes SetUpRequest end in scsError.
std::string TQ3XPipeWireScreenCaster::DoSelectSources() {
  if (!OfferMonitors && !OfferWindows) return {};
  TDBusOptions options{{"types", 'u', {}, OfferMonitors && OfferWindows ? 3u : (OfferMonitors ? 1u : 2u)}};
  const uint32_t modes = FScreenCast->AvailableCursorModes();
  // A cursor drawn into the image is preferred: modes 7 selects 2 and modes 5 selects 4. Modes 1
  // sends no cursor_mode and leaves the choice to the portal.
  if (modes & 2) {
    Log(lkInfo, "asking LibPipewire for cursor in image");
    options.push_back({"cursor_mode", 'u', {}, 2});
  } else if (modes & 4) {
    Log(lkInfo, "asking LibPipewire for cursor in separate stream");
    options.push_back({"cursor_mode", 'u', {}, 4});
  } else {
    Log(lkWarning, "No usable mode reported");
  }
  return FScreenCast->SelectSources(FSessionHandle, options);
}

std::string TQ3XPipeWireScreenCaster::DoStart() {
  Log(lkInfo, "Session handle: " + FSessionHandle);
  return FScreenCast->Start(FSessionHandle, "", {});
}

void TQ3XPipeWireScreenCaster::CreateMutterWatch() {
  auto watch = std::make_unique<TMutterProxy>(*FConnection);
  watch->OnClosed = [this](TMutterProxy&) { Guarded([&] { OnMutterClosed(); }); };
  // The member owns the watch before Subscribe is called, so if that throws, DropMutterWatch still
  // finds the watch to undo.
  FMutterWatch = std::move(watch);
  FMutterWatch->Subscribe();
}

void TQ3XPipeWireScreenCaster::DropMutterWatch() {
  if (!FMutterWatch) return;
  FMutterWatch->Unsubscribe();
  FMutterWatch.reset();
}

void TQ3XPipeWireScreenCaster::DoOpenPipeWireRemote() {
  const int32_t fd = FScreenCast->OpenPipeWireRemote(FSessionHandle, {});
  // The earlier descriptor is closed after the call has succeeded; a call that throws leaves
  // FRemoteFd as it was.
  CloseRemoteFd();
  FRemoteFd = fd;
  SetState(scsRemotePipeWireOpened);
}

void TQ3XPipeWireScreenCaster::CloseRemoteFd() {
  if (FRemoteFd >= 0) close(FRemoteFd);
  // Marks the descriptor as gone, so that a repeated call cannot close a number the system has
  // since given to another file. 0 is a valid descriptor, hence -1 for none.
  FRemoteFd = -1;
}

void TQ3XPipeWireScreenCaster::StartPipeWireCapture() {
  Log(lkInfo, "Start cast");
  auto consumer = std::make_unique<TPipeWireScreenCapture>();
  {
    std::lock_guard lock(FLogLock);
    consumer->OnLog = FOnLog;
  }
  consumer->LogLevel = FLogLevel.load();
  // Callbacks are set before ConnectStream, so that the first frame already finds them; this
  // travels along as their context.
  consumer->OnImageAvailable = {CaptureImage, this};
  consumer->OnCursorPosChange = {CaptureCursorPos, this};
  TPipeWireScreenCapture* raw = consumer.get();
  {
    std::lock_guard lock(FConsumerLock);
    FConsumer = std::move(consumer);
  }
  // Connects outside FConsumerLock, so that host reads are not held up meanwhile. The raw pointer
  // stays valid because StopScreenCast and the destructor wait for FStepLock, which this step
  // holds. Width and height are 0 when the portal named no usable size.
  const bool connected = raw->ConnectStream(FNodeId, FRemoteFd, FWidth, FHeight);
  // The consumer connects over a duplicate: our copy is no longer needed.
  CloseRemoteFd();
  SetState(connected ? scsPipewireStarted : scsError);
}

void TQ3XPipeWireScreenCaster::StartPipeWireLoop() {
  Log(lkDebug, "Start pipewire loop");
  if (!FConsumer) {
    Log(lkWarning, "Start pipewire loop without pipewirecapture");
    return;
  }
  // Looping is already true when StartLoop is entered. The state follows afterwards, and from then
  // on Step only sleeps, dispatches and calls OnLoop.
  FConsumer->Looping = true;
  FConsumer->StartLoop();
  SetState(scsPipewireLooping);
}

// ---- Signal handlers ----

void TQ3XPipeWireScreenCaster::DumpSignal(const std::string& ATitle, DBusMessage* ASignal) const {
  if (unsigned(FLogLevel.load()) < unsigned(lkDebug)) return;
  // libdbus returns null for an absent header field, and a std::string must not be built from
  // null.
  auto text = [](const char* AText) { return std::string(AText ? AText : ""); };
  Log(lkDebug, "Got " + ATitle + " signal: ");
  Log(lkDebug, "Object path: " + text(dbus_message_get_path(ASignal)));
  Log(lkDebug, "Signal name: " + text(dbus_message_get_member(ASignal)));
  Log(lkDebug, "Interface: " + text(dbus_message_get_interface(ASignal)));
}

void TQ3XPipeWireScreenCaster::DumpResponse(const std::string& ATitle,
                                            const TIorg_freedesktop_portal_RequestResponse& AResponse) const {
  if (unsigned(FLogLevel.load()) < unsigned(lkDebug)) return;
  Log(lkDebug, ATitle + " Typed response : " + std::to_string(int32_t(AResponse.Response)));
  if (AResponse.Response != 0) {
    Log(lkDebug, "No results returned");
    return;
  }
  for (const TResponseresultsItem& item : AResponse.Results.Items) {
    std::string value;
    if (!item.Value.Display(value)) value = "<value cannot be displayed>";
    Log(lkDebug, "Entry " + item.Key + " : \"" + value + "\" ");
  }
}

void TQ3XPipeWireScreenCaster::OnCreateSessionResponse(DBusMessage* ASignal) {
  DumpSignal("Response to CreateSession", ASignal);
  const TIorg_freedesktop_portal_RequestResponse response(ASignal);
  DumpResponse("Create session response", response);
  if (response.Response != 0) {
    LogFmt(lkInfo, "Error from CreateSession: %d", int32_t(response.Response));
    FSessionHandle.clear();
  } else {
    // This handle is what the session proxy, SelectSources, Start and OpenPipeWireRemote are given
    // later.
    FSessionHandle = response.Results.Find("session_handle").AsText();
    Log(lkInfo, "Session handle is: " + FSessionHandle);
  }
  SetState(scsStartedSession);
}

void TQ3XPipeWireScreenCaster::OnSelectSourcesResponse(DBusMessage* ASignal) {
  DumpSignal("Response to SelectSources", ASignal);
  const TIorg_freedesktop_portal_RequestResponse response(ASignal);
  DumpResponse("Select sessions response", response);
  if (response.Response != 0)
    LogFmt(lkError, "Selectsources failed with code %d", int32_t(response.Response));
  SetState(scsSelectedSources);
}

// The state is set first and may be replaced by scsCanceling below. The run loop does not act on
// it in between, since the handler runs inside a dispatch that holds FStepLock, but OnStateChange
// reports both changes. A malformed reply throws; Guarded keeps the error and DispatchDBus raises
// it out of Step.
void TQ3XPipeWireScreenCaster::OnStartResponse(DBusMessage* ASignal) {
  SetState(scsDBUSCastStarted);
  DumpSignal("Response to Start", ASignal);
  const TIorg_freedesktop_portal_RequestResponse response(ASignal);
  DumpResponse("Start cast response", response);
  if (response.Response != 0) {
    Log(lkInfo, "User canceled selection dialog");
    SetState(scsCanceling);
  } else {
    const TDBusValue& streams = response.Results.Find("streams");
    if (!streams.IsArray()) throw EPWCastException("No streams");
    if (streams.Items.empty()) throw EPWCastException("No elements in streams array");
    // Only the first stream is used. A stream (42, {size: (1920, 1080)}) gives node 42, width 1920
    // and height 1080.
    const TDBusValue& stream = streams.Items.front();
    if (!stream.IsStruct()) throw EPWCastException("Stream is not an array");
    if (stream.Items.empty() || !stream.Items[0].IsNumber())
      throw EPWCastException("Stream ID is not a number");
    FNodeId = stream.Items[0].AsInt32();
    if (stream.Items.size() < 2 || !stream.Items[1].IsArray())
      throw EPWCastException("Stream Props is not an array");
    ReadStreamSize(stream.Items[1], FWidth, FHeight);
  }
  // The proxy goes while its own handler runs; it touches nothing after.
  FStartRequest.reset();
}

// Zeroes the outputs first, so that they are defined when nothing matches. A "size" entry of the
// wrong shape is skipped and the search goes on: a single number followed by a proper (1920, 1080)
// still gives 1920 and 1080.
void TQ3XPipeWireScreenCaster::ReadStreamSize(const TDBusValue& AProperties, int32_t& AWidth,
                                              int32_t& AHeight) {
  AWidth = 0;
  AHeight = 0;
  for (const TDBusValue& entry : AProperties.Items) {
    if (entry.Type != DBUS_TYPE_DICT_ENTRY || entry.Items.size() != 2) continue;
    const TDBusValue& key = entry.Items[0];
    const TDBusValue& value = entry.Items[1];
    if (!key.IsText() || key.Text != "size") continue;
    if (!value.IsStruct() || value.Items.size() != 2 || !value.Items[0].IsNumber() ||
        !value.Items[1].IsNumber())
      continue;
    AWidth = value.Items[0].AsInt32();
    AHeight = value.Items[1].AsInt32();
    return;
  }
}

// With FSession empty, the StopCast run by a later step skips the Close call and releases only the
// stream consumer.
void TQ3XPipeWireScreenCaster::OnSessionClosed(DBusMessage* ASignal) {
  DumpSignal("SessionClosed", ASignal);
  Log(lkDebug, "Closed signal received, Closing desktop portal session");
  // The portal closed it already: no Close call.
  FSession.reset();
  Log(lkInfo, "Set state to scsStopping to stop cast");
  SetState(scsStopping);
}

// Only the state changes here. The watch is dropped by the next step, so it is not destroyed
// inside its own callback, and the portal session is still open for StopCast to close.
void TQ3XPipeWireScreenCaster::OnMutterClosed() {
  Log(lkInfo, "Mutter closed message received");
  SetState(scsStopping);
}

// Passes a consumer's frame on with the caster as sender. OnImageAvailable is read without a lock,
// so it must be set before frames flow.
void TQ3XPipeWireScreenCaster::CaptureImage(void* AContext, const void*, const uint8_t* AData, int32_t AIdx,
                                            int32_t AWidth, int32_t AHeight) {
  auto* self = static_cast<TQ3XPipeWireScreenCaster*>(AContext);
  self->LogFmt(lkInfo, "Received image %d", AIdx);
  if (self->OnImageAvailable)
    self->OnImageAvailable.Proc(self->OnImageAvailable.Context, self, AData, AIdx, AWidth, AHeight);
}

// Cursor moves are logged and not passed on to the host.
void TQ3XPipeWireScreenCaster::CaptureCursorPos(void* AContext, const void*, const uint8_t*, int32_t AX,
                                                int32_t AY, int32_t AWidth, int32_t AHeight) {
  static_cast<TQ3XPipeWireScreenCaster*>(AContext)->LogFmt(lkInfo, "Cursor pos changed (%d,%d) - (%dx%d)", AX,
                                                           AY, AWidth, AHeight);
}

// ---- Stopping ----

void TQ3XPipeWireScreenCaster::StopScreenCast(bool AImmediate) {
  // Counted before blocking on the lock, so that the waiting pass in Step sees it and yields; the
  // count drops once the lock is held.
  ++FStopsWaiting;
  std::lock_guard lock(FStepLock);
  --FStopsWaiting;
  LogFmt(lkDebug, "TQ3XPipeWireScreenCaster.StopScreenCast(%s)", BoolText(AImmediate));
  if (!AImmediate) {
    // Only marks the cast as stopping; the teardown is done by a later Step, so someone must still
    // be running the loop. The immediate form tears down on the calling thread before it returns.
    SetState(scsStopping);
  } else if (FState.load() >= scsPipewireLooping) {
    StopCast();
  } else {
    // The conversation is abandoned where it stands; its objects go with
    // the caster.
    SetState(scsStopped);
  }
}

// Stops frames first and closes the portal session after that. Errors are logged and not passed
// on. The final state depends on the one found at the end: scsCanceling becomes scsCancelled, any
// other becomes scsStopped.
void TQ3XPipeWireScreenCaster::StopCast() {
  try {
    DropMutterWatch();
    std::unique_ptr<TPipeWireScreenCapture> consumer;
    {
      // The consumer is moved out under the lock but stopped outside it: frame reads from the host
      // return false at once instead of waiting for StopCapture.
      std::lock_guard lock(FConsumerLock);
      consumer = std::move(FConsumer);
    }
    if (consumer) {
      consumer->StopCapture();
      Log(lkDebug, "Stopped pipewire cast");
      consumer.reset();
    }
    if (FSession) {
      Log(lkDebug, "Closing desktop portal session");
      // Released also when Close fails.
      std::unique_ptr<Torg_freedesktop_impl_portal_SessionProxy> session = std::move(FSession);
      // Without its handler, a Closed signal answering this Close cannot set scsStopping again
      // after the final state.
      session->SetOnClosed(nullptr);
      session->Close();
    }
  } catch (const EPWCastError& e) {
    LogFmt(lkError, "Error %s while stopping cast: %s", e.Kind().c_str(), e.what());
  } catch (const std::exception& e) {
    LogFmt(lkError, "Error %s while stopping cast: %s", "Exception", e.what());
  }
  // Also after an error (a portal that refuses or does not answer Close):
  // the run loop ends only in a terminal state, and the stop waits for it.
  SetState(FState.load() == scsCanceling ? scsCancelled : scsStopped);
}

// The destructor's counterpart to the closing part of StopCast: it sets no state and logs nothing.
// The local pointer releases the proxy even when Close throws.
void TQ3XPipeWireScreenCaster::CloseSession() {
  if (!FSession) return;
  std::unique_ptr<Torg_freedesktop_impl_portal_SessionProxy> session = std::move(FSession);
  try {
    session->SetOnClosed(nullptr);
    session->Close();
  } catch (...) {
    // Destruction goes on whatever the portal answers.
  }
}

// ---- Frames ----

bool TQ3XPipeWireScreenCaster::GetNextFrame(TCaptureFrame& AFrame) {
  // Held for the whole read, so that StopCast cannot take the consumer away in the middle of it.
  std::lock_guard lock(FConsumerLock);
  if (!FConsumer) {
    Log(lkWarning, "GetNextFrame without PipewireCapture");
    return false;
  }
  return FConsumer->GetFrame(AFrame);
}

bool TQ3XPipeWireScreenCaster::CopyNextFrame(uint8_t* ABuffer, uint32_t ASize, int32_t& AIdx, int32_t& AWidth,
                                             int32_t& AHeight, bool& ACopied) {
  // Set before the first return, so that a caller without a consumer does not read a stale true.
  ACopied = false;
  std::lock_guard lock(FConsumerLock);
  if (!FConsumer) {
    Log(lkWarning, "GetNextFrame without PipewireCapture");
    return false;
  }
  return FConsumer->CopyFrame(ABuffer, ASize, AIdx, AWidth, AHeight, ACopied);
}

// Without a consumer the three outputs keep the caller's values, so the result must be checked
// before they are used.
bool TQ3XPipeWireScreenCaster::GetNextFrameSize(int32_t& AIdx, int32_t& AWidth, int32_t& AHeight) {
  std::lock_guard lock(FConsumerLock);
  if (!FConsumer) {
    Log(lkWarning, "GetNextFrameSize without PipewireCapture");
    return false;
  }
  return FConsumer->GetFrameSize(AIdx, AWidth, AHeight);
}

}  // namespace qztpwcast
