// The bus: a list of named channels under one re-entrant lock. Each channel
// keeps its members in order of subscription; each member holds its
// receiver and knows whether it receives on the sender's thread or on the
// main thread.
//
// The lock serialises Subscribe, UnSubscribe and Send and is held while
// receivers on the sender's thread run, so such a receiver may subscribe,
// unsubscribe and send from inside its call (on the same thread), but must
// not wait for another thread that uses the bus. Main-thread deliveries run
// outside the lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Packages/DI/DIClassInfo.h"
#include "Packages/Utils/Q3XBus.h"

namespace q3x {

// A channel's member (internal to the bus).
struct IQ3XChannelMember : virtual IInterface {
  Q3X_INTERFACE(IQ3XChannelMember, IInterface, "{3CD89263-95EA-43CC-A076-0BA21F965B19}")
  virtual Ptr<IQ3XBusReceiver> GetReceiver() = 0;
  virtual bool IsReceiveInMainThread() = 0;
  virtual void SendMessage(const IInterfacePtr& AMsg) = 0;
  // From now on the member delivers nothing, also what is already queued.
  virtual void Disable() = 0;
};

// A named channel (internal to the bus). The bus calls it under its lock.
struct IQ3XChannel : virtual IInterface {
  Q3X_INTERFACE(IQ3XChannel, IInterface, "{4DD89263-45EA-4310-0076-8BA24F965B14}")
  // Appends a member unless the same receiver is already one.
  virtual void AddMember(bool AReceiveInMainThread, const Ptr<IQ3XBusReceiver>& AReceiver) = 0;
  // Disables the receiver's member, then takes it out.
  virtual void RemoveMember(const Ptr<IQ3XBusReceiver>& AReceiver) = 0;
  virtual std::string GetChannelName() = 0;
  virtual void SendMessageToMembers(const IInterfacePtr& AMsg) = 0;
};

class TQ3XChannelMember : public TInterfacedObject, public IQ3XChannelMember {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChannelMember)

 public:
  TQ3XChannelMember(std::string AChannelName, bool AReceiveInMainThread, Ptr<IQ3XBusReceiver> AReceiver);

  Ptr<IQ3XBusReceiver> GetReceiver() override { return FReceiver; }
  bool IsReceiveInMainThread() override { return FReceiveInMainThread; }
  // On the sender's thread: calls the receiver at once. For the main thread:
  // queues the call, which is skipped if the member is disabled by then.
  void SendMessage(const IInterfacePtr& AMsg) override;
  void Disable() override { FDisabled.store(true); }

 private:
  const bool FReceiveInMainThread;
  const Ptr<IQ3XBusReceiver> FReceiver;
  const std::string FChannelNameOwner;
  // Written under the bus lock, read by queued deliveries on the main thread.
  std::atomic<bool> FDisabled{false};
};

class TQ3XChannel : public TInterfacedObject, public IQ3XChannel {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChannel)

 public:
  // Stores the name without the blanks and control characters around it;
  // what remains must not be empty.
  explicit TQ3XChannel(std::string_view AChannelName);

  void AddMember(bool AReceiveInMainThread, const Ptr<IQ3XBusReceiver>& AReceiver) override;
  void RemoveMember(const Ptr<IQ3XBusReceiver>& AReceiver) override;
  std::string GetChannelName() override { return FChannelName; }
  // Delivers to the members there were when it started, skipping those that
  // a receiver unsubscribed in the meantime.
  void SendMessageToMembers(const IInterfacePtr& AMsg) override;

 private:
  using TMemberList = std::vector<Ptr<IQ3XChannelMember>>;
  // Replaced, never changed in place, when a member comes or goes: a
  // delivery keeps the list it started with, with its members alive.
  std::shared_ptr<const TMemberList> FMemberList;
  std::string FChannelName;
};

class TQ3XBusSimpleImpl : public TInterfacedObject, public IQ3XBus {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBus)
  Q3X_DI_CLASS(TQ3XBusSimpleImpl, TInterfacedObject, "Q3XBusSimpleImpl") { b.Constructor(DIParams<>()); }

 public:
  TQ3XBusSimpleImpl() = default;

  void Subscribe(const Ptr<IQ3XBusReceiver>& ABusReceiver, std::string_view AChannel,
                 bool AForceReceptionInMainThread) override;
  void UnSubscribe(const Ptr<IQ3XBusReceiver>& ABusReceiver) override;
  void Send(std::string_view ATargetChannel, const IInterfacePtr& APayLoad) override;
  std::string GetClassname() override { return ClassName(); }

 private:
  struct TNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
  };
  // The channel of that (trimmed) name, or nil. Channels live as long as
  // the bus.
  IQ3XChannel* FindChannel(std::string_view AName) const;

  std::recursive_mutex FLock;
  // In order of creation; channels are never removed.
  std::vector<Ptr<IQ3XChannel>> FChannelList;
  // The same channels by name.
  std::unordered_map<std::string, IQ3XChannel*, TNameHash, std::equal_to<>> FChannelIndex;
};

}  // namespace q3x
