#include "Client/Src/UI/Scene/Settings/Q3XDevicePanels.h"

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XDeviceTools.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace {

// The collation key of a name in the user's locale, ignoring case; names
// that are not valid UTF-8 are repaired first.
std::string DeviceNameCollationKey(const std::string& AName) {
  gchar* valid = g_utf8_make_valid(AName.c_str(), gssize(AName.size()));
  gchar* folded = g_utf8_casefold(valid, -1);
  gchar* key = g_utf8_collate_key(folded, -1);
  std::string result = key ? key : "";
  g_free(key);
  g_free(folded);
  g_free(valid);
  return result;
}

// The meter's inset on each side of the track bar.
constexpr float kMeterInset = 4;
// The smallest cover: never 0, so the style keeps the element.
constexpr float kMinMeterCover = 0.00000666f;
constexpr float kWheelStep = 5;

}  // namespace

void SortDeviceNames(std::vector<std::string>& ANames) {
  struct TKeyed {
    bool NotDefault;
    std::string Key;
    size_t Index;
  };
  std::vector<TKeyed> keyed;
  keyed.reserve(ANames.size());
  for (size_t i = 0; i < ANames.size(); ++i)
    keyed.push_back({!IsDefaultDeviceName(ANames[i]), DeviceNameCollationKey(ANames[i]), i});
  std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed& A, const TKeyed& B) {
    if (A.NotDefault != B.NotDefault) return !A.NotDefault;
    return A.Key < B.Key;
  });
  std::vector<std::string> sorted;
  sorted.reserve(ANames.size());
  for (const TKeyed& k : keyed) sorted.push_back(std::move(ANames[k.Index]));
  ANames = std::move(sorted);
}

float VolumeMeterCoverWidth(float ALevel, float ATrackWidth) {
  const float c = ATrackWidth - 2 * kMeterInset;
  float d = (100.f - ALevel) / 100.f * c;
  if (d <= 0) d = kMinMeterCover;
  if (d > c) d = c;
  return d;
}

float StepTrackBarValue(float AValue, int AWheelDelta, float AMin, float AMax) {
  const float stepped = AWheelDelta > 0 ? AValue + kWheelStep : AValue - kWheelStep;
  return std::clamp(stepped, AMin, std::max(AMin, AMax));
}

void AttachDevicePanels(const Ptr<IQ3XAudioVideoConfig>& AAudioVideoConfig, const IInterfacePtr& AView) {
  if (!AAudioVideoConfig) return;
  AAudioVideoConfig->AttachViews(Query<IQ3XSoundPlaybackConfigView>(AView),
                                 Query<IQ3XSoundRecordingConfigView>(AView),
                                 Query<IQ3XWebcamConfigView>(AView));
  if (auto recording = Query<IQ3XSoundRecordingConfigController>(AAudioVideoConfig))
    recording->ShowRecordingDeviceMeters(true);
}

void ReleaseDevicePanels(const Ptr<IQ3XAudioVideoConfig>& AAudioVideoConfig) {
  if (!AAudioVideoConfig) return;
  if (auto recording = Query<IQ3XSoundRecordingConfigController>(AAudioVideoConfig))
    recording->ShowRecordingDeviceMeters(false);
  AAudioVideoConfig->ReleaseViews();
}

// ------------------------------------------------------------ TQ3XVolumeTrackBar

TQ3XVolumeTrackBar::TQ3XVolumeTrackBar(ui::Object* AOwner) : ui::DrawnControl(AOwner) {
  setHitTest(true);
  setSize({200, 24});
  FCoverWidth = width() - 2 * kMeterInset;
  onMouseDown = [this](ui::Control*, ui::MouseButton AButton, ui::ShiftState, ui::PointF APoint) {
    if (AButton != ui::MouseButton::Left || !enabled()) return;
    FDragging = true;
    valueFromPoint(APoint.x);
  };
  onMouseMove = [this](ui::Control*, ui::ShiftState, ui::PointF APoint) {
    if (FDragging && enabled()) valueFromPoint(APoint.x);
  };
  onMouseUp = [this](ui::Control*, ui::MouseButton, ui::ShiftState, ui::PointF) { FDragging = false; };
}

