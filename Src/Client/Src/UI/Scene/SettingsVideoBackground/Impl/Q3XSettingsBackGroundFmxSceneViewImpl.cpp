/*
 * Runs the settings scene where the user picks a camera background: no filter, light or strong
 * blur, a stock picture or a picture of their own. A click on a tile updates the active flag,
 * blurring mode, radius and file kept by the view, restyles the old and new tiles and sends the
 * choice to a weakly held controller. Imports go through a native file dialog that answers later.
 * A tile is known by its position in the list, so a deletion rebuilds the whole grid. OK and
 * Previous are queued on the main thread, and a shared alive flag stops late callbacks from
 * touching a destroyed view.
 */
#include "Client/Src/UI/Scene/SettingsVideoBackground/Impl/Q3XSettingsBackGroundFmxSceneViewImpl.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>

#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Client/Src/UI/Scene/Q3XFormTexts.h"
#include "Client/Src/UI/Scene/Settings/Q3XSettingsPageFrame.h"
#include "Client/Src/UI/Scene/SettingsVideoBackground/Q3XBackgroundPictures.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

// The order matters: an entry's index is its position in the grid, and the first four positions
// carry the fixed roles. Moving one of those changes which picture stands for which role. The
// user's own pictures are listed after these.
const char* const kBackgroundStockFiles[10] = {
    "vexlo-bg-01.jpg",   "vexlo-bg-02.jpg",   "vexlo-bg-03.jpg",   "vexlo-bg-01.jpg",   "vexlo-bg-11-2.jpg",
    "vexlo-bg-04-2.jpg", "vexlo-bg-06-2.jpg", "vexlo-bg-08-2.jpg", "vexlo-bg-09-2.jpg", "vexlo-bg-10-2.jpg"};

namespace {

// English, French, Arabic, Greek, Chinese, German, Spanish, Czech,
// Hungarian; an empty text falls back to English.
const TQ3XFormText kSettingsBackgroundFormTexts[] = {
    {"titleLabel",
     {"Settings", "Paramètres", "الاعدادات", "Παραμέτρους", "属性", "Einstellungen", "Parámetros",
      "Nastavení", "Beállítások"}},
    {"VideoLabel",
     {"Media / Virtual background", "Média / fond virtuel", "فديو", "Video", "视频", "Video", "Vídeo",
      "Video", "Videó"}},
    {"OkButton", {"OK", "OK", "موافق", "Εντάξει", "确定", "OK", "OK", "OK", "OK"}},
    {"PrevButton", {"Previous", "", "", "", "", "", "", "", ""}},
};

// The captions of the tiles with fixed roles.
const char* const kBackgroundTileCaptions[4] = {"RSFiltreNone", "RSFiltreLightBlur", "RSFiltreStrongBlur",
                                                "RSFiltreCustomizebackground"};

// The picture of a tile with a fixed role whose file is missing.
constexpr ui::AlphaColor kBackgroundPlainTileColour = 0xFF6E7681;

constexpr float kBackgroundCellWidth = 180;
// Both the tile's own height and the grid's height come from this value, so they stay in step: 7
// lines of tiles make a grid 770 high.
constexpr float kBackgroundCellHeight = 110;
constexpr float kBackgroundRowHeight = 50;
constexpr float kBackgroundBreakHeight = 45;
constexpr float kBackgroundPreviewHeight = 225;
// Width over height of the camera preview: 225 * 1.77 gives a panel 398.25 wide.
constexpr float kBackgroundPreviewRatio = 1.77f;

// A user action's handler: what it raises is logged, never left to the
// toolkit.
template <class F>
void BackgroundGuarded(const char* AWhere, F&& AAction) {
  try {
    AAction();
  } catch (const std::exception& e) {
    // A standard exception is handed to the log together with the place; anything else that is
    // thrown can only be logged by place.
    LogHook()->LogError(nullptr, &e, AWhere);
  } catch (...) {
    LogHook()->LogError(nullptr, AWhere);
  }
}

// Carries the C++ callback through GTK's untyped user data pointer. It lives on the heap because
// the dialog answers after ChooseBackgroundPictureFile has returned.
struct TBackgroundChooserRequest {
  TQ3XBackgroundFileAnswer Answer;
};

// Ends one chooser run: it reads the file name, frees the request and the dialog, then calls the
// answer. Cancelling also calls the answer, with an empty string, so the caller always learns that
// the dialog is closed and can drop its waiting state.
void BackgroundChooserResponse(GtkNativeDialog* ADialog, gint AResponse, gpointer AData) {
  auto* request = static_cast<TBackgroundChooserRequest*>(AData);
  std::string chosen;
  if (AResponse == GTK_RESPONSE_ACCEPT)
    if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(ADialog))) {
      // GTK returns a newly allocated string, so it is copied here and then released with g_free.
      chosen = name;
      g_free(name);
    }
  // The callback is moved out before its holder is deleted. With the request and the dialog both
  // released first, the answer may throw or open another chooser without leaking anything.
  TQ3XBackgroundFileAnswer answer = std::move(request->Answer);
  delete request;
  g_object_unref(ADialog);
  BackgroundGuarded("ChooseBackgroundPictureFile", [&] {
    if (answer) answer(chosen);
  });
}

}  // namespace

