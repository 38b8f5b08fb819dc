// The home scene's meeting shortcut items: "Connecting..." in place of the
// subject of the meeting being connected, the organizer, the start with the
// duration (a call shows its start only), the state glyph on its brush and
// the started marker; a click on the background reports the meeting.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneMeetingShortcutItemFactory.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

// The display of a meeting state on a shortcut: a started meeting always
// reads as not connected.
EMeetingStateDisplayType ShortcutDisplayType(MeetingState AState);
// The start text of a shortcut: the date and time, then for a meeting that
// is no call the duration in minutes.
std::string ShortcutStartText(TDateTime AStart, int64_t ADuration, bool ACall);

class TQ3XFmxSceneMeetingShortcutItemFactory : public scene_item_factories::TQ3XSceneItemFactoryBase,
                                               public virtual IQ3XFmxSceneMeetingShortcutItemFactory {
 public:
  Q3X_IMPLEMENTS(TQ3XSceneItemFactoryBase, IQ3XFmxSceneMeetingShortcutItemFactory)
  TQ3XFmxSceneMeetingShortcutItemFactory() = default;

  bool SetConnectingMeeting(const std::string& AUniqueMeetingId) override;
  // Always appends: AInsertIndex is not used. The item takes the style the
  // list gives its items and is filled whenever that style is applied.
  Q3X_SCENE_ITEM_FACTORY_ROWS;
  void CreateTooMuchItem(ui::ListBox* AListBox) override;

 private:
  void DoApplyResource(ui::Control* Sender);

  std::string FConnectingUniqueMeetingId;
};

}  // namespace q3x