void TQ3XVolumeTrackBar::setValue(float AValue) {
  const float v = std::clamp(AValue, FMin, std::max(FMin, FMax));
  if (v == FValue) return;
  FValue = v;
  repaint();
  if (onChange) onChange(this);
}

void TQ3XVolumeTrackBar::setRange(float AMin, float AMax) {
  FMin = AMin;
  FMax = std::max(AMin, AMax);
  setValue(FValue);
}

void TQ3XVolumeTrackBar::setCoverWidth(float AWidth) {
  // A level that moves the cover by less than half a pixel draws nothing new.
  const bool visible = std::abs(AWidth - FCoverWidth) >= 0.5f;
  FCoverWidth = AWidth;
  if (!visible) return;
  ++FMeterUpdates;
  repaint();
}

void TQ3XVolumeTrackBar::valueFromPoint(float AX) {
  const float span = width() - 2 * kMeterInset;
  if (span <= 0) return;
  const float ratio = std::clamp((AX - kMeterInset) / span, 0.f, 1.f);
  setValue(FMin + ratio * (FMax - FMin));
}

void TQ3XVolumeTrackBar::paint(void* ACairo, float AWidth, float AHeight) {
  auto* cr = static_cast<cairo_t*>(ACairo);
  const float meterWidth = std::max(0.f, AWidth - 2 * kMeterInset);
  const float barHeight = std::min(8.f, AHeight);
  const float top = (AHeight - barHeight) / 2;
  const double alpha = enabled() ? 1.0 : 0.4;
  // The meter from green to red, then the cover over the part above the level.
  cairo_pattern_t* gradient = cairo_pattern_create_linear(kMeterInset, 0, kMeterInset + meterWidth, 0);
  cairo_pattern_add_color_stop_rgba(gradient, 0, 0.20, 0.75, 0.30, alpha);
  cairo_pattern_add_color_stop_rgba(gradient, 0.75, 0.95, 0.80, 0.20, alpha);
  cairo_pattern_add_color_stop_rgba(gradient, 1, 0.90, 0.25, 0.20, alpha);
  cairo_rectangle(cr, kMeterInset, top, meterWidth, barHeight);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
  const float cover = std::clamp(FCoverWidth, 0.f, meterWidth);
  cairo_rectangle(cr, kMeterInset + meterWidth - cover, top, cover, barHeight);
  cairo_set_source_rgba(cr, 0.82, 0.84, 0.87, alpha);
  cairo_fill(cr);
  // The thumb at the volume.
  const float ratio = FMax > FMin ? (FValue - FMin) / (FMax - FMin) : 0;
  cairo_arc(cr, kMeterInset + ratio * meterWidth, AHeight / 2, std::min(7.f, AHeight / 2), 0, 2 * G_PI);
  cairo_set_source_rgba(cr, 0.15, 0.35, 0.75, alpha);
  cairo_fill(cr);
}

// ------------------------------------------------------------ TQ3XDevicePanelsView

