/*
 * Builds the rows of current and of past meetings. CreateItem adds a row whose style event runs
 * DoApplyResource, which reads the infos back from the row, writes the texts and sets up the parts
 * that can be clicked. The listener is kept once per factory, and the handlers read it when a
 * click comes, so the last one given serves all rows. Clicks end in DispatchItemClick with a code
 * for the part; the shortcut of a current meeting gets there through the main thread queue.
 */
#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneMeetingItemFactoryImpl.h"

#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x {

namespace meeting_item_factory_detail {

constexpr const char* MeetingItemStyle = "meeting_listboxitemstyle";
constexpr const char* MeetingHistoryItemStyle = "meetingHistory_listboxitemstyle";
// Codes for the buttons of both factories: join and leave come from a current meeting's shortcut,
// recordings from a past meeting's button. Contact rows use the same numbers for other actions.
constexpr int32_t JoinMeetingCode = 1;
constexpr int32_t RecordingsCode = 2;
constexpr int32_t LeaveMeetingCode = 3;

// Chooses the helper anew on each call, so the application's own one is used once it exists. The
// fallback is never deleted and remains valid during program exit.
EMeetingStateDisplayType MeetingDisplayState(MeetingState AState, const TIsConnectedCallback& AIsCurrent) {
  if (TQ3XStylesHelper* helper = GlobalStylesHelper())
    return helper->GetMeetingStateDisplayType(AState, AIsCurrent);
  // Without the application's helper, one of our own: made once, not per row.
  static auto* fallback = new Ptr<TQ3XStylesHelper>(Make<TQ3XStylesHelper>());
  return (*fallback)->GetMeetingStateDisplayType(AState, AIsCurrent);
}

// The marker item after the last shown one: its texts only.
void AddTooMuchMeetingItem(ui::ListBox* AListBox, const IQ3XFmxSceneItemFactoryPtr& AFactory,
                           const char* AStyle) {
  // The marker has neither infos nor a style handler, so nothing would fill its texts later; they
  // are written here under the names that the meeting rows use. The unused ones are set to empty
  // so that no sample text from the style can show.
  ui::ListBoxItem* item = scene_item_factories::AddFactoryItem(AListBox, AFactory, MeetingItemHeight, AStyle,
                                                               true, nullptr, nullptr);
  item->stylesData["MeetingName"] = GetRSText("RSTooMuchItems");
  item->stylesData["OrganizerName"] = "";
  item->stylesData["StartingDate"] = "";
  item->stylesData["StartingTime"] = "";
}

}  // namespace meeting_item_factory_detail

using namespace meeting_item_factory_detail;

std::string MeetingDateText(TDateTime AStart) { return FormatDateTime(GetRSText("RSDateFormat"), AStart); }

std::string MeetingTimeText(TDateTime AStart, int32_t ADuration, bool ACall) {
  const std::string time = FormatDateTime(GetRSText("RSTimeFormat"), AStart);
  // A call shows just its start time; a meeting also gets its duration, put into the format as a
  // second argument.
  if (ACall) return time;
  return Format(GetRSText("RS_START_FORMAT"), time, std::to_string(ADuration));
}

// ---------------------------------------------------------------- meetings

bool TQ3XFmxSceneMeetingItemFactory::SetConnectingMeeting(const std::string& AUniqueMeetingId) {
  // Only notes the id and tells whether it changed. Rows already shown keep their text until their
  // next style pass, so a caller that gets true has to refresh them.
  const bool changed = AUniqueMeetingId != FConnectingUniqueMeetingId;
  FConnectingUniqueMeetingId = AUniqueMeetingId;
  return changed;
}

void TQ3XFmxSceneMeetingItemFactory::CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                                                const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                bool AIsEnabled, int32_t /*AInsertIndex*/) {
  FClickListener = AListener;
  // The row's look keeps its height: it is built when the list shows it.
  scene_item_factories::AddFactoryItem(
      AListBox, IQ3XFmxSceneItemFactoryPtr(this), MeetingItemHeight, MeetingItemStyle, AIsEnabled, AItemInfos,
      [this](ui::Control* ASender) { DoApplyResource(ASender); }, true);
}

bool TQ3XFmxSceneMeetingItemFactory::RefillItem(ui::ListBoxItem* AItem, const IInterfacePtr& AItemInfos,
                                                const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                bool AIsEnabled) {
  // The listener may be set after the refill, because the style pass here doesn't look at it; the
  // handlers read it at click time. A failed refill thus leaves the old listener in place.
  if (!scene_item_factories::RefillFactoryItem(AItem, this, MeetingItemHeight, MeetingItemStyle, AIsEnabled,
                                               AItemInfos))
    return false;
  FClickListener = AListener;
  return true;
}

