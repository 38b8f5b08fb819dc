// Feeds arbitrary bytes, as the action text of a notification, to the
// parser of the main scene's actions: a recognised action has its
// prefix at the start, a conversation id within 32 bits unsigned, and a
// meeting UID that is the text after the first "=" of its value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Client/Src/UI/Scene/Main/Impl/Q3XMainSceneAction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string input(reinterpret_cast<const char*>(AData), ASize);
  const q3x::TQ3XMainSceneAction action = q3x::ParseMainSceneAction(input);
  using K = q3x::TQ3XMainSceneActionKind;
  if (action.Kind == K::None) {
    if (action.Id != 0 || !action.MeetingUid.empty()) std::abort();
    return 0;
  }
  if (action.Kind == K::Conversation && (action.Id < 0 || action.Id > 4294967295LL)) std::abort();
  if (action.Kind == K::Recording || action.Kind == K::Transcription) {
    const std::string value = input.substr(input.find(':') + 1);
    const size_t equals = value.find('=');
    if (action.MeetingUid != (equals == std::string::npos ? value : value.substr(equals + 1))) std::abort();
  }
  return 0;
}
