#include "Client/Src/UI/Scene/AudioVideoServer/Q3XAudioVideoServerTileArithmetic.h"

#include <algorithm>

#include "Packages/Utils/Q3XStringUtils.h"

namespace q3x {

namespace {

std::string_view Trimmed(std::string_view AText) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!AText.empty() && blank(AText.front())) AText.remove_prefix(1);
  while (!AText.empty() && blank(AText.back())) AText.remove_suffix(1);
  return AText;
}

}  // namespace

std::string AudioVideoServerShownName(std::string_view ANickName) {
  const size_t close = ANickName.find(')');
  if (close == std::string_view::npos || close + 1 != ANickName.size()) return std::string(ANickName);
  const size_t open = ANickName.find('(');
  if (open == std::string_view::npos) return std::string(ANickName);
  return std::string(Trimmed(ANickName.substr(0, open)));
}

std::string AudioVideoServerInitials(std::string_view ANickName) {
  return GetInitials(AudioVideoServerShownName(ANickName));
}

TQ3XAudioVideoServerTileScale AudioVideoServerTileScale(float AHeight) {
  const float s = AHeight / 360.f;
  const float clamped = std::clamp(s, 0.5f, 1.5f);
  return {s, 36.f * clamped, 16.f * clamped};
}

float AudioVideoServerLevelStop(bool AVoiceActivity, int32_t AAudioLevel) {
  if (!AVoiceActivity) return 0.8f;
  return std::clamp(1.f - static_cast<float>(AAudioLevel) / 100.f, 0.2f, 0.8f);
}

TQ3XFusionGeometry AudioVideoServerFusionGeometry(float AWidth, float AHeight) {
  TQ3XFusionGeometry g{};
  g.ContainerHeight = 0.9f * AHeight;
  g.ContainerWidth = g.ContainerHeight * 16.f / 9.f;
  g.ContainerX = (AWidth - g.ContainerWidth) / 2.f;
  g.NameHeight = 0.1f * AHeight;
  g.NameFontSize = std::clamp(0.95f * g.NameHeight, 1.f, 512.f);
  return g;
}

bool TQ3XHandRaiseSpeechClock::Report(bool ASpeech, bool AReactionShown, uint32_t ANowMs) {
  if (!ASpeech) {
    FRunning = false;
    return false;
  }
  if (!AReactionShown) return false;
  if (!FRunning) {
    FRunning = true;
    FStart = ANowMs;
    return false;
  }
  if (ANowMs - FStart > 2000) {
    FRunning = false;
    return true;
  }
  return false;
}

}  // namespace q3x