std::string SettingsBackgroundFormText(std::string_view AName, int ALanguage) {
  return FormText(kSettingsBackgroundFormTexts, AName, ALanguage);
}

// Shows the dialog and returns at once; the result reaches AAnswer later through
// BackgroundChooserResponse. Nothing here waits for the user.
void ChooseBackgroundPictureFile(TQ3XBackgroundFileAnswer AAnswer) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // Restricts the choice to local files, because the answer is a plain path that is then opened
  // through the file system.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, "Images (*.JPG, *.BMP, *.PNG)");
  for (const char* pattern : {"*.jpg", "*.jpeg", "*.png", "*.bmp"})
    gtk_file_filter_add_pattern(filter, pattern);
  // A new filter has a floating reference which the chooser takes over, so it is not released
  // here.
  gtk_file_chooser_add_filter(chooser, filter);
  // GLib returns null when no documents folder is configured; the chooser then keeps its own
  // starting folder.
  if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS))
    gtk_file_chooser_set_current_folder(chooser, documents);
  // From here the response handler owns both the request and the dialog reference, and it releases
  // them when the user answers.
  auto* request = new TBackgroundChooserRequest{std::move(AAnswer)};
  g_signal_connect(dialog, "response", G_CALLBACK(BackgroundChooserResponse), request);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// ------------------------------------------------------------ TQ3XBackgroundTile

TQ3XBackgroundTile::TQ3XBackgroundTile(ui::Object* AOwner) : ui::ListBoxItem(AOwner) {
  setName("BackgroundTile");
  setSize({kBackgroundCellWidth, kBackgroundCellHeight});
  setStyleName("blurring_listboxitemstyle");
  // Centres the thumbnail in the cell; the picture and the frame share this rectangle so that the
  // frame lies exactly on the picture's edge.
  const ui::RectF body{(kBackgroundCellWidth - kBackgroundThumbWidth) / 2,
                       (kBackgroundCellHeight - kBackgroundThumbHeight) / 2, float(kBackgroundThumbWidth),
                       float(kBackgroundThumbHeight)};
  Background = NewControl<ui::Image>(this, this, "Background", ui::Align::None);
  Background->setBounds(body);
  // The picture, not the list item, receives the click; AddBackgroundImage attaches the handler to
  // it.
  Background->setHitTest(true);
  Background1 = NewControl<ui::Rectangle>(this, this, "Background1", ui::Align::None);
  Background1->setBounds(body);
  // Colour 0 is fully transparent, so the picture stays visible through the frame.
  // DoApplyStyleLookupItem later sets only the stroke.
  Background1->setFillColor(0);
  // The frame lets the clicks through to the picture.
  Background1->setHitTest(false);
  Background1->setStrokeThickness(0);
  SharingName = NewControl<ui::Label>(this, this, "SharingName", ui::Align::None);
  // The caption is a strip 22 high that starts 24 above the picture's lower edge, which leaves 2
  // below it, and it is inset by 6 on both sides.
  SharingName->setBounds({body.x + 6, body.y + body.height - 24, body.width - 12, 22});
  SharingName->setStyleName("blurring_tile_labelstyle");
  VirtualBackgroundDelete = NewControl<ui::Layout>(this, this, "VirtualBackgroundDelete", ui::Align::None);
  VirtualBackgroundDelete->setBounds({body.x + body.width - 30, body.y + 4, 26, 26});
  // Hidden until DoApplyStyleLookupItem knows the tile's position and decides whether it can be
  // deleted.
  VirtualBackgroundDelete->setVisible(false);
  DeleteButton = NewControl<ui::Button>(this, VirtualBackgroundDelete, "DeleteButton", ui::Align::Client);
  DeleteButton->setStyleName("blurring_delete_buttonstyle");
  DeleteButton->setText("×");
}

// ------------------------------------------------------------ the view

TQ3XSettingsBackGroundFmxSceneView::TQ3XSettingsBackGroundFmxSceneView(
    ui::Object* AOwner, const Ptr<IQ3XFmxSceneDialogManager>& ADialogs)
    : TFinalizableInterfacedFrame(AOwner) {
  // The controls must exist before anything below: the dialogs take Background as parent,
  // Translate writes to the labels and buttons, and the device panels are bound to the device
  // controls made here.
  BuildForm();
  Q3X_ASSERT(ADialogs != nullptr, "dm");
  FDialogs = ADialogs;
  FDialogs->SetParent(Background);
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  Translate();
  // No send switches in this scene.
  const TQ3XDevicePanelControls devices = DevicePanelControlsOf(*this, nullptr, nullptr);
  HideDeviceExtras(devices);
  BindDevicePanels(devices);
  StyleDeviceBoxes();
  // The chooser is held in a field, so it can be replaced; OnClickBackgroundImage does nothing
  // when the field is empty.
  FFileChooser = &ChooseBackgroundPictureFile;
  // Applies the width rule once at the start instead of waiting for the first resize event.
  BackgroundResize();
}

TQ3XSettingsBackGroundFmxSceneView::~TQ3XSettingsBackGroundFmxSceneView() {
  *FAlive = false;
  // Once the window has destroyed the controls their pointers dangle, so they are detached only if
  // that has not already happened.
  if (!FControlsGone) DetachControls();
  FSettingsController.reset();
  FDialogs.reset();
}

