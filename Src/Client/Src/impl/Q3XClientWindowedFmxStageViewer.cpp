#include "Client/Src/impl/Q3XClientWindowedFmxStageViewer.h"

#include <gtk/gtk.h>

#include "Common/Media/Q3XFrameRateCounter.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"

namespace q3x {

namespace client_viewer_detail {
constexpr uint32_t kFrameRateTitleMs = 100;
constexpr char kShortCutScene[] = "shortCutScene";
constexpr char kSettingsScene[] = "settingsScene";

gboolean WindowDrawn(GtkWidget*, cairo_t*, gpointer AViewer) {
  ui::App::guarded([AViewer] {
    static_cast<TQ3XClientWindowedFmxStageViewer*>(AViewer)->DoPaint();
  });
  return FALSE;
}
}  // namespace client_viewer_detail

TQ3XClientWindowedFmxStageViewer::TQ3XClientWindowedFmxStageViewer(
    bool, const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence, float AScaleX, float AScaleY)
    : TQ3XWindowedFmxStageViewer(AScaleX, AScaleY, ""), FBus(GetBus()), FPositionPersistence(APositionPersistence) {
  using namespace client_viewer_detail;
  setName("TQ3XClientWindowedFmxStageViewer");
  NotificationContainer = new ui::Layout(this);
  NotificationContainer->setName("NotificationContainer");
  NotificationContainer->setParent(&root());
  NotificationContainer->setAlign(ui::Align::Contents);
  NotificationContainer->setHitTest(false);

  FTimerFPS = new ui::Timer(this);
  FTimerFPS->setInterval(kFrameRateTitleMs);
  FTimerFPS->setOnTimer([this](ui::Timer*) { FrameRateTitle(); });
  FTimerFPS->setEnabled(true);

  onClose = [this](ui::Form* ASender, ui::CloseAction& AAction) {
    FormCloseQuery(AAction);
    if (AAction != ui::CloseAction::None && FCloseHandler) FCloseHandler(ASender);
  };
  FDrawHandler = g_signal_connect(gtkWindow(), "draw", G_CALLBACK(WindowDrawn), this);
}

TQ3XClientWindowedFmxStageViewer::~TQ3XClientWindowedFmxStageViewer() {
  if (FDrawHandler) g_signal_handler_disconnect(gtkWindow(), FDrawHandler);
}

void TQ3XClientWindowedFmxStageViewer::Finalize() {
  if (FTimerFPS) FTimerFPS->setEnabled(false);
  TQ3XWindowedFmxStageViewer::Finalize();
}

void TQ3XClientWindowedFmxStageViewer::CadencerEvent() {}

bool TQ3XClientWindowedFmxStageViewer::TrayIconShownByHost() {
  Ptr<IQ3XTrayIconHostQuery> query;
  return FTrayIcon && Supports<IQ3XTrayIconHostQuery>(IInterfacePtr(FTrayIcon), query) &&
         query->IconShownByHost();
}

void TQ3XClientWindowedFmxStageViewer::Close() {
  // Without a tray that shows the icon the toggle would hide the window with
  // nothing left to bring it back: the close rules minimise it instead.
  if (FTrayIcon && TrayIconShownByHost()) FTrayIcon->ChangeVisibility();
  TQ3XWindowedFmxStageViewer::Close();
}

void TQ3XClientWindowedFmxStageViewer::SetOnClose(TNotifyEvent AEvent) { FCloseHandler = std::move(AEvent); }

void TQ3XClientWindowedFmxStageViewer::SavePosition() {
  if (FPositionPersistence) FPositionPersistence->Write();
}

void TQ3XClientWindowedFmxStageViewer::FormCloseQuery(ui::CloseAction& AAction) {
  using namespace client_viewer_detail;
  if (ui::App::mainForm() != this) return;
  Ptr<IQ3XMainFormManager> manager = GetMainformManager();
  if (!manager) return;
  if (Ptr<IQ3XStageController> sub = GetSubStageController();
      sub && sub->GetStackCount() > 0 && sub->GetLastSceneName() != kShortCutScene)
    sub->PopAllAndPush(kShortCutScene, nullptr, true);
  if (Ptr<IQ3XStageController> stage = GetStageController(); stage && stage->GetLastSceneName() == kSettingsScene)
    stage->PopScene();
  AAction = ui::CloseAction::None;
  if (TrayIconShownByHost())
    manager->Hide(true);
  else
    manager->Minimize(true);
}

void TQ3XClientWindowedFmxStageViewer::keyUp(uint16_t& AKey, char32_t& AKeyChar, ui::ShiftState AShift) {
  TQ3XWindowedFmxStageViewer::keyUp(AKey, AKeyChar, AShift);
  // A key taken by a control with exclusive access reads 0 here.
  if (AKey != 0) FormKeyUp(AKey, AShift);
}

void TQ3XClientWindowedFmxStageViewer::FormKeyUp(uint16_t AKey, ui::ShiftState AShift) {
  if (AKey != ui::vk::Escape || (AShift & (ui::ssShift | ui::ssAlt | ui::ssCtrl)) != 0) return;
  if (FBus) FBus->Send(cBusChannel_Key_Escape, MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
}

void TQ3XClientWindowedFmxStageViewer::FrameRateTitle() {
  if (ui::App::mainForm() != this) return;
  if (VideoDebugMode()) {
    Ptr<IQ3XFrameRateCounter> counter = MainFormFrameRateCounter();
    if (!counter) return;
    const std::string text = FloatToStr(counter->GetFPS()) + " FPS";
    if (FSavedCaption.empty()) FSavedCaption = caption();
    setCaption(text);
  } else if (!FSavedCaption.empty()) {
    setCaption(FSavedCaption);
    FSavedCaption.clear();
  }
}

void TQ3XClientWindowedFmxStageViewer::DoPaint() {
  if (ui::App::mainForm() != this) return;
  if (Ptr<IQ3XFrameRateCounter> counter = MainFormFrameRateCounter()) counter->AddFrame();
}

}  // namespace q3x
