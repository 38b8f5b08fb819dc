// The multi-screen control scene's view: a strip of thumbnails, one per
// window of the meeting on another monitor ("Screen 1", "Screen 2" …), and
// the selected window large below it. The pictures are screenshots of the
// windows, taken every second period of the refresh timer; every period the
// windows and their changed video pictures are repainted, which the video
// renderers leave to this view while it runs. A click on the large picture
// clicks the control at the same spot of the real window.
#pragma once

#include <memory>
#include <vector>

#include "Client/Src/UI/Scene/MultiScreenControl/Q3XMultiScreenControlController.h"
#include "Client/Src/UI/Scene/MultiScreenControl/Q3XMultiScreenControlView.h"
#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

namespace ui {
class Form;
class ScrollBox;
}  // namespace ui

inline constexpr uint32_t cMultiScreenDefaultRefreshMS = 5000;

class TQ3XMultiScreenControlView : public TFinalizableInterfacedFrame,
                                   public IQ3XMultiScreenControlView,
                                   public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XMultiScreenControlView, IQ3XSceneView, IQ3XFmxSceneView)
  Q3X_CLASS_NAME(TQ3XMultiScreenControlView)
  // Asserts the translation dispatcher ("gld").
  explicit TQ3XMultiScreenControlView(ui::Object* AOwner);
  ~TQ3XMultiScreenControlView() override;

  // Kept weakly (assertion "c").
  void SetController(const Ptr<IQ3XMultiScreenControlController>& AController);
  // The refresh period in milliseconds.
  void SetRefreshMS(int32_t AValue);
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void MonitorsUpdate() override;
  void MonitorsStop() override;
  void Finalize() override;

  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* ContentLayout;
  ui::Layout* ConstraintedLayout;
  ui::ScrollBox* MonitorListControl;
  std::unique_ptr<TQ3XUITimer> TimerRepaint;
  ui::Layout* SelectedMonitorLayout;

  // For tests.
  int32_t MonitorCount() const { return FMonitorCount; }
  int32_t SelectedMonitor() const { return FSelectedMonitor; }
  const std::vector<ui::Control*>& MonitorControls() const { return FMonitorControlList; }
  ui::Control* SelectedMonitorPaintbox() const { return FSelectedMonitorPaintbox; }
  // Refreshes taken so far, and how many of them took screenshots.
  int32_t RefreshCount() const { return FRefreshCount; }
  int32_t ScreenshotRefreshCount() const { return FScreenshotRefreshCount; }
  // The timer's tick, as it runs it.
  void TimerRepaintTimer();
  // One refresh: every mirrored window and its changed video pictures
  // repainted, with AWithScreenshots their screenshots taken and shown;
  // then the changed video pictures of the other shown windows.
  void Refresh(bool AWithScreenshots);
  // Selects view AIndex as a thumbnail click does.
  void SelectMonitor(int32_t AIndex);
  // The large picture's click at APoint (its own coordinates).
  void ForwardClick(ui::PointF APoint);
  // Draws view AIndex's last screenshot into ACairo (AWidth x AHeight),
  // fitted and centred; answers where, and the scale, in AShown / AScale.
  bool DrawMonitor(void* ACairo, float AWidth, float AHeight, int32_t AIndex, float AOpacity, bool AGrey,
                   ui::RectF* AShown, float* AScale);

 private:
  void BuildForm();
  Ptr<IQ3XMultiScreenControlController> Controller();
  void RebuildStrip();
  ui::Form* MonitorWindow(int32_t AIndex);
  void RepaintPictures();

  Ptr<IQ3XWeakRef> FMultiScreenControlController;
  int32_t FMonitorCount = 0;
  Ptr<IQ3XBrivelStageViewList> FMonitorList;
  std::vector<ui::Control*> FMonitorControlList;
  std::vector<ui::Bitmap> FMonitorBitmapList;
  int32_t FSelectedMonitor = -1;
  ui::Control* FSelectedMonitorPaintbox = nullptr;
  ui::RectF FSelectedMonitorPaintRect;
  float FSelectedMonitorPaintScale = 0;
  int32_t FTimerCount = 0;
  int32_t FRefreshCount = 0;
  int32_t FScreenshotRefreshCount = 0;
  ui::PointF FPressPoint;
};

}  // namespace q3x
