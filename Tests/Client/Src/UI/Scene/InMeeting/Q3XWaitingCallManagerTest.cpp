// The waiting-call manager on a real video stage, its tiles real
// waiting-call controllers over recording views: which attendees of the
// full-information answers ring, what removes a tile (the attendee's
// connection, the next answer, the tile's 30 s on the simulated clock),
// and what changes nothing (an unchanged list, an error answer, a stage
// that is gone, the manager once finalized).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/InMeeting/impl/Q3XWaitingCallManagerImpl.h"
#include "Client/Src/UI/Scene/WaitingCall/Impl/Q3XWaitingCallControllerImpl.h"
#include "Client/Src/UI/Scene/WaitingCall/Q3XWaitingCallTestKit.h"
#include "Packages/UI/VideoStage/StageDoubles.h"
#include "Packages/UI/impl/Q3XBrivelStageControllerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageViewImpl.h"
#include "Packages/UI/impl/Q3XStandardBrivelPartitionerImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XSimulatedClock.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::waiting_call_manager_test {

using test::FullInfos;
using test::TAttendee;
using K = TQ3XBrivelKindOfView;
using TNames = std::vector<std::string>;

const TAttendee kAnn{"ann@example.test", "Ann", "Lee"};
const TAttendee kRoom{"room1@example.test", "Room", "SIP 1"};
const TAttendee kRoom2{"room2@example.test", "Room H.323", "Hall"};

class WaitingCallManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    Views = MakeAs<IQ3XBrivelStageViewList, TQ3XBrivelStageViewList>(false);
    Stage = Make<TQ3XBrivelStageController>(Ptr<IQ3XFMXSubStageFactory>(SubStages), Tiles, Views,
                                            MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>());
    Main = Make<test::TRecordingStageView>(K::Main);
    Stage->AddView(Ptr<IQ3XBrivelStageView>(Main));
    // Each tile is a real waiting-call controller, named by the pushed model.
    SubStages->MakeScene = [this]() -> Ptr<IQ3XSceneController> {
      const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(SubStages->Last->Model);
      const std::string name = As<IQ3XString>(model->GetSceneModel("Nickname"))->GetValue();
      auto view = Make<test::TRecordingWaitingCallView>();
      TileViews.push_back(view);
      Tiles_.push_back(Make<TQ3XWaitingCallController>(Ptr<IQ3XStageController>(SubStages->Last),
                                                       Ptr<IQ3XWaitingCallView>(view), name));
      return Ptr<IQ3XSceneController>(Tiles_.back());
    };
  }
  void TearDown() override {
    if (Manager && !Manager->IsFinalized()) Manager->Finalize();
    Manager = nullptr;
    for (const auto& t : Tiles_)
      if (!t->IsFinalized()) t->Finalize();
    if (Stage && !Stage->IsFinalized()) Stage->Finalize();
  }
  void NewManager() {
    Manager = Make<TQ3XWaitingCallManager>(
        Ptr<IQ3XBrivelStageController>(Stage), Ptr<IQ3XAsyncServicePeriodicOperation>(Operation),
        Ptr<IQ3XMulticastCadencerController>(Cadencer), Ptr<IQ3XConnectedUserList>(Users));
  }
  void Answer(const std::vector<TAttendee>& AAttendees) { Operation->Answer(FullInfos(AAttendees)); }
  // The tiles' names on the stage, in stage order.
  TNames OnStage() {
    TNames names;
    for (int32_t i = 0; i < Stage->Count(); ++i)
      names.push_back(As<IQ3XWaitingCallController>(Stage->GetSceneByIndex(i))->GetNickName());
    return names;
  }

  Ptr<test::TRecordingSubStageFactory> SubStages = Make<test::TRecordingSubStageFactory>();
  Ptr<IQ3XBrivelStageList> Tiles = test::NewStageList();
  Ptr<IQ3XBrivelStageViewList> Views;
  Ptr<TQ3XBrivelStageController> Stage;
  Ptr<test::TRecordingStageView> Main;
  Ptr<test::TFullInfosOperation> Operation = Make<test::TFullInfosOperation>();
  Ptr<test::TRefreshCadencer> Cadencer = Make<test::TRefreshCadencer>();
  Ptr<test::TConnectedUsers> Users = Make<test::TConnectedUsers>();
  std::vector<Ptr<TQ3XWaitingCallController>> Tiles_;
  std::vector<Ptr<test::TRecordingWaitingCallView>> TileViews;
  Ptr<TQ3XWaitingCallManager> Manager;
};

TEST(WaitingCallNames, RoomsAndPhonesByCaseSensitiveMarks) {
  struct TCase {
    const char* Name;
    bool RoomOrPhone;
  } cases[] = {{"Room SIP 1", true}, {"Room H.323 Hall", true}, {"Alice Phone", true},
               {"Phone", true},      {"phone 3", false},        {"room sip 1", false},
               {"Room H323", false}, {"Ann Lee", false},        {"", false}};
  for (const TCase& c : cases) EXPECT_EQ(IsRoomOrPhoneName(c.Name), c.RoomOrPhone) << c.Name;
}

