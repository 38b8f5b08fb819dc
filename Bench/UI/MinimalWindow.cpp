// The baseline of the start-up benchmark: the least a gtkmm program does to
// show one titled window of the client's size.
#include <gtkmm.h>

int main(int argc, char** argv) {
  auto app = Gtk::Application::create(argc, argv, "", Gio::APPLICATION_NON_UNIQUE);
  Gtk::Window window;
  window.set_title("Minimal window");
  window.set_default_size(1500, 795);
  return app->run(window);
}
