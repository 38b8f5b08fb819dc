// The program's main window: a stage window that keeps the tray icon, shows
// its frame rate in its title while the video debug switch is on, sends
// "Key.Escape" on the bus for a plain Escape, saves its place through the
// position store and never really closes: closing brings the home page back
// and hides the window while a desktop tray shows the icon. With a tray icon
// that no host shows (no indicator host, or the menu bar standing in for
// it) nothing could bring the window back, so closing quits in order
// through the icon's exit entry; without any tray icon it is minimised.
//
// With a video-bus writer the window's picture goes into the bus every
// 40 ms while it is shown: the whole control tree drawn into an image of
// the window's size, B, G, R, A bytes with alpha 255. A window whose frame
// the bus cannot take (12 + width * height * 4 above its maximum frame
// size) sends nothing and logs one warning per size. Main thread only.
#pragma once

#include <string>

#include "Client/Src/Q3XTrayIcon.h"
#include "Gateway/Q3XVideoBus.h"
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
  // AVideoBusWriter may be nil; with ANoReceiveVideo the bus gets nothing.
  TQ3XClientWindowedFmxStageViewer(const Ptr<IQ3XVideoBusWriter>& AVideoBusWriter, bool ANoReceiveVideo,
                                   const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence,
                                   float AScaleX, float AScaleY);
  ~TQ3XClientWindowedFmxStageViewer() override;

  Ptr<IQ3XTrayIcon> GetTrayIcon() override { return FTrayIcon; }
  void SetTrayIcon(const Ptr<IQ3XTrayIcon>& ATrayIcon) override { FTrayIcon = ATrayIcon; }

  // The video-bus tick: nothing without a writer or while hidden; the
  // picture is written after the window's next layout.
  void CadencerEvent() override;
  // Draws the window into the picture and writes it (after a tick asked).
  void WriteBusFrame();
  bool HasVideoBusCadencer() const { return FVideoBusCadencer != nullptr; }
  // Frames the bus took.
  uint64_t BusFramesWritten() const { return FBusFramesWritten; }

  // Toggles through the tray icon while a desktop tray shows it, then closes
  // as the form does (and so runs the close rules).
  void Close() override;
  // The handler runs when a close is not refused.
  void SetOnClose(TNotifyEvent AEvent) override;
  // Writes the position store.
  void SavePosition() override;
  ui::Layout* GetNotificationContainer() override { return NotificationContainer; }
  // Stops the timers and the video-bus ticks, and leaves the bus.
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
  // refused and the window hidden, the program ended through the tray
  // icon's exit, or the window minimised. Other windows close as forms do.
  virtual void FormCloseQuery(ui::CloseAction& AAction);
  // Escape without Shift, Alt or Ctrl sends "Key.Escape" with a boxed true.
  virtual void FormKeyUp(uint16_t AKey, ui::ShiftState AShift);
  // Every 100 ms, on the main form only.
  void FrameRateTitle();

 private:
  // True while a desktop tray shows the icon: hiding then leaves a way back.
  bool TrayIconShownByHost();

  // Logs "Bitmap > MaxFrameSize" once for a size.
  void FrameRefused(int AWidth, int AHeight);
  void ReleaseBitmap();
  void DisconnectFrameClock();

  Ptr<IQ3XTrayIcon> FTrayIcon;
  Ptr<IQ3XCadencer> FVideoBusCadencer;
  Ptr<IQ3XVideoBusWriter> FVideoBusWriter;
  // The picture for the bus (a cairo image surface), and the size last
  // refused.
  void* FBitmap = nullptr;
  int FRefusedWidth = -1, FRefusedHeight = -1;
  bool FDrawingToBitmap = false;
  bool FBusFrameWanted = false;
  uint64_t FBusFramesWritten = 0;
  // The window's frame clock (a GdkFrameClock, cleared when it goes) and
  // the after-paint handler on it.
  void* FFrameClock = nullptr;
  unsigned long FAfterPaintHandler = 0;
  ui::Timer* FTimerFPS = nullptr;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XWindowPositionPersistence> FPositionPersistence;
  std::string FSavedCaption;
  TNotifyEvent FCloseHandler;
  unsigned long FDrawHandler = 0;
};

}  // namespace q3x
