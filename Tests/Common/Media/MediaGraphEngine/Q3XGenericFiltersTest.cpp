// The generic filters: the asynchronous hand-off, the by-pass, the
// frame-rate limiter and the encrypted-video view, built by their
// factories or, where the test must hold the pool, by hand.
#include <gtest/gtest.h>

#include <set>

#include "Common/Media/MediaGraphEngine/Impl/Q3XMediaGraphEngineFactoryImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/AsyncFilter/Impl/Q3XAsyncMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ByPass/Q3XByPassMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/EncryptedVideoTransform/Q3XEncryptedVideoTransformMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/FrameRateLimiter/Impl/Q3XFrameRateLimiterMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Packages/Network/Qos/Q3XCPUManager.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::generic_filters_test {

using test::Bag;
using test::ConnectToSink;
using test::LoggedAssert;
using test::Queue;
using test::SampleAt;
using test::TLogCapture;
using test::TRecordingSink;

// Each call makes a fresh factory. A test that wants its filter and its source on the same servers
// keeps the result in a variable, as the sync point test of the by-pass does.
Ptr<IQ3XStreamServerFactory> LocalServers() {
  return MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>();
}

// Samples and descriptions enter a filter through this receiver view, while outputs are set
// through IQ3XMediaStreamsSource.
Ptr<IQ3XMediaStreamsReceiver> In(const IQ3XMediaFilterPtr& AFilter) {
  return As<IQ3XMediaStreamsReceiver>(AFilter);
}

// Restores the process-wide processor usage.
struct TCPUUsage {
  // The member initializer reads the old usage before the body sets the new one. The other way
  // round, the destructor would put back the test's own value and later tests would inherit it.
  explicit TCPUUsage(int32_t AUsage) : FSaved(int32_t(GetCurrentCPUUsage())) { SetCurrentCPUUsage(AUsage); }
  ~TCPUUsage() { SetCurrentCPUUsage(FSaved); }
  int32_t FSaved;
};

// ---------------------------------------------------------------------------
// Asynchronous filter
// ---------------------------------------------------------------------------

struct AsyncFilter : ::testing::Test {
  // A filter over a held pool, its output the sink's input.
  Ptr<TQ3XAsyncMediaFilter> Held(double AThreshold = 0) {
    // Work handed to the held pool waits in pool->Tasks until RunAll, so a test can look at the
    // state between the hand-off and the delivery. With the default threshold of 0 the tests below
    // expect a hand-off without setting any processor usage.
    auto f = Make<TQ3XAsyncMediaFilter>(AThreshold, Ptr<IQ3XThreadPool>(pool));
    // This takes the filter's one output, so a test that calls SetOutput again on a filter from
    // here gets the assertion "o".
    f->SetOutput(0, sink->GetInput(0));
    return f;
  }
  Ptr<test::THeldThreadPool> pool = Make<test::THeldThreadPool>();
  Ptr<TRecordingSink> sink = Make<TRecordingSink>();
};

TEST_F(AsyncFilter, WithoutThresholdEverySampleLeavesOnAPoolWorker) {
  IQ3XMediaFilterPtr f = Make<TQ3XAsyncMediaFilterFactory>(LocalServers())->CreateFilter(Bag());
  ConnectToSink(f, *sink);
  In(f)->ChangeMedia(0, Bag({{"Format", 7}}), Queue());
  for (int i = 0; i < 3; ++i) In(f)->Receive(0, SampleAt(i * 400000, msfSyncPoint));
  // Three samples went in, but the wait asks for just one sample and two events. A newer sample
  // may replace one still pending, so the smallest complete outcome is the description and a
  // single sample.
  ASSERT_TRUE(WaitPumping([&] { return !sink->Samples().empty() && sink->Events().size() >= 2; }, 20000));
  // The description's event is checked as well as the samples': ChangeMedia must not deliver it
  // from the calling thread.
  for (const auto& e : sink->Events()) EXPECT_NE(e.Thread, std::this_thread::get_id());
}