void TQ3XDevicePanelsView::BindDevicePanels(const TQ3XDevicePanelControls& AControls) {
  FDeviceControls = AControls;
  const TQ3XDevicePanelControls& c = FDeviceControls;
  for (ui::ComboBox* combo : {c.MicroComboBox, c.SpeakerComboBox, c.WebcamComboBox, c.WebcamQualityComboBox})
    SetComboChangeHandler(combo, true);
  for (TQ3XVolumeTrackBar* bar : {c.MicroTrackBar, c.SpeakerTrackBar}) {
    if (!bar) continue;
    bar->onChange = [this](ui::Control* ASender) {
      TrackBarChanged(static_cast<TQ3XVolumeTrackBar*>(ASender));
    };
    bar->onMouseWheel = [bar](ui::Control*, ui::ShiftState, int AWheelDelta, bool&) {
      // setValue runs the change handler, which reports the new volume.
      bar->setValue(StepTrackBarValue(bar->value(), AWheelDelta, bar->minimum(), bar->maximum()));
    };
    bar->onResize = [bar](ui::Control*) { SetMinVolumeMeter(bar); };
    SetMinVolumeMeter(bar);
  }
  if (c.TestMicroButton) c.TestMicroButton->onClick = [this](ui::Control*) { TestMicroButtonClick(); };
  if (c.TestSpeakerButton) c.TestSpeakerButton->onClick = [this](ui::Control*) { TestSpeakerButtonClick(); };
  if (c.AdvancedMicroButton)
    c.AdvancedMicroButton->onClick = [this](ui::Control*) {
      const std::string name = GetSelectedDeviceName(FDeviceControls.MicroComboBox);
      if (!name.empty() && FSoundRecordingConfigController)
        FSoundRecordingConfigController->OpenRecordingProperties(name);
    };
  if (c.AdvancedSpeakerButton)
    c.AdvancedSpeakerButton->onClick = [this](ui::Control*) {
      const std::string name = GetSelectedDeviceName(FDeviceControls.SpeakerComboBox);
      if (!name.empty() && FSoundPlaybackConfigController)
        FSoundPlaybackConfigController->OpenPlaybackProperties(name);
    };
  if (c.AdvancedWebcamButton)
    c.AdvancedWebcamButton->onClick = [this](ui::Control*) {
      const std::string name = GetSelectedDeviceName(FDeviceControls.WebcamComboBox);
      if (!name.empty() && FWebcamConfigController) FWebcamConfigController->OpenWebcamProperties(name);
    };
  if (c.SendVideoCheckBox)
    c.SendVideoCheckBox->onChange = [this](ui::Control*) {
      if (FWebcamConfigController)
        FWebcamConfigController->SetWantToSendVideo(FDeviceControls.SendVideoCheckBox->isChecked());
    };
  if (c.SendAudioCheckBox)
    c.SendAudioCheckBox->onChange = [this](ui::Control*) {
      if (FSoundRecordingConfigController)
        FSoundRecordingConfigController->SetWantToSendAudio(FDeviceControls.SendAudioCheckBox->isChecked());
    };
}

void TQ3XDevicePanelsView::HideDeviceExtras(const TQ3XDevicePanelControls& AControls) {
  const TQ3XDevicePanelControls& c = AControls;
  for (ui::Control* control :
       {static_cast<ui::Control*>(c.AdvancedMicroButton), static_cast<ui::Control*>(c.TestMicroButton),
        static_cast<ui::Control*>(c.MicroTrackBar), static_cast<ui::Control*>(c.AdvancedSpeakerButton),
        static_cast<ui::Control*>(c.TestSpeakerButton), static_cast<ui::Control*>(c.SpeakerTrackBar),
        static_cast<ui::Control*>(c.AdvancedWebcamButton)})
    if (control) control->setVisible(false);
}

void TQ3XDevicePanelsView::StyleDeviceBoxes() {
  const TQ3XDevicePanelControls& c = FDeviceControls;
  if (TQ3XStylesHelper* styles = GlobalStylesHelper())
    for (ui::ComboBox* combo :
         {c.WebcamComboBox, c.WebcamQualityComboBox, c.MicroComboBox, c.SpeakerComboBox})
      if (combo) styles->SetDefaultStyle(combo);
}

