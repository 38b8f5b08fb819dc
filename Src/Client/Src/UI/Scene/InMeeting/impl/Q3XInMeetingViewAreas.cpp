// The meeting window's areas beside the toolbar: the side panel (chat,
// information, attendees, sharing choice), how the stage areas share the
// window, the watermark in the stage's corner, the device drop-down of the
// audio and video buttons and full screen with its monitor chooser.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingFmxSceneViewImpl.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XFMXUtils.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace {

// The name of the scene in the side panel is held in FSecondStageControllerCurrentScene and
// compared with these texts. CloseSecondStage clears it, so no button then takes its scene for
// open and the next click opens it.
inline constexpr char cChatScene[] = "chatScene";
inline constexpr char cInfosScene[] = "inmeetingInfosScene";
inline constexpr char cAttendeesScene[] = "attendeesScene";
inline constexpr char cSharingScene[] = "sharingSelectionScene";

// A theme's watermark is a small picture: bigger files or pictures are
// refused before they are decoded.
inline constexpr uintmax_t kWatermarkMaxFileSize = 16u << 20;
inline constexpr int kWatermarkMaxSide = 4096;

// The picture at APath; false with the reason when it cannot be had.
bool LoadWatermark(const std::string& APath, ui::Bitmap& ABitmap, std::string& AReason) {
  std::error_code error;
  // This overload reports failure through error instead of throwing, and its result is then the
  // largest uintmax_t. The error is therefore tested before the size; otherwise a missing file
  // would be reported as too large.
  const uintmax_t size = std::filesystem::file_size(APath, error);
  if (error) {
    AReason = error.message();
    return false;
  }
  // 16u << 20 is 16777216 bytes; a file of exactly that size still passes.
  if (size > kWatermarkMaxFileSize) {
    AReason = "the file is larger than " + std::to_string(kWatermarkMaxFileSize) + " bytes";
    return false;
  }
  std::string bytes;
  // The file can vanish or become unreadable after its size was read, so a read that throws is
  // turned into a reason like the other failures.
  try {
    bytes = ReadWholeFile(APath);
  } catch (const std::exception& e) {
    AReason = e.what();
    return false;
  }
  if (!ui::Bitmap::loadFromData(bytes, ABitmap, kWatermarkMaxSide, kWatermarkMaxSide)) {
    AReason = "no picture, or one larger than " + std::to_string(kWatermarkMaxSide) + " pixels a side";
    return false;
  }
  return true;
}

// The enumeration's name, as the list titles' language keys carry it.
const char* DeviceTypeName(TQ3XDeviceType AType) {
  // The result is joined to "RS" in SetItemDevicePopup, giving for instance "RSdtVideoDevice".
  // Changing a text here means changing the language key with it. A value outside the three yields
  // an empty name.
  switch (AType) {
    case dtAudioOutputDevice:
      return "dtAudioOutputDevice";
    case dtAudioInputDevice:
      return "dtAudioInputDevice";
    case dtVideoDevice:
      return "dtVideoDevice";
  }
  return "";
}

// The identity a drop-down arrow carries of its button.
int64_t ButtonIdentity(const ui::Control* AButton) {
  // The address serves as a number to compare and is not turned back into a pointer, so a tag that
  // outlives its button does no harm.
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(AButton));
}

}  // namespace

// TQ3XResponsiveToolbar::AddButton wraps the onClick and onApplyStyleLookup it finds on a control.
// A button that goes into such a toolbar needs its handlers from here first; assigned afterwards,
// they would replace the toolbar's wrappers.
void TQ3XInMeetingView::WireWindowParts() {
  ButtonChat->onClick = [this](ui::Control*) { ButtonChatClick(); };
  ButtonInfos->onClick = [this](ui::Control*) { ButtonInfosClick(); };
  ButtonAttendees->onClick = [this](ui::Control*) { ButtonAttendeesClick(); };
  ButtonShare->onClick = [this](ui::Control*) { ButtonShareClick(); };
  ButtonFullScreen->onClick = [this](ui::Control* ASender) { ButtonFullScreenClick(ASender); };
  CloseButton->onClick = [this](ui::Control*) { CloseButtonClick(); };
  ButtonAudio->onApplyStyleLookup = [this](ui::Control* ASender) { ButtonDropDownApplyStyleLookup(ASender); };
  ButtonVideo->onApplyStyleLookup = [this](ui::Control* ASender) { ButtonDropDownApplyStyleLookup(ASender); };
  // The rectangle carries the theme's colour for the bubble layout. When its style arrives, the
  // areas are worked out again so that the form takes the new colour.
  FakeBubbleBkgColorRectangle->onApplyStyleLookup = [this](ui::Control*) { MainSubStageResize(); };
}