// Creates all controls and their handlers. The rows of the shown column use Align::None because
// BuildSceneLayout places them; the heights set here for the fixed rows are the ones it reads back
// and adds up.
void TQ3XSettingsBackGroundFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XSettingsBackGroundFmxSceneView");
  setSize({1024, 707});
  BuildSettingsPageFrame(*this);
  ScenePanel->setStyleName("scene_new_backgroundstyle");
  ScenePanel->setPadding({10, 10, 0, 10});
  ScenePanel->setMargins({20, 0, 20, 20});
  ActionLayout = NewControl<ui::Layout>(this, ScenePanel, "ActionLayout", Align::Bottom);
  ActionLayout->setHeight(50);
  ActionLayout->setMargins({0, 10, 0, 10});
  OkButton = NewControl<ui::Button>(this, ActionLayout, "OkButton", Align::Right);
  OkButton->setSize({150, 50});
  OkButton->setMargins({0, 0, 10, 0});
  OkButton->setStyleName("default_shellbuttonstyle");
  OkButton->onClick = [this](ui::Control*) {
    BackgroundGuarded("OkButtonClick", [this] { OkButtonClick(); });
  };
  PrevButton = NewControl<ui::Button>(this, ActionLayout, "PrevButton", Align::Left);
  PrevButton->setSize({75, 50});
  PrevButton->setStyleName("meeting_previous_border_buttonstyle");
  PrevButton->onClick = [this](ui::Control*) {
    BackgroundGuarded("PrevButtonClick", [this] { PrevButtonClick(); });
  };
  ScrollboxLayout = NewControl<ui::Layout>(this, ScenePanel, "ScrollboxLayout", Align::Client);
  FVertScrollbox = NewControl<ui::ScrollBox>(this, ScrollboxLayout, "VertScrollbox", Align::Client);
  FVertScrollbox->setStyleName("transparent_scrollboxstyle");
  ui::Control* content = &FVertScrollbox->content();
  FLeftSide = NewControl<ui::Layout>(this, content, "LeftSide", Align::None);

  VideoRow = NewControl<ui::Layout>(this, FLeftSide, "VideoRow", Align::None);
  VideoRow->setHeight(kBackgroundRowHeight);
  VideoLabel = NewControl<ui::Label>(this, VideoRow, "VideoLabel", Align::Client);
  VideoLabel->setStyleName("h3_labelstyle");
  WebcamOutputLayout = NewControl<ui::Layout>(this, FLeftSide, "WebcamOutputLayout", Align::None);
  WebcamOutputLayout->setHeight(kBackgroundPreviewHeight);
  WebcamOutputLayout->setClipChildren(true);
  WebcamOutputPanel = NewControl<ui::Panel>(this, WebcamOutputLayout, "WebcamOutputPanel", Align::None);
  WebcamOutputPanel->setStyleName("webcamoutput_panelstyle");
  WebcamOutputPanel->setHitTest(true);
  WebcamOutputPanel->onDblClick = [this](ui::Control*) {
    // The controller is looked up at the moment of the double click, since it may have gone since
    // the scene was built.
    BackgroundGuarded("WebcamOutputPanelDblClick", [this] {
      if (auto c = Controller()) c->ToggleDebugMode();
    });
  };
  BreakLine = NewControl<ui::Layout>(this, FLeftSide, "BreakLine", Align::None);
  BreakLine->setHeight(kBackgroundBreakHeight);
  auto* line = NewControl<ui::Panel>(this, BreakLine, "BreakLinePanel", Align::Top);
  line->setHeight(1);
  // Puts the line in the middle of its row: (45 - 1) / 2 = 22 above, 1 for the line and 22 below.
  line->setMargins({0, (kBackgroundBreakHeight - 1) / 2, 0, 0});
  line->setStyleName("settings_breakline");
  LayoutBackground = NewControl<ui::Layout>(this, FLeftSide, "LayoutBackground", Align::None);
  ListBoxBackground =
      NewControl<TQ3XPaginedListbox>(this, LayoutBackground, "ListBoxBackground", Align::Client);
  ListBoxBackground->setStyleName("transparentlistboxstyle");
  ListBoxBackground->setColumns(2);
  ListBoxBackground->setItemWidth(kBackgroundCellWidth);
  ListBoxBackground->setShowScrollBars(false);
  // The tiles take clicks, never the keyboard focus: a focused grid would
  // scroll the column down to its end when the window is shown.
  ListBoxBackground->setCanFocus(false);

  // The device rows the device controller fills: outside the shown column.
  DeviceControlsLayout = NewControl<ui::Layout>(this, FMXScene, "DeviceControlsLayout", Align::None);
  DeviceControlsLayout->setVisible(false);
  // These helpers parent each device control to the invisible layout, so the device code has real
  // controls to fill while the user sees none of them.
  auto combo = [&](const char* AName) {
    return NewControl<ui::ComboBox>(this, DeviceControlsLayout, AName, Align::None);
  };
  auto button = [&](const char* AName, const char* AStyle) {
    auto* b = NewControl<ui::Button>(this, DeviceControlsLayout, AName, Align::None);
    b->setStyleName(AStyle);
    return b;
  };
  auto message = [&](const char* AName) {
    auto* l = NewControl<ui::Label>(this, DeviceControlsLayout, AName, Align::None);
    l->setStyleName("errorMsg_labelstyle");
    l->setHeight(kBackgroundRowHeight);
    return l;
  };
  WebcamComboBox = combo("WebcamComboBox");
  WebcamQualityComboBox = combo("WebcamQualityComboBox");
  MicroComboBox = combo("MicroComboBox");
  SpeakerComboBox = combo("SpeakerComboBox");
  MicroTrackBar = NewControl<TQ3XVolumeTrackBar>(this, DeviceControlsLayout, "MicroTrackBar", Align::None);
  MicroTrackBar->setStyleName("vumeter_trackbarstyle");
  SpeakerTrackBar =
      NewControl<TQ3XVolumeTrackBar>(this, DeviceControlsLayout, "SpeakerTrackBar", Align::None);
  SpeakerTrackBar->setStyleName("vumeter_trackbarstyle");
  TestMicroButton = button("TestMicroButton", "micro_iconbuttonstyle");
  TestSpeakerButton = button("TestSpeakerButton", "speaker_play_iconbuttonstyle");
  AdvancedMicroButton = button("AdvancedMicroButton", "settings_speedbuttonStyle");
  AdvancedSpeakerButton = button("AdvancedSpeakerButton", "settings_speedbuttonStyle");
  AdvancedWebcamButton = button("AdvancedWebcamButton", "settings_speedbuttonStyle");
  // Never shown itself, but its text counts: while it is not empty, BuildSceneLayout takes the
  // preview out of the column.
  WebcamMsgLabel = message("WebcamMsgLabel");
  MicroMsgLabel = message("MicroMsgLabel");
  SpeakerMsgLabel = message("SpeakerMsgLabel");

  Background->onResize = [this](ui::Control*) { BackgroundResize(); };
  ScrollboxLayout->onResize = [this](ui::Control*) { BuildSceneLayout(); };
  // The window may destroy the controls before the view goes.
  DetachWhenControlsGone(FMXScene, FAlive, [this] {
    DetachControls();
    FControlsGone = true;
  });
}