void TQ3XDevicePanelsView::DetachDevicePanels() {
  const TQ3XDevicePanelControls& c = FDeviceControls;
  for (ui::ComboBox* combo : {c.MicroComboBox, c.SpeakerComboBox, c.WebcamComboBox, c.WebcamQualityComboBox})
    SetComboChangeHandler(combo, false);
  for (ui::Button* b : {c.TestMicroButton, c.TestSpeakerButton, c.AdvancedMicroButton,
                        c.AdvancedSpeakerButton, c.AdvancedWebcamButton})
    if (b) b->onClick = nullptr;
  for (TQ3XVolumeTrackBar* t : {c.MicroTrackBar, c.SpeakerTrackBar}) {
    if (!t) continue;
    t->onChange = nullptr;
    t->onMouseWheel = nullptr;
    t->onResize = nullptr;
  }
}

void TQ3XDevicePanelsView::ReleaseDeviceControllers() {
  FWebcamConfigController = nullptr;
  FSoundRecordingConfigController = nullptr;
  FSoundPlaybackConfigController = nullptr;
}

void TQ3XDevicePanelsView::SetComboChangeHandler(ui::ComboBox* ACombo, bool AOn) {
  if (!ACombo) return;
  if (AOn)
    ACombo->onChange = [this](ui::Control* ASender) { ComboChanged(static_cast<ui::ComboBox*>(ASender)); };
  else
    ACombo->onChange = nullptr;
}

void TQ3XDevicePanelsView::ComboChanged(ui::ComboBox* ACombo) {
  const TQ3XDevicePanelControls& c = FDeviceControls;
  if (ACombo == c.WebcamQualityComboBox) {
    if (FWebcamConfigController) FWebcamConfigController->WebcamQualityChanged(ACombo->itemIndex());
    return;
  }
  const std::string name = GetSelectedDeviceName(ACombo);
  if (name.empty()) return;
  if (ACombo == c.MicroComboBox) {
    if (!FSoundRecordingConfigController) return;
    FSoundRecordingConfigController->SelectRecordingDevice(name, false);
    SetMinVolumeMeter(c.MicroTrackBar);
  } else if (ACombo == c.SpeakerComboBox) {
    if (FSoundPlaybackConfigController) FSoundPlaybackConfigController->SelectPlaybackDevice(name, false);
    SetMinVolumeMeter(c.SpeakerTrackBar);
  } else if (ACombo == c.WebcamComboBox) {
    WebcamChoosing();
    if (FWebcamConfigController) FWebcamConfigController->SelectWebcamDevice(name);
  }
}

void TQ3XDevicePanelsView::TrackBarChanged(TQ3XVolumeTrackBar* ATrackBar) {
  const TQ3XDevicePanelControls& c = FDeviceControls;
  if (ATrackBar == c.MicroTrackBar) {
    const std::string name = GetSelectedDeviceName(c.MicroComboBox);
    if (!name.empty() && FSoundRecordingConfigController)
      FSoundRecordingConfigController->RecordingVolumeChanged(name, ATrackBar->value());
  } else if (ATrackBar == c.SpeakerTrackBar) {
    const std::string name = GetSelectedDeviceName(c.SpeakerComboBox);
    if (!name.empty() && FSoundPlaybackConfigController)
      FSoundPlaybackConfigController->PlaybackVolumeChanged(name, ATrackBar->value());
  }
}

void TQ3XDevicePanelsView::SetTrackBarValueQuietly(TQ3XVolumeTrackBar* ATrackBar, float AValue) {
  if (ATrackBar) WithoutChangeHandler(ATrackBar, [&] { ATrackBar->setValue(AValue); });
}

std::string TQ3XDevicePanelsView::GetSelectedDeviceName(const ui::ComboBox* ACombo) const {
  if (!ACombo) return {};
  const int index = ACombo->itemIndex();
  if (index < 0 || index >= ACombo->count()) return {};
  const std::vector<std::string>* names = ACombo == FDeviceControls.MicroComboBox     ? &FMicroStringList
                                          : ACombo == FDeviceControls.SpeakerComboBox ? &FSpeakerStringList
                                                                                      : nullptr;
  if (!names) return ACombo->itemText(index);
  return size_t(index) < names->size() ? (*names)[size_t(index)] : std::string();
}