TEST_F(AsyncFilter, AThresholdHandsOffOnlyAboveTheMeasuredUsage) {
  struct TCase {
    int32_t Usage;
    bool InCaller;
  };
  // The comparison is strict. With a threshold of 80, a usage of 50 and one of exactly 80 both
  // deliver inside Receive, and 95 leaves the sample in the pool.
  for (const TCase c : {TCase{50, true}, TCase{80, true}, TCase{95, false}}) {
    TCPUUsage usage(c.Usage);
    sink->Clear();
    auto f = Held(80);
    f->Receive(0, SampleAt(0));
    EXPECT_EQ(sink->Samples().size(), c.InCaller ? 1u : 0u) << c.Usage;
    EXPECT_EQ(pool->Tasks.size(), c.InCaller ? 0u : 1u) << c.Usage;
    // In the first two cases nothing is queued and this must change nothing. The count of one
    // afterwards shows that a sample delivered in the caller is not delivered a second time.
    pool->RunAll();
    EXPECT_EQ(sink->Samples().size(), 1u) << c.Usage;
  }
  // Through the factory, "CpuUsage" 80 at 50 % delivers before Receive returns.
  TCPUUsage usage(50);
  sink->Clear();
  IQ3XMediaFilterPtr f =
      Make<TQ3XAsyncMediaFilterFactory>(LocalServers())->CreateFilter(Bag({{"CpuUsage", 80}}));
  ConnectToSink(f, *sink);
  // The filter from the factory is built on local stream servers, which hand a new client nothing
  // before a sync point. Without the flag no sample would arrive, whichever thread delivered it.
  In(f)->Receive(0, SampleAt(0, msfSyncPoint));
  ASSERT_EQ(sink->Samples().size(), 1u);
  EXPECT_EQ(sink->Events().back().Thread, std::this_thread::get_id());
}

TEST_F(AsyncFilter, TheNewestPendingSampleWinsAndTheCountersRestart) {
  auto f = Held();
  Ptr<IQ3XMediaSample> s1 = SampleAt(0), s2 = SampleAt(400000);
  f->Receive(0, s1);
  f->Receive(0, s2);
  EXPECT_EQ(pool->Tasks.size(), 1u);  // the queued task takes the newer one
  pool->RunAll();
  ASSERT_EQ(sink->Samples().size(), 1u);
  // Identity tells whether it is the very same sample object, so this shows both that the newer
  // one won and that it was not copied on the way.
  EXPECT_EQ(Identity(sink->Samples()[0]), Identity(s2));
  struct TStat {
    int32_t Received, Dropped;
  };
  // Reading the counters clears them. The first read gives two received and one dropped, since the
  // second sample replaced the first, and a read straight after it gives zeros.
  for (const TStat want : {TStat{2, 1}, TStat{0, 0}}) {
    // Starting from -1 makes an output parameter that is never written fail, even where the
    // expected value is 0.
    int32_t received = -1, dropped = -1;
    f->GetReceivedSamplesStat(received, dropped);
    EXPECT_EQ(received, want.Received);
    EXPECT_EQ(dropped, want.Dropped);
  }
}

TEST_F(AsyncFilter, AStalledConsumerCostsDroppedSamplesNotMemory) {
  auto f = Held();
  Ptr<IQ3XMediaSample> last;
  // The assignment inside the call leaves the newest sample in last, which the final check
  // compares with the one delivered.
  for (int i = 0; i < 10000; ++i) f->Receive(0, last = SampleAt(int64_t(i) * 400000));
  EXPECT_EQ(pool->Tasks.size(), 1u);
  int32_t received = 0, dropped = 0;
  f->GetReceivedSamplesStat(received, dropped);
  EXPECT_EQ(received, 10000);
  // Each sample but the newest was replaced before a worker took it: 10000 - 1 = 9999. The single
  // task above shows that the backlog does not grow with the input.
  EXPECT_EQ(dropped, 9999);
  pool->RunAll();
  ASSERT_EQ(sink->Samples().size(), 1u);
  EXPECT_EQ(Identity(sink->Samples()[0]), Identity(last));
}

