// The meeting scene's controller of site 2 hears the chat of the other
// sites of one loopback meeting through its real chat manager, with real
// keys: site 1's "hand" raises the hand on site 1's tile and "!hand"
// lowers it; site 3, claiming to be site 1's participant, reaches the
// content manager under its own nickname.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatManagerImpl.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingControllerDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingViewDoubles.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XTestThemeChanger.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x::test {
namespace {

using namespace in_meeting_controller;

TEST(InMeetingControllerChatSites, ReactionsOfOtherSitesReachTheirTilesUnderTheNicknameOfTheirSite) {
  TMediaSites sites;
  TMediaSite& A = sites.Add(1);
  TMediaSite& B = sites.Add(2);
  TMediaSite& C = sites.Add(3);
  ASSERT_TRUE(B.FetchKeyOf(A));
  ASSERT_TRUE(B.FetchKeyOf(C));
  std::optional<TSimulatedTime> sim;
  sim.emplace();
  auto users = Make<TUsers>();
  users->Nicks = {{1, "Ann"}, {3, "Cyd"}};
  auto manager = [](TMediaSite& ASite, const std::string& ANick, const Ptr<IQ3XConnectedUserList>& AUsers) {
    return Make<TQ3XChatManager>(
        MakeAs<IQ3XLocalChatService, TQ3XLocalChatService>(ASite.Engine),
        MakeAs<IQ3XRemoteChatServiceFactory, TQ3XRemoteChatServiceFactory>(ASite.Engine), ANick, AUsers);
  };
  auto a = manager(A, "Ann", nullptr);
  auto b = manager(B, "Bob", Ptr<IQ3XConnectedUserList>(users));
  auto c = manager(C, "Cyd", nullptr);
  b->AddChatUserService(a->GetLocalAdressChatService(), 1);
  b->AddChatUserService(c->GetLocalAdressChatService(), 3);

  TJournal journal;
  auto content = Make<TContent>(journal);
  content->RealChat = Ptr<IQ3XChatManager>(b);
  auto annTile = Make<TTile>();
  content->Tiles[1] = annTile;
  TQ3XInMeetingControllerArgs args;
  args.InMeetingContentManager = Ptr<IQ3XInMeetingContentManager>(content);
  args.ConnectedUserList = Ptr<IQ3XConnectedUserList>(users);
  args.ChatManager = Ptr<IQ3XChatManager>(b);
  args = WithDoubles(args, journal);
  auto controller = Make<TQ3XInMeetingController>(args);
  controller->Initialize();
  ProcessMainThreadQueue();
  ASSERT_TRUE(content->Inited);

  // Each sender's output reaches site 2 once it has subscribed; for 200 ms
  // after the first sync point a sample may come twice: warm-up texts first.
  auto last = [&] { return content->Messages.empty() ? std::string() : content->Messages.back(); };
  for (auto* m : {&a, &c}) {
    const std::string expect = m == &a ? "Ann: warm" : "Cyd: warm";
    ASSERT_TRUE(TMediaSites::PumpUntil([&] {
      (*m)->SendText("", "warm");
      return last() == expect;
    }));
  }
  (*sim)->Advance(201);
  // Warm-up texts still on their way are left out of what is compared.
  auto said = [&] {
    std::vector<std::string> out = content->Messages;
    std::erase_if(out, [](const std::string& m) { return m.ends_with(": warm"); });
    return out;
  };

  a->SendText("Ann", "hand");
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return annTile->Reactions.size() == 1; }));
  a->SendText("Ann", "!hand");
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return annTile->Reactions.size() == 2; }));
  c->SendText("Ann", "I am Ann");
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return !said().empty() && said().back() == "Cyd: I am Ann"; }));
  EXPECT_EQ(annTile->Reactions, (std::vector<std::string>{"4 1", "4 0"}));
  EXPECT_EQ(said(), (std::vector<std::string>{"Ann: hand", "Ann: !hand", "Cyd: I am Ann"}));

  controller->Finalize();
  controller = nullptr;
  for (auto* m : {&b, &a, &c}) (*m)->Finalize();
  ProcessMainThreadQueue();
  sim.reset();
}

}  // namespace
}  // namespace q3x::test
