/*
 * Opens the attendees panel of the running meeting on request: the call factory creates tasks that
 * share its displayer, and a task's Execute ends in ShowAttendees on the in-meeting controller.
 */
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XModerateDisplayerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

// Held weakly, so the displayer does not prolong the meeting's life; null clears it.
void TQ3XModerateDisplayer::SetInMeetingController(const Ptr<IQ3XInMeetingController>& AInMeetingController) {
  FInMeetingController = AInMeetingController ? WeakRef(AInMeetingController) : nullptr;
}

void TQ3XModerateDisplayer::ShowModerate() {
  Ptr<IQ3XInMeetingController> controller;
  // A task may run after the meeting has ended; the request is then dropped.
  if (WeakRefGetAs(FInMeetingController, controller)) controller->ShowAttendees();
}

TQ3XModerateDisplayerCallFactory::TQ3XModerateDisplayerCallFactory(
    const Ptr<IQ3XModerateDisplayer>& AModerateDisplayer) {
  Q3X_ASSERT(AModerateDisplayer != nullptr, "mld");
  FModerateDisplayer = AModerateDisplayer;
}

Ptr<IQ3XThreadPoolTask> TQ3XModerateDisplayerCallFactory::CreateTask() {
  return MakeAs<IQ3XThreadPoolTask, TQ3XModerateDisplayerCaller>(FModerateDisplayer);
}

TQ3XModerateDisplayerCaller::TQ3XModerateDisplayerCaller(
    const Ptr<IQ3XModerateDisplayer>& AModerateDisplayer) {
  Q3X_ASSERT(AModerateDisplayer != nullptr, "mld");
  FModerateDisplayer = AModerateDisplayer;
}

void TQ3XModerateDisplayerCaller::Execute() { FModerateDisplayer->ShowModerate(); }

}  // namespace q3x
