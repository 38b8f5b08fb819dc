// The meeting window for the controller's tests: the real meeting view, as
// the scene factory makes it, in a shown stage window of 1600 x 700 on the
// tests' X session (Xvfb, openbox), the application's main form while it
// lives, with the program's texts in English. The controller that holds the
// view finalizes it; Close then lets the window go.
#pragma once

#include <gtest/gtest.h>

#include "Client/Src/UI/Scene/InMeeting/InMeetingViewDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingFmxSceneViewImpl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XSceneDialogManager.h"
#include "UI/Q3XStylesHelper.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x::test::in_meeting_controller {

struct TMeetingWindow {
  // Fails the test (false) when no window can be shown.
  bool Open() {
    namespace drv = ui::test;
    if (!GtkSession().Session.Ready() || !drv::StartApp() || !Strings.DataModuleCreate()) {
      ADD_FAILURE() << "no X session for the meeting window";
      return false;
    }
    // The styles helper measures the device pop-up's entries.
    UIFrameworkInitialize();
    SetLanguage(wlEn);
    View = TInterfacedFrame::Create<TQ3XInMeetingView>(
        nullptr, MakeAs<IQ3XMainMenuManager, TCountingMenuManager>(),
        MakeAs<IQ3XFullScreenMultipleMonitorManager, TCountingMonitorManager>(),
        MakeAs<IQ3XOSTools, TCountingOSTools>(), false, false,
        MakeAs<IQ3XVisualNotification, TCountingToasts>(),
        MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
            MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>()),
        false, true, true, MakeAs<IQ3XBus, TQ3XBusSimpleImpl>(), true);
    Real = Ptr<IQ3XInMeetingView>(View);
    Window = Ptr<TQ3XWindowedFmxStageViewer>(
        TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, "meeting"));
    Window->setBounds(20, 20, 1600, 700);
    View->setParent(Window->GetFmxRoot());
    View->setAlign(ui::Align::Client);
    ui::App::setMainForm(Window.get());
    const bool shown = drv::ShowAndFocus(*Window);
    EXPECT_TRUE(shown) << "the meeting window did not show";
    return shown;
  }
  void Close() {
    Real.reset();
    View = nullptr;
    if (!Window) return;
    ui::App::setMainForm(nullptr);
    Window->Finalize();
    Window.reset();
    ProcessMainThreadQueue();
  }
  ~TMeetingWindow() { Close(); }

  TStringsModule Strings;
  TQ3XInMeetingView* View = nullptr;
  Ptr<IQ3XInMeetingView> Real;
  Ptr<TQ3XWindowedFmxStageViewer> Window;
};

}  // namespace q3x::test::in_meeting_controller
