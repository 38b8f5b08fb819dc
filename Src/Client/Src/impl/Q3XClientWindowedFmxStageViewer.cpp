#include "Client/Src/impl/Q3XClientWindowedFmxStageViewer.h"

#include <gtk/gtk.h>

#include "Common/Media/Q3XFrameRateCounter.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XCadencerUI.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace client_viewer_detail {
constexpr uint32_t kFrameRateTitleMs = 100;
constexpr int32_t kVideoBusTickMs = 40;
constexpr uint32_t kBytesPerPixel = 4;
constexpr char kShortCutScene[] = "shortCutScene";
constexpr char kSettingsScene[] = "settingsScene";

void AfterPaint(GdkFrameClock*, gpointer AViewer) {
  ui::App::guarded([AViewer] { static_cast<TQ3XClientWindowedFmxStageViewer*>(AViewer)->WriteBusFrame(); });
}

gboolean WindowDrawn(GtkWidget*, cairo_t*, gpointer AViewer) {
  ui::App::guarded([AViewer] { static_cast<TQ3XClientWindowedFmxStageViewer*>(AViewer)->DoPaint(); });
  return FALSE;
}
}  // namespace client_viewer_detail

TQ3XClientWindowedFmxStageViewer::TQ3XClientWindowedFmxStageViewer(
    const Ptr<IQ3XVideoBusWriter>& AVideoBusWriter, bool ANoReceiveVideo,
    const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence, float AScaleX, float AScaleY)
    : TQ3XWindowedFmxStageViewer(AScaleX, AScaleY, ""),
      FBus(GetBus()),
      FPositionPersistence(APositionPersistence) {
  using namespace client_viewer_detail;
  setName("TQ3XClientWindowedFmxStageViewer");
  NotificationContainer = new ui::Layout(this);
  NotificationContainer->setName("NotificationContainer");
  NotificationContainer->setParent(&root());
  NotificationContainer->setAlign(ui::Align::Contents);
  NotificationContainer->setHitTest(false);

  if (AVideoBusWriter && !ANoReceiveVideo) {
    FVideoBusWriter = AVideoBusWriter;
    FVideoBusCadencer = Make<TQ3XTimerCadencer>();
    FVideoBusCadencer->Start(Ptr<IQ3XCadencerEvent>(this), kVideoBusTickMs);
  }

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
  if (FVideoBusCadencer) FVideoBusCadencer->AskToTerminate();
  DisconnectFrameClock();
  ReleaseBitmap();
}

void TQ3XClientWindowedFmxStageViewer::Finalize() {
  if (FTimerFPS) FTimerFPS->setEnabled(false);
  // The cadencer's job holds the window: stopping it lets the window go.
  if (FVideoBusCadencer) FVideoBusCadencer->AskToTerminate();
  DisconnectFrameClock();
  TQ3XWindowedFmxStageViewer::Finalize();
}

void TQ3XClientWindowedFmxStageViewer::ReleaseBitmap() {
  if (FBitmap) cairo_surface_destroy(static_cast<cairo_surface_t*>(FBitmap));
  FBitmap = nullptr;
}

void TQ3XClientWindowedFmxStageViewer::FrameRefused(int AWidth, int AHeight) {
  if (AWidth == FRefusedWidth && AHeight == FRefusedHeight) return;
  FRefusedWidth = AWidth;
  FRefusedHeight = AHeight;
  LogHook()->LogWarning(this, "Bitmap > MaxFrameSize");
}

void TQ3XClientWindowedFmxStageViewer::CadencerEvent() {
  if (!FVideoBusWriter || !visible()) return;
  // The picture is drawn after the window's next layout (GTK lays out in
  // its frame cycle, and holds the cycle while the window manager has not
  // confirmed a new size): a window is never drawn half laid out.
  GdkWindow* gdkWindow = gtk_widget_get_window(static_cast<GtkWidget*>(gtkWindow()));
  GdkFrameClock* clock = gdkWindow ? gdk_window_get_frame_clock(gdkWindow) : nullptr;
  if (!clock) return;
  if (clock != FFrameClock) {
    DisconnectFrameClock();
    FFrameClock = clock;
    g_object_add_weak_pointer(G_OBJECT(clock), &FFrameClock);
    FAfterPaintHandler =
        g_signal_connect(clock, "after-paint", G_CALLBACK(client_viewer_detail::AfterPaint), this);
  }
  FBusFrameWanted = true;
  gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
}