TEST_F(AsyncFilter, ADescriptionTravelsOnlyWithTheNextSample) {
  Ptr<IQ3XProperties> d1 = Bag({{"Width", 1}}), d2 = Bag({{"Width", 2}});
  Ptr<IQ3XMediaSampleQueue> q1 = Queue(), q2 = Queue();
  auto f = Held();
  // d1 then a sample: d1 immediately before it, in the same worker call.
  f->ChangeMedia(0, d1, q1);
  f->Receive(0, SampleAt(0));
  pool->RunAll();
  // This is a copy of the sink's record, so the Clear below does not disturb it.
  auto events = sink->Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(Identity(events[0].Object), Identity(d1));
  EXPECT_EQ(Identity(events[0].Queue), Identity(q1));
  EXPECT_TRUE(events[1].IsSample);
  // A second sample with no change between: no description before it.
  sink->Clear();
  f->Receive(0, SampleAt(400000));
  pool->RunAll();
  EXPECT_EQ(sink->Events().size(), 1u);
  EXPECT_TRUE(sink->Events()[0].IsSample);
  // d1, d2, sample: only d2 goes, once.
  sink->Clear();
  f->ChangeMedia(0, d1, q1);
  f->ChangeMedia(0, d2, q2);
  // Two descriptions without a sample must queue nothing that reaches the sink. They are held
  // back, d2 in place of d1, until the next Receive.
  pool->RunAll();
  EXPECT_TRUE(sink->Events().empty());
  f->Receive(0, SampleAt(800000));
  pool->RunAll();
  events = sink->Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(Identity(events[0].Object), Identity(d2));
  EXPECT_TRUE(events[1].IsSample);
  // Without its queue a description never goes; the sample behind it does.
  sink->Clear();
  // A null queue is accepted here without an assertion, unlike the null description in the next
  // test.
  f->ChangeMedia(0, Bag({{"Width", 3}}), nullptr);
  f->Receive(0, SampleAt(1200000));
  pool->RunAll();
  ASSERT_EQ(sink->Events().size(), 1u);
  EXPECT_TRUE(sink->Events()[0].IsSample);
}

TEST_F(AsyncFilter, ProgrammingErrorsAreAssertions) {
  TLogCapture log;
  auto f = Held();
  EXPECT_ANY_THROW(f->SetOutput(0, sink->GetInput(0)));
  // The log is not reset between these checks. They stay distinct because each one looks for a tag
  // that no earlier step of the test expects.
  EXPECT_TRUE(LoggedAssert(log, "o"));
  EXPECT_ANY_THROW(f->Receive(1, SampleAt(0)));
  EXPECT_TRUE(LoggedAssert(log, "id"));
  EXPECT_ANY_THROW(f->ChangeMedia(0, nullptr, Queue()));
  EXPECT_TRUE(LoggedAssert(log, "md"));
  // With no output set, Receive still accepts the sample. The output is needed when the queued
  // task runs, so the assertion "out" comes out of RunAll and not out of Receive.
  auto bare = Make<TQ3XAsyncMediaFilter>(0, Ptr<IQ3XThreadPool>(pool));
  bare->Receive(0, SampleAt(0));
  EXPECT_ANY_THROW(pool->RunAll());
  EXPECT_TRUE(LoggedAssert(log, "out"));
  EXPECT_ANY_THROW(Make<TQ3XAsyncMediaFilterFactory>(nullptr));
  EXPECT_TRUE(LoggedAssert(log, "nassf"));
}

// ---------------------------------------------------------------------------
// By-pass filter
// ---------------------------------------------------------------------------

