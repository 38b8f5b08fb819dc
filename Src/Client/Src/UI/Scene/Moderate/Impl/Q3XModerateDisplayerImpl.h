// The displayer of the attendees panel, its call factory and the task the
// rights-request toast runs.
#pragma once

#include "Client/Src/UI/Scene/Moderate/Q3XModerateDisplayer.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XModerateDisplayer : public TInterfacedObject, public IQ3XModerateDisplayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XModerateDisplayer)
  void SetInMeetingController(const Ptr<IQ3XInMeetingController>& AInMeetingController) override;
  void ShowModerate() override;

 private:
  Ptr<IQ3XWeakRef> FInMeetingController;
};

class TQ3XModerateDisplayerCallFactory : public TInterfacedObject, public IQ3XModerateDisplayerCallFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XModerateDisplayerCallFactory)
  // Asserts the displayer ("mld").
  explicit TQ3XModerateDisplayerCallFactory(const Ptr<IQ3XModerateDisplayer>& AModerateDisplayer);
  Ptr<IQ3XThreadPoolTask> CreateTask() override;

 private:
  Ptr<IQ3XModerateDisplayer> FModerateDisplayer;
};

class TQ3XModerateDisplayerCaller : public TInterfacedObject, public IQ3XThreadPoolTask {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThreadPoolTask)
  // Asserts the displayer ("mld").
  explicit TQ3XModerateDisplayerCaller(const Ptr<IQ3XModerateDisplayer>& AModerateDisplayer);
  void Execute() override;

 private:
  Ptr<IQ3XModerateDisplayer> FModerateDisplayer;
};

}  // namespace q3x
