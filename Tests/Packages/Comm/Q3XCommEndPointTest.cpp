#include "Packages/Comm/Q3XCommEndPoint.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Packages/Comm/Q3XCommTestSupport.h"
#include "Packages/Comm/impl/Q3XCommEndPointImpl.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XThreadObjects.h"

namespace q3x::comm_end_point_test {

using test::TRecordingReceiver;

// A gateway that records what end points send.
class TRecordingGateway : public TInterfacedObject, public IQ3XCommGateway {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommGateway)
  void SetLocalSiteID(int32_t) override {}
  void Relay(const Ptr<IQ3XCommReceivedMsg>& AMsg, TQ3XCommAddress ATarget, TQ3XMsgPriority APriority,
             bool AReliable) override {
    Relay(AMsg, TQ3XCommAddressArray{ATarget}, APriority, AReliable);
  }
  void Relay(const Ptr<IQ3XCommReceivedMsg>& AMsg, const TQ3XCommAddressArray& ATargets,
             TQ3XMsgPriority APriority, bool AReliable) override {
    Sources.push_back(AMsg->GetSourceAddress());
    Targets.push_back(ATargets);
    Priorities.push_back(APriority);
    Reliable.push_back(AReliable);
  }
  std::vector<TQ3XCommAddress> Sources;
  std::vector<TQ3XCommAddressArray> Targets;
  std::vector<TQ3XMsgPriority> Priorities;
  std::vector<bool> Reliable;
};

Ptr<IQ3XCommReceivedMsg> Msg(const std::string& AText) {
  return MakeAs<IQ3XCommReceivedMsg, TQ3XCommReceivedMsg>(MakeCommAddress(3, 1),
                                                          TQ3XCommMsg(RawByteString(AText)));
}

struct TFramework {
  TFramework() {
    generator->InitSiteId(7);
    factory = Make<TQ3XCommEndPointFactory>(Ptr<IQ3XCommReceiverList>(list), Ptr<IQ3XCommGateway>(gateway),
                                            Ptr<IQ3XCommAddressGenerator>(generator));
  }
  Ptr<TQ3XCommReceiverList> list = Make<TQ3XCommReceiverList>();
  Ptr<TQ3XCommAddressGenerator> generator = Make<TQ3XCommAddressGenerator>();
  Ptr<TRecordingGateway> gateway = Make<TRecordingGateway>();
  Ptr<TQ3XCommEndPointFactory> factory;
};

TEST(CommAddressGenerator, CountsFromTheFirstGeneratedNumberOnItsSite) {
  auto generator = Make<TQ3XCommAddressGenerator>();
  EXPECT_THROW(generator->GetUniqueAddress(), EAbort) << "the site comes first";
  generator->InitSiteId(7);
  EXPECT_EQ(generator->GetUniqueAddress().ToString(), "7.1310897609");
  EXPECT_EQ(generator->GetUniqueAddress().ToString(), "7.1310897610");
  generator->InitMinValue(2147483647);
  EXPECT_EQ(generator->GetUniqueAddress().ToString(), "7.2147483647");
  EXPECT_THROW(generator->GetUniqueAddress(), EAbort) << "past the last object number";
}

TEST(CommReceiverList, OneReceiverPerAddress) {
  auto list = Make<TQ3XCommReceiverList>();
  auto a = Make<TRecordingReceiver>(), b = Make<TRecordingReceiver>();
  const TQ3XCommAddress addr = MakeCommAddress(7, 5);
  list->Add(addr, Ptr<IQ3XCommReceiver>(a));
  list->Add(addr, Ptr<IQ3XCommReceiver>(a));
  EXPECT_THROW(list->Add(addr, Ptr<IQ3XCommReceiver>(b)), EAbort) << "aiu";
  EXPECT_EQ(list->Find(addr).get(), static_cast<IQ3XCommReceiver*>(a.get()));
  EXPECT_EQ(list->Count(), 1);
  EXPECT_THROW(list->Add(TQ3XCommAddress(), Ptr<IQ3XCommReceiver>(a)), EAbort);
  EXPECT_THROW(list->Add(addr, nullptr), EAbort);
  list->Remove(addr);
  EXPECT_FALSE(list->Find(addr));
}

TEST(CommEndPoint, FactoryRegistersAndFinalizeUnregisters) {
  TFramework fw;
  auto receiver = Make<TRecordingReceiver>();
  Ptr<IQ3XCommEndPoint> first = fw.factory->CreateCommEndPoint(Ptr<IQ3XCommReceiver>(receiver));
  Ptr<IQ3XCommEndPoint> second = fw.factory->CreateCommEndPoint(Ptr<IQ3XCommReceiver>(receiver));
  EXPECT_EQ(first->GetCommAddress().ToString(), "7.1310897609");
  EXPECT_EQ(second->GetCommAddress().ToString(), "7.1310897610");
  EXPECT_TRUE(fw.list->Find(first->GetCommAddress()));
  FinalizeIntf(first);
  EXPECT_FALSE(fw.list->Find(first->GetCommAddress()));
  EXPECT_TRUE(fw.list->Find(second->GetCommAddress()));

  const TQ3XCommAddress chosen = MakeCommAddress(7, 42);
  Ptr<IQ3XCommEndPoint> explicitOne =
      fw.factory->CreateCommEndPointEx(Ptr<IQ3XCommReceiver>(receiver), rtDirect, chosen, mpHigh);
  EXPECT_EQ(explicitOne->GetCommAddress().Value, chosen.Value);
  EXPECT_THROW(fw.factory->CreateCommEndPointEx(Ptr<IQ3XCommReceiver>(receiver), rtDirect, chosen, mpHigh),
               EAbort);
  EXPECT_THROW(
      fw.factory->CreateCommEndPointEx(Ptr<IQ3XCommReceiver>(receiver), static_cast<TQ3XCommReceiverType>(3),
                                       TQ3XCommAddress(), mpHigh),
      EAbort);
  FinalizeIntf(second);
  FinalizeIntf(explicitOne);
}

