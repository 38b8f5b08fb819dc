#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"

#include <algorithm>
#include <utility>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"

namespace q3x {

// --- TQ3XChannelMember -----------------------------------------------------

TQ3XChannelMember::TQ3XChannelMember(std::string AChannelName, bool AReceiveInMainThread,
                                     Ptr<IQ3XBusReceiver> AReceiver)
    : FReceiveInMainThread(AReceiveInMainThread),
      FReceiver(std::move(AReceiver)),
      FChannelNameOwner(std::move(AChannelName)) {
  Q3X_ASSERT(FReceiver);
}

void TQ3XChannelMember::SendMessage(const IInterfacePtr& AMsg) {
  // Unsubscribed by a receiver served earlier in the same delivery.
  if (FDisabled.load()) return;
  if (!FReceiveInMainThread) {
    FReceiver->BusMessageReceived(AMsg, FChannelNameOwner);
    return;
  }
  Ptr<IQ3XString> channel = MakeAs<IQ3XString, TQ3XString>(FChannelNameOwner);
  // The closure keeps the member, and with it the receiver, alive until it
  // has run.
  ForceQueue(closure::Bind(
      [self = this, AMsg, channel] {
        if (!self->FDisabled.load()) self->FReceiver->BusMessageReceived(AMsg, channel->GetValue());
      },
      {IInterfacePtr(static_cast<IQ3XChannelMember*>(this))}));
}

// --- TQ3XChannel -----------------------------------------------------------

TQ3XChannel::TQ3XChannel(std::string_view AChannelName) : FMemberList(std::make_shared<const TMemberList>()) {
  std::string_view name = TrimBlanks(AChannelName);
  Q3X_ASSERT(!name.empty());
  FChannelName = name;
}

void TQ3XChannel::AddMember(bool AReceiveInMainThread, const Ptr<IQ3XBusReceiver>& AReceiver) {
  for (const Ptr<IQ3XChannelMember>& m : *FMemberList)
    if (m->GetReceiver() == AReceiver) return;
  auto list = std::make_shared<TMemberList>(*FMemberList);
  list->push_back(
      MakeAs<IQ3XChannelMember, TQ3XChannelMember>(FChannelName, AReceiveInMainThread, AReceiver));
  FMemberList = std::move(list);
}

void TQ3XChannel::RemoveMember(const Ptr<IQ3XBusReceiver>& AReceiver) {
  const TMemberList& members = *FMemberList;
  auto it = std::find_if(members.begin(), members.end(),
                         [&](const Ptr<IQ3XChannelMember>& m) { return m->GetReceiver() == AReceiver; });
  if (it == members.end()) return;
  (*it)->Disable();
  auto list = std::make_shared<TMemberList>();
  list->reserve(members.size() - 1);
  list->insert(list->end(), members.begin(), it);
  list->insert(list->end(), it + 1, members.end());
  // The old list (and perhaps the last reference to the member and its
  // receiver) goes only once the channel is consistent again.
  std::shared_ptr<const TMemberList> old = std::exchange(FMemberList, std::move(list));
}

void TQ3XChannel::SendMessageToMembers(const IInterfacePtr& AMsg) {
  std::shared_ptr<const TMemberList> members = FMemberList;
  for (const Ptr<IQ3XChannelMember>& m : *members) m->SendMessage(AMsg);
}

// --- TQ3XBusSimpleImpl -----------------------------------------------------

IQ3XChannel* TQ3XBusSimpleImpl::FindChannel(std::string_view AName) const {
  auto it = FChannelIndex.find(AName);
  return it == FChannelIndex.end() ? nullptr : it->second;
}

void TQ3XBusSimpleImpl::Subscribe(const Ptr<IQ3XBusReceiver>& ABusReceiver, std::string_view AChannel,
                                  bool AForceReceptionInMainThread) {
  std::string_view name = TrimBlanks(AChannel);
  Q3X_ASSERT(!name.empty());
  Q3X_ASSERT(ABusReceiver);
  std::lock_guard lock(FLock);
  IQ3XChannel* channel = FindChannel(name);
  if (!channel) {
    Ptr<IQ3XChannel> created = MakeAs<IQ3XChannel, TQ3XChannel>(name);
    FChannelList.push_back(created);
    channel = created.get();
    FChannelIndex.emplace(channel->GetChannelName(), channel);
  }
  channel->AddMember(AForceReceptionInMainThread, ABusReceiver);
}

void TQ3XBusSimpleImpl::UnSubscribe(const Ptr<IQ3XBusReceiver>& ABusReceiver) {
  Q3X_ASSERT(ABusReceiver);
  std::lock_guard lock(FLock);
  // By position: releasing a receiver may run code that subscribes anew.
  for (size_t i = 0; i < FChannelList.size(); ++i) FChannelList[i]->RemoveMember(ABusReceiver);
}

void TQ3XBusSimpleImpl::Send(std::string_view ATargetChannel, const IInterfacePtr& APayLoad) {
  std::string_view name = TrimBlanks(ATargetChannel);
  Q3X_ASSERT(!name.empty());
  std::lock_guard lock(FLock);
  if (IQ3XChannel* channel = FindChannel(name)) channel->SendMessageToMembers(APayLoad);
}

}  // namespace q3x