TEST(ByPassFilter, PassesSamplesAfterItsEventAndAnnouncesWithAnEmptyQueue) {
  IQ3XMediaFilterPtr f = Make<TQ3XByPassMediaFilterFactory>(LocalServers())->CreateFilter(nullptr);
  auto filter = As<IQ3XMediaStreamsSource>(f);
  // Never told a description: an empty bag is announced to a new output.
  auto first = Make<TRecordingSink>();
  // Setting an output announces a description at once, without waiting for ChangeMedia or a
  // sample.
  filter->SetOutput(0, first->GetInput(0));
  ASSERT_EQ(first->Descriptions().size(), 1u);
  EXPECT_TRUE(first->Descriptions()[0]->GetParams().empty());
  EXPECT_EQ(first->Events()[0].Queue->Count(), 0);

  // Three initial samples upstream, none downstream.
  Ptr<IQ3XProperties> d = Bag({{"Format", 7}});
  Ptr<IQ3XMediaSampleQueue> q = Queue(3);
  In(f)->ChangeMedia(0, d, q);
  auto events = first->Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(Identity(events[1].Object), Identity(d));
  // The by-pass keeps the description object but not the queue: downstream gets another one that
  // is empty, so the three samples in q are not announced a second time.
  EXPECT_NE(Identity(events[1].Queue), Identity(q));
  EXPECT_EQ(events[1].Queue->Count(), 0);

  // A replaced output hears the current description at once.
  auto second = Make<TRecordingSink>();
  // Here a second SetOutput replaces the first, where the asynchronous filter asserts.
  filter->SetOutput(0, second->GetInput(0));
  ASSERT_EQ(second->Descriptions().size(), 1u);
  EXPECT_EQ(Identity(second->Descriptions()[0]), Identity(d));

  // The event sees each sample before the output, in the caller's thread.
  std::vector<std::string> order;
  As<IQ3XByPassMediaFilter>(f)->SetReceiveEvent([&](const Ptr<IQ3XMediaSample>& s) {
    order.push_back("event " + std::to_string(s->SampleTime()));
    // The number of samples in the sink at the moment of the event gives the order: 0 means that
    // the output has not had this sample yet.
    order.push_back(second->Samples().size() == 0 ? "before output" : "after output");
  });
  Ptr<IQ3XMediaSample> s = SampleAt(5);
  In(f)->Receive(0, s);
  EXPECT_EQ(order, (std::vector<std::string>{"event 5", "before output"}));
  ASSERT_EQ(second->Samples().size(), 1u);
  EXPECT_EQ(Identity(second->Samples()[0]), Identity(s));
  EXPECT_EQ(second->Events().back().Thread, std::this_thread::get_id());
}

TEST(ByPassFilter, SyncPointRequestsGoToThePreviousFilterOnly) {
  auto servers = LocalServers();
  IQ3XMediaFilterPtr f = Make<TQ3XByPassMediaFilterFactory>(servers)->CreateFilter(nullptr);
  // No previous filter, or one without outputs: nothing happens.
  As<IQ3XMediaStreamsSource>(f)->AskSyncPoint(0);
  // A recording sink has just the receiver side, so it serves as a previous filter that has no
  // output to ask.
  auto noOutputs = Make<TRecordingSink>();
  As<IQ3XByPassMediaFilter>(f)->SetPreviousMediaFilter(
      IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(noOutputs)));
  As<IQ3XMediaStreamsSource>(f)->AskSyncPoint(0);
  auto source = Make<test::TTestSourceFilter>(servers, 1);
  As<IQ3XByPassMediaFilter>(f)->SetPreviousMediaFilter(
      IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(source)));
  As<IQ3XMediaStreamsSource>(f)->AskSyncPoint(0);
  // Exactly one request, for output 0, must arrive. The vector comparison would also catch a
  // doubled request or another output number.
  EXPECT_EQ(source->SyncAsked, std::vector<int32_t>{0});
}

