#include "Packages/Network/Core/Client/Q3XNetworkClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Packages/Comm/Q3XCommTestSupport.h"
#include "Packages/Network/Core/Client/Q3XAsyncNetworkClientCallBack.h"
#include "Packages/Network/Core/Client/impl/Q3XNetworkClientFactoryImpl.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x::network_client_test {

class TNamedClient : public TInterfacedObject, public IQ3XNetworkClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClient)
  explicit TNamedClient(std::string AName) : FName(std::move(AName)) {}
  void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>&) override {}
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>&) override {}
  void Connect(const std::string&, const Ptr<IQ3XProperties>&,
               const Ptr<IQ3XNetworkClientCallback>&) override {}
  void Disconnect() override {}
  void Send(const TQ3XByteArray&) override {}
  void Send(const TQ3XByteArray&, bool, TQ3XMsgPriority) override {}
  void Send(const TQ3XByteArray&, int64_t, bool, TQ3XMsgPriority) override {}
  std::string GetNetworkLayerName() override { return FName; }

 private:
  std::string FName;
};

// Puts the registry back as it was.
class NetworkClientRegistry : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < cNetworkLayerCount; ++i)
      FSaved[i] = GetNetworkClientCreator(static_cast<TQ3XNetworkLayer>(i));
  }
  void TearDown() override {
    for (int i = 0; i < cNetworkLayerCount; ++i)
      RegisterNetworkClientCreator(static_cast<TQ3XNetworkLayer>(i), FSaved[i]);
  }
  static std::string Error(TQ3XNetworkLayer ALayer) {
    try {
      Make<TQ3XNetworkClientFactory>()->CreateNetworkClientFactory(ALayer);
      return "";
    } catch (const EQ3XException& e) {
      return e.what();
    }
  }

 private:
  TQ3XNetworkClientCreator FSaved[cNetworkLayerCount] = {};
};

TEST_F(NetworkClientRegistry, CreatesByLayerWithTheErrorTexts) {
  RegisterNetworkClientCreator(nlMux, nullptr);
  EXPECT_EQ(Error(nlMux), "Internal error: no support for network layer nlMux");
  RegisterNetworkClientCreator(nlTCP, [] { return MakeAs<IQ3XNetworkClient, TNamedClient>("first"); });
  EXPECT_EQ(Make<TQ3XNetworkClientFactory>()->CreateNetworkClientFactory(nlTCP)->GetNetworkLayerName(),
            "first");
  RegisterNetworkClientCreator(nlTCP, [] { return MakeAs<IQ3XNetworkClient, TNamedClient>("second"); });
  Ptr<IQ3XNetworkClient> a = Make<TQ3XNetworkClientFactory>()->CreateNetworkClientFactory(nlTCP);
  Ptr<IQ3XNetworkClient> b = Make<TQ3XNetworkClientFactory>()->CreateNetworkClientFactory(nlTCP);
  EXPECT_EQ(a->GetNetworkLayerName(), "second");
  EXPECT_NE(a.get(), b.get()) << "a new client every time";
  RegisterNetworkClientCreator(nlWebSocket, [] { return Ptr<IQ3XNetworkClient>(); });
  EXPECT_EQ(Error(nlWebSocket),
            "Internal error: Creator for network layer nlWebSocket did not return a result !");
  EXPECT_EQ(NetworkLayerName(nlAuto), "nlAuto");
  EXPECT_EQ(NetworkLayerName(nlHTTP1), "nlHTTP1");
  EXPECT_EQ(NetworkLayerName(nlQuic), "nlQuic");
  TInterfaceTypeInfo info;
  EXPECT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(IQ3XNetworkClient::IID, info))
      << "registered at start-up";
}

// Records every call of the wrapped callback; Receive can be held.
class TRecordingCallback : public TInterfacedObject, public IQ3XNetworkClientCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClientCallback)
  void Receive(const TQ3XByteArray& AData) override {
    ++Entered;
    std::unique_lock l(FLock);
    FReleased.wait(l, [&] { return !FHeld; });
    Packets.push_back(AData ? *AData : TBytes());
    WorkerThread = std::this_thread::get_id();
    FChanged.notify_all();
    l.unlock();
    if (OnReceive) OnReceive(AData);
  }
  void Connected() override { Events.push_back(IsMainThread() ? "Connected on main" : "Connected"); }
  void ConnectionFail(TQ3XConnectionError AError, const std::string& AText) override {
    Events.push_back("Fail " + std::to_string(int(AError)) + " " + AText);
  }
  void Disconnected() override { Events.push_back("Disconnected"); }

  void Hold() {
    std::lock_guard g(FLock);
    FHeld = true;
  }
  void Unhold() {
    {
      std::lock_guard g(FLock);
      FHeld = false;
    }
    FReleased.notify_all();
  }
  bool WaitFor(size_t ACount) {
    std::unique_lock l(FLock);
    return FChanged.wait_for(l, std::chrono::seconds(20), [&] { return Packets.size() >= ACount; });
  }
  size_t Count() {
    std::lock_guard g(FLock);
    return Packets.size();
  }

  std::function<void(const TQ3XByteArray&)> OnReceive;
  std::vector<TBytes> Packets;
  std::vector<std::string> Events;
  std::thread::id WorkerThread;
  std::atomic<int> Entered{0};

 private:
  std::mutex FLock;
  std::condition_variable FChanged, FReleased;
  bool FHeld = false;
};

