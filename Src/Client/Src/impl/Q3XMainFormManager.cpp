/*
 * Drives the application's main form: full screen, minimizing, hiding, staying on top and the two
 * reduced layouts. The full-screen listener calls show the form and then go through Fullscreen,
 * while the toggles read the form's current state and pass its opposite to Minimize or Hide. Full
 * screen and the reduced layouts each save the form's bounds on the way in and put them back on
 * the way out, in separate fields, so the two do not overwrite each other's saved rectangle.
 */
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "Client/Src/impl/Q3XMainFormManagerImpl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIPlatform.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// Booleans in the log lines read -1 and 0.
const char* MainFormBoolText(bool AValue) { return AValue ? "-1" : "0"; }

// Zero or negative extent in either direction counts as empty: {10, 10, 10, 50} has no width and
// is not worth restoring.
bool MainFormRectIsEmpty(const TRect& ARect) {
  return ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top;
}

// Turns position and size into edges: a form at left 100 with width 800 gives Right 900, from
// which Width() gets 800 back on restoring.
TRect MainFormBounds(const ui::Form& AForm) {
  return {AForm.left(), AForm.top(), AForm.left() + AForm.width(), AForm.top() + AForm.height()};
}

// Nearest integer, halves to even.
int MainFormRound(double AValue) { return static_cast<int>(std::nearbyint(AValue)); }

// The assertion comes before the dereference, so callers can use the reference without a null
// check of their own.
ui::Form& MainForm() {
  ui::Form* form = ui::App::mainForm();
  Q3X_ASSERT(form != nullptr, "mainform");
  return *form;
}

}  // namespace

void TQ3XMainFormManager::EnterFullScreenMode(int32_t APosX, int32_t APosY, int32_t AWidth, int32_t AHeight) {
  ui::Form& form = MainForm();
  form.show();
  // Must run before the form is placed below: it saves the windowed bounds, and after the
  // placement it would save the target rectangle instead.
  Fullscreen(true);
  // A rectangle without area (the command without one) keeps the form usable.
  if (AWidth <= 0 || AHeight <= 0) return;
  form.setLeft(APosX);
  form.setTop(APosY);
  form.setWidth(AWidth);
  form.setHeight(AHeight);
}

void TQ3XMainFormManager::EnterFullScreenMode() {
  MainForm().show();
  Fullscreen(true);
}

void TQ3XMainFormManager::QuitFullScreenMode() { Fullscreen(false); }

void TQ3XMainFormManager::Minimize(bool AEnable) {
  MainForm().setWindowState(AEnable ? ui::WindowState::Minimized : ui::WindowState::Normal);
}

void TQ3XMainFormManager::Fullscreen(bool AEnable) {
  LogHook()->LogDebug(this, "TQ3XMainFormManager.Fullscreen: Aenable:%s", {MainFormBoolText(AEnable)});
  ui::Form& form = MainForm();
  // The form records the request at once: the window manager's answer comes
  // later, and a program ended in between must still save the full screen.
  form.setFullScreen(AEnable);
  if (AEnable) {
    // Only the windowed rectangle is worth restoring: a second call while in
    // full screen would save the full-screen one.
    if (!FFullscreenActivated) FFormBoundsBeforeFullScreen = MainFormBounds(form);
    form.setWindowState(ui::WindowState::Maximized);
    FFullscreenActivated = true;
  } else {
    // The window state goes back to normal before the bounds are set, so that the rectangle is
    // applied to a windowed form and not to a maximized one.
    form.setWindowState(ui::WindowState::Normal);
    const bool empty = MainFormRectIsEmpty(FFormBoundsBeforeFullScreen);
    LogHook()->LogDebug(this, "TQ3XMainFormManager.Fullscreen: Aenable:%s; isEmpty:%s",
                        {MainFormBoolText(AEnable), MainFormBoolText(empty)});
    // An empty saved rectangle leaves the form's bounds alone instead of shrinking it to nothing.
    if (!empty) {
      const TRect& r = FFormBoundsBeforeFullScreen;
      form.setBounds(r.Left, r.Top, r.Width(), r.Height());
    }
    FFullscreenActivated = false;
  }
}