TEST(ByPassFilter, ErrorsAreAssertionsWithTheirTags) {
  TLogCapture log;
  // Built by hand and never given an output, so that a valid Receive fails with "op". The null
  // sample and the wrong input number give "ms" and "i0" on this same filter, which shows that
  // both are checked before the output is.
  auto f = Make<TQ3XByPassMediaFilter>(Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()));
  struct TCase {
    const char* Tag;
    std::function<void()> Call;
  };
  const TCase cases[] = {
      {"op", [&] { f->Receive(0, SampleAt(0)); }},
      {"ms", [&] { f->Receive(0, nullptr); }},
      {"i0", [&] { f->Receive(1, SampleAt(0)); }},
      {"o0", [&] { f->GetOuput(1); }},
      {"md", [&] { f->ChangeMedia(0, nullptr, Queue()); }},
      {"is", [&] { f->ChangeMedia(0, Bag(), nullptr); }},
      {"pf", [&] { f->SetPreviousMediaFilter(nullptr); }},
      {"ssf", [&] { Make<TQ3XByPassMediaFilterFactory>(nullptr); }},
  };
  for (const TCase& c : cases) {
    // Without the reset, a tag logged by an earlier case could satisfy a later one.
    log->Reset();
    EXPECT_ANY_THROW(c.Call()) << c.Tag;
    EXPECT_TRUE(LoggedAssert(log, c.Tag)) << c.Tag;
  }
}

// ---------------------------------------------------------------------------
// Frame-rate limiter
// ---------------------------------------------------------------------------

struct FrameRateLimiter : ::testing::Test {
  void SetUp() override {
    // Created without properties, the filter runs at its default of 10 frames a second, which the
    // first test checks and the expected times there rest on.
    filter = Make<TQ3XFrameRateLimiterMediaFilterFactory>(LocalServers())->CreateFilter(nullptr);
    As<IQ3XMediaStreamsSource>(filter)->SetOutput(0, sink->GetInput(0));
  }
  // The times in ms of the samples that passed.
  std::vector<int64_t> Feed(const std::vector<int64_t>& ATimesMs) {
    // This empties the sink but not the filter's schedule, so a second Feed goes on from where the
    // first one left the slots.
    sink->Clear();
    // Sample times are in units of 100 ns, 10000 to the millisecond.
    for (int64_t t : ATimesMs) In(filter)->Receive(0, SampleAt(t * 10000));
    std::vector<int64_t> passed;
    for (auto& s : sink->Samples()) passed.push_back(s->SampleTime() / 10000);
    return passed;
  }
  // Both ends are included when the step meets them: 0 to 440 gives twelve times, the last being
  // 440.
  static std::vector<int64_t> Every40(int64_t AFrom, int64_t ATo) {
    std::vector<int64_t> r;
    for (int64_t t = AFrom; t <= ATo; t += 40) r.push_back(t);
    return r;
  }
  IQ3XMediaFilterPtr filter;
  Ptr<TRecordingSink> sink = Make<TRecordingSink>();
};

TEST_F(FrameRateLimiter, PassesOneSamplePerSlotOfMediaTime) {
  EXPECT_EQ(As<IQ3XFrameRateLimiter>(filter)->GetFrameRate(), 10);
  // The 40 ms stream at 10 fps.
  EXPECT_EQ(Feed(Every40(0, 440)), (std::vector<int64_t>{0, 120, 200, 320, 400}));
}

TEST_F(FrameRateLimiter, AfterAGapTheScheduleCatchesUpFromThePreviousSlot) {
  std::vector<int64_t> times{0};
  for (int64_t t : Every40(500, 1000)) times.push_back(t);
  // After 0 the next slot is 100. Each passing sample moves it by just 100, so 500 moves it to
  // 200, 540 to 300 and so on up to 740, which moves it to 800. Seven neighbours pass in a row
  // until the schedule has caught up; then 780 is refused and 820 and 900 pass.
  EXPECT_EQ(Feed(times), (std::vector<int64_t>{0, 500, 540, 580, 620, 660, 700, 740, 820, 900}));
}

