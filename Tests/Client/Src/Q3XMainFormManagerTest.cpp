// The main form manager on a plain form under Xvfb with openbox: geometry
// read back with xwininfo and xprop, the window manager's states, the
// full-screen manager driving it, and its DEBUG lines.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Client/Src/Q3XFullScreenManager.h"
#include "Client/Src/impl/Q3XMainFormManagerImpl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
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
  int FrameWidth = 0, FrameHeight = 0;  // the decoration's extents, both sides
  // The size exactly; the place within the frame's extents (the window
  // manager may push a frame that would stick out back onto the screen).
  bool Matches(const TXGeometry& AWanted) const {
    return Width == AWanted.Width && Height == AWanted.Height && std::abs(X - AWanted.X) <= FrameWidth &&
           std::abs(Y - AWanted.Y) <= FrameHeight;
  }
};
std::ostream& operator<<(std::ostream& AOut, const TXGeometry& G) {
  return AOut << G.X << "," << G.Y << " " << G.Width << "x" << G.Height;
}

// The X tools find the window by its caption, unique among the test's windows.
std::string XidOf(const ui::Form& AForm) { return "-name " + test::ShellQuote(AForm.caption()); }

int FieldAfter(const std::string& AText, const std::string& AName) {
  const size_t at = AText.find(AName);
  return at == std::string::npos ? -1 : std::stoi(AText.substr(at + AName.size()));
}

// xwininfo's client rectangle moved by the frame extents xprop reports.
TXGeometry XGeometry(const ui::Form& AForm) {
  const std::string id = XidOf(AForm);
  const std::string info = test::RunCommand("xwininfo " + id + " 2>/dev/null");
  TXGeometry g{FieldAfter(info, "Absolute upper-left X:"), FieldAfter(info, "Absolute upper-left Y:"),
               FieldAfter(info, "Width:"), FieldAfter(info, "Height:")};
  std::string extents = test::RunCommand("xprop " + id + " _NET_FRAME_EXTENTS 2>/dev/null");
  if (const size_t eq = extents.find('='); eq != std::string::npos) {
    std::replace(extents.begin(), extents.end(), ',', ' ');
    std::istringstream in(extents.substr(eq + 1));
    int left = 0, right = 0, top = 0, bottom = 0;
    in >> left >> right >> top >> bottom;
    g.X -= left;
    g.Y -= top;
    g.FrameWidth = left + right;
    g.FrameHeight = top + bottom;
  }
  return g;
}

// Both views, for a failure's message.
std::string Geometries(const ui::Form& AForm) {
  std::ostringstream text;
  text << "server " << XGeometry(AForm) << ", form " << AForm.left() << "," << AForm.top() << " "
       << AForm.width() << "x" << AForm.height();
  return text.str();
}

std::string XpropState(const ui::Form& AForm) {
  return test::RunCommand("xprop " + XidOf(AForm) + " _NET_WM_STATE 2>/dev/null");
}

bool HasState(const ui::Form& AForm, const std::string& AAtom) {
  return XpropState(AForm).find(AAtom) != std::string::npos;
}

// Pumps until the server shows AWanted (the window manager answers later)
// and the form has taken it from its configure events: what the manager
// saves next is the form's own rectangle. The deadline only bounds a failure.
bool WaitGeometry(const ui::Form& AForm, const TXGeometry& AWanted) {
  return drv::PumpUntil(
      [&] {
        const TXGeometry server = XGeometry(AForm);
        const TXGeometry form{AForm.left(),   AForm.top(),       AForm.width(),
                              AForm.height(), server.FrameWidth, server.FrameHeight};
        return server.Matches(AWanted) && form.Matches(AWanted);
      },
      60000);
}

bool WaitState(const ui::Form& AForm, const std::string& AAtom, bool APresent) {
  return drv::PumpUntil([&] { return HasState(AForm, AAtom) == APresent; }, 60000);
}

class MainFormManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    Form = std::make_unique<ui::Form>();
    Form->setCaption("main form manager test");
    Form->setBounds(200, 150, 640, 480);
    ui::App::setMainForm(Form.get());
    ASSERT_TRUE(drv::ShowAndFocus(*Form));
    ASSERT_TRUE(WaitGeometry(*Form, First)) << Geometries(*Form);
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
  EXPECT_TRUE(WaitGeometry(*Form, {1920 - 424, 0, 424, 1080})) << Geometries(*Form);

  Manager->Reduce(TQ3XMainFormReduceState::rsBottom);
  EXPECT_TRUE(WaitGeometry(*Form, {1320, 830, 600, 250})) << Geometries(*Form);
  EXPECT_EQ(Manager->GetReduceState(), TQ3XMainFormReduceState::rsBottom);

  Manager->Reduce(TQ3XMainFormReduceState::rsNone);
  EXPECT_EQ(Form->borderStyle(), ui::FormBorderStyle::Single) << "the border before the side panel";
  EXPECT_TRUE(WaitGeometry(*Form, First)) << Geometries(*Form);
}

