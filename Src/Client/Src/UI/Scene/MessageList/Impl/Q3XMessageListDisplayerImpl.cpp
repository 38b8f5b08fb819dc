/*
 * Opens a conversation in the main scene on behalf of a task. The call factory puts its displayer
 * and a conversation id into the task, whose Execute calls ShowMessageList, which passes the id on
 * to the main scene controller. SetMainSceneController has to come first; until then a request has
 * no effect.
 */
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageListDisplayerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XMessageListDisplayer::TQ3XMessageListDisplayer(const Ptr<IQ3XConnectInfos>& AConnectInfos)
    : FConnectInfos(AConnectInfos) {
  Q3X_ASSERT(FConnectInfos != nullptr, "ci");
}

void TQ3XMessageListDisplayer::SetMainSceneController(
    const Ptr<IQ3XMainSceneController>& AMainSceneController) {
  Q3X_ASSERT(AMainSceneController != nullptr, "Main scene controller");
  // Held weakly, so the displayer does not keep the main scene alive.
  FMainSceneController = WeakRef(AMainSceneController);
}

void TQ3XMessageListDisplayer::ShowMessageList(int64_t AConversationId) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMessageListDisplayer.ShowMessageList");
  Ptr<IQ3XMainSceneController> main;
  // A controller not yet set, already gone or without the wanted interface drops the request
  // silently.
  if (!FMainSceneController || !WeakRefGetAs(FMainSceneController, main) || !main) return;
  main->ShowConversation(AConversationId);
}

TQ3XMessageListDisplayerCallFactory::TQ3XMessageListDisplayerCallFactory(
    const Ptr<IQ3XMessageListDisplayer>& AMessageListDisplayer)
    : FMessageListDisplayer(AMessageListDisplayer) {
  Q3X_ASSERT(FMessageListDisplayer != nullptr, "mld");
}

Ptr<IQ3XThreadPoolTask> TQ3XMessageListDisplayerCallFactory::CreateTask(int64_t AConversationId) {
  return MakeAs<IQ3XThreadPoolTask, TQ3XMessageListDisplayerCaller>(FMessageListDisplayer, AConversationId);
}

TQ3XMessageListDisplayerCaller::TQ3XMessageListDisplayerCaller(
    const Ptr<IQ3XMessageListDisplayer>& AMessageListDisplayer, int64_t AConversationId)
    : FMessageListDisplayer(AMessageListDisplayer), FConversationId(AConversationId) {
  Q3X_ASSERT(FMessageListDisplayer != nullptr, "mld");
}

// Runs on the calling thread with no switch, so the caller must be on the main thread or
// ShowMessageList asserts.
void TQ3XMessageListDisplayerCaller::Execute() { FMessageListDisplayer->ShowMessageList(FConversationId); }

}  // namespace q3x
