/*
 * Works out from a participant's nickname which kind of scene shows it, then which name and which
 * initials that scene displays.
 */
#include "Client/Src/UI/Scene/AudioVideoClient/Q3XAudioVideoClientContracts.h"
#include "Packages/Utils/Q3XStringUtils.h"

namespace q3x {

TQ3XAudioVideoClientSceneKind SceneKindOfNickname(std::string_view ANickName) {
  // The tests run in order and the last match wins, so a nickname holding both "Room SIP" and
  // "Phone" ends as skTelephone. The recorder needs an exact match, the others only a substring.
  TQ3XAudioVideoClientSceneKind kind = skUser;
  if (ANickName == cRecorderNickname) kind = skRecorder;
  if (ANickName.find("Room H.323") != std::string_view::npos) kind = skRoom;
  if (ANickName.find("Room SIP") != std::string_view::npos) kind = skRoom;
  if (ANickName.find("Phone") != std::string_view::npos) kind = skTelephone;
  return kind;
}

namespace avclient {

namespace {

void RemoveAll(std::string& AText, std::string_view AWhat) {
  // Each search resumes at the cut, where the following text has moved up.
  for (size_t at = AText.find(AWhat); at != std::string::npos; at = AText.find(AWhat, at))
    AText.erase(at, AWhat.size());
}

}  // namespace

std::string DisplayedNickname(TQ3XAudioVideoClientSceneKind AKind, const std::string& ANickName) {
  return AKind == skUser ? tile::ShownName(ANickName) : ANickName;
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
