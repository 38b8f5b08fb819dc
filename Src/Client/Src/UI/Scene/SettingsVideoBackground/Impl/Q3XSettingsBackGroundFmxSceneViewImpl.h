// The view of "settingsBackGroundScene": one column, at most 900 wide, with
// the heading, the camera preview, a separator and the grid of background
// tiles (no filter, light blur, strong blur, import, the stock pictures,
// the user's pictures), Previous and OK below. A click on a tile sends the
// matching filter setting to the controller; the import and the deletion
// ask through dialogs that answer later (no nested main loop). The device
// rows that the shared device controller fills stay outside the scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Q3XPaginedListBox.h"
#include "Client/Src/UI/Scene/Settings/Q3XDevicePanels.h"
#include "Client/Src/UI/Scene/SettingsVideoBackground/Q3XSettingsVideoBackgroundController.h"
#include "Client/Src/UI/Scene/SettingsVideoBackground/Q3XSettingsVideoBackgroundView.h"
#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneDialogManager.h"

namespace q3x {

// The form's text of control AName in the UI language ALanguage (1 to 9).
std::string SettingsBackgroundFormText(std::string_view AName, int ALanguage);

// The stock pictures, in tile order (the first one again for the import
// tile).
extern const char* const kBackgroundStockFiles[10];

// The positions of the tiles with fixed roles; from 4 on the stock
// pictures, after 9 the user's pictures (they can be deleted).
inline constexpr int kBackgroundTileNone = 0;
inline constexpr int kBackgroundTileLightBlur = 1;
inline constexpr int kBackgroundTileStrongBlur = 2;
inline constexpr int kBackgroundTileImport = 3;
inline constexpr int kBackgroundTileLastStock = 9;
inline constexpr int kBackgroundLightRadius = 3;
inline constexpr int kBackgroundStrongRadius = 10;
inline constexpr float kSettingsBackgroundMaxWidth = 900;
inline constexpr ui::AlphaColor kBackgroundSelectionColor = 0xFFFEA239;

// Asks the user for a picture file and answers later on the main thread:
// the chosen path, or empty when the user cancelled.
using TQ3XBackgroundFileAnswer = std::function<void(const std::string& AFileName)>;
using TQ3XBackgroundFileChooser = std::function<void(TQ3XBackgroundFileAnswer AAnswer)>;
// The toolkit's file chooser (portal aware) over the user's documents,
// filtered to "*.jpg;*.jpeg;*.png;*.bmp".
void ChooseBackgroundPictureFile(TQ3XBackgroundFileAnswer AAnswer);

// One tile: the picture's full path, its thumbnail and its position.
class TQ3XBackgroundTile : public ui::ListBoxItem {
 public:
  explicit TQ3XBackgroundTile(ui::Object* AOwner);
  std::string Filename;
  ui::Bitmap Bitmap;
  int Tag = 0;
  ui::Image* Background;
  ui::Rectangle* Background1;
  ui::Label* SharingName;
  ui::Layout* VirtualBackgroundDelete;
  ui::Button* DeleteButton;
};

class TQ3XSettingsBackGroundFmxSceneView : public TFinalizableInterfacedFrame,
                                           public IQ3XSettingsVideoBackgroundView,
                                           public IQ3XFmxSceneView,
                                           public TQ3XDevicePanelsView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XSettingsVideoBackgroundView, IQ3XSceneView,
                 IQ3XFmxSceneView, IQ3XWebcamConfigView, IQ3XSoundRecordingConfigView,
                 IQ3XSoundPlaybackConfigView)
  // Asserts the dialog manager ("dm") and the translation dispatcher
  // ("gld").
  TQ3XSettingsBackGroundFmxSceneView(ui::Object* AOwner, const Ptr<IQ3XFmxSceneDialogManager>& ADialogs);
  ~TQ3XSettingsBackGroundFmxSceneView() override;

  // Kept weakly ("c").
  void SetController(const Ptr<IQ3XSettingsVideoBackgroundController>& ASettingsController);
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void Finalize() override;

  // IQ3XSettingsVideoBackgroundView
  void SetConfigurationFiltre(bool AActiveFilter, bool ABlurringMode, int32_t ARadius,
                              const std::string& AbackGroundFile) override;

  // Rebuilds the tiles and selects the tile of the current setting.
  void InitialiseBackground();
  // The click on the tile at APosition.
  void ApplyClickedTile(int APosition);
  // The delete button of the tile at APosition: asks, then deletes.
  void DeleteButtonClick(int APosition);
  void OkButtonClick();
  void PrevButtonClick();
  // The file dialog of the import (the toolkit's by default).
  void SetFileChooser(TQ3XBackgroundFileChooser AChooser) { FFileChooser = std::move(AChooser); }

  // The layout of the column (also run by the resize handlers).
  void BackgroundResize();
  void BuildSceneLayout();

  int TileCount() const { return ListBoxBackground->count(); }
  TQ3XBackgroundTile* Tile(int APosition) const;
  int SelectedPosition() const { return FSelected; }
  int OldItemIndex() const { return FOldItemIndex; }
  TQ3XBackgroundFilterTuple CurrentTuple() const {
    return {FActiveFilter, FBlurringMode, FRadius, FBackGroundFile};
  }
  const Ptr<IQ3XFmxSceneDialogManager>& Dialogs() const { return FDialogs; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* SceneLayout;
  ui::Layout* TitleLayout;
  ui::Label* titleLabel;
  ui::Panel* ScenePanel;
  ui::Layout* ActionLayout;
  ui::Button* OkButton;
  ui::Button* PrevButton;
  ui::Layout* ScrollboxLayout;
  ui::ScrollBox* FVertScrollbox;
  ui::Layout* FLeftSide;
  ui::Layout* VideoRow;
  ui::Label* VideoLabel;
  ui::Layout* WebcamOutputLayout;
  ui::Panel* WebcamOutputPanel;
  ui::Layout* BreakLine;
  ui::Layout* LayoutBackground;
  TQ3XPaginedListbox* ListBoxBackground;
  // The device rows, filled by the device controller, never shown here.
  ui::Layout* DeviceControlsLayout;
  ui::ComboBox* WebcamComboBox;
  ui::ComboBox* WebcamQualityComboBox;
  ui::ComboBox* MicroComboBox;
  ui::ComboBox* SpeakerComboBox;
  TQ3XVolumeTrackBar* MicroTrackBar;
  TQ3XVolumeTrackBar* SpeakerTrackBar;
  ui::Button* TestMicroButton;
  ui::Button* TestSpeakerButton;
  ui::Button* AdvancedMicroButton;
  ui::Button* AdvancedSpeakerButton;
  ui::Button* AdvancedWebcamButton;
  ui::Label* WebcamMsgLabel;
  ui::Label* MicroMsgLabel;
  ui::Label* SpeakerMsgLabel;

 private:
  void BuildForm();
  void Translate();
  void DetachControls();
  void DeviceMessageChanged(ui::Label* ALabel) override;
  Ptr<IQ3XSettingsVideoBackgroundController> Controller();
  void AddBackgroundImage(const std::string& AFileName, bool ASelect);
  void DoApplyStyleLookupItem(TQ3XBackgroundTile* ATile);
  void RestyleTile(int APosition);
  void SendSelectedBackground();
  void SelectBackgroundButtonClick();
  void OnClickBackgroundImage();
  void FinishImport(const std::string& AFileName);
  void DeleteTileFile(const std::string& AFileName);
  std::string NewUserBackgroundFileName();

  bool FActiveFilter = false;
  bool FBlurringMode = false;
  int32_t FRadius = 0;
  std::string FBackGroundFile;
  int FOldItemIndex = 0;
  int FSelected = -1;  // the list's selected position
  Ptr<IQ3XWeakRef> FSettingsController;
  Ptr<IQ3XFmxSceneDialogManager> FDialogs;
  TQ3XBackgroundFileChooser FFileChooser;
  bool FImporting = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  bool FControlsGone = false;
};

}  // namespace q3x