// Control names are the keys into the text table, so renaming one of these controls without its
// table entry loses its text. Language 1 is used when there is no dispatcher.
void TQ3XSettingsBackGroundFmxSceneView::Translate() {
  const int language = LangDispatcher() ? LangDispatcher()->ActiveLanguage() : 1;
  for (ui::Label* l : {titleLabel, VideoLabel}) l->setText(SettingsBackgroundFormText(l->name(), language));
  for (ui::Button* b : {OkButton, PrevButton}) b->setText(SettingsBackgroundFormText(b->name(), language));
}

// Clears the handlers that capture the view, so a control that outlives it cannot call back into
// it. The tiles are included because their click and delete handlers capture the view too.
void TQ3XSettingsBackGroundFmxSceneView::DetachControls() {
  Background->onResize = nullptr;
  ScrollboxLayout->onResize = nullptr;
  WebcamOutputPanel->onDblClick = nullptr;
  OkButton->onClick = nullptr;
  PrevButton->onClick = nullptr;
  for (int i = 0; i < ListBoxBackground->count(); ++i)
    if (TQ3XBackgroundTile* t = Tile(i)) {
      t->Background->onClick = nullptr;
      t->DeleteButton->onClick = nullptr;
    }
  DetachDevicePanels();
}

void TQ3XSettingsBackGroundFmxSceneView::SetController(
    const Ptr<IQ3XSettingsVideoBackgroundController>& ASettingsController) {
  Q3X_ASSERT(ASettingsController != nullptr, "c");
  // Only a weak reference is kept, so the view does not prolong the controller's life. Callers
  // therefore go through Controller() and must handle a null result.
  FSettingsController = WeakRef(ASettingsController);
}

Ptr<IQ3XSettingsVideoBackgroundController> TQ3XSettingsBackGroundFmxSceneView::Controller() {
  Ptr<IQ3XSettingsVideoBackgroundController> controller;
  WeakRefGetAs(FSettingsController, controller);
  return controller;
}

// The device controllers are released and any open dialog is closed while the dialog manager is
// still held; the manager is given up last.
void TQ3XSettingsBackGroundFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  ReleaseDeviceControllers();
  if (FDialogs) FDialogs->CloseDialog();
  FinalizeIntf(FDialogs);
}

// -- the layout

void TQ3XSettingsBackGroundFmxSceneView::BackgroundResize() {
  const float width = Background->width();
  if (width <= kSettingsBackgroundMaxWidth) {
    SceneLayout->setAlign(ui::Align::Client);
  } else {
    SceneLayout->setAlign(ui::Align::None);
    SceneLayout->setBounds(
        {(width - kSettingsBackgroundMaxWidth) / 2, 0, kSettingsBackgroundMaxWidth, Background->height()});
  }
}