TEST_F(FrameRateLimiter, ARateChangeRestartsTheScheduleAtTheNextSample) {
  struct TCase {
    int32_t Rate;
    int64_t DelayUnits;
  };
  // The delay is 10000000 units divided by the rate, rounded down: 30 frames a second give 333333.
  for (const TCase c : {TCase{10, 1000000}, TCase{25, 400000}, TCase{30, 333333}}) {
    // At 10 frames a second this leaves the next slot at 1000000 units. The sample at 50000 below
    // can then pass only because SetFrameRate throws the schedule away.
    Feed({0, 10});  // some schedule in place
    As<IQ3XFrameRateLimiter>(filter)->SetFrameRate(c.Rate);
    sink->Clear();
    // Passes at once, the next at exactly one delay later (equal passes).
    for (int64_t t : {int64_t(50000), 50000 + c.DelayUnits - 1, 50000 + c.DelayUnits})
      In(filter)->Receive(0, SampleAt(t));
    ASSERT_EQ(sink->Samples().size(), 2u) << c.Rate;
    EXPECT_EQ(sink->Samples()[1]->SampleTime(), 50000 + c.DelayUnits) << c.Rate;
  }
  // A sync point may be dropped: flags are not looked at.
  As<IQ3XFrameRateLimiter>(filter)->SetFrameRate(10);
  sink->Clear();
  In(filter)->Receive(0, SampleAt(0));
  In(filter)->Receive(0, SampleAt(10000, msfSyncPoint));
  EXPECT_EQ(sink->Samples().size(), 1u);
}

TEST_F(FrameRateLimiter, DescriptionsPassWithTheirOwnQueueAlsoToALaterOutput) {
  Ptr<IQ3XProperties> d = Bag({{"Format", 1}});
  Ptr<IQ3XMediaSampleQueue> q = Queue(2);
  In(filter)->ChangeMedia(0, d, q);
  ASSERT_EQ(sink->Events().size(), 1u);
  // The limiter hands on the very queue it was given, where the by-pass puts an empty one in its
  // place.
  EXPECT_EQ(Identity(sink->Events()[0].Queue), Identity(q));
  auto later = Make<TRecordingSink>();
  As<IQ3XMediaStreamsSource>(filter)->SetOutput(0, later->GetInput(0));
  ASSERT_EQ(later->Events().size(), 1u);
  EXPECT_EQ(Identity(later->Events()[0].Object), Identity(d));
  EXPECT_EQ(Identity(later->Events()[0].Queue), Identity(q));
}

TEST_F(FrameRateLimiter, ARateOfZeroIsRefused) {
  TLogCapture log;
  EXPECT_ANY_THROW(As<IQ3XFrameRateLimiter>(filter)->SetFrameRate(0));
  EXPECT_TRUE(LoggedAssert(log, "fr>0"));
  // The refused value must not have been stored before the check: the old rate still stands.
  EXPECT_EQ(As<IQ3XFrameRateLimiter>(filter)->GetFrameRate(), 10);
}

TEST(MediaFilterInterfaces, TheByPassAndTheLimiterAreInTheInvokeRegistry) {
  for (const TGUID& iid : {IQ3XByPassMediaFilter::IID, IQ3XFrameRateLimiter::IID}) {
    TInterfaceTypeInfo info;
    ASSERT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(iid, info));
    // Both interfaces have two methods. A method added to either one changes the count expected
    // here.
    EXPECT_EQ(info.Methods.size(), 2u) << info.Name;
  }
}

// ---------------------------------------------------------------------------
// Encrypted video view
// ---------------------------------------------------------------------------