TQ3XDeviceItemText TQ3XDevicePanelsView::DeviceItemText(const ui::ComboBox* ACombo, int AIndex) const {
  const std::vector<std::string>& names =
      ACombo == FDeviceControls.MicroComboBox ? FMicroStringList : FSpeakerStringList;
  if (AIndex < 0 || size_t(AIndex) >= names.size()) return {};
  const std::string& name = names[size_t(AIndex)];
  if (IsDefaultDeviceName(name))
    return {GetRSText("RSUseSystemDefaultDevice"), GetDefaultDeviceDisplayName(name),
            "default_device_listboxitemstyle"};
  return {std::string(), name, "device_listboxitemstyle"};
}

void TQ3XDevicePanelsView::RebuildDeviceList(ui::ComboBox* ACombo, std::vector<std::string>& ANames,
                                             const TQ3XDeviceNameList& ADeviceNameList) {
  if (!ACombo || !ADeviceNameList) return;
  // The combo box's change handler stays off while it is refilled: a
  // cleared box reports no choice of the user.
  SetComboChangeHandler(ACombo, false);
  ACombo->clear();
  {
    std::vector<std::string>& list = ADeviceNameList->LockList();
    try {
      ANames = list;
    } catch (...) {
      ADeviceNameList->UnlockList();
      SetComboChangeHandler(ACombo, true);
      throw;
    }
    ADeviceNameList->UnlockList();
  }
  SortDeviceNames(ANames);
  ACombo->beginUpdate();
  for (int i = 0; i < int(ANames.size()); ++i) {
    const TQ3XDeviceItemText item = DeviceItemText(ACombo, i);
    // The item shows its name as plain text, never as markup.
    ACombo->addItem(item.Description.empty() ? item.Label : item.Description + " (" + item.Label + ")");
  }
  ACombo->endUpdate();
  SetComboChangeHandler(ACombo, true);
}

int TQ3XDevicePanelsView::SelectDeviceByName(ui::ComboBox* ACombo, const std::string& AName) {
  if (!ACombo) return -1;
  const std::vector<std::string>& names =
      ACombo == FDeviceControls.MicroComboBox ? FMicroStringList : FSpeakerStringList;
  const auto it = std::find(names.begin(), names.end(), AName);
  if (it == names.end()) return -1;
  const int index = int(it - names.begin());
  SetComboChangeHandler(ACombo, false);
  ACombo->setItemIndex(index);
  SetComboChangeHandler(ACombo, true);
  return index;
}

void TQ3XDevicePanelsView::SetVolumeMeterLevel(TQ3XVolumeTrackBar* ATrackBar, float ALevel) {
  if (!ATrackBar) return;
  ATrackBar->setCoverWidth(VolumeMeterCoverWidth(ALevel, ATrackBar->width()));
}

void TQ3XDevicePanelsView::SetMinVolumeMeter(TQ3XVolumeTrackBar* ATrackBar) {
  if (!ATrackBar) return;
  ATrackBar->setCoverWidth(std::max(0.f, ATrackBar->width() - 2 * kMeterInset));
}

void TQ3XDevicePanelsView::SetTestButton(ui::Button* AButton, const std::string& AStyle,
                                         const std::string& AText) {
  if (!AButton) return;
  AButton->setStyleName(AStyle);
  AButton->setText(AText);
}

void TQ3XDevicePanelsView::TestMicroButtonClick() {
  if (!FSoundRecordingConfigController) return;
  switch (FRecordingTestState) {
    case srtsIdle: {
      const std::string name = GetSelectedDeviceName(FDeviceControls.MicroComboBox);
      if (!name.empty()) FSoundRecordingConfigController->StartRecordingTest(name);
      break;
    }
    case srtsRecording:
      FSoundRecordingConfigController->StopRecordingTest();
      break;
    case srtsPlaying:
      FSoundRecordingConfigController->StopRecordingPlaybackTest();
      break;
  }
}