// Stacks the visible rows from the top and fits the column to the scroll area. It has to run again
// whenever the area's size, the number of tiles or the camera message changes, as nothing else
// positions these rows.
void TQ3XSettingsBackGroundFmxSceneView::BuildSceneLayout() {
  const float areaWidth = ScrollboxLayout->width();
  float width = std::max(0.f, areaWidth - 10);
  // A camera message hides the preview.
  WebcamOutputLayout->setVisible(WebcamMsgLabel->text().empty());
  // Two tiles to a line, rounded up: 13 or 14 tiles give 7 lines. An empty list still keeps the
  // height of one line.
  const int lines = (ListBoxBackground->count() + 1) / 2;
  LayoutBackground->setHeight(std::max(1, lines) * kBackgroundCellHeight);
  float y = 0;
  for (ui::Control* row :
       {static_cast<ui::Control*>(VideoRow), static_cast<ui::Control*>(WebcamOutputLayout),
        static_cast<ui::Control*>(BreakLine), static_cast<ui::Control*>(LayoutBackground)}) {
    // A hidden row takes no height. With 14 tiles the column is 50 + 225 + 45 + 770 = 1090 high,
    // or 865 without the preview.
    if (!row->visible()) continue;
    row->setBounds({0, y, width, row->height()});
    y += row->height();
  }
  // Room for the scroll bar when the column is higher than the area.
  if (ScrollboxLayout->height() < y) width = std::max(0.f, areaWidth - 20);
  FLeftSide->setBounds({0, 0, width, y});
  // The width may have shrunk after the rows were placed, so it is set again. Row heights do not
  // depend on the width, which is why the positions from the first pass still hold.
  for (ui::Control* row : {static_cast<ui::Control*>(VideoRow), static_cast<ui::Control*>(WebcamOutputLayout),
                           static_cast<ui::Control*>(BreakLine), static_cast<ui::Control*>(LayoutBackground)})
    row->setWidth(width);
  const float previewWidth = kBackgroundPreviewHeight * kBackgroundPreviewRatio;
  WebcamOutputPanel->setBounds({(width - previewWidth) / 2, 0, previewWidth, kBackgroundPreviewHeight});
  // Comes last, when the column has its final bounds, so that the scroll range matches them.
  FVertScrollbox->updateContentBounds();
}

void TQ3XSettingsBackGroundFmxSceneView::DeviceMessageChanged(ui::Label* ALabel) {
  // Of the device messages only the camera's affects the column, because it decides whether the
  // preview is shown.
  if (ALabel == WebcamMsgLabel) BuildSceneLayout();
}

// -- the tiles

TQ3XBackgroundTile* TQ3XSettingsBackGroundFmxSceneView::Tile(int APosition) const {
  return dynamic_cast<TQ3XBackgroundTile*>(ListBoxBackground->item(APosition));
}

// Takes over a saved configuration and rebuilds the grid to match. Nothing is sent to the
// controller from here.
void TQ3XSettingsBackGroundFmxSceneView::SetConfigurationFiltre(bool AActiveFilter, bool ABlurringMode,
                                                                int32_t ARadius,
                                                                const std::string& AbackGroundFile) {
  FActiveFilter = AActiveFilter;
  FBlurringMode = ABlurringMode;
  FRadius = ARadius;
  FBackGroundFile = AbackGroundFile;
  InitialiseBackground();
}

// Rebuilds the grid from the files on disk and derives the selected tile from the filter fields.
// Positions from before the call are invalid afterwards, since every tile is created anew.
void TQ3XSettingsBackGroundFmxSceneView::InitialiseBackground() {
  LogHook()->LogInfo(nullptr, "Enter procedure TQ3XSettingsBackGroundFmxSceneView.InitialiseBackground;");
  std::vector<std::string> files;
  const std::string stock = GetBackgroundDir();
  // The four tiles with fixed roles are always listed (a missing picture
  // shows plain): without them the scene offers no way to switch the
  // filter off. A missing stock picture of the others is skipped.
  for (size_t i = 0; i < std::size(kBackgroundStockFiles); ++i)
    if (i <= static_cast<size_t>(kBackgroundTileImport) || FileExists(stock + kBackgroundStockFiles[i]))
      files.push_back(stock + kBackgroundStockFiles[i]);
  for (std::string& f : ListFilesByExtension(GetUserBackgroundDir(), ".png")) files.push_back(std::move(f));
  ListBoxBackground->clear();
  // No tile counts as selected while the list is filled; otherwise an old index could put the
  // frame on an unrelated new tile.
  FSelected = -1;
  for (const std::string& f : files) AddBackgroundImage(f, false);
  const int count = ListBoxBackground->count();
  int select = kBackgroundTileNone;
  if (FActiveFilter && FBlurringMode) {
    // Active with blurring means one of the two blur tiles, told apart by radius: below
    // kBackgroundStrongRadius is light, that value or more is strong.
    select = FRadius < kBackgroundStrongRadius ? kBackgroundTileLightBlur : kBackgroundTileStrongBlur;
  } else if (FActiveFilter) {
    // Active without blurring means a picture, found by its full file name. If that file is no
    // longer listed, the filter is switched off and the first tile is selected.
    FOldItemIndex = -1;
    for (int i = 0; i < count; ++i)
      if (Tile(i)->Filename == FBackGroundFile) FOldItemIndex = i;
    if (FOldItemIndex == -1) {
      FOldItemIndex = 0;
      FActiveFilter = false;
    }
    select = FOldItemIndex;
  }
  FSelected = select < count ? select : -1;
  FOldItemIndex = FSelected;
  // The tiles were styled while FSelected was still -1, so they are styled again now to put the
  // frame on the selected one.
  for (int i = 0; i < count; ++i) DoApplyStyleLookupItem(Tile(i));
  BuildSceneLayout();
}

