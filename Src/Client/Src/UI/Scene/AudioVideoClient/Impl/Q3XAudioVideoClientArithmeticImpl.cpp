#include <algorithm>

#include "Client/Src/UI/Scene/AudioVideoClient/Q3XAudioVideoClientContracts.h"
#include "Packages/Utils/Q3XStringUtils.h"

namespace q3x {

TQ3XAudioVideoClientSceneKind SceneKindOfNickname(std::string_view ANickName) {
  TQ3XAudioVideoClientSceneKind kind = skUser;
  if (ANickName == cRecorderNickname) kind = skRecorder;
  if (ANickName.find("Room H.323") != std::string_view::npos) kind = skRoom;
  if (ANickName.find("Room SIP") != std::string_view::npos) kind = skRoom;
  if (ANickName.find("Phone") != std::string_view::npos) kind = skTelephone;
  return kind;
}

namespace avclient {

namespace {

std::string Trimmed(std::string_view AText) {
  const size_t first = AText.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = AText.find_last_not_of(" \t");
  return std::string(AText.substr(first, last - first + 1));
}

void RemoveAll(std::string& AText, std::string_view AWhat) {
  for (size_t at = AText.find(AWhat); at != std::string::npos; at = AText.find(AWhat, at))
    AText.erase(at, AWhat.size());
}

}  // namespace

float FooterHeight(float AHeight) { return 36.0f * std::clamp(AHeight / 360.0f, 0.5f, 1.5f); }

float LevelRingOffset(bool ASpeaking, int32_t AAudioLevel) {
  if (!ASpeaking) return 0.8f;
  return std::clamp(1.0f - float(AAudioLevel) / 100.0f, 0.2f, 0.8f);
}

std::string DisplayedNickname(TQ3XAudioVideoClientSceneKind AKind, const std::string& ANickName) {
  if (AKind != skUser || ANickName.empty()) return ANickName;
  const size_t close = ANickName.find(')');
  if (close != ANickName.size() - 1) return ANickName;
  // A ")" without a "(" before it keeps the name: nothing is bracketed.
  const size_t open = ANickName.find('(');
  if (open == std::string::npos || open > close) return ANickName;
  return Trimmed(std::string_view(ANickName).substr(0, open));
}

std::string Initials(TQ3XAudioVideoClientSceneKind AKind, const std::string& ADisplayedName) {
  std::string text = ADisplayedName;
  switch (AKind) {
    case skUser:
      return GetInitials(ADisplayedName);
    case skRoom:
      RemoveAll(text, "Room SIP");
      RemoveAll(text, "Room H.323");
      return text;
    case skTelephone:
      RemoveAll(text, "Phone");
      return text;
    case skRecorder:
      break;
  }
  return {};
}

}  // namespace avclient

}  // namespace q3x
