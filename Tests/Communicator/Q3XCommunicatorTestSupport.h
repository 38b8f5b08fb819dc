// What a client communicator needs from its owner in the tests: a comm
// framework factory making client frameworks, and a QoS manager double
// recording what the communicator tells it.
#pragma once

#include <atomic>
#include <functional>

#include "Comm/impl/Q3XCommFrameworkImpl.h"
#include "Packages/Network/Qos/Q3XNetworkMonitor.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x::test {

struct TQoSDouble : TInterfacedObject, IQ3XNetworkMonitor, IQ3XFinalizable {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkMonitor, IQ3XFinalizable)
  void HandlePushMsgInQueue(const TQ3XByteArray&) override { ++Pushed; }
  void HandleReceiveMsg(const TQ3XByteArray&) override {
    ++Received;
    if (OnReceive) OnReceive(*this);
  }
  void SetID(int32_t AId) override { Id = AId; }
  int32_t GetID() override { return Id; }
  void Finalize() override { Finalized = true; }
  std::atomic<int> Pushed{0}, Received{0};
  std::atomic<int32_t> Id{0};
  std::atomic<bool> Finalized{false};
  // Called on the receiving thread for each packet; set before the double
  // is handed to the communicator.
  std::function<void(TQoSDouble&)> OnReceive;
};

struct TNoFrameworkDependant : TInterfacedObject, IQ3XCommFrameworkDependant {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommFrameworkDependant)
  void CommStarted(const Ptr<IQ3XCommFramework>&, int32_t) override {}
  void CommEnded() override {}
};

struct TClientFrameworkFactory : TInterfacedObject, IQ3XCommFrameworkFactory {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommFrameworkFactory)
  explicit TClientFrameworkFactory(Ptr<IQ3XApplicationContext> AContext) : Context(std::move(AContext)) {}
  Ptr<IQ3XCommFramework> CreateCommFramework(const Ptr<IQ3XCommGateway>& AGateway) override {
    return MakeAs<IQ3XCommFramework, TQ3XCommFrameworkClient>(
        Context, AGateway, MakeAs<IQ3XCommFrameworkDependant, TNoFrameworkDependant>());
  }
  Ptr<IQ3XApplicationContext> Context;
};

}  // namespace q3x::test
