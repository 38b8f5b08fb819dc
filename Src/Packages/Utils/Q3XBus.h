// The in-process bus: components that do not know each other exchange short
// messages over named channels. A receiver subscribes to a channel name; any
// component sends a payload to a channel name, and every member of that
// channel receives the payload together with the channel name, either at
// once on the sender's thread or later on the main thread, as the member
// chose when it subscribed.
//
// Channel names are compared exactly (letter case counts) once blanks and
// control characters around them are removed; the names in use are in
// Q3XBusClientChannelMapConst.h.
#pragma once

#include <string>
#include <string_view>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XBusReceiver : virtual IInterface {
  Q3X_INTERFACE(IQ3XBusReceiver, IInterface, "{654F44F4-213F-46A1-BA03-B9CA5138376A}")
  // APayLoad is the sender's interface, unchanged; ASourceChannel the name of
  // the channel it was sent to.
  virtual void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) = 0;
};

struct IQ3XBus : virtual IInterface {
  Q3X_INTERFACE(IQ3XBus, IInterface, "{45CC64E3-C2E1-49D1-89B9-878C28146AC3}")
  // Makes ABusReceiver a member of the channel AChannel (created on its first
  // subscription). The bus holds the receiver until UnSubscribe. Subscribing
  // a receiver again to the same channel changes nothing, not even the
  // delivery mode. With AForceReceptionInMainThread the receiver gets each
  // message later on the main thread, also when it was sent from there;
  // otherwise at once on the sender's thread, under the bus lock.
  virtual void Subscribe(const Ptr<IQ3XBusReceiver>& ABusReceiver, std::string_view AChannel,
                         bool AForceReceptionInMainThread) = 0;
  // Takes the receiver out of every channel; deliveries to it that are still
  // queued for the main thread are dropped.
  virtual void UnSubscribe(const Ptr<IQ3XBusReceiver>& ABusReceiver) = 0;
  // Hands APayLoad to every member of ATargetChannel in order of
  // subscription; a channel nobody subscribed to makes it do nothing. What a
  // receiver on the sender's thread raises leaves Send, and the members
  // after it do not get this message.
  virtual void Send(std::string_view ATargetChannel, const IInterfacePtr& APayLoad) = 0;
  // The class name of the bus object.
  virtual std::string GetClassname() = 0;
};

// The process-wide bus, resolved from the root container.
Ptr<IQ3XBus> GetBus();

}  // namespace q3x