TEST(CommEndPoint, SendsFromItsAddressAtItsPriority) {
  TFramework fw;
  Ptr<IQ3XCommEndPoint> ep =
      fw.factory->CreateCommEndPointEx(nullptr, rtDirect, MakeCommAddress(7, 9), mpHigh);
  ep->Send(MakeCommAddress(3, 20), TQ3XCommMsg(RawByteString("a")), true);
  ep->Send(TQ3XCommAddressArray{MakeCommAddress(3, 20), MakeCommAddress(4, 1)},
           TQ3XCommMsg(RawByteString("b")), false);
  Query<IQ3XCommPrioritizedMsgSender>(ep)->SendPrioritizedMsg(
      MakeCommAddress(3, 21), TQ3XCommMsg(RawByteString("c")), mpNormal, true);
  ASSERT_EQ(fw.gateway->Sources.size(), 3u);
  EXPECT_EQ(fw.gateway->Sources[0].ToString(), "7.9");
  EXPECT_TRUE(fw.gateway->Priorities[0] == mpHigh && fw.gateway->Reliable[0]);
  EXPECT_EQ(fw.gateway->Targets[1].size(), 2u);
  EXPECT_FALSE(fw.gateway->Reliable[1]);
  EXPECT_TRUE(fw.gateway->Priorities[2] == mpNormal);
  // Receiving without a receiver is an assertion; InitReceiver sets one.
  EXPECT_THROW(fw.list->Find(MakeCommAddress(7, 9))->Receive(Msg("x")), EAbort);
  auto receiver = Make<TRecordingReceiver>();
  Query<IQ3XInitializableCommEndPoint>(ep)->InitReceiver(Ptr<IQ3XCommReceiver>(receiver));
  fw.list->Find(MakeCommAddress(7, 9))->Receive(Msg("x"));
  EXPECT_EQ(receiver->Received(), std::vector<std::string>{"x"});
  EXPECT_EQ(receiver->Threads[0], std::this_thread::get_id()) << "direct: on the delivering thread";
  FinalizeIntf(ep);
}

TEST(CommEndPoint, InThreadDeliversInOrderOnPoolThreadsOneAtATimeAlsoAfterARaise) {
  TFramework fw;
  test::TLogCapture log;
  auto receiver = Make<TRecordingReceiver>();
  receiver->RaiseOn = "m3";
  receiver->OnReceive = [](const std::string&) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  };
  Ptr<IQ3XCommEndPoint> ep = fw.factory->CreateCommEndPoint(Ptr<IQ3XCommReceiver>(receiver));
  Ptr<IQ3XCommReceiver> entry = fw.list->Find(ep->GetCommAddress());
  constexpr int kCount = 200;
  // Two delivering threads at once, each in its own order.
  std::thread other([&] {
    for (int i = 0; i < kCount; ++i) entry->Receive(Msg("o" + std::to_string(i)));
  });
  for (int i = 0; i < kCount; ++i) entry->Receive(Msg("m" + std::to_string(i)));
  other.join();
  ASSERT_TRUE(receiver->WaitFor(2 * kCount));
  const std::vector<std::string> got = receiver->Received();
  EXPECT_FALSE(receiver->Overlapped) << "never two at once";
  int nextM = 0, nextO = 0;
  for (const std::string& t : got) {
    const std::string expected = t[0] == 'm' ? "m" + std::to_string(nextM++) : "o" + std::to_string(nextO++);
    EXPECT_EQ(t, expected);
  }
  EXPECT_EQ(nextM, kCount);
  EXPECT_EQ(nextO, kCount);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NE(receiver->Threads[i], std::this_thread::get_id());
    EXPECT_FALSE(receiver->OnMain[i]);
  }
  FinalizeIntf(ep);
}

TEST(CommEndPoint, InMainThreadDeliversInOrderOnTheMainThread) {
  TFramework fw;
  auto receiver = Make<TRecordingReceiver>();
  Ptr<IQ3XCommEndPoint> ep = fw.factory->CreateCommEndPointEx(Ptr<IQ3XCommReceiver>(receiver), rtInMainThread,
                                                              TQ3XCommAddress(), mpNormal);
  Ptr<IQ3XCommReceiver> entry = fw.list->Find(ep->GetCommAddress());
  std::thread sender([&] {
    for (int i = 0; i < 25; ++i) entry->Receive(Msg(std::to_string(i)));
  });
  sender.join();
  EXPECT_TRUE(receiver->Received().empty()) << "Receive returns at once";
  ASSERT_TRUE(WaitPumping([&] { return receiver->Received().size() == 25; }, 20000));
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(receiver->Texts[i], std::to_string(i));
    EXPECT_TRUE(receiver->OnMain[i]);
  }
  FinalizeIntf(ep);
}

}  // namespace q3x::comm_end_point_test
