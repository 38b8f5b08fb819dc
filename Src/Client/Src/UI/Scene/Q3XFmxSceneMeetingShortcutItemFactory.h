// The item factory of the home scene's meeting shortcuts: the meetings to
// attend, each with its organizer, start and duration, a state glyph and a
// marker while it runs.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"

namespace q3x {

struct IQ3XFmxSceneMeetingShortcutItemFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XFmxSceneMeetingShortcutItemFactory, IInterface, "{F789D421-C585-4A04-90A0-DDDEBA379980}")
  // The meeting being connected ("" for none); true when it differs
  // (exactly) from the one stored, so the caller refreshes the list.
  virtual bool SetConnectingMeeting(const std::string& AUniqueMeetingId) = 0;
};

}  // namespace q3x