struct EncryptedVideoView : ::testing::Test {
  IQ3XMediaFilterPtr Create(const Ptr<IQ3XProperties>& AProperties) {
    IQ3XMediaFilterPtr f =
        Make<TQ3XEncryptedVideoTransformMediaFilterFactory>(LocalServers())->CreateFilter(AProperties);
    // Setting the output already announces a picture description, so the sink holds one event
    // before any ChangeMedia. Tests that count events from a later point clear the sink first.
    As<IQ3XMediaStreamsSource>(f)->SetOutput(0, sink->GetInput(0));
    return f;
  }
  static int32_t IntOf(const Ptr<IQ3XProperties>& ABag, const char* AName) {
    return ABag->GetParam(RawByteString(AName)).ToInteger();
  }
  Ptr<TRecordingSink> sink = Make<TRecordingSink>();
};

TEST_F(EncryptedVideoView, MakesOpaqueGreyPicturesWithTheIncomingTimes) {
  IQ3XMediaFilterPtr f = Create(Bag());
  ASSERT_EQ(sink->Descriptions().size(), 1u);
  Ptr<IQ3XProperties> d = sink->Descriptions()[0];
  EXPECT_EQ(IntOf(d, "Format"), 1);
  EXPECT_EQ(IntOf(d, "Width"), 640);
  EXPECT_EQ(IntOf(d, "Height"), 360);
  In(f)->ChangeMedia(0, Bag({{"Crypted", true}}), Queue());
  std::set<std::string> pictures;
  for (int i = 0; i < 3; ++i) {
    // The input is 7 bytes long and carries another flag, so a length or flag copied from it would
    // show in the checks below.
    Ptr<IQ3XMediaSample> in = TQ3XMediaSampleFactory().CreateMediaSample(7, 1000 + i, 2000 + i, msfRtpPacket);
    In(f)->Receive(0, in);
    Ptr<IQ3XMediaSample> out = sink->Samples().back();
    // 640 x 360 pixels of 4 bytes make 921600.
    ASSERT_EQ(out->Length(), 921600);
    EXPECT_EQ(out->SampleTime(), 1000 + i);
    EXPECT_EQ(out->EndTime(), 2000 + i);
    EXPECT_EQ(out->Flags(), msfSyncPoint);
    const uint8_t* p = out->Buffer();
    for (int32_t px = 0; px < 640 * 360; ++px, p += 4) {
      // Three equal colour bytes mean grey, and 255 in the fourth means opaque.
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 255) << "pixel " << px;
    }
    // Whole pictures go into a set, so its size counts the different ones. Two different pictures
    // out of three are enough, which allows a chance repeat.
    pictures.insert(std::string(reinterpret_cast<const char*>(out->Buffer()), 921600));
  }
  // The noise moves.
  EXPECT_GT(pictures.size(), 1u);
}

TEST_F(EncryptedVideoView, InputMustBeEncrypted) {
  IQ3XMediaFilterPtr f = Create(Bag());
  // A missing value, a false one and one that cannot be read as a truth value are all refused
  // alike.
  for (const Ptr<IQ3XProperties>& d : {Bag(), Bag({{"Crypted", false}}), Bag({{"Crypted", "nonsense"}})}) {
    TLogCapture log;
    sink->Clear();
    EXPECT_ANY_THROW(In(f)->ChangeMedia(0, d, Queue()));
    EXPECT_TRUE(LoggedAssert(log, "Input must be encrypted"));
    // The check comes before the announcement, so a refused description leaves no trace
    // downstream.
    EXPECT_TRUE(sink->Events().empty());
  }
  // Before an output is set samples are dropped without error.
  IQ3XMediaFilterPtr bare = Make<TQ3XEncryptedVideoTransformMediaFilter>(
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()),
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()), Bag());
  EXPECT_NO_THROW(In(bare)->Receive(0, SampleAt(0)));
}