TEST_F(WaitingCallManagerTest, AnUnconnectedRoomRingsOnceAndItsConnectionRemovesTheTile) {
  NewManager();
  EXPECT_EQ(Operation->Calls, TNames{"AddObserver now"});
  ASSERT_EQ(Users->Listeners.size(), 1u);
  Answer({kAnn, kRoom, {"p@example.test", "phone", "3"}});
  EXPECT_EQ(OnStage(), TNames{"Room SIP 1"});
  ASSERT_EQ(TileViews.size(), 1u);
  EXPECT_EQ(TileViews[0]->Caption, "Calling Room SIP 1");
  // The tile's element id is the name, and the stage dealt it.
  EXPECT_EQ(Tiles->GetByIndex(0)->GetUniqueName(), "Room SIP 1");
  EXPECT_EQ(Main->Names, TNames{"Room SIP 1"});
  EXPECT_EQ(SubStages->Last->Pushed, TNames{"waitingCall shown"});

  // A person connecting changes nothing; the room connecting removes its
  // tile at once, which is finalized with its view.
  Users->Join("Ann Lee");
  EXPECT_EQ(OnStage(), TNames{"Room SIP 1"});
  Users->Join("Room SIP 1");
  EXPECT_EQ(OnStage(), TNames{});
  EXPECT_TRUE(Tiles_[0]->IsFinalized());
  EXPECT_TRUE(TileViews[0]->IsFinalized());
  EXPECT_EQ(Manager->WaitingNickNames(), TNames{});
}

TEST_F(WaitingCallManagerTest, OnlyAChangedListOfAddressesIsChecked) {
  NewManager();
  Answer({kAnn, kRoom});
  ASSERT_EQ(OnStage(), TNames{"Room SIP 1"});
  // Connected meanwhile, but the list is the same: the tile stays.
  Users->Connected.push_back("Room SIP 1");
  Answer({kAnn, kRoom});
  EXPECT_EQ(OnStage(), TNames{"Room SIP 1"});
  // The same addresses in another order are a change: the connected room's
  // tile goes, a new unconnected room gets one.
  Answer({kRoom, kAnn, kRoom2});
  EXPECT_EQ(OnStage(), TNames{"Room H.323 Hall"});
  // A room still not connected keeps its tile through later changes, and
  // two attendees of one name make one tile.
  Answer({kRoom2, {"room2b@example.test", "Room H.323", "Hall"}});
  EXPECT_EQ(OnStage(), TNames{"Room H.323 Hall"});
  EXPECT_EQ(TileViews.size(), 2u);
}

TEST_F(WaitingCallManagerTest, ATileGoesAfterItsThirtySecondsOnTheClock) {
  test::TSimulatedTime sim;
  NewManager();
  Answer({kRoom});
  ASSERT_EQ(OnStage(), TNames{"Room SIP 1"});
  sim->Advance(29999);
  ProcessMainThreadQueue();
  EXPECT_EQ(OnStage(), TNames{"Room SIP 1"});
  sim->Advance(1);
  ProcessMainThreadQueue();
  EXPECT_EQ(OnStage(), TNames{});
  EXPECT_TRUE(Tiles_[0]->IsFinalized());
  // Gone for good: the same list again changes nothing.
  Answer({kRoom});
  EXPECT_EQ(OnStage(), TNames{});
}

TEST_F(WaitingCallManagerTest, ErrorsAGoneStageAndTheFinalizedManagerChangeNothing) {
  NewManager();
  Answer({kRoom});
  // A web-service error keeps the tiles and the list.
  Operation->Answer(MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>("boom", "", false, false, -1));
  EXPECT_EQ(OnStage(), TNames{"Room SIP 1"});
  Answer({kRoom});
  EXPECT_EQ(TileViews.size(), 1u);

  Manager->Finalize();
  EXPECT_EQ(Operation->Calls, (TNames{"AddObserver now", "RemoveObserver", "Finalize"}));
  EXPECT_EQ(Cadencer->Terminated, 1);
  EXPECT_TRUE(Users->Listeners.empty());
  Answer({kRoom, kRoom2});
  Manager->ElapsedTime("Room SIP 1");
  Manager->UserConnected(1, "Room SIP 1", false);
  EXPECT_EQ(OnStage(), TNames{"Room SIP 1"});
  EXPECT_EQ(TileViews.size(), 1u);
}

TEST_F(WaitingCallManagerTest, WithoutTheStageNoTileComesOrGoes) {
  // The manager holds the stage weakly: once the meeting's stage went, it
  // neither pushes nor removes, and keeps its entries.
  NewManager();
  Answer({kRoom});
  Stage->Finalize();
  Stage = nullptr;
  Answer({kRoom, kRoom2});
  EXPECT_EQ(Manager->WaitingNickNames(), TNames{"Room SIP 1"});
  Manager->ElapsedTime("Room SIP 1");
  EXPECT_EQ(Manager->WaitingNickNames(), TNames{"Room SIP 1"});
}

TEST_F(WaitingCallManagerTest, EveryRequiredArgumentIsAsserted) {
  const auto stage = Ptr<IQ3XBrivelStageController>(Stage);
  const auto op = Ptr<IQ3XAsyncServicePeriodicOperation>(Operation);
  const auto cad = Ptr<IQ3XMulticastCadencerController>(Cadencer);
  const auto users = Ptr<IQ3XConnectedUserList>(Users);
  EXPECT_THROW(Make<TQ3XWaitingCallManager>(nullptr, op, cad, users), EAbort);
  EXPECT_THROW(Make<TQ3XWaitingCallManager>(stage, nullptr, cad, users), EAbort);
  EXPECT_THROW(Make<TQ3XWaitingCallManager>(stage, op, nullptr, users), EAbort);
}

}  // namespace q3x::waiting_call_manager_test
