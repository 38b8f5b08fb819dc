#include "Client/Src/impl/Q3XWindowPositionPersistenceImpl.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XWindowPositionPersistence::TQ3XWindowPositionPersistence(const Ptr<IQ3XIniConfig>& AIniConfig)
    : FIniConfig(AIniConfig) {
  Q3X_ASSERT(AIniConfig != nullptr, "AIniConfig");
}

bool TQ3XWindowPositionPersistence::Read(TRect& ARect, ui::WindowState& AWindowState) {
  const TQ3XIniConfigWindow& w = *FIniConfig->Window();
  if (w.Width < 0 || w.Height < 0) return false;
  // A right or bottom edge past the integer range (an edited file) is no
  // place to restore either.
  const int64_t right = int64_t(w.Left) + w.Width;
  const int64_t bottom = int64_t(w.Top) + w.Height;
  if (right > std::numeric_limits<int32_t>::max() || bottom > std::numeric_limits<int32_t>::max())
    return false;
  ARect = {w.Left, w.Top, int32_t(right), int32_t(bottom)};
  AWindowState = (w.State & 0xFF) != 0 ? ui::WindowState::Maximized : ui::WindowState::Normal;
  return true;
}

void TQ3XWindowPositionPersistence::Write() {
  ui::Form* form = ui::App::mainForm();
  if (!form) return;
  TQ3XIniConfigWindow& w = *FIniConfig->Window();
  w.Left = form->left();
  w.Top = form->top();
  w.Width = form->width();
  w.Height = form->height();
  w.State = form->fullScreen() ? 1 : 0;
  // The place is written as the program ends: a profile folder that went
  // away (or a full disk) costs the next start its window place, never the
  // orderly end of this one.
  try {
    FIniConfig->Save();
  } catch (const std::exception& e) {
    LogHook()->LogWarning(this, "The window's place was not saved: %s", {std::string(e.what())});
  }
}

}  // namespace q3x