// ---------------------------------------------------------------- side panel

void TQ3XInMeetingView::ShowChatScene() {
  if (FSecondStageControllerCurrentScene == cChatScene) return;
  Ptr<IQ3XInMeetingController> c = Controller();
  if (!c) return;
  // Recorded before the controller is called: should that call lead back into this method, the
  // test at the top ends it instead of showing the chat twice.
  FSecondStageControllerCurrentScene = cChatScene;
  c->ShowChatScene();
  CloseButton->bringToFront();
  FSecondStageSubViewManager->Show();
}

// Unlike ShowChatScene, this does not call the controller: it records the scene's name, raises the
// close button and shows the panel. The button clicks go the other way and ask the controller,
// leaving the name to this method.
void TQ3XInMeetingView::ShowSideScene(const char* AScene) {
  if (FSecondStageControllerCurrentScene == AScene) return;
  FSecondStageControllerCurrentScene = AScene;
  CloseButton->bringToFront();
  FSecondStageSubViewManager->Show();
}

void TQ3XInMeetingView::ShowInfosScene() { ShowSideScene(cInfosScene); }

void TQ3XInMeetingView::ShowAttendeesScene() { ShowSideScene(cAttendeesScene); }

void TQ3XInMeetingView::ShowSharingScene() { ShowSideScene(cSharingScene); }

void TQ3XInMeetingView::CloseSecondStage() {
  // The name is cleared even when there is no manager to hide, so the toggling buttons start again
  // from the closed state.
  if (FSecondStageSubViewManager) FSecondStageSubViewManager->Hide();
  FSecondStageControllerCurrentScene.clear();
}

void TQ3XInMeetingView::ButtonChatClick() {
  if (FSecondStageControllerCurrentScene == cChatScene)
    CloseSecondStage();
  else
    ShowChatScene();
}

void TQ3XInMeetingView::ButtonInfosClick() {
  // A click on the button of the open scene closes the panel. Otherwise the controller is asked,
  // and without a controller nothing changes.
  if (FSecondStageControllerCurrentScene == cInfosScene) {
    CloseSecondStage();
  } else if (Ptr<IQ3XInMeetingController> c = Controller()) {
    c->ShowInfosScene();
  }
}

void TQ3XInMeetingView::ButtonAttendeesClick() {
  if (FSecondStageControllerCurrentScene == cAttendeesScene) {
    CloseSecondStage();
  } else if (Ptr<IQ3XInMeetingController> c = Controller()) {
    c->ShowAttendees();
  }
}

void TQ3XInMeetingView::ButtonShareClick() {
  if (FSecondStageControllerCurrentScene == cSharingScene) {
    CloseSecondStage();
    return;
  }
  Ptr<IQ3XInMeetingController> c = Controller();
  if (!c) return;
  // The sharing scene's name is not recorded here but in ShowSharingScene, and that name is what
  // lets a second click close the panel.
  c->Share();
  CloseButton->bringToFront();
  FSecondStageSubViewManager->Show();
}

void TQ3XInMeetingView::SecondStageMenuChanged(const IInterfacePtr& AObservable) {
  Ptr<IQ3XMainMenuManager> manager;
  // The notification carries a bare interface; one that is not a main menu manager is ignored.
  if (!Supports(AObservable, manager)) return;
  Ptr<IQ3XInMeetingController> c = Controller();
  if (!c) return;
  switch (manager->GetMenuState()) {
    case TQ3XMainMenuState::mOpen:
      // The controller is called directly because the view's own ShowChatScene returns at once
      // when the chat is already the current scene. With another scene open, an opened menu
      // changes nothing.
      if (FSecondStageControllerCurrentScene == cChatScene) c->ShowChatScene();
      break;
    case TQ3XMainMenuState::mClose:
      // A closed menu asks for the chat whatever scene is recorded; the name and the panel's
      // visibility are not touched here.
      c->ShowChatScene();
      break;
    case TQ3XMainMenuState::mOpening:
    case TQ3XMainMenuState::mClosing:
      break;
  }
}

