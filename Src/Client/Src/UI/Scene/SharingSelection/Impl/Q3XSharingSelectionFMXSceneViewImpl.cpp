/*
 * Builds the sharing panel's controls in code, fills its labels in the active language and places
 * the two tile sections by hand inside the scroll box. Lists come in through UpdateDesktopList and
 * UpdateApplicationList, which pass them to the list helper with this view as the click listener,
 * store the count and lay the sections out again. A clicked tile returns through ClickOnItem,
 * takes the current content style and goes on to the controller. The switch writes that same style
 * and announces it on the bus when there is one.
 */
#include "Client/Src/UI/Scene/SharingSelection/Impl/Q3XSharingSelectionFMXSceneViewImpl.h"

#include <algorithm>
#include <cmath>

#include "Client/Src/UI/Scene/Q3XFormTexts.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace sharing_selection_view_detail {

// English, French, Arabic, Greek, Chinese, German, Spanish, Czech,
// Hungarian; an empty text falls back to English.
const TQ3XFormText kSharingSelectionFormTexts[] = {
    {"TitleLabel", {"Share", "Partager", "", "", "", "Teilen", "Compartir", "", ""}},
    {"OfficeLabel", {"Office content", "Contenu bureautique", "", "", "", "", "", "", ""}},
    {"VideoLabel", {"Video content", "Contenu vidéo", "", "", "", "", "", "", ""}},
    {"DesktopTitleLabel", {"Screen sharing", "Partage d'écran", "", "", "", "", "", "", ""}},
    {"ApplicationTitleLabel", {"Window sharing", "Partage de fenêtre", "", "", "", "", "", "", ""}},
    {"EmptyListLabel",
     {"To share an application or a document, open it and come back here...",
      "Pour partager une application ou un document, ouvrez-le puis revenez ici...", "", "", "", "", "", "",
      ""}},
    {"HintLabel",
     {"Use the OS screen share dialog to select an application or window to share.",
      "Utilisez la fenêtre de partage d'écran du système pour choisir une application ou une fenêtre à "
      "partager.",
      "", "", "", "", "", "", ""}},
};

constexpr float kSharingRowHeight = 40;
constexpr float kSharingSwitchWidth = 65;
constexpr float kSharingSwitchHeight = 30;
constexpr float kSharingSwitchMargin = 3;
constexpr float kSharingSwitchGap = 6;
constexpr float kSharingEmptyLabelHeight = 50;
constexpr float kSharingViewWidth = 320;
constexpr ui::AlphaColor kSharingSwitchColour = 0xFF2F374B;

}  // namespace sharing_selection_view_detail

using namespace sharing_selection_view_detail;

std::string SharingSelectionFormText(std::string_view AName, int ALanguage) {
  return FormText(kSharingSelectionFormTexts, AName, ALanguage);
}

// An odd count is rounded up to a full row. Three tiles give (3 + 1) / 2 = 2 rows, so with 120
// high tiles under a 40 high subtitle the section is 280 high; a count of 0 leaves just the
// subtitle.
float SharingSectionHeight(float ASubtitleHeight, uint32_t ACount) {
  return ASubtitleHeight + float((ACount + 1) / 2) * kSharingTileHeight;
}

TQ3XSharingSelectionFMXSceneView::TQ3XSharingSelectionFMXSceneView(
    const IQ3XItemListFmxSceneHelperPtr& ASharingListHelper, const Ptr<IQ3XBus>& ABus,
    bool AAllowDesktopSharing, bool AAllowApplicationSharing)
    : TFinalizableInterfacedFrame(nullptr) {
  // Has to run first: the texts, the visibility calls and the layout below all dereference control
  // pointers that are set here.
  BuildForm();
  Q3X_ASSERT(ASharingListHelper != nullptr, "lh");
  FSharingListHelper = ASharingListHelper;
  FBus = ABus;
  FAllowDesktopSharing = AAllowDesktopSharing;
  FAllowApplicationSharing = AAllowApplicationSharing;
  Translate();
  DesktopIndicator->setVisible(true);
  ApplicationIndicator->setVisible(true);
  EmptyListLabel->setVisible(false);
  HintLayout->setVisible(false);
  DesktopLayout->setVisible(FAllowDesktopSharing);
  ApplicationLayout->setVisible(FAllowApplicationSharing);
  // The style outlives the view, so a newly opened panel shows the style in force and not a fixed
  // default.
  FSwitch->SetValue(GetSharingSelectionContentStyle() == ssMultimedia ? TPMSwitchValue::SwitchRight
                                                                      : TPMSwitchValue::SwitchLeft);
  // Comes after the visibility calls because the layout depends on them: a hidden desktop section
  // takes no room and a visible empty label adds some.
  ResizeSections();
}