void TQ3XFmxSceneMeetingItemFactory::CreateTooMuchItem(ui::ListBox* AListBox) {
  AddTooMuchMeetingItem(AListBox, IQ3XFmxSceneItemFactoryPtr(this), MeetingItemStyle);
}

void TQ3XFmxSceneMeetingItemFactory::DoApplyResource(ui::Control* Sender) {
  auto* item = dynamic_cast<ui::StyledControl*>(Sender);
  if (!item) return;
  const IInterfacePtr data = TFmxObjectHelper::GetIntf(item);
  const IQ3XMeetingListingInfosPtr infos = As<IQ3XMeetingListingInfos>(data);
  if (!infos) return;

  const std::string uniqueId = infos->GetUniqueMeetingId();
  // The row of the meeting being connected shows the connecting text in place of its subject.
  item->stylesData["MeetingName"] =
      uniqueId == FConnectingUniqueMeetingId ? GetRSText("RSConnecting") : infos->GetSubject();
  item->stylesData["OrganizerName"] = infos->GetCreatorEmail();
  item->stylesData["StartingDate"] = MeetingDateText(infos->GetStartDate());
  item->stylesData["StartingTime"] =
      MeetingTimeText(infos->GetStartDate(), infos->GetDuration(), infos->GetCall());

  // The callback refers to local variables, so it is valid only during this call and must not be
  // stored.
  const std::string current = FCurrentUniqueMeetingId;
  const EMeetingStateDisplayType display =
      MeetingDisplayState(infos->GetState(), [&] { return uniqueId == current; });

  // The background: a click reports code 0; the pointer over it changes its look.
  auto* background = dynamic_cast<ui::StyledControl*>(item->findStyleResource<ui::Object>("background"));
  if (background) {
    TFmxObjectHelper::SetIntf(background, data);
    background->onClick = [this](ui::Control* ASender) {
      DispatchItemClick(FClickListener, ASender, ClickedControlBackground);
    };
    background->onMouseEnter = [](ui::Control* ASender) {
      if (auto* panel = dynamic_cast<ui::StyledControl*>(ASender))
        panel->setStyleLookup("meeting_over_panelstyle");
    };
    background->onMouseLeave = [](ui::Control* ASender) {
      if (auto* panel = dynamic_cast<ui::StyledControl*>(ASender))
        panel->setStyleLookup("meeting_normal_panelstyle");
    };
  }

  // The shortcut: its handlers go on the panel's style event, and run now,
  // as the panel and its button are built with the item.
  // A refilled row may show its hover look, under that look's style name.
  ui::StyledControl* panel = nullptr;
  // Takes the part named "Background" if there is one, else the panel found above; the assignment
  // inside the condition is intended. With neither, the row has no shortcut.
  if (TStyledControlHelper::TryFindChild(item, "Background", panel) || (panel = background)) {
    // The item keeps this factory alive as long as its panel can raise this.
    ui::NotifyHandler onPanelStyled = [this, infos, display](ui::Control* APanel) {
      ui::StyledButton* button = nullptr;
      if (TStyledControlHelper::TryFindChild(dynamic_cast<ui::StyledControl*>(APanel), "shortcut1", button))
        ApplyShortcut(button, infos, display);
    };
    // The handler is stored as well as run at once, because a hover changes the panel's style and
    // its button is then built anew. Without the stored handler the new button would have no
    // glyph, colour or click.
    panel->onApplyStyleLookup = onPanelStyled;
    onPanelStyled(panel);
  }

  // The flag serves as an index into pairs of style names: a meeting shown as disconnected takes
  // entry 1, any other state entry 0.
  const bool available = display == EMeetingStateDisplayType::mdtDISCONNECTED;
  TStyledControlHelper::SetBrush(item, "Started", MeetingAvailabilityBgBrushStyles[available]);
  TStyledControlHelper::SetBrush(item, "StartingTimeGlyph", MeetingAvailabilityFgBrushStyles[available]);
  TStyledControlHelper::SetFontColor(item, "StartingTime", MeetingAvailabilityFgBrushStyles[available]);
}