// ---------------------------------------------------------------- stage areas

void TQ3XInMeetingView::MainSubStageResize() {
  // Done ahead of the tests below, so the watermarks follow the stage even without a controller or
  // during a nested call.
  KeepWatermarksInCorner();
  // Looking the colour sources up may apply their style, which lands here
  // again.
  if (FInStageAreas) return;
  Ptr<IQ3XInMeetingController> c = Controller();
  if (!c) return;
  // Set after the controller test, so that early return leaves it clear. A return added between
  // here and the reset would keep the flag set and stop the areas from following later resizes.
  FInStageAreas = true;
  // For a stage 600 high, a communication group gives a strip of 100 and a main stage that fills
  // the rest. Outside a group the strip is 480 high and the main stage 480 / 5 * 4/3 * 1.2 = 153.6
  // wide.
  const TQ3XStageAreas areas = StageAreas(MainSubStage->height(), c->IsInComm());
  BubbleView->setHeight(areas.BubbleHeight);
  ui::Rectangle* source = nullptr;
  if (areas.MainFillsStage) {
    MainSubStageView->setAlign(ui::Align::Client);
    source = FakeBkgColorRectangle->findStyleResource<ui::Rectangle>("main_background_rect_style");
  } else {
    MainSubStageView->setAlign(ui::Align::Right);
    MainSubStageView->setWidth(areas.MainStageWidth);
    source = FakeBubbleBkgColorRectangle->findStyleResource<ui::Rectangle>("bubble_background_rect_style");
  }
  // A style without the named rectangle gives null, and the form then keeps the colour it had.
  if (source)
    if (ui::Form* form = ui::App::mainForm()) form->setFillColor(source->fillColor());
  FInStageAreas = false;
}

// ---------------------------------------------------------------- watermark

void TQ3XInMeetingView::WatermarkSetup(const std::string& AWatermarkPath) {
  // A theme picture that cannot be had leaves the meeting without a
  // watermark, never without the meeting.
  ui::Bitmap bitmap;
  std::string reason;
  if (!LoadWatermark(AWatermarkPath, bitmap, reason)) {
    LogHook()->LogWarning(this, "The watermark \"%s\" cannot be loaded: %s", {AWatermarkPath, reason});
    return;
  }
  auto* layout = new ui::Layout(MainSubStage);
  layout->setParent(MainSubStage);
  // Neither the layout nor the picture takes mouse input, so clicks in this corner reach what lies
  // beneath.
  layout->setHitTest(false);
  layout->setBounds({0, 0, 60, 60});
  layout->setPosition({MainSubStage->width() - 70, MainSubStage->height() - 70});
  auto* image = new ui::Image(layout);
  image->setParent(layout);
  image->setAlign(ui::Align::Client);
  image->setHitTest(false);
  image->setBitmap(bitmap);
  // The picture starts invisible and the animation at the end brings its opacity to 1; leaving the
  // method before that would leave a watermark nobody sees.
  image->setOpacity(0);
  const auto w = static_cast<float>(bitmap.width), h = static_cast<float>(bitmap.height);
  // The layout takes the picture's own size. On a stage of 800 by 600, a picture of 120 by 40
  // lands at 800 - 120 - 10 = 670 and 600 - 40 - 10 = 550.
  layout->setSize({w, h});
  // In the stage area's corner, 10 from its right and bottom edges, and
  // kept there as the area is resized.
  layout->setPosition({MainSubStage->width() - w - 10, MainSubStage->height() - h - 10});
  // These margins must equal the ones used in the position above, because KeepWatermarksInCorner
  // works from them; a difference would make the picture jump at the next resize. A further call
  // adds another mark and does not replace this one.
  FWatermarks.push_back({layout, 10, 10});
  Q3XAnimateFloat(image, "Opacity", 1.0f, 3.0f, ui::AnimationType::In, ui::Interpolation::Linear, false);
}

void TQ3XInMeetingView::KeepWatermarksInCorner() {
  // Marks whose layout has been destroyed go first, which is why the loop below can use the
  // pointer without a test.
  std::erase_if(FWatermarks, [](const TWatermark& AMark) { return !AMark.Layout; });
  for (const TWatermark& m : FWatermarks) {
    ui::Control* l = m.Layout.get();
    l->setPosition(
        {MainSubStage->width() - l->width() - m.Right, MainSubStage->height() - l->height() - m.Bottom});
  }
}

