// The process-wide voice engine: made on first use with the echo, gain and
// noise switches of the configuration ("IniConfig" of the application
// context, all on without one), kept until ReleaseVoiceEngine. The library's
// object is never made on the main thread: asked there, the engine is made
// on a thread of its own while the main thread waits (running its queue).
#pragma once

#include <functional>

#include "Common/Q3XApplicationContext.h"
#include "Packages/MediaGraph/Q3XVoiceEngine.h"

namespace q3x {

// The context whose configuration GetVoiceEngine reads (nil: none); set at
// start-up.
void SetVoiceEngineApplicationContext(const Ptr<IQ3XApplicationContext>& AAppCtx);

// The shared engine, made when there is none, with the configuration of
// AAppCtx (nil: the context set above); what the making raises reaches the
// caller and leaves no engine.
Ptr<IQztVoiceEngine> GetVoiceEngine(const Ptr<IQ3XApplicationContext>& AAppCtx = nullptr);
// Drops the shared reference; holders keep their engine.
void ReleaseVoiceEngine();

// Runs AProc off the main thread: at once on any other thread, on a thread
// of its own while the main thread waits otherwise. What it raises is
// raised again in the caller.
void RunOffMainThread(const std::function<void()>& AProc);

}  // namespace q3x
