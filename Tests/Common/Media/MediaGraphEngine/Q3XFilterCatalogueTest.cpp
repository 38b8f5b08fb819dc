// The meeting's engine factory: its required arguments, the catalogue's
// names and order (with the DEBUG line before the fifth entry), engines
// that share nothing, and names outside the catalogue.
#include <gtest/gtest.h>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Comm/impl/Q3XCommFrameworkImpl.h"
#include "Common/Media/MediaGraphEngine/Impl/Q3XMediaGraphEngineFactoryImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ByPass/Q3XByPassMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XMediaTestLeftovers.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"

namespace q3x::filter_catalogue_test {

using test::Bag;
using test::LoggedAssert;
using test::TLogCapture;

// Keeps the registrations in order, beside the log lines written so far.
class TRecordingRegistry : public TInterfacedObject, public IQ3XPluggableGenericFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPluggableGenericFilterFactory)
  explicit TRecordingRegistry(TLogCapture& ALog) : FLog(ALog) {}
  void RegisterFactory(const std::string& AFilterName, const Ptr<IQ3XMediaFilterFactory>& AFactory) override {
    Names.push_back(AFilterName);
    LinesBefore.push_back(FLog->Lines().size());
    Factories.push_back(AFactory);
  }
  std::vector<std::string> Names;
  std::vector<size_t> LinesBefore;
  std::vector<Ptr<IQ3XMediaFilterFactory>> Factories;

 private:
  TLogCapture& FLog;
};

// The full table, in order.
const std::vector<std::string> cFullTable = {"MfScreenCapture",
                                             "MfVideoRenderer",
                                             "MfConverterResizer",
                                             "MfImageCropper",
                                             "MfImageBlurring",
                                             "MfVP8Encoder",
                                             "MfByPass",
                                             "MfVP8Decoder",
                                             "MfImageToGray",
                                             "MfInputSender",
                                             "MfInputReceiver",
                                             "MfImageComparer",
                                             "MfVoiceEngineSender",
                                             "MfVoiceEngineReceiver",
                                             "MfSvcVp8Encoder",
                                             "MfSvcVp8BitrateAdjuster",
                                             "MfVideoCapture",
                                             "MfVideoAudioSync",
                                             "MfVideoConfSender",
                                             "MfVideoConfRelay",
                                             "MfVideoConfReceiver",
                                             "MfAsyncFilter",
                                             "MfFRLimitFilter",
                                             "MfEncryptionFilter",
                                             "MfDecryptionFilter",
                                             "MfChatSenderFilter",
                                             "MfChatReceiverFilter",
                                             "MfFileSenderFilter",
                                             "MfFileReceiverFilter",
                                             "MfSharingSender",
                                             "MfSharingReceiver",
                                             "MfEncryptedVideoTransform"};

TEST(FilterCatalogue, RowsFollowTheFullTableAndTheBlurringLineComesBeforeTheFifth) {
  // Each row stands at its number in the full table, in increasing order.
  int32_t previous = 0;
  for (const TQ3XFilterCatalogueRow& row : FilterCatalogue()) {
    ASSERT_GT(row.Position, previous) << row.Name;
    ASSERT_LE(row.Position, 32) << row.Name;
    EXPECT_EQ(cFullTable[size_t(row.Position - 1)], row.Name);
    previous = row.Position;
  }

  TLogCapture log;
  auto registry = Make<TRecordingRegistry>(log);
  auto context = Make<TQ3XApplicationContext>();
  // The factories that need the engine keep a weak reference to it.
  class TNoEngine : public TQ3XWeakInterfacedObject {};
  auto noEngine = Make<TNoEngine>();
  TQ3XFilterCatalogueParts parts{MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>(),
                                 WeakRef(IInterfacePtr(Ptr<IQ3XWeakInterfacedObject>(noEngine))),
                                 Ptr<IQ3XApplicationContext>(context)};
  RegisterFilterCatalogue(Ptr<IQ3XPluggableGenericFilterFactory>(registry), parts, registry.get());
  ASSERT_EQ(registry->Names.size(), FilterCatalogue().size());
  auto lines = log->Lines();
  size_t debugAt = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].Text == "mediapipe\tbefore register filtre MfImageBlurring") debugAt = i;
  ASSERT_LT(debugAt, lines.size());
  EXPECT_EQ(lines[debugAt].Level, lvDebug);
  for (size_t i = 0; i < registry->Names.size(); ++i) {
    EXPECT_EQ(registry->Names[i], FilterCatalogue()[i].Name);
    const bool beforeFifth = FilterCatalogue()[i].Position < 5;
    EXPECT_EQ(registry->LinesBefore[i] <= debugAt, beforeFifth) << registry->Names[i];
  }
}

