#include <gtest/gtest.h>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/Q3XMeetingConnectionDoubles.h"
#include "Client/Src/UI/Scene/Contact/Impl/Q3XAsyncMeetingConnectionServiceImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/impl/Q3XClientConfigImpl.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Common/Q3XFileSystem.h"
#include "Common/Q3XRetryOpenFile.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XTempDir.h"

namespace q3x {
namespace {

// The periodic list of meetings to attend: the test hands its answers to
// the observers; Refresh is counted.
class TMeetingsToAttend final : public TInterfacedObject, public IQ3XAsyncServicePeriodicOperation {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServicePeriodicOperation, IQ3XAsyncService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  void AddObserver(const Ptr<IQ3XObserver>& AObserver, bool AUpdateNow) override {
    Observers.push_back(AObserver);
    UpdateNow = AUpdateNow;
  }
  void RemoveObserver(const Ptr<IQ3XObserver>& AObserver) override {
    std::erase_if(Observers, [&](const Ptr<IQ3XObserver>& o) { return SameObject(o, AObserver); });
  }
  void Refresh() override { ++Refreshes; }
  void Answer(const Ptr<IInterfaceList>& AList) {
    for (const Ptr<IQ3XObserver>& o : std::vector<Ptr<IQ3XObserver>>(Observers))
      o->Update(IInterfacePtr(AList));
  }
  std::vector<Ptr<IQ3XObserver>> Observers;
  bool UpdateNow = false;
  int Refreshes = 0;
};

Ptr<IQ3XMeetingListingInfos> Listing(const std::string& AUid, bool AStarted, int64_t AId = 5) {
  auto infos = Make<TQ3XMeetingListingInfosImpl>();
  infos->SetUniqueMeetingId(AUid);
  infos->SetStarted(AStarted);
  infos->SetMeetingId(AId);
  infos->SetSubject("Daily");
  infos->SetCreatorEmail("bo@vexlo.invalid");
  infos->SetServerAddress("meet.example");
  return Ptr<IQ3XMeetingListingInfos>(infos);
}

Ptr<IInterfaceList> List(std::initializer_list<Ptr<IQ3XMeetingListingInfos>> AItems) {
  auto list = MakeAs<IInterfaceList, TQ3XInterfaceList>();
  for (const auto& item : AItems) list->Add(IInterfacePtr(item));
  return list;
}

// The stand-in service records what reaches it; it answers as the PoP
// evaluator too, as the real one does.
class TRecordedService final : public TQ3XMeetingConnectionServicePlaceholder {
 public:
  HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
    if (iid == IQ3XPopsEvaluator::IID) return Pops->QueryInterface(iid, obj);
    return TQ3XMeetingConnectionServicePlaceholder::QueryInterface(iid, obj);
  }
  void SetMeetingInfos(int64_t AMeetingId, const std::string& AMeetingName,
                       const std::string& AMeetingCreator, const std::vector<std::string>& AOrganizersEmails,
                       const std::string& AServerAddress, const std::string& AServerRelayAddress,
                       bool AIsCall, bool AAudioOnly) override {
    AudioOnly = AAudioOnly;
    TQ3XMeetingConnectionServicePlaceholder::SetMeetingInfos(AMeetingId, AMeetingName, AMeetingCreator,
                                                             AOrganizersEmails, AServerAddress,
                                                             AServerRelayAddress, AIsCall, AAudioOnly);
  }
  bool AudioOnly = false;
  Ptr<test::TCountingPops> Pops = Make<test::TCountingPops>();
};

struct AsyncMeetingConnectionService : ::testing::Test {
  AsyncMeetingConnectionService()
      : Config(Make<TQ3XClientConfig>(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), Dir.File("Config.xml"),
                                      Dir.File("convert"), CreateProxySettingsCache(), true)),
        Async(Make<TQ3XAsyncMeetingConnectionService>(Ptr<IQ3XMeetingConnectionService>(Wrapped),
                                                      MakeAs<IQ3XMeetingListHelper, TQ3XMeetingListHelper>(),
                                                      Ptr<IQ3XAsyncServicePeriodicOperation>(Meetings),
                                                      Ptr<IQ3XClientConfig>(Config))) {}
  std::vector<std::string> Calls() { return Wrapped->Calls(); }

