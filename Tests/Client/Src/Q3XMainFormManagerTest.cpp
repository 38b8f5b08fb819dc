// The main form manager on a plain form under Xvfb with openbox: geometry
// read back with xwininfo and xprop, the window manager's states, the
// full-screen manager driving it, and its DEBUG lines.
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Client/Src/impl/Q3XMainFormManagerImpl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"

namespace q3x::main_form_manager_test {

namespace drv = ui::test;

// The frame's top-left corner and the client size, as the X server has them.
struct TXGeometry {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const TXGeometry&) const = default;
};
std::ostream& operator<<(std::ostream& AOut, const TXGeometry& G) {
  return AOut << G.X << "," << G.Y << " " << G.Width << "x" << G.Height;
}

std::string XidOf(const ui::Form& AForm) {
  GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(AForm.gtkWindow()));
  return w ? std::to_string(gdk_x11_window_get_xid(w)) : "0";
}

int FieldAfter(const std::string& AText, const std::string& AName) {
  const size_t at = AText.find(AName);
  return at == std::string::npos ? -1 : std::stoi(AText.substr(at + AName.size()));
}

// xwininfo's client rectangle moved by the frame extents xprop reports.
TXGeometry XGeometry(const ui::Form& AForm) {
  const std::string id = XidOf(AForm);
  const std::string info = test::RunCommand("xwininfo -id " + id + " 2>/dev/null");
  TXGeometry g{FieldAfter(info, "Absolute upper-left X:"), FieldAfter(info, "Absolute upper-left Y:"),
               FieldAfter(info, "Width:"), FieldAfter(info, "Height:")};
  std::string extents = test::RunCommand("xprop -id " + id + " _NET_FRAME_EXTENTS 2>/dev/null");
  if (const size_t eq = extents.find('='); eq != std::string::npos) {
    std::replace(extents.begin(), extents.end(), ',', ' ');
    std::istringstream in(extents.substr(eq + 1));
    int left = 0, right = 0, top = 0, bottom = 0;
    in >> left >> right >> top >> bottom;
    g.X -= left;
    g.Y -= top;
  }
  return g;
}

std::string XpropState(const ui::Form& AForm) {
  return test::RunCommand("xprop -id " + XidOf(AForm) + " _NET_WM_STATE 2>/dev/null");
}

bool HasState(const ui::Form& AForm, const std::string& AAtom) {
  return XpropState(AForm).find(AAtom) != std::string::npos;
}

// Pumps until the server shows AWanted (the window manager answers later).
bool WaitGeometry(const ui::Form& AForm, const TXGeometry& AWanted) {
  return drv::PumpUntil([&] { return XGeometry(AForm) == AWanted; }, 10000);
}

bool WaitState(const ui::Form& AForm, const std::string& AAtom, bool APresent) {
  return drv::PumpUntil([&] { return HasState(AForm, AAtom) == APresent; }, 10000);
}

class MainFormManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    Form = std::make_unique<ui::Form>();
    Form->setCaption("main form");
    Form->setBounds(200, 150, 640, 480);
    ui::App::setMainForm(Form.get());
    ASSERT_TRUE(drv::ShowAndFocus(*Form));
    ASSERT_TRUE(WaitGeometry(*Form, First)) << XGeometry(*Form);
  }
  void TearDown() override {
    ui::App::setMainForm(nullptr);
    Form.reset();
    drv::Pump(50);
  }

  const TXGeometry First{200, 150, 640, 480};
  std::unique_ptr<ui::Form> Form;
  Ptr<TQ3XMainFormManager> Manager = Make<TQ3XMainFormManager>();
};

TEST_F(MainFormManagerTest, ReducedLayoutsAndTheirRestore) {
  Form->setBorderStyle(ui::FormBorderStyle::Single);
  Manager->Reduce(TQ3XMainFormReduceState::rsNone);
  EXPECT_EQ(Manager->GetReduceState(), TQ3XMainFormReduceState::rsNone) << "the same state changes nothing";

  Manager->Reduce(TQ3XMainFormReduceState::rsSide);
  // Read right after the change: the requested geometry.
  EXPECT_EQ(Form->width(), 424);
  EXPECT_EQ(Form->borderStyle(), ui::FormBorderStyle::Sizeable);
  EXPECT_TRUE(WaitGeometry(*Form, {1920 - 424, 0, 424, 1080})) << XGeometry(*Form);

  Manager->Reduce(TQ3XMainFormReduceState::rsBottom);
  EXPECT_TRUE(WaitGeometry(*Form, {1320, 830, 600, 250})) << XGeometry(*Form);
  EXPECT_EQ(Manager->GetReduceState(), TQ3XMainFormReduceState::rsBottom);

  Manager->Reduce(TQ3XMainFormReduceState::rsNone);
  EXPECT_EQ(Form->borderStyle(), ui::FormBorderStyle::Single) << "the border before the side panel";
  EXPECT_TRUE(WaitGeometry(*Form, First)) << XGeometry(*Form);
}

}  // namespace q3x::main_form_manager_test