void TQ3XSettingsBackGroundFmxSceneView::AddBackgroundImage(const std::string& AFileName, bool ASelect) {
  // Created without an owner and held by the smart pointer, so a tile whose picture cannot be
  // loaded is freed on the early return.
  auto tile = std::make_unique<TQ3XBackgroundTile>(nullptr);
  std::string why;
  TQ3XBackgroundThumbInfo info;
  // The count before adding is the position the new tile will get, so this tests the tile's own
  // role.
  const bool fixedRole = ListBoxBackground->count() <= kBackgroundTileImport;
  if (!LoadBackgroundThumbnail(AFileName, tile->Bitmap, why, &info)) {
    if (fixedRole) {
      // A tile with a fixed role stays, with a plain picture.
      LogHook()->LogWarning(nullptr, "TQ3XSettingsBackGroundFmxSceneView.AddBackgroundImage shows " +
                                         AFileName + " plain: " + why);
      tile->Bitmap.width = kBackgroundThumbWidth;
      tile->Bitmap.height = kBackgroundThumbHeight;
      tile->Bitmap.pixels.assign(static_cast<size_t>(kBackgroundThumbWidth) * kBackgroundThumbHeight,
                                 kBackgroundPlainTileColour);
      info = {kBackgroundThumbWidth,
              kBackgroundThumbHeight,
              {0, 0, kBackgroundThumbWidth, kBackgroundThumbHeight}};
    } else {
      // One bad file in a folder must not cost the user the scene.
      LogHook()->LogWarning(
          nullptr, "TQ3XSettingsBackGroundFmxSceneView.AddBackgroundImage skips " + AFileName + ": " + why);
      return;
    }
  }
  LogHook()->LogInfo(
      nullptr,
      Format("AddBackgroundImage OriginalSize=(%d,%d) SourcRect=(%d,%d,%d,%d) DestRect=(%d,%d,%d,%d)",
             info.Width, info.Height, info.Crop.Left, info.Crop.Top, info.Crop.Width, info.Crop.Height, 0, 0,
             kBackgroundThumbWidth, kBackgroundThumbHeight));
  // The tag is the position in the list, not the index of the file: a skipped file leaves no gap,
  // and the next picture takes its place.
  tile->Tag = ListBoxBackground->count();
  tile->Filename = AFileName;
  tile->Background->setBitmap(tile->Bitmap);
  const int position = tile->Tag;
  // The position is captured by value. It stays right because tiles are only added at the end and
  // the list is otherwise rebuilt as a whole.
  tile->Background->onClick = [this, position](ui::Control*) {
    BackgroundGuarded("ListBoxBackgroundItemClick", [&] { ApplyClickedTile(position); });
  };
  TQ3XBackgroundTile* added = tile.release();
  ListBoxBackground->addItem(added);
  if (ASelect) FSelected = added->Tag;
  DoApplyStyleLookupItem(added);
}

// Brings a tile's caption, delete button and frame in line with its position and FSelected. It can
// be repeated at will: each property is set both ways, so the same call also removes an old frame.
void TQ3XSettingsBackGroundFmxSceneView::DoApplyStyleLookupItem(TQ3XBackgroundTile* ATile) {
  if (!ATile) return;
  const int position = ATile->Tag;
  const bool deletable = position > kBackgroundTileLastStock;
  ATile->VirtualBackgroundDelete->setVisible(deletable);
  // Cleared first, so a tile that cannot be deleted never keeps a handler.
  ATile->DeleteButton->onClick = nullptr;
  if (deletable)
    ATile->DeleteButton->onClick = [this, position](ui::Control*) {
      BackgroundGuarded("DeleteButtonClick", [&] { DeleteButtonClick(position); });
    };
  ATile->SharingName->setText(position < 4 ? GetRSText(kBackgroundTileCaptions[position]) : std::string());
  ATile->SharingName->setVisible(position < 4);
  const bool selected = position == FSelected;
  ATile->Background1->setStrokeColor(selected ? kBackgroundSelectionColor : 0);
  ATile->Background1->setStrokeThickness(selected ? 3 : 0);
}

void TQ3XSettingsBackGroundFmxSceneView::RestyleTile(int APosition) {
  DoApplyStyleLookupItem(Tile(APosition));
}

