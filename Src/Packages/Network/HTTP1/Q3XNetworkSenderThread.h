// The sending side of the HTTP tunnel: callers push messages into a
// three-level priority queue and return at once; one thread takes the
// fragments out, super-high first, then high, then normal, paces the normal
// ones to the upload rate QoS reports (a byte budget per 20 ms window) and
// writes each through the tunnel manager. While the tunnel replaces its
// sending connection the thread waits, then completes the interrupted
// message before anything else.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "Packages/Comm/Q3XMsgFragments.h"
#include "Packages/Network/Qos/Q3XNetworkMonitor.h"
#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XSyncObjs.h"
#include "Packages/Utils/Q3XThreadBase.h"

namespace q3x {

class TQ3XHTTPTunnelClientMgr;

// The queue indexes.
inline constexpr uint8_t cSendPriorityNormal = 0;
inline constexpr uint8_t cSendPriorityHigh = 1;
inline constexpr uint8_t cSendPrioritySuperHigh = 2;
// The item kinds: a message for the tunnel manager, and another kind that
// only other writers serve.
inline constexpr uint8_t cSendKindMessage = 1;
inline constexpr uint8_t cSendKindOther = 2;
// The pacing window and the budget before any QoS result.
inline constexpr uint32_t cSendWindowMs = 20;
inline constexpr uint32_t cSendUnlimitedBudget = 4294967295u;

// The normal bytes allowed per window for an upload capacity in bytes per
// second: AMax / 50 rounded to the nearest integer, halves to the even one.
uint32_t SendWindowBudget(uint32_t AMax);

// One fragment waiting to be written.
struct TQ3XSendItem {
  TBytes Data;
  uint8_t Kind = cSendKindMessage;
  uint8_t Priority = cSendPriorityNormal;
};

class TQ3XThreadPriorityQueue {
 public:
  // A nil item or a priority above 2: assertion. The queue owns the item.
  void Push(TQ3XSendItem* AItem, uint8_t APriority);
  // The oldest item of the highest non-empty queue (the caller owns it), or nil.
  TQ3XSendItem* Pop();
  // The same without removing it.
  TQ3XSendItem* First();
  // Takes AItem out of the queue it is in (the caller owns it then).
  void Remove(TQ3XSendItem* AItem);
  bool IsEmpty();
  // Frees every item.
  void Clear();
  // "NbMsgInQueue SH H N: " and the counts of queues 2, 1 and 0, each
  // followed by a blank.
  std::string Status();
  ~TQ3XThreadPriorityQueue() { Clear(); }

 private:
  std::mutex FLock;
  std::deque<TQ3XSendItem*> FQueues[3];
};

struct IQ3XNetworkSender : virtual IInterface {
  Q3X_INTERFACE(IQ3XNetworkSender, IInterface, "{8B2D6F41-3C9A-4E57-A1D8-7F0C5E2B9A64}")
  virtual void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor) = 0;
  virtual void Send(const TBytes& AData, uint8_t AKind, uint8_t APriority) = 0;
  virtual bool GetWaitForANewConnection() = 0;
  virtual void SetWaitForANewConnection(bool AValue) = 0;
  virtual bool IsSendQueueEmpty() = 0;
  virtual void Start() = 0;
  // Marks the thread terminated and wakes it; the wait for its end happens
  // when the last reference goes.
  virtual void TerminateAndWaitFor() = 0;
};

struct IQ3XNetworkSenderClientFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XNetworkSenderClientFactory, IInterface, "{4E7A1C93-5B2F-4D08-9E6A-2C8F1D7B3E50}")
  // A new sender for AMgr, not started.
  virtual Ptr<IQ3XNetworkSender> CreateNetworkSender(TQ3XHTTPTunnelClientMgr* AMgr) = 0;
};

class TQ3XNetworkSenderThread : public TQ3XThreadWithEvent {
 public:
  TQ3XNetworkSenderThread();

