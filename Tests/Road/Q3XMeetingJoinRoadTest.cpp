// The join road of one meeting end to end: two real client programs meet
// in one meeting of the loopback meeting server (Tests/Road/Q3XMeetingRoad.h).
// Each sees the other's moving picture (shots of the tile kept) and hears
// the other's tone, the meeting server relays media blocks none of which
// holds a plain frame, and one leaves by its button.
#include <tuple>

#include "Road/Q3XMeetingRoad.h"

namespace q3x::meeting_join_road_test {
namespace {

using namespace q3x::meeting_road;

class MeetingJoinRoadTest : public TMeetingRoadTest {
 protected:
  MeetingJoinRoadTest() { FShotPrefix = "meeting-join"; }
};

// Both join and see each other's moving picture; the meeting server
// carries media blocks and none holds a plain frame; the meeting server sees each log in once, no log holds a
// secret. The signed-in client leaves by its leave button: the meeting
// server sees it leave once, the guest loses its tile and the main scene
// shows again. SIGINT ends the guest's meeting and program in order, then
// SIGTERM the signed-in client's program.
TEST_F(MeetingJoinRoadTest, BothSeeEachOtherThenLeaveByButtonAndBySignalInOrder) {
  ASSERT_NO_FATAL_FAILURE(JoinBoth());
  Shot("joined");
  const int32_t signedSite = SiteOf(FSignedNickname), guestSite = SiteOf(kGuestName);
  EXPECT_EQ(Count(FMeeting->Calls(), "AuthenticateUser("), 2u) << Seen();

  ASSERT_NO_FATAL_FAILURE(ExpectMovingPicture(FSigned, kGuestName));
  ASSERT_NO_FATAL_FAILURE(ExpectMovingPicture(FGuest, FSignedNickname));
  Shot("seen");
  // A tile shows its encrypted sign while the site's media cannot be
  // decrypted: with each other's picture decrypted, neither shows it.
  for (TRoadClient* c : {&FSigned, &FGuest}) {
    std::string shown;
    EXPECT_EQ(Drive(*c, {"count", "EncryptedIcon"}, &shown), 0);
    EXPECT_EQ(std::stoi("0" + shown), 0) << c->Name << " shows media it cannot decrypt" << Tree(*c);
  }
  const auto [mediaBlocks, plainBlocks] = FMeeting->Watched();
  EXPECT_GT(mediaBlocks, 0) << "no media went through the meeting server";
  EXPECT_EQ(plainBlocks, 0) << "plain frames went through the meeting server";

  // Each hears the other's tone on its speaker, and not its own.
  for (const auto& [c, sink, own, other] :
       {std::tuple<TRoadClient*, const char*, double, double>{&FSigned, "road_a", 440, 880},
        {&FGuest, "road_b", 880, 440}}) {
    const std::vector<int16_t> pcm = RecordSink(*c, sink);
    ASSERT_GE(pcm.size(), 96000u) << "nothing recorded from " << c->Name << "'s speaker";
    const double heard = test::Goertzel(pcm, other);
    EXPECT_GT(heard, 20 * test::Goertzel(pcm, 660)) << c->Name << " does not hear the other's tone";
    EXPECT_GT(heard, 20 * test::Goertzel(pcm, own)) << c->Name << " hears its own tone back";
  }

  // The leave button.
  std::string before;
  Drive(FGuest, {"count", "VideoRendererContainer"}, &before);
  ASSERT_NO_FATAL_FAILURE(Raise(FSigned));
  ASSERT_NO_FATAL_FAILURE(Click(FSigned, "ButtonQuit"));
  ExpectLeftOnce(FSigned, signedSite);
  EXPECT_TRUE(WaitUntil(
      [&] {
        std::string now;
        Drive(FGuest, {"count", "VideoRendererContainer"}, &now);
        return std::stoi("0" + now) < std::stoi("0" + before);
      },
      kStepMs))
      << "the guest kept the tile of the one who left" << Tree(FGuest);
  // The meeting's scene goes and the main scene under it shows again.
  EXPECT_EQ(Drive(FSigned, {"gone", "ButtonQuit"}), 0) << "the meeting view stayed" << Tree(FSigned);
  ASSERT_NO_FATAL_FAILURE(Wait(FSigned, "prompt"));
  Shot("left");
  EXPECT_TRUE(FSigned.Running());

  ASSERT_NO_FATAL_FAILURE(ExpectSignalLeaves(FGuest, guestSite, SIGINT));
  ASSERT_NO_FATAL_FAILURE(ExpectSignalEnds(FSigned, SIGTERM));
  EXPECT_EQ(Detaches(signedSite), 1u) << Seen();
  ExpectNoSecretInTheLogs();
}

}  // namespace
}  // namespace q3x::meeting_join_road_test