  test::TTempDir Dir;
  Ptr<TRecordedService> Wrapped = Make<TRecordedService>();
  Ptr<TMeetingsToAttend> Meetings = Make<TMeetingsToAttend>();
  Ptr<TQ3XClientConfig> Config;
  Ptr<TQ3XAsyncMeetingConnectionService> Async;
};

TEST_F(AsyncMeetingConnectionService, JoinsByIdFromTheListWhenItShowsTheMeetingStarted) {
  EXPECT_TRUE(Meetings->UpdateNow);
  // Not listed yet: the id waits for a list that holds it.
  Async->Connect("u1", "");
  EXPECT_EQ(Async->WaitingMeetingId(), "u1");
  Meetings->Answer(List({Listing("other", true)}));
  EXPECT_TRUE(Calls().empty());
  // Listed twice: the first entry decides, and it is joined once.
  Meetings->Answer(List({Listing("u1", true, 5), Listing("u1", true, 6)}));
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"SetMeetingInfos(5, Daily, bo@vexlo.invalid, meet.example, call=0)",
                                      "Connect(u1, 0)"}));
  EXPECT_EQ(Async->WaitingMeetingId(), "");
  Meetings->Answer(List({Listing("u1", true)}));
  EXPECT_EQ(Calls().size(), 2u);

  // Listed but not started: nothing is joined and the id is forgotten.
  Async->Connect("u2", "");
  Meetings->Answer(List({Listing("u2", false)}));
  EXPECT_EQ(Async->WaitingMeetingId(), "");
  Meetings->Answer(List({Listing("u2", true)}));
  EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(AsyncMeetingConnectionService, AsyncConnectGoesThroughTheQueueAndRetryRepeatsIt) {
  Async->Retry();
  EXPECT_TRUE(Calls().empty());
  // With a PIN the list is not read: the meeting is not in it.
  Async->AsyncConnect("u3", "4242");
  EXPECT_TRUE(Calls().empty());
  ProcessMainThreadQueue();
  EXPECT_EQ(Calls(), std::vector<std::string>{"Connect(u3, 4)"});
  Async->Retry();
  ProcessMainThreadQueue();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Connect(u3, 4)", "Connect(u3, 4)"}));

  // Without a PIN: after the PoP update, the list is refreshed and read
  // again; the stale list does not count.
  Meetings->Answer(List({Listing("u4", true)}));
  Async->AsyncConnect("u4", "");
  ASSERT_TRUE(WaitPumping([&] { return Async->WaitingMeetingId() == "u4"; }, 20000));
  EXPECT_EQ(Wrapped->Pops->Waits, 1);
  EXPECT_EQ(Meetings->Refreshes, 1);
  EXPECT_EQ(Calls().size(), 2u);
  Meetings->Answer(List({Listing("u4", true)}));
  EXPECT_EQ(Calls().back(), "Connect(u4, 0)");
  Async->Retry();
  ASSERT_TRUE(WaitPumping([&] { return Meetings->Refreshes == 2; }, 20000));
}

TEST_F(AsyncMeetingConnectionService, TheConfiguredAudioOnlyAppliesToAListingThatIsNot) {
  Meetings->Answer(List({Listing("u5", true)}));
  for (bool configured : {false, true}) {
    Config->GetAudioVideoSettings()->SetAudioOnly(configured);
    Async->Connect("u5", "");
    EXPECT_EQ(Calls().back(), "Connect(u5, 0)");
    EXPECT_EQ(Wrapped->AudioOnly, configured);
  }
}

}  // namespace
}  // namespace q3x
