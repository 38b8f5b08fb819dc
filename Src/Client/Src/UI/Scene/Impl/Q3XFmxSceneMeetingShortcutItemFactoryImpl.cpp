#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneMeetingShortcutItemFactoryImpl.h"

#include <algorithm>

#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XListBoxItemFactoryAlive.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"

namespace q3x {

EMeetingStateDisplayType ShortcutDisplayType(MeetingState AState) {
  switch (AState) {
    case MeetingState::SCHEDULED:
      return EMeetingStateDisplayType::mdtSCHEDULED;
    case MeetingState::STARTED:
      return EMeetingStateDisplayType::mdtDISCONNECTED;
    case MeetingState::WAITING_TO_END:
    case MeetingState::STOPPED:
      break;
  }
  return EMeetingStateDisplayType::mdtSTOPPED;
}

std::string ShortcutStartText(TDateTime AStart, int64_t ADuration, bool ACall) {
  const std::string date = FormatDateTime(GetRSText("RSDateTimeFormat"), AStart);
  if (ACall) return date;
  return Format(GetRSText("RS_START_FORMAT"), date, std::to_string(ADuration));
}

namespace shortcut_item_detail {

// A keep-alive item at the end of AListBox, without a style of its own.
TListBoxItemFactoryAlive* AppendShortcutItem(ui::ListBox* AListBox,
                                             const IQ3XFmxSceneItemFactoryPtr& AFactory) {
  auto* item = new TListBoxItemFactoryAlive(AListBox, AFactory);
  item->setSize({std::max(1.f, AListBox ? AListBox->width() : 1.f), item->height()});
  if (AListBox) AListBox->addItem(item);
  return item;
}

}  // namespace shortcut_item_detail

using namespace shortcut_item_detail;

bool TQ3XFmxSceneMeetingShortcutItemFactory::SetConnectingMeeting(const std::string& AUniqueMeetingId) {
  const bool changed = AUniqueMeetingId != FConnectingUniqueMeetingId;
  FConnectingUniqueMeetingId = AUniqueMeetingId;
  return changed;
}

void TQ3XFmxSceneMeetingShortcutItemFactory::CreateItem(ui::ListBox* AListBox,
                                                        const IInterfacePtr& AItemInfos,
                                                        const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                        bool AIsEnabled, int32_t /*AInsertIndex*/) {
  FClickListener = AListener;
  TListBoxItemFactoryAlive* item = AppendShortcutItem(AListBox, IQ3XFmxSceneItemFactoryPtr(this));
  item->setEnabled(AIsEnabled);
  TFmxObjectHelper::SetIntf(item, AItemInfos);
  item->onApplyStyleLookup = [this](ui::Control* ASender) { DoApplyResource(ASender); };
}

void TQ3XFmxSceneMeetingShortcutItemFactory::UpdateItem(ui::ListBox* AListBox, int32_t AIndex,
                                                        const IInterfacePtr& AItemInfos,
                                                        const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                        bool AIsEnabled) {
  ui::ListBoxItem* item = AListBox ? AListBox->item(AIndex) : nullptr;
  if (!item) return;
  FClickListener = AListener;
  item->setEnabled(AIsEnabled);
  TFmxObjectHelper::SetIntf(item, AItemInfos);
  item->needStyleLookup();
  item->applyStyleLookup();
}

void TQ3XFmxSceneMeetingShortcutItemFactory::CreateTooMuchItem(ui::ListBox* AListBox) {
  TListBoxItemFactoryAlive* item = AppendShortcutItem(AListBox, IQ3XFmxSceneItemFactoryPtr(this));
  item->applyStyleLookup();
  item->stylesData["MeetingName"] = GetRSText("RSTooMuchItems");
  item->stylesData["OrganizerName"] = "";
  item->stylesData["StartingTime"] = "";
}

void TQ3XFmxSceneMeetingShortcutItemFactory::DoApplyResource(ui::Control* Sender) {
  auto* item = dynamic_cast<ui::StyledControl*>(Sender);
  if (!item) return;
  const IQ3XMeetingListingInfosPtr meeting = Query<IQ3XMeetingListingInfos>(TFmxObjectHelper::GetIntf(item));
  if (!meeting) return;

  const std::string name = meeting->GetUniqueMeetingId() == FConnectingUniqueMeetingId
                               ? GetRSText("RSConnecting")
                               : meeting->GetSubject();
  // A label's text is shown as it is: an ampersand in a name stays one.
  if (item->findStyleResource<ui::Object>("MeetingName")) item->stylesData["MeetingName"] = name;
  item->stylesData["OrganizerName"] = meeting->GetCreatorEmail();
  item->stylesData["StartingTime"] =
      ShortcutStartText(meeting->GetStartDate(), meeting->GetDuration(), meeting->GetCall());

  const auto display = static_cast<size_t>(ShortcutDisplayType(meeting->GetState()));
  ui::StyledControl* panel = nullptr;
  if (TStyledControlHelper::TryFindChild(item, "glyph", panel)) {
    ui::NotifyHandler onPanelStyled = [display](ui::Control* APanel) {
      auto* styled = dynamic_cast<ui::StyledControl*>(APanel);
      if (!styled) return;
      TStyledControlHelper::SetBrush(styled, MeetingStateBrushStyles[display]);
      ui::Path* glyph = nullptr;
      if (TStyledControlHelper::TryFindChild(styled, "glyph", glyph))
        glyph->setDataStyleLookup(MeetingStatePathStyles[display]);
    };
    panel->onApplyStyleLookup = onPanelStyled;
    // The panel was built with the item: its style is applied already.
    onPanelStyled(panel);
  }

  ui::Path* prompt = nullptr;
  if (TStyledControlHelper::TryFindChild(item, "prompt", prompt)) prompt->setVisible(meeting->GetStarted());

  if (ui::Control* background = FindItemBackground(item)) {
    TFmxObjectHelper::SetIntf(background, meeting);
    background->onClick = [this](ui::Control* ASender) { DispatchItemClick(FClickListener, ASender, 0); };
  }
}

}  // namespace q3x
