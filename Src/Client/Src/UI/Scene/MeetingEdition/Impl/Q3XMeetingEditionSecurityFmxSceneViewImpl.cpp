/*
 * Shows four access options as check boxes and rates the meeting's security from them.
 * SetMeetingInfos copies the meeting's options into four flags and then into the boxes; a change
 * by the user goes the other way, from boxes to flags. RefreshLevel turns the flags into a level
 * and restyles the gauge, heading and feature rows, and GetMeetingInfos writes the flags back as
 * options. FInitValue marks changes made by the code itself, so that they do not overwrite the
 * flags.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionSecurityFmxSceneViewImpl.h"

#include <algorithm>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionViewParts.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace {

// The keys are the control names given in BuildForm. Texts that depend on the level are not in
// this table; RefreshLevel fetches them by the keys in kSecurityLevelLooks.
const TQ3XMeetingFormText kSecurityFormTexts[] = {
    {"titleLabel", {"Security", "Sécurité", "", "", "", "Sicherheit", "", "", ""}},
    {"SecurityLabel",
     {"Meeting accessibility settings", "Paramètres d'accessibilité de la réunion", "", "", "",
      "Zugangseinstellungen der Besprechung", "", "", ""}},
    {"AllowNoAccountCheckBox",
     {"No account required", "Aucun compte requis", "", "", "", "Kein Konto erforderlich", "", "", ""}},
    {"AllowBrowserCheckBox",
     {"Web browser access", "Accès par navigateur web", "", "", "", "Zugang per Webbrowser", "", "", ""}},
    {"AllowPhoneCheckBox",
     {"Phone access", "Accès par téléphone", "", "", "", "Zugang per Telefon", "", "", ""}},
    {"AllowMeetingRoomCheckbox",
     {"Access from SIP / H.323 meeting room", "Accès depuis une salle SIP / H.323", "", "", "",
      "Zugang aus SIP- / H.323-Räumen", "", "", ""}},
    {"HighSecurityLabel",
     {"Certified and qualified by the national cybersecurity agency",
      "Certifié et qualifié par l'agence nationale de cybersécurité", "", "", "", "", "", "", ""}},
    {"EndToEndEncryptionLabel",
     {"End-to-end encryption", "Chiffrement de bout en bout", "", "", "", "Ende-zu-Ende-Verschlüsselung", "",
      "", ""}},
};

// What a level shows, by the level's value.
struct TSecurityLevelLook {
  // Styles of the gauge's three segments.
  const char* Left;
  const char* Center;
  const char* Right;
  // One style shared by the icons of all three feature rows.
  const char* Icon;
  const char* HeaderKey;
  const char* FeaturesKey;
};
// RefreshLevel indexes this by the level's value, so the rows must keep the enum's order. The
// gauge fills from the left: one segment for low, two for medium, three for high.
constexpr TSecurityLevelLook kSecurityLevelLooks[] = {
    {"security_level_low_panelstyle", "security_level_none_panelstyle", "security_level_none_panelstyle",
     "x_circle_panelStyle", "RS_MEETING_SECURITY_LOW", "RS_MEETING_LIMITED_FEATURES"},
    {"security_level_medium_panelstyle", "security_level_medium_panelstyle", "security_level_none_panelstyle",
     "x_circle_panelStyle", "RS_MEETING_SECURITY_MEDIUM", "RS_MEETING_LIMITED_FEATURES"},
    {"security_level_high_panelstyle", "security_level_high_panelstyle", "security_level_high_panelstyle",
     "check_circle_panelStyle", "RS_MEETING_SECURITY_HIGH_MIN", "RS_MEETING_ALL_FEATURES"},
};

// Widest the column gets when the panel is at least as wide as it is high.
constexpr float kSecurityColumnWidth = 520;
constexpr float kHeaderGlyphGap = 16;

bool HasOption(const ArrayOfMeetingOption& AOptions, MeetingOption AOption) {
  return std::find(AOptions.begin(), AOptions.end(), AOption) != AOptions.end();
}

}  // namespace

// The order of the tests decides: access without an account gives LOW_LVL whatever else is set,
// phone access alone gives MEDIUM_LVL, and HIGH_LVL remains only when all four are false.
MeetingSecurityLevel MeetingSecurityLevelOf(bool AUnauthenticatedUser, bool AWebrtc, bool APhone,
                                            bool AMeetingRoom) {
  if (AUnauthenticatedUser) return MeetingSecurityLevel::LOW_LVL;
  if (AWebrtc || APhone || AMeetingRoom) return MeetingSecurityLevel::MEDIUM_LVL;
  return MeetingSecurityLevel::HIGH_LVL;
}

TQ3XMeetingEditionSecurityView::TQ3XMeetingEditionSecurityView(bool AAllowUnauthenticatedUser,
                                                               bool AAllowWebrtc, bool AAllowPhone,
                                                               bool AAllowMeetingRoom)
    : TQ3XMeetingPageView(),
      FAllowUnauthenticatedUser(AAllowUnauthenticatedUser),
      FAllowWebrtc(AAllowWebrtc),
      FAllowPhone(AAllowPhone),
      FAllowMeetingRoom(AAllowMeetingRoom) {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  BuildForm();
  // The callback holds a bare this, so FAlive goes with it; the destructor turns that flag to
  // false.
  FLanguageObserver = FollowMeetingFormLanguage(FAlive, [this] { siLangChangeLanguage(); });
  // Whole rows are disabled here, but their boxes can still be checked by code, for instance from
  // a loaded meeting. That is why the change handler tests the same permissions again.
  AllowNoAccountLayout->setEnabled(FAllowUnauthenticatedUser);
  AllowBrowserLayout->setEnabled(FAllowWebrtc);
  AllowPhoneLayout->setEnabled(FAllowPhone);
  AllowMeetingRoomLayout->setEnabled(FAllowMeetingRoom);
  siLangChangeLanguage();
  SetState(FState);
}

TQ3XMeetingEditionSecurityView::~TQ3XMeetingEditionSecurityView() {
  *FAlive = false;
  // The handlers capture this, so they are removed before the view's own members go.
  for (ui::CheckBox* b : Boxes()) b->onChange = nullptr;
  for (ui::Control* c :
       {static_cast<ui::Control*>(EditionPanel), static_cast<ui::Control*>(SecurityLevelLayout),
        static_cast<ui::Control*>(ContextualLayout), static_cast<ui::Control*>(InfoMeetingHeaderPanel)}) {
    c->onClick = nullptr;
    c->onResize = nullptr;
  }
}

void TQ3XMeetingEditionSecurityView::BuildForm() {
  using ui::Align;
  setName("TQ3XMeetingEditionSecurityView");
  BuildPageFrame();
  Background->onResize = [this](ui::Control*) { BackgroundResize(); };
  HeaderLayout = NewControl<ui::Layout>(this, Background, "HeaderLayout", Align::Top);
  HeaderLayout->setHeight(50);
  LogoPanel = NewControl<ui::Panel>(this, HeaderLayout, "LogoPanel", Align::Left);
  LogoPanel->setStyleName("logo_panelstyle");
  LogoPanel->setWidth(50);
  titleLabel = NewControl<ui::Label>(this, HeaderLayout, "titleLabel", Align::Client);
  titleLabel->setStyleName("h4_labelstyle");
  BuildPageContent(ContentLayout);

  EditionPanel = NewControl<ui::Layout>(this, ContentPanel, "EditionPanel", Align::Client);
  EditionPanel->onResize = [this](ui::Control*) { EditionPanelResize(); };
  // Not aligned, because EditionPanelResize and BackgroundResize set its bounds themselves.
  EditionLayout = NewControl<ui::Layout>(this, EditionPanel, "EditionLayout", Align::None);
  float top = 0;
  // Stacks controls by a running offset: the label takes 0 to 30 and the four rows start at 30,
  // 62, 94 and 126. The order of the calls is therefore the order on screen.
  const auto topOf = [&](ui::Control* AControl, float AHeight) {
    AControl->setHeight(AHeight);
    AControl->setPosition({0, top});
    top += AHeight;
  };
  SecurityLabel = NewControl<ui::Label>(this, EditionLayout, "SecurityLabel", Align::Top);
  SecurityLabel->setStyleName("h6_labelstyle");
  topOf(SecurityLabel, 30);
  // The member pointers are passed by reference, so the helper fills in the row and box fields
  // itself.
  const auto row = [&](const char* ALayout, const char* ABox, ui::Layout*& ARow, ui::CheckBox*& ACheck) {
    ARow = NewControl<ui::Layout>(this, EditionLayout, ALayout, Align::Top);
    topOf(ARow, 32);
    ACheck = NewControl<ui::CheckBox>(this, ARow, ABox, Align::Client);
    ACheck->onChange = [this](ui::Control* s) { AllowMeetingOptionsCheckboxChange(s); };
  };
  row("AllowNoAccountLayout", "AllowNoAccountCheckBox", AllowNoAccountLayout, AllowNoAccountCheckBox);
  row("AllowBrowserLayout", "AllowBrowserCheckBox", AllowBrowserLayout, AllowBrowserCheckBox);
  row("AllowPhoneLayout", "AllowPhoneCheckBox", AllowPhoneLayout, AllowPhoneCheckBox);
  row("AllowMeetingRoomLayout", "AllowMeetingRoomCheckbox", AllowMeetingRoomLayout, AllowMeetingRoomCheckbox);

  ContextualLayout = NewControl<ui::Layout>(this, EditionLayout, "ContextualLayout", Align::Client);
  ContextualLayout->setMargins({0, 12, 0, 0});
  ContextualLayout->onResize = [this](ui::Control*) { ContextualLayoutResize(); };
  ContextualPanel = NewControl<ui::Panel>(this, ContextualLayout, "ContextualPanel", Align::Client);
  ContextualPanel->setStyleName("contextual_panelstyle");
  ContextualPanel->setPadding({12, 8, 12, 8});
  float inner = 0;
  // The same stacking inside the panel: heading at 0, gauge at 32, feature rows at 46, 76 and 106,
  // ending at 136. With the panel's padding that makes 152, close to the height of 150 at which
  // ContextualLayoutResize hides it.
  const auto innerTop = [&](ui::Control* AControl, float AHeight) {
    AControl->setHeight(AHeight);
    AControl->setPosition({0, inner});
    inner += AHeight;
  };
  InfoMeetingHeaderPanel = NewControl<ui::Panel>(this, ContextualPanel, "InfoMeetingHeaderPanel", Align::Top);
  InfoMeetingHeaderPanel->setStyleName("info_meeting_header_panelstyle");
  innerTop(InfoMeetingHeaderPanel, 32);
  // The glyph's place depends on the heading's width, so a resize has to compute it again.
  InfoMeetingHeaderPanel->onResize = [this](ui::Control*) { RefreshLevel(); };
  InfoMeetingHeaderText = NewControl<ui::Label>(this, InfoMeetingHeaderPanel, "text", Align::Client);
  ui::SetLabelTextAlign(*InfoMeetingHeaderText, ui::TextAlign::Center);
  InfoMeetingHeaderGlyph = NewControl<ui::Panel>(this, InfoMeetingHeaderPanel, "glyph", Align::None);
  InfoMeetingHeaderGlyph->setStyleName("shield_panelstyle");
  InfoMeetingHeaderGlyph->setSize({20, 20});
  SecurityLevelLayout = NewControl<ui::Layout>(this, ContextualPanel, "SecurityLevelLayout", Align::Top);
  innerTop(SecurityLevelLayout, 14);
  SecurityLevelLayout->setPadding({8, 4, 8, 4});
  SecurityLevelLayout->onResize = [this](ui::Control*) { SecurityLevelLayoutResize(); };
  const char* gauges[] = {"SecurityLevelLeftPanel", "SecurityLevelCenterPanel", "SecurityLevelRightPanel"};
  // Holds the addresses of the member pointers, so that the loop can assign the fields themselves.
  ui::Panel** gaugePanels[] = {&SecurityLevelLeftPanel, &SecurityLevelCenterPanel, &SecurityLevelRightPanel};
  for (size_t i = 0; i < 3; ++i) {
    *gaugePanels[i] = NewControl<ui::Panel>(this, SecurityLevelLayout, gauges[i], Align::Left);
    (*gaugePanels[i])->setPosition({float(i) * 100, 0});
    (*gaugePanels[i])->setMargins({8, 0, 8, 0});
  }
  const auto feature = [&](const char* ALayout, const char* AIcon, const char* ALabel, ui::Layout*& ARow,
                           ui::Panel*& AIconPanel, ui::Label*& AText) {
    ARow = NewControl<ui::Layout>(this, ContextualPanel, ALayout, Align::Top);
    innerTop(ARow, 30);
    AIconPanel = NewControl<ui::Panel>(this, ARow, AIcon, Align::Left);
    AIconPanel->setWidth(24);
    AIconPanel->setMargins({0, 3, 8, 3});
    AText = NewControl<ui::Label>(this, ARow, ALabel, Align::Client);
  };
  feature("HighSecurityLayout", "HightSecurityIconPanel", "HighSecurityLabel", HighSecurityLayout,
          HightSecurityIconPanel, HighSecurityLabel);
  feature("EndToEndEncryptionLayout", "EndToEndEncryptionIconPanel", "EndToEndEncryptionLabel",
          EndToEndEncryptionLayout, EndToEndEncryptionIconPanel, EndToEndEncryptionLabel);
  feature("FeaturesLayout", "FeaturesIconPanel", "FeaturesLabel", FeaturesLayout, FeaturesIconPanel,
          FeaturesLabel);
}

void TQ3XMeetingEditionSecurityView::siLangChangeLanguage() {
  const int language = MeetingFormLanguage();
  const auto text = [&](const std::string& AName) {
    return MeetingFormText(kSecurityFormTexts, AName, language);
  };
  for (ui::Control* c :
       {static_cast<ui::Control*>(titleLabel), static_cast<ui::Control*>(SecurityLabel),
        static_cast<ui::Control*>(HighSecurityLabel), static_cast<ui::Control*>(EndToEndEncryptionLabel)})
    static_cast<ui::Label*>(c)->setText(text(c->name()));
  for (ui::CheckBox* b : Boxes()) b->setText(text(b->name()));
  TranslatePageButtons(language);
  // Comes last because the heading's text, and with it the glyph's position, changes with the
  // language.
  RefreshLevel();
}

void TQ3XMeetingEditionSecurityView::SetMeetingInfos(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) {
  Q3X_ASSERT(AMeetingInfos != nullptr, "mi");
  FMeetingInfos = AMeetingInfos;
  // A meeting that has started shows its options but does not let them be edited.
  EditionPanel->setEnabled(!FMeetingInfos->GetStarted());
  const ArrayOfMeetingOption options = FMeetingInfos->GetMeetingOptions();
  FMeetingAllowUnauthenticatedUser = HasOption(options, MeetingOption::PIN_CODE);
  FMeetingAllowWebrtc = HasOption(options, MeetingOption::WEB_RTC);
  FMeetingAllowPhone = HasOption(options, MeetingOption::PSTN);
  FMeetingAllowMeetingRoom = HasOption(options, MeetingOption::SIP_H323);
  // Each setChecked below can run the change handler. Without this flag, a meeting with only
  // WEB_RTC would get the account box checked too, and the flags just loaded would be overwritten
  // from boxes that are only partly set.
  FInitValue = true;
  AllowNoAccountCheckBox->setChecked(FMeetingAllowUnauthenticatedUser);
  AllowBrowserCheckBox->setChecked(FMeetingAllowWebrtc);
  AllowPhoneCheckBox->setChecked(FMeetingAllowPhone);
  AllowMeetingRoomCheckbox->setChecked(FMeetingAllowMeetingRoom);
  FInitValue = false;
  // Needed even though the handler refreshes too, since boxes that keep their value need not
  // report a change.
  RefreshLevel();
}

// Returns null until a meeting has been set. Otherwise it updates that same object: the type
// becomes SECURED and the option list is replaced by one built from the four flags.
IQ3XMeetingEditingInfosPtr TQ3XMeetingEditionSecurityView::GetMeetingInfos() {
  if (!FMeetingInfos) return nullptr;
  FMeetingInfos->SetMeetingType(MeetingType::SECURED);
  ArrayOfMeetingOption options;
  if (FMeetingAllowUnauthenticatedUser) options.push_back(MeetingOption::PIN_CODE);
  if (FMeetingAllowWebrtc) options.push_back(MeetingOption::WEB_RTC);
  if (FMeetingAllowPhone) options.push_back(MeetingOption::PSTN);
  if (FMeetingAllowMeetingRoom) options.push_back(MeetingOption::SIP_H323);
  FMeetingInfos->SetMeetingOptions(options);
  return FMeetingInfos;
}

void TQ3XMeetingEditionSecurityView::AllowMeetingOptionsCheckboxChange(ui::Control*) {
  if (!FInitValue) {
    // Any access by gateway is access without an account: that box
    // follows the others and cannot be cleared while another is checked.
    bool any = false;
    // The account box counts itself, so the correction below can only check it. Checking phone
    // alone checks it too; clearing phone afterwards leaves it checked, and the user can then
    // clear it.
    for (ui::CheckBox* b : Boxes()) any = any || b->isChecked();
    if (AllowNoAccountCheckBox->isChecked() != any) {
      // Keeps the nested change from running this block a second time.
      FInitValue = true;
      AllowNoAccountCheckBox->setChecked(any);
      FInitValue = false;
    }
    // A checked box counts only with its permission. If phone is permitted and unauthenticated
    // access is not, checking phone shows both boxes checked but sets only the phone flag, which
    // gives the medium level. Flags loaded from a meeting are not filtered until the first change.
    FMeetingAllowUnauthenticatedUser = FAllowUnauthenticatedUser && AllowNoAccountCheckBox->isChecked();
    FMeetingAllowWebrtc = FAllowWebrtc && AllowBrowserCheckBox->isChecked();
    FMeetingAllowPhone = FAllowPhone && AllowPhoneCheckBox->isChecked();
    FMeetingAllowMeetingRoom = FAllowMeetingRoom && AllowMeetingRoomCheckbox->isChecked();
  }
  RefreshLevel();
}

// Works from the flags, not the boxes, so they must be up to date before the call. It can be
// repeated freely, as it derives everything anew.
void TQ3XMeetingEditionSecurityView::RefreshLevel() {
  FLevel = MeetingSecurityLevelOf(FMeetingAllowUnauthenticatedUser, FMeetingAllowWebrtc, FMeetingAllowPhone,
                                  FMeetingAllowMeetingRoom);
  const TSecurityLevelLook& look = kSecurityLevelLooks[static_cast<size_t>(FLevel)];
  SecurityLevelLeftPanel->setStyleName(look.Left);
  SecurityLevelCenterPanel->setStyleName(look.Center);
  SecurityLevelRightPanel->setStyleName(look.Right);
  // Set before the width is measured, as the glyph is placed by the new text.
  InfoMeetingHeaderText->setText(GetRSText(look.HeaderKey));
  // The glyph stands left of the centred heading.
  float textWidth = 0;
  if (TQ3XStylesHelper* styles = GlobalStylesHelper())
    textWidth = styles->GetTextWidth(InfoMeetingHeaderText);
  const float panel = InfoMeetingHeaderPanel->width();
  const ui::SizeF glyph = InfoMeetingHeaderGlyph->size();
  // With a panel 400 wide, text of 200 and a glyph of 20, the text starts at 100 and the glyph at
  // 100 - 16 - 20 = 64. Without a styles helper the text counts as 0 wide. The lower bound of 0
  // keeps the glyph inside a narrow panel.
  InfoMeetingHeaderGlyph->setPosition({std::max(0.f, (panel - textWidth) / 2 - kHeaderGlyphGap - glyph.width),
                                       std::max(0.f, (InfoMeetingHeaderPanel->height() - glyph.height) / 2)});
  FeaturesLabel->setText(GetRSText(look.FeaturesKey));
  for (ui::Panel* icon : {HightSecurityIconPanel, EndToEndEncryptionIconPanel, FeaturesIconPanel})
    icon->setStyleName(look.Icon);
}

void TQ3XMeetingEditionSecurityView::SetErrorMessage(const std::string& AErrorMessage) {
  ShowMeetingPageError(ErrorPanel, Errorlabel, AErrorMessage);
  SetState(TQ3XMeetingEditionSecuritySceneState::megssError);
}

void TQ3XMeetingEditionSecurityView::SetState(TQ3XMeetingEditionSecuritySceneState ASceneState) {
  FState = ASceneState;
  // While waiting, the whole content is hidden, not just the edition panel; a new view starts in
  // this state.
  ContentPanel->setVisible(ASceneState != TQ3XMeetingEditionSecuritySceneState::megssWaiting);
  ShowMeetingPageState(int(ASceneState), WaitingPanel, EditionPanel, ButtonsLayout, ErrorPanel);
}

void TQ3XMeetingEditionSecurityView::LayoutAsPage() {
  // As a page of a larger scene the form drops its own title bar and margins.
  HeaderLayout->setVisible(false);
  ContentLayout->setMargins({});
  ContentPanel->setMargins({});
  ContentPanel->setStyleName("pageContent_panelstyle");
  WaitingPanel->setStyleName("pageContent_panelstyle");
}

void TQ3XMeetingEditionSecurityView::EditionPanelResize() {
  const float panel = EditionPanel->width();
  // A panel of 800 by 600 gets a column of 520 starting at 140, while one of 400 by 600 is filled
  // completely.
  const float width = panel >= EditionPanel->height() ? std::min(kSecurityColumnWidth, panel) : panel;
  EditionLayout->setBounds({(panel - width) / 2, 0, width, EditionPanel->height()});
}

void TQ3XMeetingEditionSecurityView::BackgroundResize() {
  if (Background->width() <= Background->height()) return;
  const float panel = EditionPanel->width();
  const float width = std::min(panel, Background->width() * 0.7f);
  // Only ever narrows the column. With a Background of 700 by 500 and a panel of 680, the 520 set
  // by EditionPanelResize shrinks to 490; with a Background 1000 wide the limit is 700 and the
  // column stays as it is.
  if (width < EditionLayout->width())
    EditionLayout->setBounds({(panel - width) / 2, 0, width, EditionPanel->height()});
}

void TQ3XMeetingEditionSecurityView::SecurityLevelLayoutResize() {
  const ui::Bounds p = SecurityLevelLayout->padding();
  // The 16 stands for each segment's margins of 8 and 8. A width of 316 with paddings of 8 leaves
  // 300, so each segment is 84 wide and takes up 100.
  const float third = std::max(0.f, (SecurityLevelLayout->width() - p.left - p.right) / 3 - 16);
  for (ui::Panel* gauge : {SecurityLevelLeftPanel, SecurityLevelCenterPanel, SecurityLevelRightPanel})
    gauge->setWidth(third);
}

void TQ3XMeetingEditionSecurityView::ContextualLayoutResize() {
  // Hides the inner panel only, so that the layout keeps getting resizes and can show it again.
  ContextualPanel->setVisible(ContextualLayout->height() > 150);
}

}  // namespace q3x