  // Any thread: the fragments of AData, in order and contiguous, into the
  // queue of APriority, with one wake-up each.
  void Send(const TBytes& AData, uint8_t AKind, uint8_t APriority);
  // Keeps the monitor and adds the thread's QoS face to it.
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& AMonitor);
  virtual bool GetWaitForANewConnection();
  virtual void SetWaitForANewConnection(bool AValue);
  bool IsSendQueueEmpty() { return FQueue.IsEmpty(); }
  // Leaves the monitor's list and lets the QoS face go.
  void Finalize();
  // The normal bytes allowed per window; from the QoS face.
  uint32_t ByteBudget() const { return FByteBudget.load(); }
  void SetUploadMax(uint32_t AMax) { FByteBudget = SendWindowBudget(AMax); }
  const Ptr<IQ3XQoSAware>& QoSFace() const { return FQoSFace; }
  TQ3XThreadPriorityQueue& Queue() { return FQueue; }

 protected:
  void Run() override;
  void BeforeDestruction() override;
  // Writes one item of kind 1; false when it was not written.
  virtual bool SendMsg(TQ3XSendItem* AItem) = 0;
  // Writes one item of another kind.
  virtual void SendOther(TQ3XSendItem* AItem) = 0;
  // Completes a message a connection change interrupted; true when there was one.
  virtual bool SendPendingData() { return false; }
  std::recursive_mutex& StateLock() { return FStateLock; }

 private:
  bool ReadyToWrite();

  std::recursive_mutex FStateLock;
  std::mutex FSendLock;
  TQ3XMsgSplitter FSplitter;
  Ptr<IQ3XNetworkMonitor> FNetworkMonitor;
  bool FWaitForANewConnection = false;
  Ptr<IQ3XQoSAware> FQoSFace;
  uint32_t FBytesInWindow = 0;
  uint32_t FWindowStart = 0;
  std::atomic<uint32_t> FByteBudget{cSendUnlimitedBudget};
  // Normal items wait for the next window: the thread wakes itself then.
  bool FHeldBack = false;
  // Set by every push, so that a wait for the next window ends early.
  TEvent FPushed{false, false};
  TQ3XThreadPriorityQueue FQueue;
};

// The writing steps for the tunnel manager.
class TQ3XNetworkSenderThreadClient : public TQ3XNetworkSenderThread {
 public:
  // AMgr is required and not owned.
  explicit TQ3XNetworkSenderThreadClient(TQ3XHTTPTunnelClientMgr* AMgr);

 protected:
  bool SendMsg(TQ3XSendItem* AItem) override;
  void SendOther(TQ3XSendItem* AItem) override;
  bool SendPendingData() override;
  void BeforeDestruction() override;

 private:
  TQ3XHTTPTunnelClientMgr* FMgr;
};

// The counted face of a sending thread; frees the thread when the last
// reference goes.
class TQ3XNetworkSenderClient : public TFinalizableInterfacedObject, public IQ3XNetworkSender {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XNetworkSender)
  // AThread is required.
  explicit TQ3XNetworkSenderClient(TThreadPtr<TQ3XNetworkSenderThread> AThread);
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor) override;
  void Send(const TBytes& AData, uint8_t AKind, uint8_t APriority) override;
  bool GetWaitForANewConnection() override;
  void SetWaitForANewConnection(bool AValue) override;
  bool IsSendQueueEmpty() override;
  void Start() override;
  void TerminateAndWaitFor() override;
  void Finalize() override;
  TQ3XNetworkSenderThread& Thread() { return *FThread; }

 private:
  TThreadPtr<TQ3XNetworkSenderThread> FThread;
};

class TQ3XNetworkSenderClientFactory : public TInterfacedObject, public IQ3XNetworkSenderClientFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkSenderClientFactory)
  Ptr<IQ3XNetworkSender> CreateNetworkSender(TQ3XHTTPTunnelClientMgr* AMgr) override;
};

}  // namespace q3x
