#pragma once

#include <memory>

#include "Packages/Network/Core/Client/Q3XAsyncNetworkClientCallBack.h"
#include "Packages/Utils/Q3XBoundedBlockingQueue.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x {

class TQ3XAsyncNetworkClientCallBack : public TInterfacedObject, public IQ3XNetworkClientCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClientCallback)
  // Starts the worker.
  explicit TQ3XAsyncNetworkClientCallBack(Ptr<IQ3XNetworkClientCallback> ACallBack);
  // Shuts the queue down (waiting packets are dropped) and waits for the
  // worker; on the worker itself it lets the worker end by itself.
  ~TQ3XAsyncNetworkClientCallBack() override;

  // Queues the packet; waits while ten are queued.
  void Receive(const TQ3XByteArray& AData) override;
  // Each queued for the main thread, also when called there.
  void Connected() override;
  void ConnectionFail(TQ3XConnectionError AConnectionError, const std::string& AErrorMsg) override;
  void Disconnected() override;

 private:
  // What the worker uses: it outlives the wrapper when the wrapper goes on
  // the worker itself.
  struct TState {
    explicit TState(Ptr<IQ3XNetworkClientCallback> ACallBack)
        : CallBack(std::move(ACallBack)), MsgQueue(cAsyncCallbackQueueDepth) {}
    Ptr<IQ3XNetworkClientCallback> CallBack;
    TQ3XBoundedBlockingQueue<TQ3XByteArray> MsgQueue;
  };
  static void Run(const std::shared_ptr<TState>& AState);

  std::shared_ptr<TState> FState;
  TQ3XJoinableThread FThread;
};

}  // namespace q3x
