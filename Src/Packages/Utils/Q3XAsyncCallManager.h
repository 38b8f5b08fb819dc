// Calls into the main thread: a caller on any thread hands a receiver and a
// short list of values to an async-call sender; the receiver gets them later
// on the main thread, in the order the sender accepted them, at most 10 per
// pass of the main thread's queue.
//
// Two independent managers exist: "ac" (GetAsyncCallSender) and "mac"
// (GetMainAsyncCallSender). Both start with the program and are stopped, with
// their queues drained, when it shuts down.
#pragma once

#include <initializer_list>
#include <span>

#include "Packages/Utils/Q3XASyncCallItem.h"
#include "Packages/Utils/Q3XPendingCallHandler.h"
#include "Packages/Utils/VariantsUtil.h"

namespace q3x {

struct IQ3XAsyncCallSender : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncCallSender, IInterface, "{66E05BB5-D2B9-4E56-9C0F-2EC713BBC804}")
  // From any thread. A stopped manager drops the call without notice.
  virtual void SendAsyncCall(const Ptr<IQ3XAsyncCallReceiver>& ACall, std::span<const TVarRec> AParams) = 0;

  void SendAsyncCall(const Ptr<IQ3XAsyncCallReceiver>& ACall, std::initializer_list<TVarRec> AParams) {
    SendAsyncCall(ACall, std::span<const TVarRec>(AParams.begin(), AParams.size()));
  }
};

struct IQ3XAsyncCallManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncCallManager, IInterface, "{ABBC215D-D752-4403-B473-A54DA30218EC}")
  // Main thread only.
  virtual void Start() = 0;
  // Main thread only: delivers every call already queued, then drops new
  // ones until the next Start.
  virtual void Stop() = 0;
  // Hands every pending item to the handler, newest first.
  virtual void ParsePendingCalls(const Ptr<IQ3XPendingCallHandler>& APendingCallHandler) = 0;
  // Takes that item out so that it is never delivered.
  virtual void RemovePendingCall(const Ptr<IQ3XASyncCallItem>& APendingCall) = 0;
};

// The two managers (assertions "ac" / "mac" once they are gone).
Ptr<IQ3XAsyncCallSender> GetAsyncCallSender();
Ptr<IQ3XAsyncCallSender> GetMainAsyncCallSender();

// Start-up (main thread): creates both managers and starts them.
void InitializeAsyncCallManagers();
// Shutdown: stops "ac", then "mac" (each delivers what is queued).
void StopAsyncCallManagers();
// Module end: takes both out, stops and releases them.
void FinalizeAsyncCallManagers();

}  // namespace q3x
