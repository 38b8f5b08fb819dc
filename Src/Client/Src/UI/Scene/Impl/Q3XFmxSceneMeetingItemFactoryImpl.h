// The meeting list's item factories: TQ3XFmxSceneMeetingItemFactory for
// upcoming and running meetings, TQ3XFmxSceneMeetingHistoryItemFactory for
// past meetings.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneMeetingItemFactory.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

// The date, and the time (with the duration unless ACall) of a meeting,
// in the patterns and texts of the UI language.
std::string MeetingDateText(TDateTime AStart);
std::string MeetingTimeText(TDateTime AStart, int32_t ADuration, bool ACall);

class TQ3XFmxSceneMeetingItemFactory : public scene_item_factories::TQ3XSceneItemFactoryBase,
                                       public virtual IQ3XFmxSceneMeetingItemFactory,
                                       public virtual IQ3XFmxSceneItemRefill {
 public:
  Q3X_IMPLEMENTS(TQ3XSceneItemFactoryBase, IQ3XFmxSceneMeetingItemFactory, IQ3XFmxSceneItemRefill)
  TQ3XFmxSceneMeetingItemFactory() = default;

  void SetCurrentUniqueMeetingId(const std::string& AMeetingId) override {
    FCurrentUniqueMeetingId = AMeetingId;
  }
  bool SetConnectingMeeting(const std::string& AUniqueMeetingId) override;

  void CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled,
                  int32_t AInsertIndex) override;
  void CreateTooMuchItem(ui::ListBox* AListBox) override;
  // A meeting row (not the marker) takes another meeting.
  bool RefillItem(ui::ListBoxItem* AItem, const IInterfacePtr& AItemInfos,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled) override;

 private:
  void DoApplyResource(ui::Control* Sender);
  // The shortcut button's look, state and deferred click.
  void ApplyShortcut(ui::Control* AButton, const Ptr<IQ3XMeetingListingInfos>& AInfos,
                     EMeetingStateDisplayType ADisplay);

  std::string FCurrentUniqueMeetingId;
  std::string FConnectingUniqueMeetingId;
};

class TQ3XFmxSceneMeetingHistoryItemFactory : public scene_item_factories::TQ3XSceneItemFactoryBase,
                                              public virtual IQ3XFmxSceneMeetingHistoryItemFactory {
 public:
  Q3X_IMPLEMENTS(TQ3XSceneItemFactoryBase, IQ3XFmxSceneMeetingHistoryItemFactory)
  TQ3XFmxSceneMeetingHistoryItemFactory() = default;

  void CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled,
                  int32_t AInsertIndex) override;
  void CreateTooMuchItem(ui::ListBox* AListBox) override;

 private:
  void DoApplyResource(ui::Control* Sender);
};

}  // namespace q3x