std::vector<ui::Control*> TQ3XInMeetingView::Watermarks() const {
  // Being const, this skips dead marks instead of erasing them. The pointers are plain ones, good
  // only while the stage keeps the controls.
  std::vector<ui::Control*> r;
  for (const TWatermark& m : FWatermarks)
    if (ui::Control* l = m.Layout.get()) r.push_back(l);
  return r;
}

// ---------------------------------------------------------------- device drop-down

void TQ3XInMeetingView::ButtonDropDownApplyStyleLookup(ui::Control* ASender) {
  auto* button = dynamic_cast<ui::StyledControl*>(ASender);
  if (!button || (button != ButtonAudio && button != ButtonVideo)) return;
  // The arrow is part of the button's style, so it is looked up and wired each time a style is
  // applied. A style without a "dropdown" part leaves the button without a menu arrow.
  auto* arrow = button->findStyleResource<ui::Control>("dropdown");
  if (!arrow) return;
  arrow->setTag(ButtonIdentity(button));
  // Without the hit test the click would go to the button beneath instead of to the arrow.
  arrow->setHitTest(true);
  arrow->onClick = [this](ui::Control* AArrow) { DropDownArrowClick(AArrow); };
}

void TQ3XInMeetingView::DropDownArrowClick(ui::Control* ASender) {
  // With the popup open, a click on either arrow just closes it; the device handler is not asked
  // for a new list.
  if (FPopupMenu->IsOpened()) {
    FPopupMenu->Hide();
    return;
  }
  if (!ASender || !FOnClickDropDownDevice) return;
  // The handler may release the view: it is kept through the call.
  const Ptr<IQ3XInMeetingView> keep(static_cast<IQ3XInMeetingView*>(this));
  // A copy is called, so the handler may replace or clear the member while it runs.
  const TQ3XOnClickDropDownDevice handler = FOnClickDropDownDevice;
  // The audio button asks for two kinds of device and the video button for one. A tag that matches
  // neither button does nothing.
  if (ASender->tag() == ButtonIdentity(ButtonAudio))
    handler({dtAudioOutputDevice, dtAudioInputDevice});
  else if (ASender->tag() == ButtonIdentity(ButtonVideo))
    handler({dtVideoDevice});
}