struct EngineFactory : ::testing::Test {
  void SetUp() override {
    site = &sites.Add(4);
    framework = Ptr<IQ3XCommFramework>(site->Client->framework);
  }
  Ptr<IQ3XMediaGraphEngineFactory> Factory(bool AUsers = true) {
    return MakeAs<IQ3XMediaGraphEngineFactory, TQ3XMediaGraphEngineFactory>(
        4, framework->GetCommServiceRegistry(), framework->GetProxyServerFactory(),
        framework->GetProxyClientFactory(),
        AUsers ? Ptr<IQ3XConnectedUserList>(site->Users) : Ptr<IQ3XConnectedUserList>(), site->Context);
  }
  // Goes last.
  test::TMediaTestLeftovers leftovers;
  test::TMediaSites sites;
  test::TMediaSite* site = nullptr;
  Ptr<IQ3XCommFramework> framework;
};

TEST_F(EngineFactory, EveryNameOfTheCatalogueMakesItsFilterAndNoOtherNameDoes) {
  // The renderer's picture is a control of the view layer.
  ASSERT_TRUE(test::GtkSession().Session.Ready());
  ASSERT_TRUE(ui::test::StartApp());
  // The sharing sender shares what the context names.
  site->Context->AddContextObject(cCtxSharingData, IInterfacePtr(MakeAs<IQ3XSharingInfos, TQ3XSharingInfos>(
                                                       stDesktop, "Screen", "0", "", nullptr, true)));
  // The catalogue is complete: exactly the 32 names of the full table.
  ASSERT_EQ(FilterCatalogue().size(), cFullTable.size());
  Ptr<IQ3XMediaGraphEngine> engine;
  {
    TLogCapture log;
    engine = Factory()->CreateMediaGraphEngine();
    int lines = 0;
    for (const auto& l : log->Lines())
      lines += l.Text == "mediapipe\tbefore register filtre MfImageBlurring" && l.Level == lvDebug &&
               l.Category == "TQ3XMediaGraphEngineFactory";
    EXPECT_EQ(lines, 1);
  }
  for (const TQ3XFilterCatalogueRow& row : FilterCatalogue()) {
    SCOPED_TRACE(row.Name);
    // Descriptions good enough for every filter of the catalogue.
    // The voice sender takes only its own format (10).
    Ptr<IQ3XProperties> d = Bag({{"Format", std::string(row.Name) == "MfVoiceEngineSender" ||
                                                    std::string(row.Name) == "MfVoiceEngineReceiver"
                                                ? 10
                                                : 1},
                                 {"Width", 64},
                                 {"Height", 32},
                                 {"FilterMode", 1},
                                 {"VertFlip", false},
                                 {"SiteID", 4},
                                 {"FilePath", "/dev/null"}});
    IQ3XMediaFilterPtr f;
    TLogCapture rowLog;
    ASSERT_NO_THROW(f = engine->CreateFilter(row.Name, d)) << [&] {
      std::string lines;
      for (const std::string& t : rowLog->Texts()) lines += t + "\n";
      return lines;
    }();
    ASSERT_TRUE(f) << row.Name;
    EXPECT_TRUE(Supports<IQ3XMediaStreamsSource>(f) || Supports<IQ3XMediaStreamsReceiver>(f)) << row.Name;
    // The synchronisation filter ticks until it is finalized.
    if (std::string(row.Name) == "MfVideoAudioSync") FinalizeIntf(f);
    // The sharing receiver is finalized by its owner.
    if (std::string(row.Name) == "MfSharingReceiver") FinalizeIntf(f);
  }
  // Registered nowhere: no filter, no exception; the remote form asserts.
  TLogCapture log;
  IQ3XMediaFilterPtr none;
  EXPECT_NO_THROW(none = engine->CreateFilter("MfVideoBusReader", Bag()));
  EXPECT_FALSE(none);
  EXPECT_FALSE(engine->CreateFilter("mfbypass", Bag()));
  EXPECT_ANY_THROW(engine->CreateRemoteFilter("MfVideoBusWriter", Bag(), mpNormal));
  bool asserted = false;
  for (const std::string& t : log->Texts()) asserted = asserted || t.starts_with("[ASSERT] ");
  EXPECT_TRUE(asserted);
}