void TQ3XFmxSceneMeetingItemFactory::ApplyShortcut(ui::Control* AButton,
                                                   const Ptr<IQ3XMeetingListingInfos>& AInfos,
                                                   EMeetingStateDisplayType ADisplay) {
  auto* button = dynamic_cast<ui::StyledButton*>(AButton);
  if (!button) return;
  // The display state is the index into both the glyph and the brush names, so those arrays must
  // keep the order of the enum.
  const auto index = static_cast<size_t>(ADisplay);
  ui::Path* glyph = nullptr;
  if (TStyledControlHelper::TryFindChild(button, "glyph", glyph))
    glyph->setDataStyleLookup(MeetingStatePathStyles[index]);
  TStyledControlHelper::SetBrush(button, MeetingStateBrushStyles[index]);
  // The button works only for a started meeting. For others the old handler is removed too, since
  // the button may have served a started meeting before.
  const bool enabled = AInfos->GetState() == MeetingState::STARTED;
  button->setEnabled(enabled);
  if (!enabled) {
    button->onClick = nullptr;
    return;
  }
  TFmxObjectHelper::SetIntf(button, AInfos);
  // The meeting the user is in gives 3, to leave it; any other started meeting gives 1, to join.
  const int32_t code =
      ADisplay == EMeetingStateDisplayType::mdtCONNECTED ? LeaveMeetingCode : JoinMeetingCode;
  // The handler and the queued call hold a counted reference, so the factory lives until both are
  // gone.
  Ptr<TQ3XFmxSceneMeetingItemFactory> self(this);
  button->onClick = [self, code](ui::Control* ASender) {
    // Dispatched after the toolkit has finished with this click.
    ui::WeakRef<ui::Control> sender(ASender);
    ForceQueue([self, sender, code] {
      if (ui::Control* control = sender.get(); control && self->FClickListener)
        DispatchItemClick(self->FClickListener, control, code);
    });
  };
}

// ---------------------------------------------------------- past meetings

void TQ3XFmxSceneMeetingHistoryItemFactory::CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                                                       const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                       bool AIsEnabled, int32_t /*AInsertIndex*/) {
  // Replaces the listener for the rows added before as well, since they share this field.
  FClickListener = AListener;
  scene_item_factories::AddFactoryItem(AListBox, IQ3XFmxSceneItemFactoryPtr(this), MeetingItemHeight,
                                       MeetingHistoryItemStyle, AIsEnabled, AItemInfos,
                                       [this](ui::Control* ASender) { DoApplyResource(ASender); });
}

void TQ3XFmxSceneMeetingHistoryItemFactory::CreateTooMuchItem(ui::ListBox* AListBox) {
  AddTooMuchMeetingItem(AListBox, IQ3XFmxSceneItemFactoryPtr(this), MeetingHistoryItemStyle);
}

void TQ3XFmxSceneMeetingHistoryItemFactory::DoApplyResource(ui::Control* Sender) {
  auto* item = dynamic_cast<ui::ListBoxItem*>(Sender);
  if (!item) return;
  const IInterfacePtr data = TFmxObjectHelper::GetIntf(item);
  const IQ3XMeetingHistoryInfosPtr infos = As<IQ3XMeetingHistoryInfos>(data);
  if (!infos) return;
  item->stylesData["MeetingName"] = infos->GetSubject();
  item->stylesData["OrganizerName"] = infos->GetCreatorEmail();
  item->stylesData["StartingDate"] = MeetingDateText(infos->GetStartDateTime());
  item->stylesData["StartingTime"] = MeetingTimeText(infos->GetStartDateTime(), infos->GetDuration(), false);

  // The number of attachments decides the row's form. With 0 the recording layout is hidden and
  // the row has its normal height; with 1 it grows and uses the singular text; with 3 it uses the
  // plural text with the number 3.
  const int32_t recordings = infos->GetcountAttachments();
  ui::Control* layout = FindStyledControl(item, "RecordingLayout");
  ui::Control* found = FindStyledControl(item, "Recording");
  auto* button = dynamic_cast<ui::Button*>(found);
  // A style may leave the recording button out, but a part of that name and another class is an
  // error.
  if (found && !button) throw EInvalidCast("Invalid class typecast");
  if (recordings >= 1) {
    item->setHeight(MeetingHistoryItemHeightWithRecordings);
    if (layout) layout->setVisible(true);
    if (button) {
      button->setText(Format(GetRSText(recordings == 1 ? "RS_RECORDING_1" : "RS_RECORDING_N"), recordings));
      TFmxObjectHelper::SetIntf(button, data);
      button->onClick = [this](ui::Control* ASender) {
        DispatchItemClick(FClickListener, ASender, RecordingsCode);
      };
    }
  } else {
    // Height, visibility and handler are set back explicitly, because an earlier pass may have
    // left the row in its taller form.
    item->setHeight(MeetingItemHeight);
    if (layout) layout->setVisible(false);
    if (button) button->onClick = nullptr;
  }

  if (auto* background = dynamic_cast<ui::Panel*>(FindItemBackground(item))) {
    // The background and the recording button carry the same infos, so the listener tells the two
    // clicks apart by the code alone.
    TFmxObjectHelper::SetIntf(background, data);
    background->onClick = [this](ui::Control* ASender) {
      DispatchItemClick(FClickListener, ASender, ClickedControlBackground);
    };
  }
}

}  // namespace q3x
