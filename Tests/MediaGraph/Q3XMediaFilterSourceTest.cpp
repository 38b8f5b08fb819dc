// The source bridges: outputs described once at creation, each with its own
// queue; pull ticks that ask every output in order and skip what is nil;
// a cadencer that only the start runs and the finalize stops.
#include <gtest/gtest.h>

#include <atomic>

#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Packages/MediaGraph/Q3XMediaFilterSourceFactory.h"
#include "Packages/MediaGraph/impl/Q3XMediaFilterSourceBridge.h"
#include "Packages/Utils/Q3XCadencerUI.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::media_filter_source_test {

using test::Bag;
using test::LoggedAssert;
using test::SampleAt;
using test::TLogCapture;
using test::TRecordingSink;

// Two outputs; output 0 makes nothing, output 1 one sample per call.
class TTwoOutputs : public TInterfacedObject, public IQ3XMediaFilterPullSourceImplementor {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaStreamSource, IQ3XMediaFilterSourceImplementor,
                 IQ3XMediaFilterPullSourceImplementor)
  void AskSyncPoint(int32_t AOutputId) override { SyncAsked.push_back(AOutputId); }
  int32_t GetOutputCount() override { return 2; }
  Ptr<IQ3XProperties> GetMediaDescription(int32_t AOutputId,
                                          const Ptr<IQ3XMediaSampleQueue>& AInit) override {
    Described.push_back(AOutputId);
    // Kept so that a test can compare the queue given at creation with the one a sink hears about
    // later.
    Queues.push_back(AInit);
    // With Describe off the answer is nil, which makes creation of a bridge throw.
    return Describe ? Bag({{"Output", AOutputId}}) : nullptr;
  }
  Ptr<IQ3XMediaSample> GenerateSample(int32_t AOutputId) override {
    Asked.push_back(AOutputId);
    ++Generated;
    // The number passed on counts calls for both outputs: in the first tick output 0 raises it to
    // 1 and returns nil, then output 1 makes its sample with 2; the next tick's sample gets 4.
    return AOutputId == 1 ? SampleAt(Generated.load(), msfSyncPoint) : nullptr;
  }
  bool Describe = true;
  std::vector<int32_t> Described, Asked, SyncAsked;
  std::vector<Ptr<IQ3XMediaSampleQueue>> Queues;
  std::atomic<int> Generated{0};
};

struct MediaFilterSource : ::testing::Test {
  Ptr<IQ3XMediaFilterSourceFactory> factory =
      MakeAs<IQ3XMediaFilterSourceFactory, TQ3XMediaFilterSourceFactory>(
          MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>());
  // Held by its concrete type so that tests can read its records; the factory calls convert it to
  // the interface they take.
  Ptr<TTwoOutputs> source = Make<TTwoOutputs>();
  Ptr<TRecordingSink> sink0 = Make<TRecordingSink>(), sink1 = Make<TRecordingSink>();
  // Joins output 0 to sink0 and output 1 to sink1, so a sample's sink tells which output sent it.
  // The connection is made from the input's side.
  void Connect(const IQ3XMediaFilterPtr& AFilter) {
    auto outputs = As<IQ3XMediaStreamsSource>(AFilter);
    As<IQ3XConnectableStreamClient>(sink0->GetInput(0))
        ->ConnectTo(As<IQ3XStreamServer>(outputs->GetOuput(0)));
    As<IQ3XConnectableStreamClient>(sink1->GetInput(0))
        ->ConnectTo(As<IQ3XStreamServer>(outputs->GetOuput(1)));
  }
};

