// The meeting window leaves the meeting when the computer goes to sleep:
// the mocked login manager on a private system bus signals PrepareForSleep,
// the program's sleep watcher hears it, and the view asks its controller to
// disconnect once, on the main thread. A process of its own (the sleep
// watcher keeps its first system bus connection).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/InMeeting/InMeetingViewDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingFmxSceneViewImpl.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XMockedLogind.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"

namespace q3x::test {
namespace {

namespace drv = ui::test;

// Counts the resumes the system's observers hear.
class TResumeSeen final : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr& AObservable) override {
    Ptr<IQ3XSystemEventParam> e;
    if (Supports(AObservable, e) && e->GetSystemEventType() == stResume) ++Count;
  }
  int Count = 0;
};

TEST(InMeetingViewSleepTest, PrepareForSleepLeavesOnceOnTheMainThreadAndWakingCallsNothing) {
  ASSERT_TRUE(GtkSession().Session.Ready());
  ASSERT_TRUE(drv::StartApp());
  TStringsModule strings;
  ASSERT_TRUE(strings.DataModuleCreate());
  TMockedLogind logind;
  const std::string failure = logind.Start();
  ASSERT_TRUE(failure.empty()) << failure;

  auto controller = Make<TRecordingInMeetingController>();
  auto tools = Make<TCountingOSTools>(GetOSTools());
  auto* view = TInterfacedFrame::Create<TQ3XInMeetingView>(
      nullptr, MakeAs<IQ3XMainMenuManager, TCountingMenuManager>(),
      MakeAs<IQ3XFullScreenMultipleMonitorManager, TCountingMonitorManager>(), Ptr<IQ3XOSTools>(tools), false,
      false, MakeAs<IQ3XVisualNotification, TCountingToasts>(),
      MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
          MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>()),
      false, true, true, MakeAs<IQ3XBus, TQ3XBusSimpleImpl>(), false);
  Ptr<IQ3XInMeetingView> keep(view);
  view->SetController(Ptr<IQ3XInMeetingController>(controller));
  ASSERT_EQ(tools->Registered, 1);
  // Registered after the view: it hears each event after the view did.
  auto resumes = Make<TResumeSeen>();
  GetOSTools()->RegisterSysEvents(Ptr<IQ3XObserver>(resumes));

  ASSERT_TRUE(logind.EmitPrepareForSleep(true));
  ASSERT_TRUE(drv::PumpUntil([&] { return controller->Count("Disconnect") > 0; }, 10000));
  ASSERT_TRUE(logind.EmitPrepareForSleep(false));
  ASSERT_TRUE(drv::PumpUntil([&] { return resumes->Count > 0; }, 10000));
  EXPECT_EQ(controller->Count("Disconnect"), 1);
  EXPECT_EQ(controller->DisconnectsOffMain, 0);

  GetOSTools()->UnRegisterSysEvents(Ptr<IQ3XObserver>(resumes));
  Query<IQ3XFinalizable>(keep)->Finalize();
  EXPECT_EQ(tools->Unregistered, 1);
  keep.reset();
  ProcessMainThreadQueue();
}

}  // namespace
}  // namespace q3x::test