// Turns a position into filter settings and sends them. The "none" tile gives inactive with
// blurring set, the strong blur tile gives active, blurring and the strong radius, and a position
// past the import tile gives active without blurring. Clicks are ignored while a file dialog is
// open.
void TQ3XSettingsBackGroundFmxSceneView::ApplyClickedTile(int APosition) {
  if (FImporting) return;
  FSelected = APosition;
  const Ptr<IQ3XSettingsVideoBackgroundController> controller = Controller();
  if (!controller) return;
  if (APosition == kBackgroundTileImport) {
    // The dialog answers later; the import's messages all go then.
    OnClickBackgroundImage();
    return;
  }
  // Tests the flag of the previous choice, so it must come before the flag is overwritten. The
  // running filter is stopped, the new settings are sent, and the filter is started again only if
  // the new choice is active.
  if (FActiveFilter) controller->DisabledFilter();
  try {
    FActiveFilter = APosition > kBackgroundTileNone;
    FBlurringMode = APosition < kBackgroundTileImport;
    FRadius = APosition == kBackgroundTileStrongBlur ? kBackgroundStrongRadius : kBackgroundLightRadius;
    if (APosition < kBackgroundTileImport) {
      // FSelected already holds the new position, so restyling the old tile removes its frame and
      // restyling the new one draws it. FOldItemIndex may be overwritten only after that.
      RestyleTile(FOldItemIndex);
      RestyleTile(FSelected);
      FOldItemIndex = FSelected;
      SendSelectedBackground();
    } else {
      SelectBackgroundButtonClick();
    }
  } catch (...) {
    // Turns the filter back on if the flags say it is active, then passes the error on to
    // BackgroundGuarded, which logs it.
    if (FActiveFilter) controller->EnabledFilter();
    throw;
  }
  if (FActiveFilter) controller->EnabledFilter();
}

void TQ3XSettingsBackGroundFmxSceneView::SendSelectedBackground() {
  if (TQ3XBackgroundTile* tile = Tile(FSelected)) {
    FBackGroundFile = tile->Filename;
  } else {
    FBackGroundFile.clear();
    // Without a selected tile there is no file to send, so the filter goes out as inactive.
    // Callers must test FActiveFilter after this call, not before.
    FActiveFilter = false;
  }
  if (auto c = Controller()) c->Bluring(FActiveFilter, FBlurringMode, FRadius, FBackGroundFile);
}

// The picture counterpart of the blur branch: it moves the frame, remembers the file and sends it
// with the flags ApplyClickedTile has just set.
void TQ3XSettingsBackGroundFmxSceneView::SelectBackgroundButtonClick() {
  RestyleTile(FOldItemIndex);
  RestyleTile(FSelected);
  FOldItemIndex = FSelected;
  if (TQ3XBackgroundTile* tile = Tile(FSelected)) FBackGroundFile = tile->Filename;
  if (auto c = Controller()) c->Bluring(FActiveFilter, FBlurringMode, FRadius, FBackGroundFile);
}

void TQ3XSettingsBackGroundFmxSceneView::OnClickBackgroundImage() {
  if (!FFileChooser) return;
  // Blocks tile clicks until the chooser answers, since a click in between would change the
  // selection that FinishImport returns to.
  FImporting = true;
  FFileChooser([this, alive = FAlive](const std::string& AFileName) {
    if (!*alive) return;
    // Reset before FinishImport runs, so an exception there cannot leave the grid ignoring clicks.
    FImporting = false;
    FinishImport(AFileName);
  });
}

// Completes an import, or restores the earlier selection when the user cancelled or the picture
// was refused. In each of these cases the resulting choice is sent again, because the filter was
// stopped at the start.
void TQ3XSettingsBackGroundFmxSceneView::FinishImport(const std::string& AFileName) {
  const Ptr<IQ3XSettingsVideoBackgroundController> controller = Controller();
  if (!controller) return;
  if (FActiveFilter) controller->DisabledFilter();
  const char* error = nullptr;
  if (!AFileName.empty() && FileExists(AFileName)) {
    try {
      const std::string name = NewUserBackgroundFileName();
      switch (ImportBackgroundPicture(AFileName, name)) {
        case TQ3XBackgroundImportResult::Imported: {
          const int before = ListBoxBackground->count();
          AddBackgroundImage(name, true);
          // AddBackgroundImage only logs a picture it cannot load, so an unchanged count is the
          // sign that no tile was added.
          if (ListBoxBackground->count() == before) {
            error = "RSFolderAccessDenied";
            break;
          }
          // The new tile was framed when it was added; only the previous one still has to lose its
          // frame. With tile 5 selected and 12 tiles listed, the new tile gets position 12, tile 5
          // is restyled and FOldItemIndex becomes 12.
          RestyleTile(FOldItemIndex);
          FOldItemIndex = FSelected;
          BuildSceneLayout();
          FBlurringMode = false;
          FActiveFilter = true;
          break;
        }
        case TQ3XBackgroundImportResult::InvalidFormat:
          error = "RSFiltreInvalidFormat";
          break;
        case TQ3XBackgroundImportResult::InvalidResolution:
          error = "RSFiltreInvalidResolutionImage";
          break;
        case TQ3XBackgroundImportResult::NotSaved:
          error = "RSFolderAccessDenied";
          break;
      }
    } catch (const std::exception& e) {
      // Caught here rather than in BackgroundGuarded, so that the steps below still restore the
      // selection, show the message and restart the filter.
      LogHook()->LogDebug(nullptr,
                          std::string("Exeption on TQ3XSettingsBackGroundFmxSceneView.OnClickBackgroundImage "
                                      "with message  ") +
                              e.what());
      error = "RSFolderAccessDenied";
    }
  }
  // After a success both indexes are already equal. Otherwise this moves the selection from the
  // import tile back to the one that was active before the click.
  FSelected = FOldItemIndex;
  RestyleTile(FSelected);
  if (error) FDialogs->ShowDialog(GetRSText(error), sdMessageError, {sdButtonOK}, nullptr);
  SendSelectedBackground();
  if (FActiveFilter) controller->EnabledFilter();
}

