// Assistive technology sees the layer's controls: a client on the session
// bus of the test (its accessibility bus started on demand) lists a button
// and a text field by name and presses the button through its action.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XXSession.h"

namespace q3x::ui::accessibility_test {

TEST(UIAccessibilityTest, ClientListsButtonByNameAndClicksIt) {
  ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
  // The bridge is chosen when GTK starts: only a fresh process can have it.
  if (App::initialized()) GTEST_SKIP() << "GTK already started without the accessibility bridge";
  ASSERT_TRUE(ui::test::StartApp(/*AAccessible=*/true));
  Form form;
  form.setCaption("accessible");
  form.setBounds(100, 100, 300, 120);
  auto* join = new Button(&form);
  join->setParent(&form);
  join->setText("Join");
  join->setBounds({10, 10, 100, 30});
  auto* search = new Edit(&form);
  search->setParent(&form);
  search->setName("searchEdit");
  search->setBounds({120, 10, 150, 30});
  int clicks = 0;
  join->onClick = [&](Control*) { ++clicks; };
  ASSERT_TRUE(ui::test::ShowAndFocus(form));

  q3x::test::TChildProcess client;
  ASSERT_TRUE(client.Start({"/usr/bin/python3",
                            std::string(VEXLO_SOURCE_DIR) + "/Tests/Packages/UI/Data/atspi_click.py", "Join",
                            "searchEdit"}));
  // The client's calls are answered by this loop: pump until it ends.
  int status = -1;
  const bool ended =
      ui::test::PumpUntil([&] { return waitpid(client.Pid(), &status, WNOHANG) == client.Pid(); }, 40000);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(ui::test::PumpUntil([&] { return clicks == 1; }));
}

}  // namespace q3x::ui::accessibility_test
