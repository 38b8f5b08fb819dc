// The main window's place between runs, in the section "Window" of
// config.ini: Left, Top, Width, Height and State (1 when the window was full
// screen). A negative width or height means nothing was saved. In the
// persistence and stage-factory contracts the window state Maximized stands
// for full screen, as the main form manager sets it. Main thread only.
#pragma once

#include "Common/Q3XIniConfig.h"
#include "UI/Q3XWindowPositionPersistence.h"

namespace q3x {

class TQ3XWindowPositionPersistence : public TInterfacedObject, public IQ3XWindowPositionPersistence {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWindowPositionPersistence)
  // AIniConfig is required (assertion "AIniConfig").
  explicit TQ3XWindowPositionPersistence(const Ptr<IQ3XIniConfig>& AIniConfig);

  // False, leaving both arguments alone, when Width or Height is below 0 or
  // the right or bottom edge would pass the 32-bit range;
  // otherwise the saved rectangle, and Maximized when the low byte of State
  // is not 0.
  bool Read(TRect& ARect, ui::WindowState& AWindowState) override;
  // The application's main form's bounds and full-screen state, then saves
  // config.ini; nothing without a main form.
  void Write() override;

 private:
  Ptr<IQ3XIniConfig> FIniConfig;
};

}  // namespace q3x