void TQ3XDevicePanelsView::TestSpeakerButtonClick() {
  const std::string name = GetSelectedDeviceName(FDeviceControls.SpeakerComboBox);
  if (name.empty() || !FSoundPlaybackConfigController) return;
  if (FIsTestingPlayback)
    FSoundPlaybackConfigController->StopSample(name);
  else
    FSoundPlaybackConfigController->PlaySample(name);
}

// -- the camera

void TQ3XDevicePanelsView::SetWebcamController(const Ptr<IQ3XWebcamConfigController>& AController) {
  Q3X_ASSERT(AController != nullptr, "w");
  FWebcamConfigController = AController;
}

void TQ3XDevicePanelsView::AddWebcams(const TQ3XDeviceNameList& ADeviceNameList) {
  ui::ComboBox* combo = FDeviceControls.WebcamComboBox;
  if (!combo || !ADeviceNameList) return;
  SetComboChangeHandler(combo, false);
  combo->clear();
  std::vector<std::string> names;
  {
    std::vector<std::string>& list = ADeviceNameList->LockList();
    names = list;
    ADeviceNameList->UnlockList();
  }
  combo->beginUpdate();
  for (const std::string& name : names) {
    LogHook()->LogDebug(dynamic_cast<const TObject*>(static_cast<const IQ3XWebcamConfigView*>(this)),
                        "AddWebcams : %s", {name});
    combo->addItem(name);
  }
  combo->endUpdate();
  SetComboChangeHandler(combo, true);
}

void TQ3XDevicePanelsView::SelectWebcam(const std::string& ADeviceName) {
  ui::ComboBox* combo = FDeviceControls.WebcamComboBox;
  if (!combo) return;
  for (int i = 0; i < combo->count(); ++i) {
    if (combo->itemText(i) != ADeviceName) continue;
    SetComboChangeHandler(combo, false);
    combo->setItemIndex(i);
    SetComboChangeHandler(combo, true);
    return;
  }
}

void TQ3XDevicePanelsView::SetWebcamQuality(const TQ3XDeviceNameList& AQualityNameList) {
  ui::ComboBox* combo = FDeviceControls.WebcamQualityComboBox;
  if (!combo || !AQualityNameList) return;
  std::vector<std::string> names;
  {
    std::vector<std::string>& list = AQualityNameList->LockList();
    names = list;
    AQualityNameList->UnlockList();
  }
  SetComboChangeHandler(combo, false);
  combo->clear();
  for (const std::string& name : names) combo->addItem(name);
  SetComboChangeHandler(combo, true);
}

void TQ3XDevicePanelsView::SelectWebcamQuality(int32_t AValue) {
  ui::ComboBox* combo = FDeviceControls.WebcamQualityComboBox;
  if (!combo || AValue < 0 || AValue >= combo->count()) return;
  SetComboChangeHandler(combo, false);
  combo->setItemIndex(AValue);
  SetComboChangeHandler(combo, true);
}

void TQ3XDevicePanelsView::DisplayWebcamMsg(const std::string& AnError, TQ3XAudioVideoConfigErrorLevel) {
  if (!FDeviceControls.WebcamMsgLabel) return;
  FDeviceControls.WebcamMsgLabel->setText(AnError);
  DeviceMessageChanged(FDeviceControls.WebcamMsgLabel);
}

void TQ3XDevicePanelsView::SetVideoRenderer(const Ptr<IQ3XCrossVideoRendererMediaFilter>& ARenderer) {
  if (ARenderer && FDeviceControls.WebcamOutputPanel)
    ARenderer->SetVideoRendererParent(FDeviceControls.WebcamOutputPanel);
}