void TQ3XClientWindowedFmxStageViewer::DisconnectFrameClock() {
  if (!FFrameClock) return;
  g_signal_handler_disconnect(FFrameClock, FAfterPaintHandler);
  g_object_remove_weak_pointer(G_OBJECT(FFrameClock), &FFrameClock);
  FFrameClock = nullptr;
}

void TQ3XClientWindowedFmxStageViewer::WriteBusFrame() {
  using namespace client_viewer_detail;
  if (!FBusFrameWanted || !FVideoBusWriter || !visible()) return;
  FBusFrameWanted = false;
  // The window's size as laid out.
  auto* window = static_cast<GtkWidget*>(gtkWindow());
  const int w = gtk_widget_get_allocated_width(window), h = gtk_widget_get_allocated_height(window);
  if (w <= 0 || h <= 0) return;
  auto* bitmap = static_cast<cairo_surface_t*>(FBitmap);
  if (!bitmap || cairo_image_surface_get_width(bitmap) != w || cairo_image_surface_get_height(bitmap) != h) {
    ReleaseBitmap();
    bitmap = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    FBitmap = bitmap;
  }
  // The whole frame, header included, must fit in one slot of the bus.
  const uint64_t frameBytes =
      kVideoBusFrameHeaderSize + static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * kBytesPerPixel;
  if (frameBytes > FVideoBusWriter->GetMaxFrameSize()) {
    FrameRefused(w, h);
    return;
  }
  if (cairo_surface_status(bitmap) != CAIRO_STATUS_SUCCESS) return;
  cairo_t* cr = cairo_create(bitmap);
  // Opaque black under the controls: what they leave unpainted is not
  // transparent in the picture.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  FDrawingToBitmap = true;
  gtk_widget_draw(window, cr);
  FDrawingToBitmap = false;
  cairo_destroy(cr);
  cairo_surface_flush(bitmap);
  const unsigned char* pixels = cairo_image_surface_get_data(bitmap);
  // 32-bit pixels: rows are never padded.
  if (!pixels || cairo_image_surface_get_stride(bitmap) != w * static_cast<int>(kBytesPerPixel)) return;
  if (FVideoBusWriter->Write(pixels, static_cast<uint32_t>(w), static_cast<uint32_t>(h), kBytesPerPixel)) {
    FRefusedWidth = FRefusedHeight = -1;
    ++FBusFramesWritten;
  } else {
    FrameRefused(w, h);
  }
}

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
  if (Ptr<IQ3XStageController> stage = GetStageController();
      stage && stage->GetLastSceneName() == kSettingsScene)
    stage->PopScene();
  AAction = ui::CloseAction::None;
  if (TrayIconShownByHost()) {
    manager->Hide(true);
    return;
  }
  // No host shows the icon: nothing (no tray, maybe no task bar either) can
  // bring a hidden or minimised window back, so closing quits in order, as
  // the icon's exit entry does, once this close request is done.
  if (FTrayIcon && dynamic_cast<TQ3XTrayIcon*>(FTrayIcon.get())) {
    ForceQueue([icon = FTrayIcon] {
      ui::App::guarded([&icon] { dynamic_cast<TQ3XTrayIcon*>(icon.get())->ExitClick(nullptr); });
    });
    return;
  }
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
  if (FDrawingToBitmap || ui::App::mainForm() != this) return;
  if (Ptr<IQ3XFrameRateCounter> counter = MainFormFrameRateCounter()) counter->AddFrame();
}

}  // namespace q3x