void TQ3XInMeetingView::SetItemDevicePopup(const std::vector<TQ3XDeviceType>& ADeviceType,
                                           const std::vector<Ptr<IQztList<std::string>>>& ADeviceList,
                                           const std::vector<std::string>& ADefault) {
  // The three vectors are read in step, entry i of each describing one kind of device. When their
  // lengths differ, the popup stays as it was.
  if (ADeviceType.size() != ADeviceList.size() || ADeviceType.size() != ADefault.size()) return;
  // The former entries go, the last first; one of them may be the button
  // whose click led here, so they are freed once the click is over.
  const std::vector<ui::Object*> children = FSubmenuPanel->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* entry = dynamic_cast<ui::StyledButton*>(*it);
    if (!entry) continue;
    entry->setVisible(false);
    entry->setParent(nullptr);
    // The weak reference covers an entry destroyed before the queue gets to it: get() then gives
    // null, and deleting null does nothing.
    ForceQueue([ref = ui::WeakRef<ui::Control>(entry)] { delete ref.get(); });
  }
  TQ3XStylesHelper* helper = GlobalStylesHelper();
  // Each turn of the loop sets the anchor again, so the last kind decides. The video button stands
  // only when no kind was given.
  ui::Control* anchor = ButtonVideo;
  float y = 0, width = 0;
  auto addButton = [&](const std::string& AText, const char* AStyle) {
    auto* b = new ui::StyledButton(FSubmenuPanel);
    b->setParent(FSubmenuPanel);
    b->setHeight(kDevicePopupRow);
    b->setText(AText);
    b->setStyleLookup(AStyle);
    b->setY(y);
    b->setAlign(ui::Align::Top);
    y += b->height();
    return b;
  };
  // A single kind needs no heading; with two or more, each group starts with a title row.
  const bool titled = ADeviceType.size() > 1;
  for (size_t i = 0; i < ADeviceType.size(); ++i) {
    const TQ3XDeviceType kind = ADeviceType[i];
    anchor = kind == dtVideoDevice ? ButtonVideo : ButtonAudio;
    // The names are read from a copy: the placeholder of an empty list
    // never reaches the caller's list.
    std::vector<std::string> names;
    if (const Ptr<IQztList<std::string>>& list = ADeviceList[i]) {
      const int32_t n = list->Size();
      for (int32_t j = 0; j < n; ++j) names.push_back(list->Get(j));
    }
    const bool hasDevices = !names.empty();
    if (!hasDevices) names.push_back(GetRSText("RSNoDeviceFound"));
    for (size_t j = 0; j < names.size(); ++j) {
      if (j == 0 && titled)
        addButton(GetRSText(std::string("RS") + DeviceTypeName(kind)), "device_popup_title_buttonstyle");
      ui::StyledButton* entry;
      if (hasDevices) {
        // The check mark goes by name: an entry is marked when its text equals the default of its
        // kind, and no entry is marked when that default is not in the list.
        entry = addButton(names[j], names[j] == ADefault[i] ? "device_popup_check_buttonstyle"
                                                            : "device_popup_uncheck_buttonstyle");
        // The tag carries the kind and the caption the device's name; DeviceItemClick reads both
        // back. Decorating the caption would change the name handed to the handler.
        entry->setTag(kind);
        entry->onClick = [this](ui::Control* ASender) { DeviceItemClick(ASender); };
      } else {
        // The placeholder gets neither tag nor click handler, so it cannot be chosen as a device.
        entry = addButton(names[j], "device_popup_buttonstyle");
      }
      // The popup is as wide as its widest entry. Device texts measured at 150 and 210 give 210 +
      // 48 = 258. Without a helper the texts count as 0 and just the extra remains.
      const float measured = helper ? static_cast<float>(helper->GetControlWidth(entry, 16, {})) : 0;
      width = std::max(width, measured + (hasDevices ? kDevicePopupDeviceExtra : kDevicePopupEmptyExtra));
    }
  }
  // y has summed the rows, titles included. Two outputs and one input make two titles and three
  // entries: five rows of 40, or 200.
  FPopupMenu->SetSize({width, y});
  // The button lies inside the toolbar while the popup is placed in Main's coordinates, hence the
  // way through absolute coordinates.
  const ui::PointF at = Main->absoluteToLocal(anchor->localToAbsolute({0, 0}));
  const ui::RectF toolbar = ToolbarPanel->boundsRect();
  // A button at x 500, 100 wide, with a popup of 258 by 200 gives x = 342. Under a top toolbar 60
  // high y is 60; over a bottom toolbar at y 540 it is 340.
  FPopupMenu->SetPosition(DropDownPosition({at.x, at.y, anchor->width(), anchor->height()}, {width, y},
                                           toolbar, FAlignToolbar == ui::Align::MostTop));
  FPopupMenu->Show();
}

void TQ3XInMeetingView::DeviceItemClick(ui::Control* ASender) {
  // Hidden before anything is tested, so a click closes the popup even when no handler is set.
  FPopupMenu->Hide();
  auto* entry = dynamic_cast<ui::StyledButton*>(ASender);
  if (!entry || !FOnClickDevice) return;
  const TQ3XOnClickDevice handler = FOnClickDevice;
  handler(static_cast<TQ3XDeviceType>(entry->tag()), entry->text());
}

// ---------------------------------------------------------------- full screen

void TQ3XInMeetingView::ButtonFullScreenClick(ui::Control* ASender) {
  if (!FFullScreenMultipleMonitorManager) return;
  if (FFullScreenMultipleMonitorManager->IsFullScreen()) {
    FFullScreenMultipleMonitorManager->DisableFullScreen();
    TimerMenu->setInterval(kToolbarHideInterval);
    HideToolbar();
    SetFullScreenGlyph(false);
  } else if (FFullScreenMultipleMonitorManager->GetNbOfMonitor() > 1) {
    // With several monitors this click does not switch to full screen; that waits for the choice
    // in ButtonOtherMonitorFullScreenClick.
    ToggleFullScreenSubPanel(ASender);
  } else {
    FFullScreenMultipleMonitorManager->EnableFullScreen();
    TimerMenu->setInterval(kToolbarHideIntervalFullScreen);
    HideToolbar();
    SetFullScreenGlyph(true);
  }
}