void TQ3XDevicePanelsView::SetWantToSendVideo(bool Value) {
  ui::CheckBox* box = FDeviceControls.SendVideoCheckBox;
  if (!box) return;
  // Shown as stored: nothing is reported back.
  WithoutChangeHandler(box, [&] { box->setChecked(Value); });
}

// -- the microphone

void TQ3XDevicePanelsView::SetSoundRecordingController(
    const Ptr<IQ3XSoundRecordingConfigController>& AController) {
  Q3X_ASSERT(AController != nullptr, "m");
  FSoundRecordingConfigController = AController;
}

void TQ3XDevicePanelsView::AddSoundRecordingDevices(const TQ3XDeviceNameList& ADeviceNameList) {
  RebuildDeviceList(FDeviceControls.MicroComboBox, FMicroStringList, ADeviceNameList);
}

void TQ3XDevicePanelsView::SelectRecordingDevice(const std::string& ADeviceName) {
  if (SelectDeviceByName(FDeviceControls.MicroComboBox, ADeviceName) >= 0)
    SetMinVolumeMeter(FDeviceControls.MicroTrackBar);
}

void TQ3XDevicePanelsView::SetRecordingDeviceEnabled(const std::string& ADeviceName, bool AValue) {
  if (ADeviceName.empty() || ADeviceName != GetSelectedDeviceName(FDeviceControls.MicroComboBox)) return;
  if (!FDeviceControls.MicroTrackBar) return;
  FDeviceControls.MicroTrackBar->setEnabled(AValue);
  SetMinVolumeMeter(FDeviceControls.MicroTrackBar);
}

void TQ3XDevicePanelsView::TestRecording(int32_t ATimerValue) {
  // The idle caption comes back when the test ends.
  if (FRecordingTestState == srtsIdle && FDeviceControls.TestMicroButton)
    FMicroTestCaption = FDeviceControls.TestMicroButton->text();
  FRecordingTestState = srtsRecording;
  if (FDeviceControls.MicroComboBox) FDeviceControls.MicroComboBox->setEnabled(false);
  SetTestButton(FDeviceControls.TestMicroButton, "record_iconbuttonstyle", std::to_string(ATimerValue));
}

void TQ3XDevicePanelsView::TestPlaying(int32_t ATimerValue) {
  FRecordingTestState = srtsPlaying;
  if (FDeviceControls.SpeakerComboBox) FDeviceControls.SpeakerComboBox->setEnabled(false);
  SetTestButton(FDeviceControls.TestMicroButton, "record_play_iconbuttonstyle", std::to_string(ATimerValue));
}

void TQ3XDevicePanelsView::TestEnd() {
  FRecordingTestState = srtsIdle;
  if (FDeviceControls.MicroComboBox) FDeviceControls.MicroComboBox->setEnabled(true);
  if (FDeviceControls.SpeakerComboBox) FDeviceControls.SpeakerComboBox->setEnabled(true);
  SetTestButton(FDeviceControls.TestMicroButton, "micro_iconbuttonstyle", FMicroTestCaption);
}

void TQ3XDevicePanelsView::SetRecordingVolume(const std::string& ADeviceName, float AValue) {
  if (ADeviceName.empty() || ADeviceName != GetSelectedDeviceName(FDeviceControls.MicroComboBox)) return;
  // A volume that comes from the device is not sent back to it.
  SetTrackBarValueQuietly(FDeviceControls.MicroTrackBar, AValue);
}

void TQ3XDevicePanelsView::SetRecordingVolumeMeter(const std::string& ADeviceName, float AValue) {
  if (ADeviceName.empty() || ADeviceName != GetSelectedDeviceName(FDeviceControls.MicroComboBox)) return;
  SetVolumeMeterLevel(FDeviceControls.MicroTrackBar, AValue);
}

