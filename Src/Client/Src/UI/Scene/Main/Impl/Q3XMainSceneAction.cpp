/*
 * Turns an action string such as "meeting:42" into a kind with its number or uid. The prefix picks
 * the kind and the text after it is parsed by that kind's rule; an unknown prefix or a bad number
 * gives a default action.
 */
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainSceneAction.h"

#include <charconv>

namespace q3x {

namespace {

// A whole decimal integer of type T: no blank, no "+", nothing after it.
template <typename T>
bool MainSceneActionNumber(std::string_view AText, T& AValue) {
  if (AText.empty() || AText.front() == '+') return false;
  // An overflow sets the error and trailing text leaves end short, so "12x" is refused whole.
  const auto [end, error] = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
  return error == std::errc() && end == AText.data() + AText.size();
}

// Keeps what follows the first "=", or the whole text without one: "id=a=b" gives "a=b".
std::string MainSceneActionUid(std::string_view AValue) {
  const size_t equals = AValue.find('=');
  return std::string(equals == std::string_view::npos ? AValue : AValue.substr(equals + 1));
}

}  // namespace

TQ3XMainSceneAction ParseMainSceneAction(std::string_view AAction) {
  using K = TQ3XMainSceneActionKind;
  static constexpr struct {
    std::string_view Prefix;
    K Kind;
  } kPrefixes[] = {
      {"conversation:", K::Conversation},   {"meeting:", K::Meeting}, {"openMeeting:", K::OpenMeeting},
      {"rejectCall:", K::RejectCall},       {"contact:", K::Contact}, {"recording:", K::Recording},
      {"transcription:", K::Transcription}, {"secured:", K::Secured},
  };
  TQ3XMainSceneAction action;
  for (const auto& p : kPrefixes) {
    if (!AAction.starts_with(p.Prefix)) continue;
    const std::string_view value = AAction.substr(p.Prefix.size());
    switch (p.Kind) {
      case K::Conversation: {
        // Read as 32 bits unsigned, so "-1" and "4294967296" are refused.
        uint32_t id = 0;
        if (!MainSceneActionNumber(value, id)) return {};
        action.Id = id;
        break;
      }
      case K::Meeting:
      case K::OpenMeeting:
      case K::RejectCall:
        if (!MainSceneActionNumber(value, action.Id)) return {};
        break;
      case K::Recording:
      case K::Transcription:
        action.MeetingUid = MainSceneActionUid(value);
        break;
      // Contact and secured set only the kind; text after their prefix is dropped.
      default:
        break;
    }
    action.Kind = p.Kind;
    return action;
  }
  return action;
}

}  // namespace q3x
