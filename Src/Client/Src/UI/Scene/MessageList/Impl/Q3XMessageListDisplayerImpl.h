// The one message list displayer of the session, the factory of the tasks
// that new-message notifications run when clicked, and such a task.
#pragma once

#include <cstdint>

#include "Client/Src/UI/Scene/MessageList/Q3XMessageListDisplayer.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XMessageListDisplayer : public TInterfacedObject, public IQ3XMessageListDisplayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMessageListDisplayer)
  // Asserts the connect infos ("ci").
  explicit TQ3XMessageListDisplayer(const Ptr<IQ3XConnectInfos>& AConnectInfos);
  // Asserts the controller ("Main scene controller").
  void SetMainSceneController(const Ptr<IQ3XMainSceneController>& AMainSceneController) override;
  void ShowMessageList(int64_t AConversationId) override;

 private:
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XWeakRef> FMainSceneController;
};

class TQ3XMessageListDisplayerCallFactory : public TInterfacedObject,
                                            public IQ3XMessageListDisplayerCallFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMessageListDisplayerCallFactory)
  // Asserts the displayer ("mld").
  explicit TQ3XMessageListDisplayerCallFactory(const Ptr<IQ3XMessageListDisplayer>& AMessageListDisplayer);
  Ptr<IQ3XThreadPoolTask> CreateTask(int64_t AConversationId) override;

 private:
  Ptr<IQ3XMessageListDisplayer> FMessageListDisplayer;
};

// Run by the notification's click handler on the main thread.
class TQ3XMessageListDisplayerCaller : public TInterfacedObject, public IQ3XThreadPoolTask {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThreadPoolTask)
  // Asserts the displayer ("mld").
  TQ3XMessageListDisplayerCaller(const Ptr<IQ3XMessageListDisplayer>& AMessageListDisplayer,
                                 int64_t AConversationId);
  void Execute() override;

 private:
  Ptr<IQ3XMessageListDisplayer> FMessageListDisplayer;
  int64_t FConversationId;
};

}  // namespace q3x
