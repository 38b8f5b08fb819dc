/*
 * Checks when the full-screen manager notifies its listeners, in what order and with which
 * rectangle. Text commands pass through an interpreter and a command map to the manager's
 * executors, while other tests call the manager directly. Listeners and the main form write into
 * one shared journal, so a single comparison covers both the content and the order of the
 * notifications.
 */
#include "Client/Src/Q3XFullScreenManager.h"

#include <gtest/gtest.h>

#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x::full_screen_manager_test {

// Writes every notification into a shared journal.
class TJournalListener : public TInterfacedObject, public IQ3XFullScreenListener, public IQ3XMainFormManager {
 public:
  // One class plays both roles; the entries with "form" in their action come from the main form
  // interface.
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFullScreenListener, IQ3XMainFormManager)
  TJournalListener(std::string AName, std::vector<std::string>& AJournal)
      : FName(std::move(AName)), FJournal(AJournal) {}
  void EnterFullScreenMode(int32_t x, int32_t y, int32_t w, int32_t h) override {
    FJournal.push_back(FName + " enter " + std::to_string(x) + "," + std::to_string(y) + "," +
                       std::to_string(w) + "," + std::to_string(h));
  }
  // The variant without a rectangle is journaled without numbers, so the tests can tell which of
  // the two was called.
  void EnterFullScreenMode() override { FJournal.push_back(FName + " enter"); }
  void QuitFullScreenMode() override { FJournal.push_back(FName + " quit"); }
  void Fullscreen(bool AEnable) override { FJournal.push_back(FName + (AEnable ? " form on" : " form off")); }
  void Minimize(bool) override {}
  bool FullScreenEnabled() override { return false; }
  void Hide(bool) override {}
  void Reduce(TQ3XMainFormReduceState) override {}
  TQ3XMainFormReduceState GetReduceState() override { return TQ3XMainFormReduceState::rsNone; }
  void StayOnTop(bool) override {}
  void ToggleMinimize() override {}
  void ToggleHide() override {}

 private:
  std::string FName;
  std::vector<std::string>& FJournal;
};

class FullScreenManagerTest : public testing::Test {
 protected:
  FullScreenManagerTest() {
    FManager->AddListener(Make<TJournalListener>("a", FJournal));
    FManager->AddListener(Make<TJournalListener>("b", FJournal));
  }
  // Runs the command lines through a map built as the headless mode builds
  // it.
  void Run(const std::vector<std::string>& ALines) {
    auto map = Make<TQ3XCommandLineMap>();
    for (const char* name : {"enter_fs", "exit_fs"}) map->AddExecutor(name, FManager->GetExecutor(name));
    auto interpreter = Make<TQ3XCommandLineInterpreter>(map);
    // An empty reply is what a successful command returns.
    for (const auto& line : ALines) EXPECT_EQ(interpreter->Interpret(line), "") << line;
  }

  // Declared before the manager and so destroyed after it, because the listeners the manager holds
  // keep a reference to this vector.
  std::vector<std::string> FJournal;
  Ptr<TQ3XFullScreenManager> FManager = Make<TQ3XFullScreenManager>(Make<TQ3XInterfaceList>());
};

TEST_F(FullScreenManagerTest, CommandStateTable) {
  struct TCase {
    std::vector<std::string> Lines;
    std::vector<std::string> Journal;
    bool FullScreen;
  } cases[] = {
      // Fewer than four numbers: the empty rectangle.
      {{"enter_fs"}, {"a enter 0,0,0,0", "b enter 0,0,0,0"}, true},
      {{"ENTER_FS 10 20 30"}, {"a enter 0,0,0,0", "b enter 0,0,0,0"}, true},
      {{"enter_fs 10 20 1280 720 99"}, {"a enter 10,20,1280,720", "b enter 10,20,1280,720"}, true},
      {{"enter_fs -5 +6 7 8"}, {"a enter -5,6,7,8", "b enter -5,6,7,8"}, true},
      // A second enter while full screen is ignored, whatever its rectangle.
      {{"enter_fs 1 2 3 4", "enter_fs 5 6 7 8"}, {"a enter 1,2,3,4", "b enter 1,2,3,4"}, true},
      {{"exit_fs"}, {}, false},
      {{"enter_fs", "Exit_FS", "enter_fs 1 2 3 4"},
       {"a enter 0,0,0,0", "b enter 0,0,0,0", "a quit", "b quit", "a enter 1,2,3,4", "b enter 1,2,3,4"},
       true},
  };
  for (const auto& c : cases) {
    // Most cases end in full screen, so each begins by leaving it; the journal is cleared
    // afterwards to drop the quit entries this may cause.
    FManager->QuitFullScreenMode();
    FJournal.clear();
    Run(c.Lines);
    EXPECT_EQ(FJournal, c.Journal) << c.Lines.front();
    EXPECT_EQ(FManager->GetFullScreen(), c.FullScreen) << c.Lines.front();
  }
  // A name the manager does not handle yields null rather than an executor.
  EXPECT_EQ(FManager->GetExecutor("start_video"), nullptr);
}

TEST_F(FullScreenManagerTest, ANumberThatIsNoIntegerChangesNothing) {
  auto map = Make<TQ3XCommandLineMap>();
  map->AddExecutor("enter_fs", FManager->GetExecutor("enter_fs"));
  auto interpreter = Make<TQ3XCommandLineInterpreter>(map);
  // Covers a word, a fraction and a number beyond the 32-bit maximum of 2147483647. In each line
  // valid numbers come first, so nothing may be applied before all four are converted.
  for (const char* line : {"enter_fs 10 20 wide 720", "enter_fs 1 2 3 4.5", "enter_fs 1 2 3 99999999999"})
    EXPECT_THROW(interpreter->Interpret(line), EConvertError) << line;
  EXPECT_TRUE(FJournal.empty());
  EXPECT_FALSE(FManager->GetFullScreen());
}

TEST_F(FullScreenManagerTest, SetFullScreenAlwaysNotifies) {
  // Without a main form manager the flag is stored and notified.
  FManager->SetFullScreen(true);
  // Repeating the same value notifies again, unlike a second enter_fs, so two calls with two
  // listeners make four entries.
  FManager->SetFullScreen(true);
  EXPECT_EQ(FJournal, (std::vector<std::string>{"a enter", "b enter", "a enter", "b enter"}));
  FJournal.clear();
  // The form is not added as a listener, so it journals "form off" but no "quit". Sharing the
  // journal shows that it is told before the listeners.
  auto form = Make<TJournalListener>("form", FJournal);
  FManager->SetMainformManager(form);
  EXPECT_EQ(FManager->GetMainformManager().get(), static_cast<IQ3XMainFormManager*>(form.get()));
  FManager->SetFullScreen(false);
  EXPECT_FALSE(FManager->GetFullScreen());
  EXPECT_EQ(FJournal, (std::vector<std::string>{"form form off", "a quit", "b quit"}));
  // A removed listener hears nothing more.
  FJournal.clear();
  auto c = Make<TJournalListener>("c", FJournal);
  FManager->AddListener(c);
  FManager->RemoveListener(c);
  FManager->EnterFullScreenMode();
  EXPECT_EQ(FJournal, (std::vector<std::string>{"a enter", "b enter"}));
}

}  // namespace q3x::full_screen_manager_test