TQ3XSharingSelectionFMXSceneView::~TQ3XSharingSelectionFMXSceneView() {
  LogHook()->LogDebug(nullptr, "TQ3XSharingSelectionFMXSceneView.Destroy");
  // These handlers capture this view. They are cleared before the rest of the teardown, so that a
  // resize or switch change while the controls are being destroyed does not call into a
  // half-destroyed view.
  StyleLayout->onResize = nullptr;
  SharingScrollBox->onResize = nullptr;
  FSwitch->OnChange = nullptr;
  FSharingSelectionSceneController.reset();
  FSharingListHelper.reset();
  FBus.reset();
}

// Creates parents before children, since each control is given its parent on creation. The control
// names matter beyond this method: Translate uses a label's name as its key in the text table, so
// renaming a label means renaming its table row too.
void TQ3XSharingSelectionFMXSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XSharingSelectionFMXSceneView");
  setSize({kSharingViewWidth, 600});
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("scene_new_backgroundstyle");

  TitleLayout = NewControl<ui::Layout>(this, Background, "TitleLayout", Align::Top);
  TitleLayout->setHeight(kSharingRowHeight);
  TitleLabel = NewControl<ui::Label>(this, TitleLayout, "TitleLabel", Align::Client);
  TitleLabel->setStyleName("h3_labelstyle");
  TitleLabel->setMargins({10, 0, 10, 0});

  StyleLayout = NewControl<ui::Layout>(this, Background, "StyleLayout", Align::Top);
  StyleLayout->setHeight(kSharingRowHeight);
  StyleLayout->setPosition({0, kSharingRowHeight});
  OfficeLabel = NewControl<ui::Label>(this, StyleLayout, "OfficeLabel", Align::None);
  FSwitch = NewControl<TPMSwitch>(this, StyleLayout, "FSwitch", Align::None);
  FSwitch->setSize({kSharingSwitchWidth, kSharingSwitchHeight});
  // The switch is white for dark bars: on this light panel it takes the
  // text colour.
  for (ui::RoundRect* part : {FSwitch->CircleLimit(), FSwitch->CircleSwitch()}) {
    part->setFillColor(kSharingSwitchColour);
    part->setStrokeColor(kSharingSwitchColour);
  }
  FSwitch->OnChange = [this](ui::Control*) { SwitchChanged(); };
  VideoLabel = NewControl<ui::Label>(this, StyleLayout, "VideoLabel", Align::None);
  // Set once both labels and the switch exist, because CentreStyleRow measures and moves all
  // three.
  StyleLayout->onResize = [this](ui::Control*) { CentreStyleRow(); };

  HintLayout = NewControl<ui::Layout>(this, Background, "HintLayout", Align::Top);
  HintLayout->setHeight(3 * kSharingRowHeight);
  HintLayout->setPosition({0, 2 * kSharingRowHeight});
  HintLabel = NewControl<ui::Label>(this, HintLayout, "HintLabel", Align::Client);
  HintLabel->setWordWrap(true);
  HintLabel->setMargins({10, 0, 10, 0});

  SharingScrollBox = NewControl<ui::ScrollBox>(this, Background, "SharingScrollBox", Align::Client);
  SharingScrollBox->setStyleName("transparent_scrollboxstyle");
  SharingScrollBox->onResize = [this](ui::Control*) { ResizeSections(); };
  // The two sections are unaligned children of the scrolled content, so ResizeSections must give
  // them their bounds; nothing else here places them.
  ui::Control* content = &SharingScrollBox->content();

  DesktopLayout = NewControl<ui::Layout>(this, content, "DesktopLayout", Align::None);
  DesktopTitleLabel = NewControl<ui::Label>(this, DesktopLayout, "DesktopTitleLabel", Align::Top);
  DesktopTitleLabel->setHeight(kSharingDesktopTitleHeight);
  DesktopTitleLabel->setMargins({10, 0, 10, 0});
  DesktopIndicator = NewControl<ui::AniIndicator>(this, DesktopLayout, "DesktopIndicator", Align::Top);
  // One tile row high, which is the room ResizeSections reserves while the count still has its
  // initial value of 1.
  DesktopIndicator->setHeight(kSharingTileHeight);
  DesktopIndicator->setAnimating(true);
  DesktopListBox = NewControl<ui::ListBox>(this, DesktopLayout, "DesktopListBox", Align::Client);
  DesktopListBox->setStyleName("transparentlistboxstyle");
  // Two columns here match the two tiles per row that SharingSectionHeight assumes; changing one
  // without the other would make the section too tall or too short.
  DesktopListBox->setColumns(2);
  DesktopListBox->setItemWidth(kSharingTileWidth);
  // The section is made tall enough for all its rows, so the list needs no scroll bars of its own
  // and the outer scroll box does the scrolling.
  DesktopListBox->setShowScrollBars(false);
  DesktopListBox->setCanFocus(false);

  ApplicationLayout = NewControl<ui::Layout>(this, content, "ApplicationLayout", Align::None);
  ApplicationTitleLabel = NewControl<ui::Label>(this, ApplicationLayout, "ApplicationTitleLabel", Align::Top);
  ApplicationTitleLabel->setHeight(kSharingApplicationTitleHeight);
  ApplicationTitleLabel->setMargins({10, 0, 10, 0});
  EmptyListLabel = NewControl<ui::Label>(this, ApplicationLayout, "EmptyListLabel", Align::Top);
  EmptyListLabel->setHeight(kSharingEmptyLabelHeight);
  EmptyListLabel->setWordWrap(true);
  EmptyListLabel->setMargins({10, 0, 10, 0});
  ApplicationIndicator =
      NewControl<ui::AniIndicator>(this, ApplicationLayout, "ApplicationIndicator", Align::Top);
  ApplicationIndicator->setHeight(kSharingTileHeight);
  ApplicationIndicator->setAnimating(true);
  ApplicationListBox = NewControl<ui::ListBox>(this, ApplicationLayout, "ApplicationListBox", Align::Client);
  ApplicationListBox->setStyleName("transparentlistboxstyle");
  ApplicationListBox->setColumns(2);
  ApplicationListBox->setItemWidth(kSharingTileWidth);
  ApplicationListBox->setShowScrollBars(false);
  ApplicationListBox->setCanFocus(false);
  // ResizeSections adds this margin to the section's height, so it does not eat into the last row
  // of tiles.
  ApplicationListBox->setMargins({0, 0, 0, kSharingApplicationListBottomMargin});
}