TEST_F(EngineFactory, TwoEnginesOfOneFactoryShareNothing) {
  Ptr<IQ3XMediaGraphEngineFactory> factory = Factory();
  Ptr<IQ3XMediaGraphEngine> a = factory->CreateMediaGraphEngine(), b = factory->CreateMediaGraphEngine();
  ASSERT_NE(Identity(a), Identity(b));
  EXPECT_NE(Identity(GetGenericMediaFilterFactory(IInterfacePtr(a))),
            Identity(GetGenericMediaFilterFactory(IInterfacePtr(b))));
  // The same name gives filters of different factories, whose outputs come
  // from different stream server factories.
  IQ3XMediaFilterPtr fa = a->CreateFilter("MfByPass", Bag()), fb = b->CreateFilter("MfByPass", Bag());
  EXPECT_NE(Identity(fa), Identity(fb));
  a->PublishLocal(fa, 0, "OnlyInA");
  auto sink = Make<test::TRecordingSink>();
  EXPECT_NO_THROW(a->Connect("OnlyInA", IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(sink)), 0));
  auto other = Make<test::TRecordingSink>();
  EXPECT_THROW(b->Connect("OnlyInA", IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(other)), 0),
               EQ3XMediaFilterOutputNotFound);
  // Registering on one engine leaves the other alone.
  As<IQ3XPluggableGenericFilterFactory>(GetGenericMediaFilterFactory(IInterfacePtr(a)))
      ->RegisterFactory("MfExtra", Make<TQ3XByPassMediaFilterFactory>(
                                       MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>()));
  EXPECT_TRUE(a->CreateFilter("MfExtra", Bag()));
  EXPECT_FALSE(b->CreateFilter("MfExtra", Bag()));
}

TEST_F(EngineFactory, AMissingArgumentIsReportedByItsTagInOrderAndBuildsNothing) {
  TLogCapture log;
  EXPECT_ANY_THROW(Factory(false));
  EXPECT_TRUE(LoggedAssert(log, "ul"));
  EXPECT_FALSE(LoggedAssert(log, "fap"));
  // The first missing one is the one reported.
  log->Reset();
  EXPECT_ANY_THROW((Make<TQ3XMediaGraphEngineFactory>(4, nullptr, nullptr, framework->GetProxyClientFactory(),
                                                      nullptr, nullptr)));
  EXPECT_TRUE(LoggedAssert(log, "na"));
  EXPECT_FALSE(LoggedAssert(log, "na2"));
  log->Reset();
  EXPECT_ANY_THROW((Make<TQ3XMediaGraphEngineFactory>(4, framework->GetCommServiceRegistry(),
                                                      framework->GetProxyServerFactory(), nullptr,
                                                      Ptr<IQ3XConnectedUserList>(site->Users), nullptr)));
  EXPECT_TRUE(LoggedAssert(log, "na3"));
  log->Reset();
  EXPECT_ANY_THROW((Make<TQ3XMediaGraphEngineFactory>(
      4, framework->GetCommServiceRegistry(), framework->GetProxyServerFactory(),
      framework->GetProxyClientFactory(), Ptr<IQ3XConnectedUserList>(site->Users), nullptr)));
  EXPECT_TRUE(LoggedAssert(log, "fap"));
}

}  // namespace q3x::filter_catalogue_test
