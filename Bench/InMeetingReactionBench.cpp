// One chat text of a raised hand reaching the meeting scene's controller in
// a meeting of 25 tiles (the author looked up, the text handed on, the
// reaction matched, the sender's tile found and told), beside a bare
// comparison of the text with the ten reaction texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/InMeeting/InMeetingControllerDoubles.h"
#include "Client/Src/UI/Scene/Reactions/Q3XReactions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XFakeOSTools.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XTestThemeChanger.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x::in_meeting_reaction_bench {

using namespace test::in_meeting_controller;

constexpr int32_t cTiles = 25;

void BM_ControllerReactionAmong25Tiles(benchmark::State& state) {
  TJournal journal;
  auto view = Make<TRecordingView>(journal);
  auto content = Make<TContent>(journal);
  auto users = Make<TUsers>();
  for (int32_t site = 1; site <= cTiles; ++site) {
    content->Tiles[site] = Make<TTile>();
    users->Nicks[site] = "P" + std::to_string(site);
  }
  auto qos = Make<TQoSFactory>();
  TQ3XInMeetingControllerArgs a;
  a.StageController = MakeAs<IQ3XStageController, test::TTestStageController>();
  a.SecondStageController = MakeAs<IQ3XStageController, test::TTestStageController>();
  a.ReactionsStageController = MakeAs<IQ3XStageController, test::TTestStageController>();
  a.InMeetingView = Ptr<IQ3XInMeetingView>(view);
  a.InMeetingContentManager = Ptr<IQ3XInMeetingContentManager>(content);
  auto connector = Make<TConnector>(journal);
  a.MeetingConnector = Ptr<IQ3XMeetingConnector>(connector);
  a.MainMenuManager = MakeAs<IQ3XMainMenuManager, TMenu>();
  a.InviteInMeetingHelper = MakeAs<IQ3XInviteInMeetingHelper, TInviteHelper>();
  a.QoSAwareInMainThreadFactory = Ptr<IQ3XQoSAwareInMainThreadFactory>(qos);
  a.QosAwareList = Ptr<IQ3XQoSAwareList>(qos);
  a.CPUManager = MakeAs<IQ3XCPUManager, TCPU>();
  a.ConnectedUserList = Ptr<IQ3XConnectedUserList>(users);
  a.ThemeChanger = MakeAs<IQ3XThemeChanger, test::TTestThemeChanger>();
  a.MeetingUID = "M1";
  a.ChatManager = Ptr<IQ3XChatManager>(content->Chat);
  a.MeetingAttendeeService = MakeAs<IQ3XAsyncMeetingAttendeeService, TAttendeeService>();
  a.ConnectInfos = CreateConnectInfos();
  a.PendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  a.OSTools = MakeAs<IQ3XOSTools, test::TFakeOSTools>();
  auto controller = Make<TQ3XInMeetingController>(a);
  const std::string hand = TQ3XReactionsHelper{rHand}.ToString(true);
  int32_t site = 0;
  for (auto _ : state) {
    controller->OnReceivedText(site % cTiles + 1, "someone", hand);
    ++site;
    if (content->Messages.size() > 4096) content->Messages.clear();
  }
  controller->Finalize();
  controller = nullptr;
  ProcessMainThreadQueue();
}
BENCHMARK(BM_ControllerReactionAmong25Tiles);

void BM_BareReactionTextMatch(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int32_t r = 0; r < cReactionCount; ++r)
    texts.push_back(TQ3XReactionsHelper{TQ3XReactions(r)}.ToString(true));
  const std::string hand = TQ3XReactionsHelper{rHand}.ToString(true);
  for (auto _ : state) {
    int32_t found = -1;
    for (int32_t r = 0; r < cReactionCount && found < 0; ++r)
      if (texts[size_t(r)] == hand) found = r;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_BareReactionTextMatch);

}  // namespace q3x::in_meeting_reaction_bench