// Falls back to language 1, English, when there is no language dispatcher. The switch row is
// centred again at the end because its label widths follow from the new texts.
void TQ3XSharingSelectionFMXSceneView::Translate() {
  const int language = LangDispatcher() ? LangDispatcher()->ActiveLanguage() : 1;
  for (ui::Label* l : {TitleLabel, OfficeLabel, VideoLabel, DesktopTitleLabel, ApplicationTitleLabel,
                       EmptyListLabel, HintLabel})
    l->setText(SharingSelectionFormText(l->name(), language));
  CentreStyleRow();
}

// Lays out office label, switch and video label as one group. With label widths 90 and 80 the
// group is 90 + 6 + 65 + 6 + 80 = 247 wide; in a 320 wide row it starts at 36.5, the switch at
// 135.5 and the video label at 203.5.
void TQ3XSharingSelectionFMXSceneView::CentreStyleRow() {
  // Rounded up with 2 to spare, so that a fractional text width does not leave the label slightly
  // too narrow for its text.
  const float office = std::ceil(ui::GetTextWidth(*OfficeLabel, OfficeLabel->text())) + 2;
  const float video = std::ceil(ui::GetTextWidth(*VideoLabel, VideoLabel->text())) + 2;
  const float group = office + kSharingSwitchGap + kSharingSwitchWidth + 2 * kSharingSwitchMargin + video;
  // When the group is wider than the row it starts at 0 and runs over on the right, instead of
  // pushing the office label out on the left.
  const float left = std::max(0.f, (StyleLayout->width() - group) / 2);
  OfficeLabel->setBounds({left, 0, office, kSharingRowHeight});
  FSwitch->setBounds({left + office + kSharingSwitchGap + kSharingSwitchMargin,
                      (kSharingRowHeight - kSharingSwitchHeight) / 2, kSharingSwitchWidth,
                      kSharingSwitchHeight});
  VideoLabel->setBounds({left + office + kSharingSwitchGap + kSharingSwitchWidth + 2 * kSharingSwitchMargin,
                         0, video, kSharingRowHeight});
}

// Recomputes both sections from the stored counts and the current visibility, so callers change
// those first and call this last.
void TQ3XSharingSelectionFMXSceneView::ResizeSections() {
  const float width = std::max(1.f, SharingScrollBox->width());
  // Until its list came, a section shows its busy indicator in one row.
  const float desktop = SharingSectionHeight(kSharingDesktopTitleHeight, FNbDesktop);
  // Five windows give 41 + 3 * 120 + 10 = 411. An empty list with its label visible gives 41 + 0 +
  // 10 + 50 = 101.
  float application =
      SharingSectionHeight(kSharingApplicationTitleHeight, FNbApp) + kSharingApplicationListBottomMargin;
  if (EmptyListLabel->visible()) application += kSharingEmptyLabelHeight;
  DesktopLayout->setBounds({0, 0, width, desktop});
  // The window section moves up to the top when the desktop section is hidden.
  ApplicationLayout->setBounds({0, DesktopLayout->visible() ? desktop : 0, width, application});
  // Follows the new bounds, since the scrollable extent is derived from them.
  SharingScrollBox->updateContentBounds();
}

