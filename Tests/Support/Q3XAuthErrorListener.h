// Records the "Ws.AuthError" messages as "channel|text", on the sending
// thread or on the main thread, and a subscription for a test's length.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::test {

// Keeps one entry per delivered message in arrival order, so repeated errors show up as repeated
// texts.
class TAuthErrorListener final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& AChannel) override {
    // Delivery may come on a sending thread while the test reads Texts(), so both take this lock.
    std::lock_guard g(FLock);
    Ptr<IQ3XString> s = Query<IQ3XString>(APayLoad);
    // A payload that gives no IQ3XString still leaves an entry, e.g. "channel|<no text>", so the
    // message is counted.
    FTexts.push_back(AChannel + "|" + (s ? s->GetValue() : "<no text>"));
  }
  std::vector<std::string> Texts() {
    std::lock_guard g(FLock);
    return FTexts;
  }

 private:
  std::mutex FLock;
  std::vector<std::string> FTexts;
};

struct TAuthErrorSubscription {
  explicit TAuthErrorSubscription(bool AMainThread = false) {
    // Listener already exists here, because its member initializer runs before the constructor
    // body.
    GetBus()->Subscribe(Ptr<IQ3XBusReceiver>(Listener), KWsAuthErrorChannel, AMainThread);
  }
  ~TAuthErrorSubscription() { GetBus()->UnSubscribe(Ptr<IQ3XBusReceiver>(Listener)); }
  // A copy would share the listener, and the first one destroyed would unsubscribe it for both.
  TAuthErrorSubscription(const TAuthErrorSubscription&) = delete;
  TAuthErrorSubscription& operator=(const TAuthErrorSubscription&) = delete;
  Ptr<TAuthErrorListener> Listener = Make<TAuthErrorListener>();
};

}  // namespace q3x::test