void TQ3XMainFormManager::Hide(bool AEnable) {
  ui::Form& form = MainForm();
  if (AEnable)
    form.hide();
  else
    form.show();
}

void TQ3XMainFormManager::Reduce(TQ3XMainFormReduceState AState) {
  if (AState == FReduceState) return;
  ui::Form& form = MainForm();
  const bool reduced =
      AState == TQ3XMainFormReduceState::rsBottom || AState == TQ3XMainFormReduceState::rsSide;
  // Saves only on the step from unreduced to reduced. Going from rsBottom to rsSide keeps the
  // first saved bounds and border style, so rsNone later returns to the original form and not to
  // the bottom layout.
  if (reduced && FReduceState == TQ3XMainFormReduceState::rsNone) {
    FFormBoundsBeforeReduce = MainFormBounds(form);
    FFormBorderStyleBeforeReduce = form.borderStyle();
  }
  FReduceState = AState;

  // The work area of the display under the form's top-left corner (or the
  // nearest one).
  const std::vector<ui::MonitorInfo> monitors = ui::Screen::monitors();
  ui::RectF workArea;
  ui::RectF desktop;
  if (!monitors.empty()) {
    // The index is clamped before use: -1 would select the first monitor, and an index past the
    // end the last one.
    const int index =
        ui::Screen::monitorAt({static_cast<float>(form.left()), static_cast<float>(form.top())});
    workArea =
        monitors[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(monitors.size()) - 1))].workArea;
    // Spans from the origin to the farthest right and bottom edges: two 1920 x 1080 monitors side
    // by side give 3840 x 1080.
    float right = 0, bottom = 0;
    for (const ui::MonitorInfo& m : monitors) {
      right = std::max(right, m.bounds.right());
      bottom = std::max(bottom, m.bounds.bottom());
    }
    desktop = {0, 0, right, bottom};
  }
  const int waLeft = MainFormRound(workArea.x), waTop = MainFormRound(workArea.y);
  const int waWidth = MainFormRound(workArea.width), waHeight = MainFormRound(workArea.height);

  TRect bounds;
  switch (AState) {
    case TQ3XMainFormReduceState::rsBottom: {
      form.setBorderStyle(ui::FormBorderStyle::Sizeable);
      // A 600 x 250 panel in the bottom right corner of the whole desktop, not of the work area.
      // On a 1920 x 1080 desktop it starts at 1320, 830.
      const int left = MainFormRound(desktop.width) - 600, top = MainFormRound(desktop.height) - 250;
      bounds = {left, top, left + 600, top + 250};
      break;
    }
    case TQ3XMainFormReduceState::rsSide: {
      form.setBorderStyle(ui::FormBorderStyle::Sizeable);
      const int w = 424;
      // Docks against the right edge of the work area at its full height: a work area at 0, 0 of
      // 1920 x 1040 gives left 1496, right 1920 and height 1040.
      const int left = waLeft + waWidth - w;
      bounds = {left, waTop, left + w, waTop + waHeight};
      break;
    }
    default:
      // Reached for rsNone; the early return above means a reduced state came before it, so the
      // saved values are filled in.
      form.setBorderStyle(FFormBorderStyleBeforeReduce);
      bounds = FFormBoundsBeforeReduce;
      break;
  }
  form.setBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

void TQ3XMainFormManager::StayOnTop(bool AEnable) {
  ui::Form& form = MainForm();
  if (AEnable) {
    form.setFormStyle(ui::FormStyle::StayOnTop);
    return;
  }
  // A null widget clears the window's focus widget, here before the form style changes back to
  // normal.
  gtk_window_set_focus(static_cast<GtkWindow*>(form.gtkWindow()), nullptr);
  form.setFormStyle(ui::FormStyle::Normal);
}

void TQ3XMainFormManager::ToggleMinimize() {
  Minimize(MainForm().windowState() != ui::WindowState::Minimized);
}

void TQ3XMainFormManager::ToggleHide() { Hide(MainForm().visible()); }

}  // namespace q3x
