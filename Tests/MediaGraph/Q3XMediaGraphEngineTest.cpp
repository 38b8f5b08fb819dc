/*
 * Runs the local media graph engine from creating filters by name to delivering samples, and
 * checks the name and state conversions that go with it. The fixture gives the connector and the
 * engine the same published list, so an output published through the engine can satisfy a request
 * waiting in the connector. Most graph checks push a sample or a media change into a source's
 * output and then look at what the test sinks recorded, or ask a stream server whether it has a
 * client.
 */
#include <gtest/gtest.h>

#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Q3XMediaTestFilters.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace {

using test::TTestSinkFilter;
using test::TTestSourceFilter;

// Makes source filters with the given number of outputs from its stream
// server factory; the output count is read from "Outputs".
class TTestSourceFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  TTestSourceFactory(Ptr<IQ3XStreamServerFactory> AServers, int32_t AOutputs)
      : FServers(std::move(AServers)), FOutputs(AOutputs) {}
  // The output count comes from the constructor, not from the properties, so a filter's count
  // shows which registration made it.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>&) override {
    return IQ3XMediaFilterPtr(Make<TTestSourceFilter>(FServers, FOutputs));
  }

 private:
  Ptr<IQ3XStreamServerFactory> FServers;
  int32_t FOutputs;
};

// A source and sink in one filter, for chains.
class TTestPassFilter : public TTestSinkFilter, public IQ3XMediaStreamsSource {
 public:
  Q3X_IMPLEMENTS(TTestSinkFilter, IQ3XMediaStreamSource, IQ3XMediaStreamsSource)
  explicit TTestPassFilter(const Ptr<IQ3XStreamServerFactory>& F) {
    FOut = As<IQ3XStreamClient>(F->CreateStreamServer(0, this));
  }
  void AskSyncPoint(int32_t) override {}
  int32_t GetOutputCount() override { return 1; }
  // There is a single output, so the index is not looked at.
  Ptr<IQ3XStreamClient> GetOuput(int32_t) override { return FOut; }
  void SetOutput(int32_t, const Ptr<IQ3XStreamClient>& A) override { FOut = A; }

 private:
  Ptr<IQ3XStreamClient> FOut;
};

Ptr<IQ3XProperties> FilterParams() { return TQ3XPropertiesFactory().CreateProperties(); }

// The local engine, assembled in the engine factories' order.
struct MediaGraphEngine : ::testing::Test {
  // Members are initialized in the order they are declared, so each must stay below those it is
  // built from: Filters needs Servers, Connector needs Local, and Engine needs Filters, Connector
  // and Local.
  Ptr<IQ3XStreamServerFactory> Servers = Make<TQ3XLocalStreamServerFactory>();
  // The nil second argument leaves the factory without remote stream servers, which is what makes
  // CreateRemoteFilter fail below.
  Ptr<TQ3XGenericMediaFilterFactory> Filters = Make<TQ3XGenericMediaFilterFactory>(Servers, nullptr);
  Ptr<IQ3XPublishedMediaFilterList> Local = Make<TQ3XPublishedMediaFilterListLocal>();
  Ptr<TQ3XMediaFilterConnector> Connector = Make<TQ3XMediaFilterConnector>(Local);
  Ptr<IQ3XMediaGraphEngine> Engine = Make<TQ3XMediaGraphEngine>(
      Ptr<IQ3XGenericMediaFilterFactory>(Filters), Ptr<IQ3XMediaFilterConnector>(Connector), Local,
      Make<TQ3XPublishedMediaFilterListDummy>());
  // Two outputs let a test show that what is sent on one does not reach the inputs of the other.
  MediaGraphEngine() { Filters->RegisterFactory("MfTestSrc", Make<TTestSourceFactory>(Servers, 2)); }

  // Sends one sample of one byte, from time 0 to 1, with flags 1: a sync point, so it can be the
  // first sample an input gets after connecting.
  static void Sync(const IQ3XMediaFilterPtr& ASource, int32_t AOutput = 0) {
    As<IQ3XMediaStreamsSource>(ASource)->GetOuput(AOutput)->Receive(
        TQ3XMediaSampleFactory().CreateMediaSample(1, 0, 1, 1));
  }
};