void TQ3XDevicePanelsView::DisplaySoundRecordingMsg(const std::string& AnError,
                                                    TQ3XAudioVideoConfigErrorLevel) {
  if (!FDeviceControls.MicroMsgLabel) return;
  FDeviceControls.MicroMsgLabel->setText(AnError);
  DeviceMessageChanged(FDeviceControls.MicroMsgLabel);
}

void TQ3XDevicePanelsView::SetWantToSendAudio(bool Value) {
  ui::CheckBox* box = FDeviceControls.SendAudioCheckBox;
  if (box) WithoutChangeHandler(box, [&] { box->setChecked(Value); });
}

// -- the speaker

void TQ3XDevicePanelsView::SetSoundPlaybackController(
    const Ptr<IQ3XSoundPlaybackConfigController>& AController) {
  Q3X_ASSERT(AController != nullptr, "s");
  FSoundPlaybackConfigController = AController;
}

void TQ3XDevicePanelsView::AddSoundPlaybackDevices(const TQ3XDeviceNameList& ADeviceNameList) {
  RebuildDeviceList(FDeviceControls.SpeakerComboBox, FSpeakerStringList, ADeviceNameList);
}

void TQ3XDevicePanelsView::SelectPlaybackDevice(const std::string& ADeviceName) {
  if (SelectDeviceByName(FDeviceControls.SpeakerComboBox, ADeviceName) >= 0)
    SetMinVolumeMeter(FDeviceControls.SpeakerTrackBar);
}

void TQ3XDevicePanelsView::SetPlaybackDeviceEnabled(const std::string& ADeviceName, bool AValue) {
  if (ADeviceName.empty() || ADeviceName != GetSelectedDeviceName(FDeviceControls.SpeakerComboBox)) return;
  if (!FDeviceControls.SpeakerTrackBar) return;
  FDeviceControls.SpeakerTrackBar->setEnabled(AValue);
  SetMinVolumeMeter(FDeviceControls.SpeakerTrackBar);
}

void TQ3XDevicePanelsView::SetPlaybackVolume(const std::string& ADeviceName, float AValue) {
  if (ADeviceName.empty() || ADeviceName != GetSelectedDeviceName(FDeviceControls.SpeakerComboBox)) return;
  SetTrackBarValueQuietly(FDeviceControls.SpeakerTrackBar, AValue);
}

void TQ3XDevicePanelsView::SetPlaybackVolumeMeter(const std::string& ADeviceName, float AValue) {
  if (ADeviceName.empty() || ADeviceName != GetSelectedDeviceName(FDeviceControls.SpeakerComboBox)) return;
  SetVolumeMeterLevel(FDeviceControls.SpeakerTrackBar, AValue);
}

void TQ3XDevicePanelsView::DisplaySoundPlaybackMsg(const std::string& AnError,
                                                   TQ3XAudioVideoConfigErrorLevel) {
  if (!FDeviceControls.SpeakerMsgLabel) return;
  FDeviceControls.SpeakerMsgLabel->setText(AnError);
  DeviceMessageChanged(FDeviceControls.SpeakerMsgLabel);
}

void TQ3XDevicePanelsView::TestPlaybackPlaying() {
  FIsTestingPlayback = true;
  if (FDeviceControls.SpeakerComboBox) FDeviceControls.SpeakerComboBox->setEnabled(false);
  if (FDeviceControls.TestSpeakerButton)
    FDeviceControls.TestSpeakerButton->setStyleName("speaker_stop_iconbuttonstyle");
}

void TQ3XDevicePanelsView::TestPlaybackEnd() {
  FIsTestingPlayback = false;
  if (FDeviceControls.SpeakerComboBox) FDeviceControls.SpeakerComboBox->setEnabled(true);
  if (FDeviceControls.TestSpeakerButton)
    FDeviceControls.TestSpeakerButton->setStyleName("speaker_play_iconbuttonstyle");
}

}  // namespace q3x