void TQ3XSharingSelectionFMXSceneView::SetController(
    const Ptr<IQ3XSharingSelectionSceneController>& AController) {
  // Weak because the controller holds this view strongly; two strong references would keep both
  // alive for good. A null controller clears the link, and later clicks are then dropped.
  FSharingSelectionSceneController = AController ? WeakRef(AController) : nullptr;
}

void TQ3XSharingSelectionFMXSceneView::Finalize() {
  if (IsFinalized()) return;
  TFinalizableInterfacedFrame::Finalize();
  FinalizeIntf(FSharingListHelper);
}

// The list must be non-null and hold at least one entry. The count is stored before the layout,
// which would otherwise size the section for the previous list.
void TQ3XSharingSelectionFMXSceneView::UpdateDesktopList(const Ptr<IQ3XInterfaceList>& ADesktopList) {
  DesktopIndicator->setVisible(false);
  Q3X_ASSERT(ADesktopList != nullptr, "dln");
  Q3X_ASSERT(ADesktopList->GetCount() > 0, "dle");
  FSharingListHelper->UpdateList(DesktopListBox, ADesktopList, nullptr, std::string(),
                                 IQ3XFmxSceneItemClickListenerPtr(this));
  FNbDesktop = static_cast<uint32_t>(ADesktopList->GetCount());
  ResizeSections();
}

void TQ3XSharingSelectionFMXSceneView::UpdateApplicationList(const Ptr<IQ3XInterfaceList>& AApplicationList) {
  ApplicationIndicator->setVisible(false);
  // Null is accepted here, unlike for the desktop list, and shows the empty label. The helper is
  // not called and FNbApp keeps its value, so the list box and its reserved rows stay as they
  // were.
  if (!AApplicationList) {
    EmptyListLabel->setVisible(true);
    ResizeSections();
    return;
  }
  // Set before ResizeSections, which reads this visibility to decide whether to add the label's
  // 50.
  EmptyListLabel->setVisible(AApplicationList->GetCount() == 0);
  FSharingListHelper->UpdateList(ApplicationListBox, AApplicationList, nullptr, std::string(),
                                 IQ3XFmxSceneItemClickListenerPtr(this));
  FNbApp = static_cast<uint32_t>(AApplicationList->GetCount());
  ResizeSections();
}

// Hiding the scroll box takes both sections off the panel; the hint row then appears below the
// switch.
void TQ3XSharingSelectionFMXSceneView::DisableSharingSelectionOnWayland() {
  SharingScrollBox->setVisible(false);
  ApplicationLayout->setVisible(false);
  EmptyListLabel->setVisible(false);
  DesktopIndicator->setVisible(false);
  ApplicationIndicator->setVisible(false);
  HintLayout->setVisible(true);
}

void TQ3XSharingSelectionFMXSceneView::SetAllowDesktopSharing(bool AAllowDesktopSharing) {
  FAllowDesktopSharing = AAllowDesktopSharing;
  DesktopLayout->setVisible(AAllowDesktopSharing);
  ResizeSections();
}

// A click is dropped without effect when the controller is already gone or the item carries no
// sharing description.
void TQ3XSharingSelectionFMXSceneView::ClickOnItem(const IInterfacePtr& AItemData, int32_t) {
  Q3X_ASSERT(AItemData != nullptr, "aod");
  Ptr<IQ3XSharingSelectionSceneController> controller;
  if (!WeakRefGetAs(FSharingSelectionSceneController, controller)) return;
  const Ptr<IQ3XSharingInfos> infos = Query<IQ3XSharingInfos>(AItemData);
  if (!infos) return;
  // Applied at click time and not when the list was made, so a switch change after the tiles
  // appeared still counts.
  infos->SetStyle(GetSharingSelectionContentStyle());
  controller->Share(infos);
}

void TQ3XSharingSelectionFMXSceneView::SwitchChanged() {
  const TQ3XSharingStyle style = FSwitch->Value() == TPMSwitchValue::SwitchRight ? ssMultimedia : ssDocument;
  // Stored before the message goes out, so that a receiver that reads the style while handling it
  // already finds the new value.
  SetSharingSelectionContentStyle(style);
  if (FBus)
    FBus->Send(cBusChannel_Gui_Q3XSharingSelectionFMXSceneView_ChangeDocumentSharingType,
               IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(static_cast<int32_t>(style))));
}

}  // namespace q3x