TEST_F(MediaGraphEngine, FiltersAreMadeByExactNameAndRemoteOnesNeedARemoteServerFactory) {
  EXPECT_TRUE(Engine->CreateFilter("MfTestSrc", FilterParams()));
  // The lookup minds case, and a name not found gives nil, whereas the empty name below throws.
  EXPECT_FALSE(Engine->CreateFilter("mftestsrc", FilterParams()));
  EXPECT_FALSE(Engine->CreateFilter("MfUnknown", FilterParams()));
  EXPECT_ANY_THROW(Engine->CreateFilter("", FilterParams()));
  // Caught by hand because the message is checked too; ADD_FAILURE reports the case where nothing
  // is thrown.
  try {
    Engine->CreateRemoteFilter("MfTestSrc", FilterParams(), mpHigh);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Remote stream server missing");
  }
  // Registering a name again replaces its factory: filters now have 3 outputs instead of 2.
  Filters->RegisterFactory("MfTestSrc", Make<TTestSourceFactory>(Servers, 3));
  EXPECT_EQ(As<IQ3XMediaStreamsSource>(Engine->CreateFilter("MfTestSrc", FilterParams()))->GetOutputCount(),
            3);
  EXPECT_EQ(Identity(GetGenericMediaFilterFactory(Engine)),
            Identity(Ptr<IQ3XGenericMediaFilterFactory>(Filters)));
}

TEST_F(MediaGraphEngine, ConnectAsyncWaitsForTheExactNameAndConnectsNewestFirst) {
  IQ3XMediaFilterPtr src = Engine->CreateFilter("MfTestSrc", FilterParams());
  Ptr<TTestSinkFilter> sink = Make<TTestSinkFilter>(2);
  // Nothing is published yet, so both requests wait, one for each input of the same sink.
  Engine->ConnectAsync("cam", IQ3XMediaFilterPtr(sink), 0);
  Engine->ConnectAsync("cam", IQ3XMediaFilterPtr(sink), 1);
  Engine->PublishLocal(src, 1, "Cam");  // another name: nothing happens
  // Each connection gets the last media change as it registers.
  As<IQ3XMediaStreamsSource>(src)->GetOuput(0)->ChangeMedia(
      FilterParams(), TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue());
  EXPECT_TRUE(sink->MediaChanges.empty());
  Engine->PublishLocal(src, 0, "cam");
  // Input 1 asked last and is connected first, so it hears the media change before input 0.
  EXPECT_EQ(sink->MediaChanges, (std::vector<int32_t>{1, 0}));
  Sync(src);
  // One sample on output 0 reaches both inputs.
  EXPECT_EQ(sink->Samples.size(), 2u);
  // A name in use is refused even for the same output, and so is a name made of blanks.
  EXPECT_ANY_THROW(Engine->PublishLocal(src, 0, "cam"));
  EXPECT_ANY_THROW(Engine->PublishLocal(src, 0, "   "));

  // Published already: connects at once.
  Ptr<TTestSinkFilter> now = Make<TTestSinkFilter>();
  // This name belongs to output 1, so the sample is sent there.
  Engine->ConnectAsync("Cam", IQ3XMediaFilterPtr(now), 0);
  Sync(src, 1);
  EXPECT_EQ(now->Samples.size(), 1u);

  Engine->Disconnect("cam", IQ3XMediaFilterPtr(sink), 0);
  Sync(src);
  // Only input 1 is still connected: the two samples from before and one more.
  EXPECT_EQ(sink->Samples.size(), 3u);
  EXPECT_EQ(sink->Inputs.back(), 1);
  EXPECT_TRUE(Local->UnPublish("cam"));
  // Withdrawing a name that is no longer published returns false and does not throw.
  EXPECT_FALSE(Local->UnPublish("cam"));
}

TEST_F(MediaGraphEngine, UnknownNamesRaiseOutputNotFoundWithTheNameAlone) {
  Ptr<TTestSinkFilter> sink = Make<TTestSinkFilter>();
  try {
    // The name looks like an encoded one, base "nobody" and address 12, yet the message must carry
    // it whole and with nothing added.
    Engine->Connect("nobody_12", IQ3XMediaFilterPtr(sink), 0);
    ADD_FAILURE();
  } catch (const EQ3XMediaFilterOutputNotFound& e) {
    EXPECT_EQ(std::string(e.what()), "nobody_12");
  }
  EXPECT_THROW(Engine->Disconnect("nobody_12", IQ3XMediaFilterPtr(sink), 0), EQ3XMediaFilterOutputNotFound);
  // The same call with the same unknown name, but this variant does not raise.
  EXPECT_NO_THROW(Engine->DisconnectSafe("nobody_12", IQ3XMediaFilterPtr(sink), 0));
  // The dummy remote list publishes nothing.
  EXPECT_EQ(Engine->PublishRemote(Engine->CreateFilter("MfTestSrc", FilterParams()), 0, "x"), "");
}