TEST_F(EncryptedVideoView, ADescribedSizeIsBoundedByThePool) {
  struct TCase {
    TQ3XVariant Width, Height;
    int32_t WantWidth, WantHeight;
  };
  // The limit is 1280 x 576 = 737280 pixels, itself allowed; 1920 x 1080 = 2073600 falls back to
  // 1024 x 576. The product alone cannot decide: 65536 x 65536 is 2^32, which is 0 in 32 bits, and
  // two negative sides multiply to a positive number. Each side needs its own check and the
  // product a wider type.
  const TCase cases[] = {
      {1920, 1080, 1024, 576},     {1280, 576, 1280, 576},  // 737280 pixels exactly
      {320, 240, 320, 240},        {-640, 360, 1024, 576},
      {0, 360, 1024, 576},         {65536, 65536, 1024, 576},  // wraps to 0 in 32 bits
      {-65536, -65536, 1024, 576}, {"wide", 360, 1024, 576},
  };
  // With "OutputSizeFixed" false the output follows the incoming description; without it the size
  // from the filter's own properties stays, as the end of this test shows.
  IQ3XMediaFilterPtr f = Create(Bag({{"OutputSizeFixed", false}}));
  for (const TCase& c : cases) {
    sink->Clear();
    // "Crypted" arrives as text here, which must count as true just like the boolean in the other
    // tests.
    In(f)->ChangeMedia(0, Bag({{"Crypted", "True"}, {"Width", c.Width}, {"Height", c.Height}}), Queue());
    ASSERT_EQ(sink->Descriptions().size(), 1u);
    EXPECT_EQ(IntOf(sink->Descriptions()[0], "Width"), c.WantWidth) << c.Width.ToString();
    EXPECT_EQ(IntOf(sink->Descriptions()[0], "Height"), c.WantHeight) << c.Width.ToString();
    In(f)->Receive(0, SampleAt(0));
    ASSERT_EQ(sink->Samples().size(), 1u);
    // The picture must have the size that was announced, at 4 bytes a pixel, also after a
    // fallback.
    EXPECT_EQ(sink->Samples()[0]->Length(), c.WantWidth * c.WantHeight * 4);
  }
  // A fixed size ignores the description.
  IQ3XMediaFilterPtr fixed = Create(Bag({{"Width", 320}, {"Height", 180}}));
  sink->Clear();
  In(fixed)->ChangeMedia(0, Bag({{"Crypted", true}, {"Width", 1920}, {"Height", 1080}}), Queue());
  EXPECT_EQ(IntOf(sink->Descriptions()[0], "Width"), 320);
}

TEST_F(EncryptedVideoView, AFixedSizeAboveThePoolOrBelowOnePixelMakesNoPicture) {
  for (const Ptr<IQ3XProperties>& props : {Bag({{"Width", 1920}, {"Height", 1080}}), Bag({{"Width", -640}}),
                                           Bag({{"Width", 65536}, {"Height", 65536}})}) {
    TLogCapture log;
    IQ3XMediaFilterPtr f = Create(props);
    // The description is accepted; it is Receive that fails, when a picture is to be made. A fixed
    // size gets no fallback, unlike a described one.
    In(f)->ChangeMedia(0, Bag({{"Crypted", true}}), Queue());
    sink->Clear();
    EXPECT_ANY_THROW(In(f)->Receive(0, SampleAt(0)));
    EXPECT_TRUE(LoggedAssert(log, "Noise too small"));
    EXPECT_TRUE(sink->Samples().empty());
  }
}

TEST(EncryptedVideoNoise, ThePoolIsOpaqueGreyAndNotFlat) {
  const uint8_t* pool = EncryptedVideoNoisePool();
  // The same address twice: the pool is shared between callers and not built anew for each call.
  ASSERT_EQ(pool, EncryptedVideoNoisePool());
  std::set<uint8_t> levels;
  for (int32_t i = 0; i < cNoisePoolPixels; ++i) {
    // The index is widened before the multiplication, so the byte offset is not computed in 32
    // bits.
    const uint8_t* p = pool + size_t(i) * 4;
    ASSERT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 255) << i;
    levels.insert(p[0]);
  }
  // A byte has 256 levels. More than 250 of them must occur, which a flat or coarsely stepped
  // noise would miss.
  EXPECT_GT(levels.size(), 250u);
}

}  // namespace q3x::generic_filters_test