TQ3XByteArray Packet(uint8_t AValue) { return std::make_shared<TBytes>(TBytes{AValue}); }

TEST(AsyncNetworkClientCallBack, TheEleventhPacketWaitsAndAllArriveInOrder) {
  auto target = Make<TRecordingCallback>();
  Ptr<IQ3XNetworkClientCallback> async =
      CreateAsyncNetworkClientCallBack(Ptr<IQ3XNetworkClientCallback>(target));
  target->Hold();
  std::atomic<int> pushed{0};
  std::thread transport([&] {
    for (int i = 0; i < 12; ++i) {
      async->Receive(Packet(static_cast<uint8_t>(i)));
      ++pushed;
    }
  });
  // The worker holds packet 0 inside Receive; ten more wait in the queue.
  while (pushed.load() < 11) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(pushed.load(), 11) << "the twelfth push (eleven waiting) blocks";
  target->Unhold();
  transport.join();
  ASSERT_TRUE(target->WaitFor(12));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(target->Packets[i], TBytes{static_cast<uint8_t>(i)});
  EXPECT_NE(target->WorkerThread, std::this_thread::get_id());
}

TEST(AsyncNetworkClientCallBack, ARaisingReceiveIsLoggedAndTheNextPacketArrives) {
  test::TLogCapture log;
  auto target = Make<TRecordingCallback>();
  target->OnReceive = [](const TQ3XByteArray& AData) {
    if (AData->size() > 1) throw EQ3XException("Bad header: secret text");
  };
  Ptr<IQ3XNetworkClientCallback> async =
      CreateAsyncNetworkClientCallBack(Ptr<IQ3XNetworkClientCallback>(target));
  TBytes big(40);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i);
  async->Receive(std::make_shared<TBytes>(big));
  async->Receive(Packet(7));
  ASSERT_TRUE(target->WaitFor(2));
  EXPECT_EQ(target->Packets[1], TBytes{7});
  ASSERT_TRUE(WaitPumping([&] { return test::CountLogLines(log, "Async callback") == 1; }, 20000));
  EXPECT_EQ(test::CountLogLines(log, "EQ3XException on a packet of 40 bytes: 000102030405060708090A0B0C0D0E"),
            1);
  EXPECT_EQ(test::CountLogLines(log, "secret"), 0) << "the block's text stays out of the log";
  EXPECT_EQ(test::CountLogLines(log, "0E0F"), 0) << "15 bytes at most";
}

TEST(AsyncNetworkClientCallBack, EventsGoToTheMainThreadLater) {
  auto target = Make<TRecordingCallback>();
  Ptr<IQ3XNetworkClientCallback> async =
      CreateAsyncNetworkClientCallBack(Ptr<IQ3XNetworkClientCallback>(target));
  async->Connected();
  EXPECT_TRUE(target->Events.empty()) << "never inside the call, also on the main thread";
  std::thread transport([&] {
    async->ConnectionFail(ceCertificate, "Certificate");
    async->Disconnected();
  });
  transport.join();
  async = nullptr;  // queued events keep the wrapper alive
  ASSERT_TRUE(WaitPumping([&] { return target->Events.size() == 3; }, 20000));
  EXPECT_EQ(target->Events,
            (std::vector<std::string>{"Connected on main", "Fail 2 Certificate", "Disconnected"}));
  EXPECT_THROW(CreateAsyncNetworkClientCallBack(nullptr), EAbort);
}

TEST(AsyncNetworkClientCallBack, DestructionDropsQueuedPacketsOnceTheWorkerEnded) {
  auto target = Make<TRecordingCallback>();
  Ptr<IQ3XNetworkClientCallback> async =
      CreateAsyncNetworkClientCallBack(Ptr<IQ3XNetworkClientCallback>(target));
  target->Hold();
  for (int i = 0; i < 5; ++i) async->Receive(Packet(static_cast<uint8_t>(i)));
  while (target->Entered.load() == 0) std::this_thread::yield();  // the worker holds packet 0
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    target->Unhold();
  });
  async = nullptr;  // waits for the worker, which finishes packet 0 only
  releaser.join();
  EXPECT_EQ(target->Count(), 1u);
  EXPECT_EQ(target->RefCount(), 1) << "the wrapped callback is released";
}

TEST(AsyncNetworkClientCallBack, ReleasedOnItsOwnWorkerItEndsByItself) {
  auto target = Make<TRecordingCallback>();
  Ptr<IQ3XNetworkClientCallback> async =
      CreateAsyncNetworkClientCallBack(Ptr<IQ3XNetworkClientCallback>(target));
  std::mutex lock;
  std::condition_variable done;
  bool released = false;
  // The last reference goes inside Receive, on the worker.
  Ptr<IQ3XNetworkClientCallback> holder = async;
  target->OnReceive = [&](const TQ3XByteArray&) {
    holder = nullptr;
    std::lock_guard g(lock);
    released = true;
    done.notify_all();
  };
  async = nullptr;
  holder->Receive(Packet(1));
  {
    std::unique_lock l(lock);
    ASSERT_TRUE(done.wait_for(l, std::chrono::seconds(20), [&] { return released; }));
  }
  // The worker ends by itself and then lets the wrapped callback go.
  for (int i = 0; i < 2000 && target->RefCount() > 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(target->RefCount(), 1);
  target->OnReceive = nullptr;
}

}  // namespace q3x::network_client_test