std::string TQ3XSettingsBackGroundFmxSceneView::NewUserBackgroundFileName() {
  const std::string dir = GetUserBackgroundDir();
  std::error_code ec;
  // The error code overload keeps a folder that cannot be created from throwing here.
  std::filesystem::create_directories(dir, ec);
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // The name is appended directly, so the folder string must end with a separator. Time in
  // milliseconds and the number of tiles both go into the name.
  return dir + BackgroundPictureName(now.count(), ListBoxBackground->count());
}

void TQ3XSettingsBackGroundFmxSceneView::DeleteButtonClick(int APosition) {
  TQ3XBackgroundTile* tile = Tile(APosition);
  if (!tile) return;
  // The file name is copied because the answer comes later: by then the list may have been
  // rebuilt, and neither the tile nor its position could be relied on.
  const std::string file = tile->Filename;
  FDialogs->ShowDialog(GetRSText("RS_CONFIRM_THE_DELETION_OF_THE_FILE"), sdMessageConfirmation,
                       {sdButtonYes, sdButtonNo},
                       Method2SceneDialogCallback([this, alive = FAlive, file](TModalResult AResult) {
                         if (!*alive || AResult != mrYes) return;
                         BackgroundGuarded("DeleteButtonClick", [&] { DeleteTileFile(file); });
                       }));
}

// Removes the file, rebuilds the grid and applies the resulting choice again. A file that could
// not be removed simply reappears, as the list is read from the folder.
void TQ3XSettingsBackGroundFmxSceneView::DeleteTileFile(const std::string& AFileName) {
  // Only the user's own pictures are deleted.
  const std::filesystem::path file(AFileName);
  // Drops the trailing separator: "/u/bg/" becomes "/u/bg", which equals the parent of
  // "/u/bg/a.png". Without that separator the result would be "/u" and nothing would match.
  const std::filesystem::path userDir = std::filesystem::path(GetUserBackgroundDir()).parent_path();
  std::error_code ec;
  if (file.parent_path() == userDir && std::filesystem::is_regular_file(file, ec))
    std::filesystem::remove(file, ec);
  // The deleted picture is the one in use, so the choice falls back to the first tile with the
  // filter off. This happens before the rebuild, so InitialiseBackground does not look for the
  // missing file.
  if (AFileName == FBackGroundFile && !FBlurringMode) {
    FOldItemIndex = 0;
    FActiveFilter = false;
    FSelected = 0;
    FBackGroundFile = Tile(0) ? Tile(0)->Filename : std::string();
    if (auto c = Controller()) c->Bluring(FActiveFilter, FBlurringMode, FRadius, FBackGroundFile);
  }
  // Positions after the deleted tile move down by one, so the tags and click handlers must be
  // created anew: when tile 11 goes, the former tile 12 becomes 11.
  InitialiseBackground();
  int position = -1;
  if (!FActiveFilter)
    position = kBackgroundTileNone;
  else if (FBlurringMode)
    position = FRadius < kBackgroundStrongRadius ? kBackgroundTileLightBlur : kBackgroundTileStrongBlur;
  if (position >= 0) {
    FOldItemIndex = position;
    ApplyClickedTile(position);
    return;
  }
  // A picture is still in use, but its position may have changed, so it is searched by file name
  // and applied through the normal click path.
  for (int i = 0; i < ListBoxBackground->count(); ++i)
    if (Tile(i)->Filename == FBackGroundFile) {
      FOldItemIndex = i;
      ApplyClickedTile(i);
    }
}

void TQ3XSettingsBackGroundFmxSceneView::OkButtonClick() {
  if (!Controller()) return;
  // The settings are taken at the moment of the click, so what is saved does not depend on what
  // happens before the queued action runs.
  const TQ3XBackgroundFilterTuple t = CurrentTuple();
  // The scene leaves its stage: that happens after the click's handler.
  ForceQueue([alive = FAlive, controller = FSettingsController, t] {
    if (!*alive) return;
    Ptr<IQ3XSettingsVideoBackgroundController> c;
    if (!WeakRefGetAs(controller, c) || !c) return;
    // Saved before Confirm, which ends the scene. The strong reference in c keeps the controller
    // alive across both calls.
    c->SaveBluringConfiguration(t.Active, t.BlurringMode, t.Radius, t.Background);
    c->Confirm();
  });
}

// Leaves the scene through the same queued path as OK, but calls Cancel and saves no
// configuration.
void TQ3XSettingsBackGroundFmxSceneView::PrevButtonClick() {
  if (!Controller()) return;
  ForceQueue([alive = FAlive, controller = FSettingsController] {
    if (!*alive) return;
    Ptr<IQ3XSettingsVideoBackgroundController> c;
    if (WeakRefGetAs(controller, c) && c) c->Cancel();
  });
}

}  // namespace q3x
