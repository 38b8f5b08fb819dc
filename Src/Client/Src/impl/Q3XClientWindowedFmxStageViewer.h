// The program's main window: a stage window that keeps the tray icon, shows
// its frame rate in its title while the video debug switch is on, sends
// "Key.Escape" on the bus for a plain Escape, saves its place through the
// position store and never really closes: closing brings the home page back
// and hides the window while a desktop tray shows the icon; without one (no
// indicator host, or the menu bar of the hidden window standing in for it)
// it is minimised instead, so the user can still reach it. Main thread only.
#pragma once

#include <string>

#include "Client/Src/Q3XTrayIcon.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "UI/Q3XWindowPositionPersistence.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x {

class TQ3XClientWindowedFmxStageViewer : public TQ3XWindowedFmxStageViewer,
                                         public virtual IQ3XTrayIconController,
                                         public virtual IQ3XCadencerEvent {
 public:
  Q3X_IMPLEMENTS(TQ3XWindowedFmxStageViewer, IQ3XTrayIconController, IQ3XCadencerEvent)
  TQ3XClientWindowedFmxStageViewer(bool ANoReceiveVideo,
                                   const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence, float AScaleX,
                                   float AScaleY);
  ~TQ3XClientWindowedFmxStageViewer() override;

  Ptr<IQ3XTrayIcon> GetTrayIcon() override { return FTrayIcon; }
  void SetTrayIcon(const Ptr<IQ3XTrayIcon>& ATrayIcon) override { FTrayIcon = ATrayIcon; }

  // The video-bus tick.
  void CadencerEvent() override;

  // Toggles through the tray icon while a desktop tray shows it, then closes
  // as the form does (and so runs the close rules).
  void Close() override;
  // The handler runs when a close is not refused.
  void SetOnClose(TNotifyEvent AEvent) override;
  // Writes the position store.
  void SavePosition() override;
  ui::Layout* GetNotificationContainer() override { return NotificationContainer; }
  // Stops the timers and leaves the bus.
  void Finalize() override;
  void keyUp(uint16_t& AKey, char32_t& AKeyChar, ui::ShiftState AShift) override;

  // A paint of the window on screen (not into the bus picture), counted on
  // the main form.
  void DoPaint();

  // Where the window's toasts go: over the client area, taking no input.
  ui::Layout* NotificationContainer;

 protected:
  // Closing the main form (with its main form manager): the main scene's
  // sub-stage back to "shortCutScene", "settingsScene" popped, the close
  // refused and the window hidden or minimised. Other windows close as
  // forms do.
  virtual void FormCloseQuery(ui::CloseAction& AAction);
  // Escape without Shift, Alt or Ctrl sends "Key.Escape" with a boxed true.
  virtual void FormKeyUp(uint16_t AKey, ui::ShiftState AShift);
  // Every 100 ms, on the main form only.
  void FrameRateTitle();

 private:
  // True while a desktop tray shows the icon: hiding then leaves a way back.
  bool TrayIconShownByHost();

  Ptr<IQ3XTrayIcon> FTrayIcon;
  ui::Timer* FTimerFPS = nullptr;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XWindowPositionPersistence> FPositionPersistence;
  std::string FSavedCaption;
  TNotifyEvent FCloseHandler;
  unsigned long FDrawHandler = 0;
};

}  // namespace q3x
