// The callback a communicator hands to its network client: received packets
// go, in order, to one worker thread of its own ("Async callback"); the
// connection events go to the main thread. The transport's threads never
// wait on the communicator, except when ten packets are already waiting.
#pragma once

#include "Packages/Network/Core/Client/Q3XNetworkClient.h"

namespace q3x {

inline constexpr size_t cAsyncCallbackQueueDepth = 10;

// A new wrapper around ACallBack (assertion "na" when nil).
Ptr<IQ3XNetworkClientCallback> CreateAsyncNetworkClientCallBack(
    const Ptr<IQ3XNetworkClientCallback>& ACallBack);

}  // namespace q3x
