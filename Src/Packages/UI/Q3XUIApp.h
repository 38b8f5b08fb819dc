// The application object of the view layer: starts GTK on the main thread
// (after the main-thread queue, whose GLib source keeps running in GTK's
// loop: both iterate the default main context), runs and ends the loop and
// runs pending messages from inside a handler.
//
// Every callback that GTK or GLib makes into the layer runs through
// guarded(): no exception crosses GLib's C frames. Main thread only.
#pragma once

#include <functional>

namespace q3x::ui {

class Form;

class App {
 public:
  // Starts GTK over X11 (XWayland on Wayland sessions) and registers the
  // animatable properties. False when no display can be opened. A second
  // call does nothing and answers as the first.
  static bool initialize();
  // Stops the animations and hides the forms still shown; the layer cannot
  // be started again (GTK keeps its display until the process ends).
  static void shutdown();
  static bool initialized();

  // Runs the main loop until terminate(); nested calls are refused.
  static void run();
  static void terminate();
  static bool terminated();
  // Runs what is ready in the main loop now (events, queued entries,
  // redraws) and returns; a call from inside another is ignored.
  static void processMessages();

  static Form* mainForm();
  static void setMainForm(Form* AForm);

  // Runs AProc: the silent abort is dropped, other exceptions are logged.
  static void guarded(const std::function<void()>& AProc) noexcept;
};

}  // namespace q3x::ui