TEST_F(MediaFilterSource, EachOutputIsDescribedOnceWithItsOwnQueue) {
  IQ3XMediaFilterPtr f = factory->CreatePullSourceFilter(Ptr<IQ3XMediaFilterPullSourceImplementor>(source),
                                                         MakeAs<IQ3XCadencer, TQ3XCadencer>());
  // Both descriptions were asked for during creation, in output order, before any input was
  // connected.
  EXPECT_EQ(source->Described, (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(source->Queues.size(), 2u);
  EXPECT_NE(Identity(source->Queues[0]), Identity(source->Queues[1]));
  EXPECT_EQ(source->Queues[0]->Count(), 0);
  // A later input hears the kept description of its output.
  Connect(f);
  ASSERT_EQ(sink1->Descriptions().size(), 1u);
  EXPECT_EQ(sink1->Descriptions()[0]->GetParam(RawByteString("Output")).ToInteger(), 1);
  // The queue passed along with the description is the very one the implementor got at creation,
  // not a new one for each connection.
  EXPECT_EQ(Identity(sink1->Events()[0].Queue), Identity(source->Queues[1]));
  // Nothing is generated before the cadencer starts.
  EXPECT_EQ(source->Generated, 0);
  // Requests go to the implementor (the inputs asked already on joining).
  source->SyncAsked.clear();
  As<IQ3XMediaStreamsSource>(f)->AskSyncPoint(1);
  EXPECT_EQ(source->SyncAsked, std::vector<int32_t>{1});
  FinalizeIntf(f);
}

TEST_F(MediaFilterSource, APullTickAsksEveryOutputAndSendsWhatComes) {
  test::TSimulatedTime sim;
  IQ3XMediaFilterPtr f = factory->CreatePullSourceFilter(Ptr<IQ3XMediaFilterPullSourceImplementor>(source),
                                                         MakeAs<IQ3XCadencer, TQ3XCadencer>());
  Connect(f);
  // Four periods of the 50 used below: had creation or connecting started the cadencer, samples
  // would have been asked for by now.
  sim->Advance(200);
  EXPECT_EQ(source->Generated, 0);
  StartMediaFilterCadencer(f, 50);
  sim->Advance(50);
  // Exactly one tick in the first 50, so the start itself does not ask as well.
  EXPECT_EQ(source->Asked, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(sink0->Samples().size(), 0u);
  EXPECT_EQ(sink1->Samples().size(), 1u);
  sim->Advance(100);
  // One sample from the first tick and 100 / 50 = 2 more.
  EXPECT_EQ(sink1->Samples().size(), 3u);
  // Finalized: the cadencer stops, no further sample is asked for.
  FinalizeIntf(f);
  // Three ticks over two outputs make 6 calls. The next 500 would add ten ticks if the cadencer
  // were still running.
  const int generated = source->Generated;
  sim->Advance(500);
  EXPECT_EQ(source->Generated, generated);
  // The cadencer can still be reached through the finalized filter; it is only stopped.
  EXPECT_FALSE(As<IQ3XCadencerGetter>(f)->GetCadencer()->IsActive());
}

TEST_F(MediaFilterSource, APullSourceRunsOnTheMainThreadOverTheTimerCadencer) {
  IQ3XMediaFilterPtr f = factory->CreatePullSourceFilter(Ptr<IQ3XMediaFilterPullSourceImplementor>(source),
                                                         MakeAs<IQ3XCadencer, TQ3XTimerCadencer>());
  Connect(f);
  StartMediaFilterCadencer(f, 10);
  // This cadencer runs in real time, so the test waits for at least two samples instead of
  // counting ticks exactly.
  ASSERT_TRUE(WaitPumping([&] { return sink1->Samples().size() >= 2; }, 20000));
  // Covers the media descriptions recorded as events too, not just the samples.
  for (const auto& e : sink1->Events()) EXPECT_EQ(e.Thread, std::this_thread::get_id());
  FinalizeIntf(f);
}

TEST_F(MediaFilterSource, PushBridgesSendInTheCallersThreadAndCheckTheirIndexes) {
  IQ3XMediaFilterPtr f = factory->CreateSourceFilter(Ptr<IQ3XMediaFilterSourceImplementor>(source));
  Connect(f);
  auto push = As<IQ3XMediaFilterSourceImplementorCallback>(f);
  push->Push(0, SampleAt(0, msfSyncPoint));
  // Nothing is pumped or waited for between the push and this check, so the sample must have
  // arrived before Push returned.
  ASSERT_EQ(sink0->Samples().size(), 1u);
  // The two sides hold the implementor through different types, hence the comparison by Identity.
  EXPECT_EQ(Identity(As<IQ3XMediaFilterSourceImplementorGetter>(f)->GetImplementor()), Identity(source));
  TLogCapture log;
  struct TCase {
    int32_t Output;
    const char* Tag;
  };
  // With two outputs, 2 is the first index out of range and 3 lies beyond it; both fail the upper
  // check, while -1 fails another one with its own tag.
  for (const TCase c : {TCase{3, "l"}, TCase{2, "l"}, TCase{-1, "z"}}) {
    // Clears the lines of the previous case, so that each index is judged by its own assertion.
    log->Reset();
    EXPECT_ANY_THROW(push->Push(c.Output, SampleAt(0)));
    EXPECT_TRUE(LoggedAssert(log, c.Tag)) << c.Output;
  }
  // The index is valid here, which leaves the nil sample as the only reason to fail.
  EXPECT_ANY_THROW(push->Push(0, nullptr));
  EXPECT_TRUE(LoggedAssert(log, "s"));
  // Still the one sample of the first push: no failed push reached either sink.
  EXPECT_EQ(sink0->Samples().size() + sink1->Samples().size(), 1u);
  // Not a pull bridge: no cadencer to start.
  EXPECT_ANY_THROW(StartMediaFilterCadencer(f, 50));
  FinalizeIntf(f);
}

TEST_F(MediaFilterSource, ConstructionErrorsAreAssertions) {
  TLogCapture log;
  source->Describe = false;
  EXPECT_ANY_THROW(factory->CreateSourceFilter(Ptr<IQ3XMediaFilterSourceImplementor>(source)));
  EXPECT_TRUE(LoggedAssert(log, "Assertion failure"));
  EXPECT_ANY_THROW(Make<TQ3XMediaFilterSourceFactory>(nullptr));
  EXPECT_TRUE(LoggedAssert(log, "na"));
  // The implementor and the queue factory are both given, so the nil cadencer alone is at fault.
  EXPECT_ANY_THROW(Make<TQ3XMediaFilterPullSourceBridge>(
      Ptr<IQ3XMediaFilterSourceImplementor>(source),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), nullptr));
  EXPECT_TRUE(LoggedAssert(log, "c"));
  // Both arguments are nil, but the first failed assertion ends construction; the tag shows which
  // one that is.
  EXPECT_ANY_THROW(Make<TQ3XMediaFilterSourceBridge>(nullptr, nullptr));
  EXPECT_TRUE(LoggedAssert(log, "f"));
}

}  // namespace q3x::media_filter_source_test
