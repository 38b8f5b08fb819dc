/*
 * Builds and runs the form on which a meeting's mode is chosen. The constructor lays out the
 * controls, applies the two permissions and selects a first mode; after that a radio button that
 * becomes checked leads to ShowDescription, which swaps the visible layout. SetMeetingInfos loads
 * the mode from a meeting object, and GetMeetingInfos writes the checked one back into that same
 * object. Names, table rows and control arrays share one index from 0 to 2, so their orders have
 * to agree.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionModeFmxSceneViewImpl.h"

#include <algorithm>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionViewParts.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace {

// The keys are control names: siLangChangeLanguage looks a text up by the name BuildForm gave the
// control, so both spellings must match exactly, down to the small b in "MeetingModeRadiobutton".
const TQ3XMeetingFormText kModeFormTexts[] = {
    {"ModeLabel",
     {"Method of collaboration", "Mode de collaboration", "", "", "", "Art der Zusammenarbeit", "", "", ""}},
    {"MeetingModeRadiobutton", {"Meeting", "Réunion", "", "", "", "Besprechung", "", "", ""}},
    {"FusionModeRadioButton", {"Fusion", "Fusion", "", "", "", "Fusion", "", "", ""}},
    {"WebinarModeRadioButton", {"Conference", "Conférence", "", "", "", "Konferenz", "", "", ""}},
    {"MeetingTitle", {"Meeting mode", "Mode réunion", "", "", "", "Besprechungsmodus", "", "", ""}},
    {"FusionTitle", {"Fusion mode", "Mode fusion", "", "", "", "Fusionsmodus", "", "", ""}},
    {"WebinarTitle", {"Conference mode", "Mode conférence", "", "", "", "Konferenzmodus", "", "", ""}},
};

// The four name arrays, kModes, kMeetingModeInfos and the radio buttons run in parallel, so a mode
// that is added or moved must change in all of them at once.
constexpr const char* kModeLayoutNames[] = {"MeetingLayout", "FusionLayout", "WebinarLayout"};
constexpr const char* kModeSVGNames[] = {"MeetingSVG", "FusionSVG", "WebinarSVG"};
constexpr const char* kModeTitleNames[] = {"MeetingTitle", "FusionTitle", "WebinarTitle"};
constexpr const char* kModeDescNames[] = {"MeetingDescLabel", "FusionDescLabel", "WebinarDescLabel"};
constexpr MeetingMode kModes[] = {MeetingMode::MEETING, MeetingMode::FUSION, MeetingMode::CONFERENCE};

constexpr const char* kEnabledRadioStyle = "meeting_mode_radiobuttonstyle";
constexpr const char* kDisabledRadioStyle = "disabled_meeting_mode_radiobuttonstyle";

// Caps the index at 2, so a value beyond the third mode uses the third row instead of reading past
// the arrays.
size_t ModeIndex(MeetingMode AMode) { return std::min<size_t>(static_cast<size_t>(AMode), 2); }

}  // namespace

// The row's number is formatted into the translated text, for example 30 from the row at index 1.
// In "ab (c)" the bracket is at 3, so the break goes in there and the first line keeps its
// trailing space; a text without a bracket stays whole.
std::string MeetingModeDescription(MeetingMode AMode) {
  const TQ3XMeetingModeInfo& info = kMeetingModeInfos[ModeIndex(AMode)];
  std::string text = Format(GetRSText(info.DescriptionKey), info.Participants);
  if (const size_t open = text.find('('); open != std::string::npos) text.insert(open, "\n");
  return text;
}

TQ3XMeetingEditionModeView::TQ3XMeetingEditionModeView(bool AAllowAdvancedCollaboration, bool AAllowWebinar)
    : TQ3XMeetingPageView() {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  BuildForm();
  // The permissions act on the buttons only. SelectMode does not look at them, so a meeting that
  // is already in fusion mode is still shown as such to a user who may not choose it.
  FusionModeRadioButton->setEnabled(AAllowAdvancedCollaboration);
  FusionModeRadioButton->setStyleName(AAllowAdvancedCollaboration ? kEnabledRadioStyle : kDisabledRadioStyle);
  WebinarModeRadioButton->setEnabled(AAllowWebinar);
  WebinarModeRadioButton->setStyleName(AAllowWebinar ? kEnabledRadioStyle : kDisabledRadioStyle);
  MeetingModeRadiobutton->setStyleName(kEnabledRadioStyle);
  TQ3XStylesHelper* styles = GlobalStylesHelper();
  for (size_t i = 0; i < 3; ++i) {
    // Without a styles helper the icons stay null and the rest of the page is still set up.
    if (!styles) break;
    FSVGModeComponent[i] = styles->CreateSVGComponent(kMeetingModeInfos[i].IconStyle, "contextual_brush",
                                                      FSVGModeLayout[i], ui::Align::Client);
    // The radio button's own icon, where its style has one.
    styles->SetPath(Radios()[i], "icon", kMeetingModeInfos[i].PathStyle, nullptr);
  }
  // The first button is already checked by BuildForm, before it had a handler, so this call is
  // what makes the first layout visible. FHasLastMode is still false here, which lets it through
  // although FLastMode already equals MEETING.
  SelectMode(MeetingMode::MEETING);
  // The callback holds a bare this, so the FAlive flag goes with it; the destructor turns that
  // flag to false.
  FLanguageObserver = FollowMeetingFormLanguage(FAlive, [this] { siLangChangeLanguage(); });
  siLangChangeLanguage();
  // FState starts as megssWaiting, so the form stays hidden until a caller sets another state.
  SetState(FState);
}

TQ3XMeetingEditionModeView::~TQ3XMeetingEditionModeView() {
  *FAlive = false;
  // These handlers capture this as well. They are cleared so that a late change or resize during
  // teardown cannot call into a partly destroyed view.
  for (ui::RadioButton* r : Radios()) r->onChange = nullptr;
  for (ui::Control* c :
       {static_cast<ui::Control*>(ContentPanel), static_cast<ui::Control*>(ModePanel),
        static_cast<ui::Control*>(ModeSelectPanel), static_cast<ui::Control*>(ModeContextualLayout),
        static_cast<ui::Control*>(ConstraintedLayout)}) {
    c->onClick = nullptr;
    c->onResize = nullptr;
  }
}

void TQ3XMeetingEditionModeView::Finalize() {
  for (Ptr<IQ3XSVGComponent>& icon : FSVGModeComponent) FinalizeIntf(icon);
  TFinalizableInterfacedFrame::Finalize();
}

void TQ3XMeetingEditionModeView::BuildForm() {
  using ui::Align;
  setName("TQ3XMeetingEditionModeView");
  BuildPageFrame();
  Background->onResize = [this](ui::Control*) { BackgroundResize(); };
  ConstraintedLayout = NewControl<ui::Layout>(this, ContentLayout, "ConstraintedLayout", Align::Client);
  // FLayoutLimits is read at each resize and not copied into the lambda, so limits that
  // LayoutAsPage changes later apply from the next resize on.
  ConstraintedLayout->onResize = [this](ui::Control*) {
    ResizeConstrainedLayout(ConstraintedLayout, FLayoutLimits, true, nullptr);
  };
  BuildPageContent(ConstraintedLayout);
  ContentPanel->onResize = [this](ui::Control*) { ContentPanelResize(); };

  ModePanel = NewControl<ui::Layout>(this, ContentPanel, "ModePanel", Align::Client);
  ModePanel->onResize = [this](ui::Control*) { BackgroundResize(); };
  ModeLayout = NewControl<ui::Layout>(this, ModePanel, "ModeLayout", Align::Client);
  ModeLabel = NewControl<ui::Label>(this, ModeLayout, "ModeLabel", Align::Top);
  ModeLabel->setStyleName("h6_labelstyle");
  ModeLabel->setHeight(30);
  ModeSelectLayout = NewControl<ui::Layout>(this, ModeLayout, "ModeSelectLayout", Align::Top);
  ModeSelectLayout->setHeight(60);
  ModeSelectLayout->setPadding({8, 6, 8, 6});
  ModeLabel->setPosition({0, 0});
  // The row starts at 30 because the label above it is 30 high; a change of that height belongs
  // here too.
  ModeSelectLayout->setPosition({0, 30});
  ModeSelectPanel = NewControl<ui::Layout>(this, ModeSelectLayout, "ModeSelectPanel", Align::Client);
  ModeSelectPanel->onResize = [this](ui::Control*) { ModeSelectPanelResize(); };
  const char* radioNames[] = {"MeetingModeRadiobutton", "FusionModeRadioButton", "WebinarModeRadioButton"};
  std::array<ui::RadioButton*, 3> radios{};
  for (size_t i = 0; i < 3; ++i) {
    radios[i] = NewControl<ui::RadioButton>(this, ModeSelectPanel, radioNames[i], Align::Left);
    radios[i]->setGroupName("MeetingModeGroup");
    // The positions 0, 200 and 400 set the order from left to right; the real widths come from
    // ModeSelectPanelResize, which also takes the middle button's margin of 12 into account.
    radios[i]->setPosition({float(i) * 200, 0});
    radios[i]->setMargins({0, 0, i == 1 ? 12.f : 0.f, 0});
  }
  MeetingModeRadiobutton = radios[0];
  FusionModeRadioButton = radios[1];
  WebinarModeRadioButton = radios[2];
  MeetingModeRadiobutton->setChecked(true);

  ModeContextualLayout = NewControl<ui::Layout>(this, ModeLayout, "ModeContextualLayout", Align::Client);
  ModeContextualLayout->onResize = [this](ui::Control*) { ModeContextualLayoutResize(); };
  ModeContextualPanel =
      NewControl<ui::Panel>(this, ModeContextualLayout, "ModeContextualPanel", Align::Client);
  ModeContextualPanel->setStyleName("contextual_panelstyle");
  ModeContextualPanel->setPadding({12, 12, 12, 12});
  for (size_t i = 0; i < 3; ++i) {
    FModeLayout[i] = NewControl<ui::Layout>(this, ModeContextualPanel, kModeLayoutNames[i], Align::Client);
    // The three layouts fill the same panel, so they start hidden and ShowDescription shows one at
    // a time.
    FModeLayout[i]->setVisible(false);
    TitleLabels[i] = NewControl<ui::Label>(this, FModeLayout[i], kModeTitleNames[i], Align::Top);
    TitleLabels[i]->setStyleName("h5_labelstyle");
    TitleLabels[i]->setHeight(30);
    ui::SetLabelTextAlign(*TitleLabels[i], ui::TextAlign::Center);
    DescLabels[i] = NewControl<ui::Label>(this, FModeLayout[i], kModeDescNames[i], Align::Bottom);
    DescLabels[i]->setHeight(60);
    DescLabels[i]->setWordWrap(true);
    ui::SetLabelTextAlign(*DescLabels[i], ui::TextAlign::Center);
    FSVGModeLayout[i] = NewControl<ui::Layout>(this, FModeLayout[i], kModeSVGNames[i], Align::Client);
    FSVGModeLayout[i]->setMargins({0, 6, 0, 6});
  }
  // Handlers last: checking a button below runs them.
  for (ui::RadioButton* r : Radios()) r->onChange = [this](ui::Control* s) { ModeRadiobuttonChange(s); };
}

void TQ3XMeetingEditionModeView::siLangChangeLanguage() {
  const int language = MeetingFormLanguage();
  const auto text = [&](const char* AName) { return MeetingFormText(kModeFormTexts, AName, language); };
  ModeLabel->setText(text("ModeLabel"));
  for (ui::RadioButton* r : Radios()) r->setText(text(r->name().c_str()));
  for (size_t i = 0; i < 3; ++i) {
    TitleLabels[i]->setText(text(kModeTitleNames[i]));
    // Unlike the other texts, the descriptions come from the resource strings and not from
    // kModeFormTexts.
    DescLabels[i]->setText(MeetingModeDescription(kModes[i]));
  }
  TranslatePageButtons(language);
}

void TQ3XMeetingEditionModeView::SelectMode(MeetingMode AMode) {
  Radios()[ModeIndex(AMode)]->setChecked(true);
  // Called directly as well, since a button that was already checked need not report a change. If
  // the handler has run already, the second call finds the same mode and returns.
  ShowDescription();
}

void TQ3XMeetingEditionModeView::ShowDescription() {
  MeetingMode checked = MeetingMode::MEETING;
  if (MeetingModeRadiobutton->isChecked())
    checked = MeetingMode::MEETING;
  else if (FusionModeRadioButton->isChecked())
    checked = MeetingMode::FUSION;
  else if (WebinarModeRadioButton->isChecked())
    checked = MeetingMode::CONFERENCE;
  // Keeps the visible layout untouched when the mode has not changed. FHasLastMode tells "nothing
  // shown yet" from "MEETING shown", which FLastMode alone cannot do.
  if (FHasLastMode && checked == FLastMode) return;
  for (ui::Layout* l : FModeLayout) l->setVisible(false);
  FModeLayout[ModeIndex(checked)]->setVisible(true);
  FHasLastMode = true;
  FLastMode = checked;
}

void TQ3XMeetingEditionModeView::ModeRadiobuttonChange(ui::Control* ASender) {
  // Switching modes changes two buttons; the one that loses its check is ignored, so the
  // description follows the newly checked one.
  if (auto* radio = dynamic_cast<ui::RadioButton*>(ASender); radio && radio->isChecked()) ShowDescription();
}

void TQ3XMeetingEditionModeView::SetMeetingInfos(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) {
  FMeetingInfos = AMeetingInfos;
  // A null meeting is stored but leaves the controls as they are, and GetMeetingInfos then returns
  // null.
  if (!FMeetingInfos) return;
  SelectMode(FMeetingInfos->GetMeetingMode());
  // Once the meeting has started its mode can still be seen but no longer changed.
  const bool open = !FMeetingInfos->GetStarted();
  ModePanel->setEnabled(open);
  ModeSelectLayout->setEnabled(open);
}

// Changes the object given to SetMeetingInfos instead of a copy. If neither fusion nor conference
// is checked, the mode falls back to MEETING.
IQ3XMeetingEditingInfosPtr TQ3XMeetingEditionModeView::GetMeetingInfos() {
  if (!FMeetingInfos) return nullptr;
  MeetingMode mode = MeetingMode::MEETING;
  if (FusionModeRadioButton->isChecked())
    mode = MeetingMode::FUSION;
  else if (WebinarModeRadioButton->isChecked())
    mode = MeetingMode::CONFERENCE;
  FMeetingInfos->SetMeetingMode(mode);
  return FMeetingInfos;
}

void TQ3XMeetingEditionModeView::SetErrorMessage(const std::string& AErrorMessage) {
  ShowMeetingPageError(ErrorPanel, Errorlabel, AErrorMessage);
  SetState(TQ3XMeetingEditionModeSceneState::megssError);
}

void TQ3XMeetingEditionModeView::SetState(TQ3XMeetingEditionModeSceneState ASceneState) {
  FState = ASceneState;
  ConstraintedLayout->setVisible(ASceneState != TQ3XMeetingEditionModeSceneState::megssWaiting);
  // The state goes to the shared helper as a plain number, so the order of this page's enum values
  // matters.
  ShowMeetingPageState(int(ASceneState), WaitingPanel, ModePanel, ButtonsLayout, ErrorPanel);
  ContentPanelResize();
}

// The value is only recorded. The arrangement itself follows the proportions of Background, as
// BackgroundResize measures them.
void TQ3XMeetingEditionModeView::SetLandscapeMode(bool Value) {
  ++FLandscapeCalls;
  FLastLandscape = Value;
  ContentPanelResize();
}

void TQ3XMeetingEditionModeView::LayoutAsPage() {
  ContentLayout->setMargins({});
  ContentPanel->setMargins({});
  ContentPanel->setStyleName("pageContent_panelstyle");
  WaitingPanel->setStyleName("pageContent_panelstyle");
  FLayoutLimits = {};
}

void TQ3XMeetingEditionModeView::ContentPanelResize() {
  const ui::Bounds p = ContentPanel->padding();
  // With a width of 400 and paddings of 10 on both sides the panel gets 380; the lower bound of 0
  // covers a parent narrower than its padding.
  ModePanel->setWidth(std::max(0.f, ContentPanel->width() - p.left - p.right));
  ContentPanel->realign();
}

void TQ3XMeetingEditionModeView::ModeSelectPanelResize() {
  const ui::Bounds p = ModeSelectLayout->padding();
  // A width of 616 with paddings of 8 and 8 gives thirds of 200. The middle button gets 188, which
  // its right margin of 12 brings back to 200.
  const float third = std::max(0.f, (ModeSelectPanel->width() - p.left - p.right) / 3);
  MeetingModeRadiobutton->setWidth(third);
  FusionModeRadioButton->setWidth(std::max(0.f, third - 12));
  WebinarModeRadioButton->setWidth(third);
}

void TQ3XMeetingEditionModeView::ModeContextualLayoutResize() {
  // The panel is hidden and not the layout around it, whose own resize has to go on working to
  // bring the panel back above 150.
  ModeContextualPanel->setVisible(ModeContextualLayout->height() > 150);
}

void TQ3XMeetingEditionModeView::BackgroundResize() {
  if (Background->width() >= Background->height()) {
    // The alignment must go first, or the bounds set below would not hold. With a Background of
    // 1000 by 600 and a ModePanel 900 wide, the column is 700 wide and starts at 100; in a
    // ModePanel of 600 it starts at 0 and takes the full 600.
    ModeLayout->setAlign(ui::Align::None);
    const float width = Background->width() * 0.7f;
    ModeLayout->setBounds({std::max(0.f, (ModePanel->width() - width) / 2), 0,
                           std::min(width, ModePanel->width()), ModePanel->height()});
  } else {
    ModeLayout->setAlign(ui::Align::Client);
  }
}

}  // namespace q3x