void TQ3XInMeetingView::SetFullScreenGlyph(bool AFullScreen) {
  // Both calls see that the style is in place now; without its parts the search below finds no
  // "glyph" and the icon stays the former one.
  ButtonFullScreen->needStyleLookup();
  ButtonFullScreen->applyStyleLookup();
  if (auto* glyph = ButtonFullScreen->findStyleResource<ui::Path>("glyph"))
    glyph->setDataStyleLookup(AFullScreen ? "fullscreen_reduce_pathstyle" : "fullscreen_light_pathstyle");
}

ui::Panel* TQ3XInMeetingView::FullScreenSubPanel() const {
  // The cast relies on BuildFullScreenSubPanel storing a ui::Panel in this reference. It is null
  // until the first build and again once the panel is destroyed.
  return static_cast<ui::Panel*>(FFullScreenSubPanelRef.get());
}

void TQ3XInMeetingView::ToggleFullScreenSubPanel(ui::Control* ASender) {
  // The panel is built at the first need and then reused; ASender matters just for that build,
  // where it gives the host.
  if (!FullScreenSubPanel()) BuildFullScreenSubPanel(ASender);
  ui::Panel* panel = FullScreenSubPanel();
  if (!panel) return;
  // Shown only while the tree it stands in is (the toolbar's sub-menu may
  // have closed around it).
  ui::Control* parent = panel->parentControl();
  if (panel->visible() && (!parent || parent->visible())) {
    panel->setVisible(false);
    return;
  }
  panel->setVisible(true);
  // Below a toolbar on top, otherwise above it by the panel's own height: a toolbar at y 540 and a
  // panel 120 high give 420.
  const float y = ToolbarPanel->align() == ui::Align::MostTop ? ToolbarPanel->height()
                                                              : ToolbarPanel->position().y - panel->height();
  panel->setPosition({ButtonQuit->position().x, y});
  panel->bringToFront();
}

void TQ3XInMeetingView::BuildFullScreenSubPanel(ui::Control* ASender) {
  // In the clicked control's parent: the full-screen button's container is
  // the toolbar's sub-menu, whose parent lies over the whole window.
  ui::Control* host = ASender ? ASender->parentControl() : nullptr;
  if (!host) host = Main;
  auto* panel = new ui::Panel(host);
  panel->setParent(host);
  panel->setStyleName(cSubMenuToolbarPanelStyle);
  panel->setAlign(ui::Align::None);
  const float row = ButtonFullScreen->height();
  const int32_t n = FFullScreenMultipleMonitorManager->GetNbOfMonitor();
  // One row for each monitor, so three monitors with rows of 40 make 120. The y given here is
  // provisional: ToggleFullScreenSubPanel works it out before the panel is seen.
  panel->setBounds({ButtonQuit->position().x, ToolbarPanel->height(), ButtonQuit->width(), row * n});
  for (int32_t i = 0; i < n; ++i) {
    auto* b = new ui::StyledButton(panel);
    b->setParent(panel);
    b->setStyleLookup("min_fullscreen_extmonitor_buttonstyle");
    b->setBounds({0, row * i, panel->width(), row});
    b->setText("x " + std::to_string(i + 1));
    // Monitors are numbered from 1 in both caption and tag, and the tag is what EnableFullScreen
    // receives.
    b->setTag(i + 1);
    b->onClick = [this](ui::Control* AButton) { ButtonOtherMonitorFullScreenClick(AButton); };
  }
  // Built hidden because ToggleFullScreenSubPanel goes on to test visibility: a visible new panel
  // would be closed by the very click that built it.
  panel->setVisible(false);
  FFullScreenSubPanelRef = panel;
}

void TQ3XInMeetingView::ButtonOtherMonitorFullScreenClick(ui::Control* ASender) {
  if (!ASender || !FFullScreenMultipleMonitorManager) return;
  FFullScreenMultipleMonitorManager->EnableFullScreen(static_cast<int32_t>(ASender->tag()));
  // The panel is showing when one of its buttons is clicked, so toggling closes it.
  ToggleFullScreenSubPanel(ASender);
  TimerMenu->setInterval(kToolbarHideIntervalFullScreen);
  HideToolbar();
  // The manager is tested again because the calls above may have released it. The icon follows the
  // state it reports rather than assuming that the switch took place.
  if (FFullScreenMultipleMonitorManager)
    SetFullScreenGlyph(FFullScreenMultipleMonitorManager->IsFullScreen());
}

void TQ3XInMeetingView::HideFullScreenSubPanel() {
  if (ui::Panel* panel = FullScreenSubPanel()) panel->setVisible(false);
}

}  // namespace q3x