TEST_F(MainFormManagerTest, FullScreenRestoresTheWindowedRectangle) {
  test::TLogCapture log;
  Manager->Fullscreen(false);
  EXPECT_TRUE(WaitGeometry(*Form, First)) << "nothing saved yet: the bounds stay";

  Manager->Fullscreen(true);
  EXPECT_TRUE(Manager->FullScreenEnabled());
  // Before the window manager answers: a program ended now saves it so.
  EXPECT_TRUE(Form->fullScreen());
  ASSERT_TRUE(WaitState(*Form, "_NET_WM_STATE_FULLSCREEN", true)) << XpropState(*Form);
  ASSERT_TRUE(WaitGeometry(*Form, {0, 0, 1920, 1080})) << Geometries(*Form);
  // Asked again while in full screen (as the full-screen manager's listener
  // is): the windowed rectangle is the one kept.
  Manager->EnterFullScreenMode();
  Manager->Fullscreen(false);
  EXPECT_FALSE(Manager->FullScreenEnabled());
  EXPECT_FALSE(Form->fullScreen());
  EXPECT_TRUE(WaitState(*Form, "_NET_WM_STATE_FULLSCREEN", false)) << XpropState(*Form);
  EXPECT_TRUE(WaitGeometry(*Form, First)) << Geometries(*Form);

  std::vector<std::string> lines;
  for (const test::TLoggedLine& l : log->Lines())
    if (l.Level == lvDebug && l.Category == "TQ3XMainFormManager") lines.push_back(l.Text);
  EXPECT_EQ(lines, (std::vector<std::string>{"TQ3XMainFormManager.Fullscreen: Aenable:0",
                                             "TQ3XMainFormManager.Fullscreen: Aenable:0; isEmpty:-1",
                                             "TQ3XMainFormManager.Fullscreen: Aenable:-1",
                                             "TQ3XMainFormManager.Fullscreen: Aenable:-1",
                                             "TQ3XMainFormManager.Fullscreen: Aenable:0",
                                             "TQ3XMainFormManager.Fullscreen: Aenable:0; isEmpty:0"}));
}

TEST_F(MainFormManagerTest, FullScreenManagerDrivesTheMainForm) {
  auto fullScreen = Make<TQ3XFullScreenManager>(Make<TQ3XInterfaceList>());
  fullScreen->AddListener(Manager);
  fullScreen->SetMainformManager(Manager);
  fullScreen->SetFullScreen(true);
  ASSERT_TRUE(WaitState(*Form, "_NET_WM_STATE_FULLSCREEN", true)) << XpropState(*Form);
  fullScreen->SetFullScreen(false);
  EXPECT_TRUE(WaitState(*Form, "_NET_WM_STATE_FULLSCREEN", false));
  EXPECT_TRUE(WaitGeometry(*Form, First)) << Geometries(*Form);

  // "enter_fs" without a rectangle: full screen at a usable size.
  auto map = Make<TQ3XCommandLineMap>();
  for (const char* name : {"enter_fs", "exit_fs"}) map->AddExecutor(name, fullScreen->GetExecutor(name));
  auto interpreter = Make<TQ3XCommandLineInterpreter>(map);
  interpreter->Interpret("enter_fs");
  ASSERT_TRUE(WaitState(*Form, "_NET_WM_STATE_FULLSCREEN", true));
  EXPECT_TRUE(WaitGeometry(*Form, {0, 0, 1920, 1080})) << Geometries(*Form);
  EXPECT_GT(Form->width(), 1);
  interpreter->Interpret("exit_fs");
  EXPECT_TRUE(WaitGeometry(*Form, First)) << Geometries(*Form);
  fullScreen->RemoveListener(Manager);
}

TEST_F(MainFormManagerTest, StayOnTopHideAndMinimizeFollowTheForm) {
  Manager->StayOnTop(true);
  EXPECT_TRUE(WaitState(*Form, "_NET_WM_STATE_ABOVE", true)) << XpropState(*Form);
  auto* edit = new ui::Edit(Form.get());
  edit->setParent(Form.get());
  edit->setBounds({10, 10, 200, 30});
  edit->setFocus();
  ASSERT_TRUE(drv::PumpUntil([&] { return Form->focused() == edit; }));
  Manager->StayOnTop(false);
  EXPECT_EQ(Form->focused(), nullptr) << "the focused control is cleared first";
  EXPECT_TRUE(WaitState(*Form, "_NET_WM_STATE_ABOVE", false)) << XpropState(*Form);
  EXPECT_EQ(Form->formStyle(), ui::FormStyle::Normal);

  Manager->ToggleHide();
  EXPECT_FALSE(Form->visible());
  EXPECT_TRUE(drv::PumpUntil([&] {
    return XpropState(*Form).find("_NET_WM_STATE") == std::string::npos ||
           test::RunCommand("xwininfo " + XidOf(*Form)).find("IsUnMapped") != std::string::npos;
  }));
  Manager->ToggleHide();
  EXPECT_TRUE(Form->visible()) << "a hidden form is shown";
  ASSERT_TRUE(drv::PumpUntil(
      [&] { return test::RunCommand("xwininfo " + XidOf(*Form)).find("IsViewable") != std::string::npos; }));

  Manager->ToggleMinimize();
  EXPECT_EQ(Form->windowState(), ui::WindowState::Minimized);
  EXPECT_TRUE(WaitState(*Form, "_NET_WM_STATE_HIDDEN", true)) << XpropState(*Form);
  Manager->ToggleMinimize();
  EXPECT_EQ(Form->windowState(), ui::WindowState::Normal) << "a minimised form is restored";
  EXPECT_TRUE(WaitState(*Form, "_NET_WM_STATE_HIDDEN", false)) << XpropState(*Form);
}

}  // namespace q3x::main_form_manager_test
