// What openers of the message list scene put into its scene model. The
// same scene is registered as "messageListScene" and, embedded in a
// workspace's Discussions tab, as "WorkspaceMessageListScene".
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"

namespace q3x {

inline constexpr const char* kMessageListSceneName = "messageListScene";
inline constexpr const char* kWorkspaceMessageListSceneName = "WorkspaceMessageListScene";

// "ConversationId" holds the conversation's whole 64-bit id in an
// IQ3XInt64: ids of 2^31 and above do not fit an IQ3XInteger. Readers take
// the IQ3XInt64 (ConversationIdOf), and an IQ3XInteger only from an opener
// that still gives one.
inline constexpr const char* kConversationIdModelName = "ConversationId";

// The conversation id of AModel; false when it holds none.
inline bool ConversationIdOf(const Ptr<IQ3XSceneModelList>& AModel, int64_t& AId) {
  if (!AModel) return false;
  const IInterfacePtr value = AModel->GetSceneModel(kConversationIdModelName);
  if (const auto whole = Query<IQ3XInt64>(value)) {
    AId = whole->GetValue();
    return true;
  }
  if (const auto small = Query<IQ3XInteger>(value)) {
    AId = small->GetValue();
    return true;
  }
  return false;
}

}  // namespace q3x
