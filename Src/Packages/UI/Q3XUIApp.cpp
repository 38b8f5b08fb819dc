/*
 * Holds the application's lifecycle in one static state object that the start, loop and shutdown
 * calls all read. The first start attempt settles the started value for good, so a failed attempt
 * is not repeated and later calls return the same answer. The loop blocks inside run() while
 * handlers reach it through the shared state, either to quit it or to drain pending work.
 */
#include "Packages/UI/Q3XUIApp.h"

#include <gtkmm/main.h>

#include <atomic>

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUIAppTermination.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x::ui {

namespace app_detail {
struct TAppState {
  int started = 0;  // 0 not tried, 1 running, -1 no display
  GMainLoop* loop = nullptr;
  // Read from other threads too (the periodic web-service operations).
  std::atomic<bool> terminated{false};
  bool inProcessMessages = false;
  WeakRef<Form> mainForm;
};
TAppState& State() {
  static TAppState state;
  return state;
}
}  // namespace app_detail

using app_detail::State;

bool App::initialize() {
  if (State().started != 0) return State().started > 0;
  Q3X_ASSERT(IsMainThread(), "App.initialize");
  gdk_set_allowed_backends("x11");
  State().started = gtk_init_check(nullptr, nullptr) ? 1 : -1;
  if (State().started < 0) {
    LogHook()->LogError(nullptr, "GTK could not open a display");
    return false;
  }
  // The C++ wrappers need their types registered once GTK runs.
  Gtk::Main::init_gtkmm_internals();
  RegisterStandardProperties();
  return true;
}

// Animations stop before the forms are hidden, so no further step changes a form on its way out.
// The final drain processes what hiding queued. The started value stays 1, so initialized() still
// answers true afterwards.
void App::shutdown() {
  if (State().started <= 0) return;
  AnimationClock::instance().stopAll();
  State().mainForm = nullptr;
  Form::HideAll();
  RunMainContextUntilIdle();
}

bool App::initialized() { return State().started > 0; }

void App::run() {
  // A terminate() before run() ends the application too.
  if (State().loop || !initialized() || State().terminated) return;
  // While this pointer is set, a nested run() returns at once and terminate() has a loop to quit.
  State().loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(State().loop);
  g_main_loop_unref(State().loop);
  State().loop = nullptr;
}

void App::terminate() {
  State().terminated = true;
  if (State().loop) g_main_loop_quit(State().loop);
}

bool App::terminated() { return State().terminated; }

namespace test {
void ClearAppTermination() { State().terminated = false; }
}  // namespace test

void App::processMessages() {
  if (State().inProcessMessages) return;
  State().inProcessMessages = true;
  RunMainContextUntilIdle();
  State().inProcessMessages = false;
}

Form* App::mainForm() { return State().mainForm.get(); }
void App::setMainForm(Form* AForm) { State().mainForm = AForm; }

void App::guarded(const std::function<void()>& AProc) noexcept { RunAsMainThreadEntry(AProc); }

}  // namespace q3x::ui