TEST_F(MediaGraphEngine, NothingConnectsAfterFinalize) {
  IQ3XMediaFilterPtr src = Engine->CreateFilter("MfTestSrc", FilterParams());
  Ptr<TTestSinkFilter> sink = Make<TTestSinkFilter>();
  // Leaves a request waiting, so that there is something for Finalize to drop.
  Engine->ConnectAsync("late", IQ3XMediaFilterPtr(sink), 0);
  Connector->Finalize();
  // Publishing still works after the connector is finalized; it just no longer connects the
  // waiting input.
  Engine->PublishLocal(src, 0, "late");
  Sync(src);
  EXPECT_TRUE(sink->Samples.empty());
}

TEST_F(MediaGraphEngine, ChainConnectsOutputZeroToInputZero) {
  IQ3XMediaFilterPtr src = Engine->CreateFilter("MfTestSrc", FilterParams());
  Ptr<TTestPassFilter> a = Make<TTestPassFilter>(Servers), b = Make<TTestPassFilter>(Servers);
  // Each To joins the filter before it to the one given, which then becomes the source for the
  // next To: src to a, then a to b.
  MediaFilterConnectorStart(Engine).Connect(src).To(IQ3XMediaFilterPtr(a)).To(IQ3XMediaFilterPtr(b));
  EXPECT_TRUE(As<IQ3XLocalStreamServer>(As<IQ3XMediaStreamsSource>(src)->GetOuput(0))->HasRegisteredClient());
  EXPECT_FALSE(
      As<IQ3XLocalStreamServer>(As<IQ3XMediaStreamsSource>(src)->GetOuput(1))->HasRegisteredClient());
  EXPECT_TRUE(As<IQ3XLocalStreamServer>(a->GetOuput(0))->HasRegisteredClient());
  // The last filter of the chain feeds nobody.
  EXPECT_FALSE(As<IQ3XLocalStreamServer>(b->GetOuput(0))->HasRegisteredClient());
}

TEST(PublishedOutputNames, EncodeDecodeAndValidity) {
  TQ3XPublishedOutputNameManager names;
  // The address is written as one decimal number with the site in the upper 32 bits: 1 *
  // 4294967296 + 2 = 4294967298.
  EXPECT_EQ(names.Encode("a_b", MakeCommAddress(1, 2)), "a_b_4294967298");
  EXPECT_EQ(names.Encode("EncryptedChatSender", MakeCommAddress(3, 7)), "EncryptedChatSender_12884901895");
  std::string base;
  TQ3XCommAddress address;
  // The name is split at its last underscore, so the one inside the base survives.
  names.Decode("a_b_4294967298", base, address);
  EXPECT_EQ(base, "a_b");
  EXPECT_EQ(address, MakeCommAddress(1, 2));
  names.Decode("plain", base, address);
  EXPECT_EQ(base, "plain");
  // Without an underscore the whole text is the base, and the address is set to 0 rather than left
  // at its earlier value.
  EXPECT_EQ(address, 0);
  // Decode accepts such a name, but it does not count as a valid published name.
  EXPECT_FALSE(names.IsValid("plain"));
  EXPECT_TRUE(names.IsValid("a_1"));
  // No digits, a letter after the digits, and a number too large for 64 bits.
  for (const char* bad : {"x_", "x_12a", "x_99999999999999999999"})
    EXPECT_THROW(names.Decode(bad, base, address), EConvertError) << bad;
}

TEST(FFmpegControllerState, TextsNameTheValues) {
  EXPECT_EQ(FFmpegControllerStateToString(TQ3XFFmpegControllerState::csNone), RawByteString("csNone"));
  EXPECT_EQ(FFmpegControllerStateToString(TQ3XFFmpegControllerState::csRecording),
            RawByteString("csRecording"));
  EXPECT_EQ(StringToFFmpegControllerState(RawByteString("csInError")), TQ3XFFmpegControllerState::csInError);
  // Capturing starts after the successful conversion, so the single line expected below belongs to
  // the failed one.
  test::TLogCapture log;
  // The case must match; an unknown text gives csNone with a warning instead of an exception.
  EXPECT_EQ(StringToFFmpegControllerState(RawByteString("csinerror")), TQ3XFFmpegControllerState::csNone);
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Level, lvWarning);
}

}  // namespace
}  // namespace q3x
