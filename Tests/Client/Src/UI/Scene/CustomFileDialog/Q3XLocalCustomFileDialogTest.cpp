// The local back end over temporary folders: the root from user-dirs.dirs,
// listings in order, answers dropped after Abort, plain-substring search
// bounded and without following directory links, and the check of the
// confirmed files against the folder the user started from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XLocalCustomFileDialog.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"

namespace q3x::local_custom_file_dialog_test {

namespace fs = std::filesystem;
using Kind = TQ3XCustomFileDialogShortcutKind;
using Type = TQ3XCustomFileDialogItemType;

// Joins the names with commas in list order, so one string comparison checks content, order and
// count together.
std::string Names(const TQ3XCustomFileDialogItems& AItems) {
  std::string s;
  for (const auto& i : AItems) s += (s.empty() ? "" : ",") + i->getName();
  return s;
}

// Builds the item a user would have picked, without listing its parent first. The name is the last
// part of the path, as in a real listing.
Ptr<IQ3XCustomFileDialogItem> Folder(const std::string& APath) {
  return MakeAs<IQ3XCustomFileDialogItem, TQ3XCustomFileDialogItem>(APath, Type::folder,
                                                                    fs::path(APath).filename(), APath);
}

Ptr<IQ3XCustomFileDialogItem> File(const std::string& APath) {
  return MakeAs<IQ3XCustomFileDialogItem, TQ3XCustomFileDialogItem>(APath, Type::_file,
                                                                    fs::path(APath).filename(), APath);
}

class LocalCustomFileDialogTest : public testing::Test {
 protected:
  // Runs before each test and builds a fresh home, so files and links that one test creates do not
  // show up in another.
  void SetUp() override {
    Home = Tmp.Path() / "home";
    fs::create_directories(Home / ".config");
    for (const char* d : {"Desktop", "Downloads", "Documents", "Music"}) fs::create_directories(Home / d);
    // The entries cover the cases the root listing has to sort out: a path that is the home
    // itself, one whose folder does not exist, and Music written as an absolute path instead of
    // through $HOME. Downloads stands ahead of Documents on purpose, since the listing shows them
    // the other way round.
    Tmp.Write("home/.config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\n"
              "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
              "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
              "XDG_TEMPLATES_DIR=\"$HOME/\"\n"
              "XDG_PUBLICSHARE_DIR=\"$HOME/Missing\"\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
              "XDG_MUSIC_DIR=\"" +
                  (Home / "Music").string() + "\"\n");
  }
  // The workers are ended before the queue is drained, so an answer posted at the last moment
  // still runs here, while the fixture's folder and members exist. A test that made no back end
  // has no pool to end.
  void TearDown() override {
    if (Pool) Query<IQ3XThreadPoolTerminator>(Pool)->Terminate();
    ProcessMainThreadQueue();
  }

  // The pool is made on first use and shared by the back ends of one test. A test that has
  // terminated it must reset Pool first, so that the next call builds a new one.
  Ptr<TQ3XLocalCustomFileDialog> NewBackEnd(TQ3XLocalFileDialogLimits ALimits = {}) {
    if (!Pool) Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "FileDialogTest");
    return Make<TQ3XLocalCustomFileDialog>(Pool, ALimits);
  }
  struct TListing {
    bool Done = false;
    TQ3XCustomFileDialogItems Shortcuts, Folders, Files;
  };
  // Turns the asynchronous listing into a plain call. The answer arrives through the main thread's
  // queue, so the wait has to pump that queue; merely sleeping would hold back the very callback
  // it waits for. After a timeout Done is still false and the lists are empty.
  TListing List(const Ptr<TQ3XLocalCustomFileDialog>& ABackEnd, const Ptr<IQ3XCustomFileDialogItem>& AItem) {
    TListing l;
    ABackEnd->GetItems(AItem, [&l](const IInterfacePtr&, const TQ3XCustomFileDialogItems& s,
                                   const TQ3XCustomFileDialogItems& d, const TQ3XCustomFileDialogItems& f) {
      l = {true, s, d, f};
    });
    EXPECT_TRUE(WaitPumping([&l] { return l.Done; }, 20000));
    return l;
  }
  // The same waiting wrapper for a search; the result is stored before the flag that ends the wait
  // is set.
  TQ3XCustomFileDialogItems Find(const Ptr<TQ3XLocalCustomFileDialog>& ABackEnd, const std::string& AText,
                                 const TQ3XCustomFileDialogItems& AItems) {
    bool done = false;
    TQ3XCustomFileDialogItems found;
    ABackEnd->FindItems(AText, AItems, [&](const TQ3XCustomFileDialogItems& f) {
      found = f;
      done = true;
    });
    EXPECT_TRUE(WaitPumping([&done] { return done; }, 20000));
    return found;
  }

  test::TTempDir Tmp;
  fs::path Home;
  Ptr<IQ3XThreadPool> Pool;
};

TEST_F(LocalCustomFileDialogTest, RootListsHomeAndTheUserFoldersThenTheDrives) {
  // Both variables must be set before the listing starts. With XDG_CONFIG_HOME out of the way the
  // user-dirs file is looked for under the temporary home, and the settings of the machine running
  // the test play no part.
  test::TEnvGuard home("HOME", Home.c_str());
  test::TEnvGuard config("XDG_CONFIG_HOME", nullptr);
  const TListing root = List(NewBackEnd(), nullptr);
  ASSERT_TRUE(root.Done);
  // Home, four user folders and at least the root drive make six. This is an assertion that ends
  // the test, because the lines below index up to 5.
  ASSERT_GE(root.Shortcuts.size(), 6u);
  // The empty templates folder (the home itself) and the missing public one
  // are left out.
  std::string kinds;
  std::vector<std::string> names;
  for (const auto& item : root.Shortcuts) {
    names.push_back(item->getName());
    kinds += std::to_string(static_cast<int>(item->GetShortcutkind())) + " ";
  }
  EXPECT_EQ(Names({root.Shortcuts.begin(), root.Shortcuts.begin() + 5}),
            "home,Desktop,Documents,Downloads,Music");
  EXPECT_EQ(root.Shortcuts[3]->GetShortcutkind(), Kind::downloads);
  EXPECT_EQ(root.Shortcuts[3]->getPath(), (Home / "Downloads").string());
  EXPECT_EQ(root.Shortcuts[0]->GetShortcutkind(), Kind::home);
  EXPECT_EQ(root.Shortcuts[5]->getType(), Type::drive);
  EXPECT_EQ(root.Shortcuts[5]->getPath(), "/");
  // How many drives follow depends on the machine, so their type is checked and their number is
  // not.
  for (size_t i = 5; i < root.Shortcuts.size(); ++i) EXPECT_EQ(root.Shortcuts[i]->getType(), Type::drive);
  EXPECT_TRUE(root.Folders.empty());
  EXPECT_TRUE(root.Files.empty());
  // The properties of a local back end.
  Ptr<IQ3XCustomFileDialogProperties> p = NewBackEnd()->GetProperties();
  EXPECT_TRUE(p->GetCanSearch());
  EXPECT_EQ(p->GetRoot(), "RSFileexplorerLocalRoot");
  EXPECT_EQ(p->GetOKSingle(), "RSFileexplorerOK_1");
  EXPECT_EQ(p->GetOKMulti(), "RSFileexplorerOK_N");
  EXPECT_EQ(p->GetTitle(), "RSFileexplorerLocalTitle");
}

// Four of the nine lines count. Blanks around a line and a trailing carriage return are tolerated,
// and an escaped quote is unescaped. Dropped are an unquoted value, a relative path, $HOMEx (the
// variable must end at a slash or at the closing quote), a bare quote inside the value and an
// empty key.
TEST(UserDirsTest, LinesOfAUserDirsFile) {
  const std::string text =
      "XDG_DOWNLOAD_DIR=\"$HOME/Down loads\"\n"
      "  XDG_MUSIC_DIR=\"/srv/music\"  \r\n"
      "XDG_VIDEOS_DIR=relative\n"
      "XDG_PICTURES_DIR=\"Pictures\"\n"
      "XDG_DESKTOP_DIR=\"$HOMEx/Desk\"\n"
      "XDG_PUBLICSHARE_DIR=\"$HOME/a\\\"b\"\n"
      "XDG_DOCUMENTS_DIR=\"$HOME/x\"y\"\n"
      "XDG_=\"/x\"\n"
      "XDG_TEMPLATES_DIR=\"$HOME\"\n";
  std::string got;
  // The parser works on the text alone: none of these paths has to exist, and TEMPLATES is kept
  // although it equals the home. Leaving out such entries is a later step, seen in the root
  // listing test.
  for (const TQ3XUserDir& d : ParseUserDirs(text, "/home/u")) got += d.Key + "=" + d.Path + ";";
  EXPECT_EQ(got, "DOWNLOAD=/home/u/Down loads;MUSIC=/srv/music;PUBLICSHARE=/home/u/a\"b;TEMPLATES=/home/u;");
  // A long run of empty lines must not keep the parser from reaching the entry after it.
  EXPECT_EQ(ParseUserDirs(std::string(100000, '\n') + "XDG_MUSIC_DIR=\"/m\"", "/h").size(), 1u);
}

TEST_F(LocalCustomFileDialogTest, FolderListsSubfoldersThenFilesByNameWithoutHiddenOnes) {
  const fs::path d = Home / "Downloads";
  Tmp.Write("home/Downloads/b.txt", "12345");
  Tmp.Write("home/Downloads/A.pdf", "x");
  Tmp.Write("home/Downloads/.hidden", "x");
  fs::create_directories(d / "zeta");
  fs::create_directories(d / "Alpha");
  fs::create_directories(d / ".git");
  // A link without a target is neither folder nor file; it is missing from both lists below, which
  // hold two folders and three files.
  ASSERT_EQ(symlink("/nonexistent/target", (d / "dangling").c_str()), 0);
  // A name that is no valid text is shown with replacement characters, its
  // path stays the file's.
  const std::string odd = std::string("bad\xFF\nname");
  Tmp.Write("home/Downloads/" + odd, "");
  const TListing l = List(NewBackEnd(), Folder(d.string()));
  EXPECT_EQ(Names(l.Folders), "Alpha,zeta");
  ASSERT_EQ(l.Files.size(), 3u);
  EXPECT_EQ(l.Files[0]->getName(), "A.pdf");
  EXPECT_EQ(l.Files[1]->getName(), "b.txt");
  EXPECT_EQ(l.Files[1]->GetSize(), 5);
  EXPECT_EQ(l.Files[1]->getPath(), (d / "b.txt").string());
  EXPECT_GT(l.Files[1]->GetDate().Value, 40000);
  EXPECT_EQ(l.Files[2]->getName(), "bad\xEF\xBF\xBD\xEF\xBF\xBDname");
  // The path keeps the raw bytes; built from the shown name it would no longer open the file.
  EXPECT_EQ(l.Files[2]->getPath(), (d / odd).string());
  EXPECT_TRUE(l.Shortcuts.empty());
}

TEST_F(LocalCustomFileDialogTest, AbortedOrSupersededRequestsNeverAnswer) {
  auto backEnd = NewBackEnd();
  int first = 0;
  // The counter needs no lock, because answers run on the main thread while this test pumps its
  // queue.
  backEnd->GetItems(Folder(Home.string()), [&](auto&&...) { ++first; });
  backEnd->Abort();
  // The second request answers; the aborted one never does.
  const TListing l = List(backEnd, Folder((Home / "Downloads").string()));
  EXPECT_TRUE(l.Done);
  int superseded = 0;
  // No Abort this time: the next GetItems on the same back end must be enough to silence this
  // request.
  backEnd->GetItems(Folder(Home.string()), [&](auto&&...) { ++superseded; });
  const TListing again = List(backEnd, Folder((Home / "Music").string()));
  EXPECT_TRUE(again.Done);
  // The zeros below mean something only after this order: once the pool has ended and the queue is
  // drained, an answer still on its way would have been counted.
  Query<IQ3XThreadPoolTerminator>(Pool)->Terminate();
  ProcessMainThreadQueue();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(superseded, 0);
  // A released back end answers nothing either.
  Pool.reset();
  auto other = NewBackEnd();
  int late = 0;
  other->GetItems(Folder(Home.string()), [&](auto&&...) { ++late; });
  // The request may still be waiting or running when the test gives up its reference, and its
  // answer must be dropped all the same.
  other.reset();
  Query<IQ3XThreadPoolTerminator>(Pool)->Terminate();
  ProcessMainThreadQueue();
  EXPECT_EQ(late, 0);
}

TEST_F(LocalCustomFileDialogTest, SearchMatchesPlainSubstringsAndFollowsNoDirectoryLink) {
  const fs::path d = Home / "Downloads";
  Tmp.Write("home/Downloads/report-2024.PDF", "x");
  Tmp.Write("home/Downloads/notes.txt", "x");
  Tmp.Write("home/Downloads/a*b?.txt", "x");
  Tmp.Write("home/Downloads/sub/deeper/Report-old.pdf", "x");
  Tmp.Write("home/outside/report-secret.pdf", "x");
  // A link back up (a loop) and a link out of the folder.
  ASSERT_EQ(symlink("..", (d / "sub" / "loop").c_str()), 0);
  ASSERT_EQ(symlink((Home / "outside").c_str(), (d / "out").c_str()), 0);
  auto backEnd = NewBackEnd();
  const TListing top = List(backEnd, Folder(d.string()));
  // A search starts from items already listed, not from a path, so the folders and files of the
  // top level are handed over together.
  TQ3XCustomFileDialogItems all = top.Folders;
  all.insert(all.end(), top.Files.begin(), top.Files.end());
  // Letter case is ignored, which brings in Report-old.pdf. Each match appears once despite the
  // loop, and report-secret.pdf behind the "out" link is absent.
  EXPECT_EQ(Names(Find(backEnd, "report", all)), "Report-old.pdf,report-2024.PDF");
  // Wildcards and shell characters are plain text.
  EXPECT_EQ(Names(Find(backEnd, "*", all)), "a*b?.txt");
  EXPECT_EQ(Names(Find(backEnd, "$(id)", all)), "");
  EXPECT_EQ(Names(Find(backEnd, ".txt", all)), "a*b?.txt,notes.txt");
}

TEST_F(LocalCustomFileDialogTest, SearchStopsAtItsDepthAndVisitBounds) {
  fs::path p = Home / "Downloads";
  // Builds d0/d1/d2/d3/d4, so needle.txt lies five folders below Downloads and needle-top.txt one.
  for (int i = 0; i < 5; ++i) p /= "d" + std::to_string(i);
  fs::create_directories(p);
  std::ofstream(p / "needle.txt") << "x";
  std::ofstream(Home / "Downloads" / "d0" / "needle-top.txt") << "x";
  const auto start = TQ3XCustomFileDialogItems{Folder((Home / "Downloads").string())};
  // With the default limits both are found, the shallower one first; the two limited searches
  // below rely on that order or that depth.
  EXPECT_EQ(Names(Find(NewBackEnd(), "needle", start)), "needle-top.txt,needle.txt");
  TQ3XLocalFileDialogLimits shallow;
  shallow.SearchMaxDepth = 3;
  EXPECT_EQ(Names(Find(NewBackEnd(shallow), "needle", start)), "needle-top.txt");
  TQ3XLocalFileDialogLimits few;
  few.SearchMaxResults = 1;
  // One result is allowed, so the search ends with the first match and does not go on to the
  // deeper file.
  EXPECT_EQ(Names(Find(NewBackEnd(few), "needle", start)), "needle-top.txt");
  TQ3XLocalFileDialogLimits tiny;
  tiny.SearchMaxVisited = 3;
  // Kept in a variable because its counter is read after the search. Which files such a short
  // search finds is left open, so the result of Find is ignored.
  auto bounded = NewBackEnd(tiny);
  Find(bounded, "needle", start);
  // The count may pass the limit of 3 by one, but no further.
  EXPECT_LE(bounded->LastSearchVisited(), 4u);
}

TEST_F(LocalCustomFileDialogTest, AbortStopsALongSearchAtOnce) {
  // Many folders of many files: far more than a search reads before it
  // sees the abort.
  for (int f = 0; f < 40; ++f) {
    const fs::path dir = Home / "Downloads" / ("f" + std::to_string(f));
    fs::create_directories(dir);
    for (int i = 0; i < 250; ++i) std::ofstream(dir / ("file" + std::to_string(i)));
  }
  auto backEnd = NewBackEnd();
  int answers = 0;
  backEnd->FindItems("file", {Folder((Home / "Downloads").string())}, [&](auto&&) { ++answers; });
  backEnd->Abort();
  // Terminating the pool waits for the running search.
  Query<IQ3XThreadPoolTerminator>(Pool)->Terminate();
  // Had the search posted an answer despite the abort, it would run here and be counted.
  ProcessMainThreadQueue();
  EXPECT_EQ(answers, 0);
  // Less than half of the 10000 entries may have been read, which shows that the search looks for
  // the abort while it runs and not just before it answers.
  EXPECT_LT(backEnd->LastSearchVisited(), 5000u);
}

TEST_F(LocalCustomFileDialogTest, ConfirmedFilesMustResolveInsideTheStartingFolder) {
  const fs::path d = Home / "Downloads";
  Tmp.Write("home/.ssh/id_rsa", "secret");
  Tmp.Write("home/Downloads/own.txt", "x");
  Tmp.Write("home/Downloads/sub/inner.txt", "x");
  ASSERT_EQ(symlink((Home / ".ssh" / "id_rsa").c_str(), (d / "photo.jpg").c_str()), 0);
  // This link stays within the folder, in contrast to photo.jpg above, which leads out of it.
  ASSERT_EQ(symlink((d / "sub" / "inner.txt").c_str(), (d / "alias.txt").c_str()), 0);
  ASSERT_EQ(symlink((d / "sub").c_str(), (d / "folderlink").c_str()), 0);
  // A pipe lies inside the folder and has an ordinary name, yet is no regular file; opening one
  // for reading can block until a writer comes.
  ASSERT_EQ(mkfifo((d / "pipe").c_str(), 0600), 0);
  auto backEnd = NewBackEnd();
  const TQ3XCustomFileDialogItems picked = {
      File((d / "own.txt").string()),    File((d / "photo.jpg").string()),
      File((d / "alias.txt").string()),  File((d / "../.ssh/id_rsa").string()),
      File((d / "folderlink").string()), File((d / "pipe").string()),
      File((d / "gone.txt").string())};
  std::vector<std::string> refused;
  const std::vector<std::string> ok = backEnd->ResolveSelection(Folder(d.string()), picked, refused);
  // An accepted link is handed out as the file it leads to: alias.txt comes back as sub/inner.txt,
  // so the caller opens the path that was checked.
  EXPECT_EQ(ok, (std::vector<std::string>{(d / "own.txt").string(), (d / "sub" / "inner.txt").string()}));
  // Refused picks are reported by name, in the order they were picked. The path through ".." is
  // judged by where it ends and appears as id_rsa.
  EXPECT_EQ(refused, (std::vector<std::string>{"photo.jpg", "id_rsa", "folderlink", "pipe", "gone.txt"}));
  // Without a starting folder nothing is handed out.
  refused.clear();
  EXPECT_TRUE(backEnd->ResolveSelection(nullptr, {File((d / "own.txt").string())}, refused).empty());
  EXPECT_EQ(refused.size(), 1u);
}

// Started from the home folder itself: a link is judged by the folder it was
// listed in, and nothing hidden from the listing is handed out.
TEST_F(LocalCustomFileDialogTest, FromHomeALinkStaysInsideTheFolderItWasListedIn) {
  // With the home as starting folder nearly every target here lies inside it, so a check against
  // the start alone would let the links through.
  const fs::path d = Home / "Downloads";
  Tmp.Write("home/.ssh/id_rsa", "secret");
  Tmp.Write("home/Pictures/holiday.jpg", "x");
  Tmp.Write("home/Downloads/own.txt", "x");
  Tmp.Write("home/Downloads/sub/inner.txt", "x");
  Tmp.Write("home/Downloads/.cache/token", "secret");
  Tmp.Write("home/Downloads/.netrc", "secret");
  Tmp.Write("home/.config/app/key.txt", "secret");
  ASSERT_EQ(symlink((Home / ".ssh" / "id_rsa").c_str(), (d / "photo.jpg").c_str()), 0);
  ASSERT_EQ(symlink((Home / "Pictures" / "holiday.jpg").c_str(), (d / "holiday.jpg").c_str()), 0);
  // Relative targets count from the link's folder, so this one means Downloads/sub/inner.txt.
  ASSERT_EQ(symlink("sub/inner.txt", (d / "alias.txt").c_str()), 0);
  ASSERT_EQ(symlink(".cache/token", (d / "token.txt").c_str()), 0);
  ASSERT_EQ(symlink(".netrc", (d / "netrc.txt").c_str()), 0);
  // The telling pair is holiday.jpg: picked in Pictures it is handed out, while the link of that
  // name in Downloads is refused, although both end at the same file.
  const struct {
    fs::path item;
    std::string resolved;  // empty: refused
  } cases[] = {
      {d / "own.txt", (d / "own.txt").string()},
      {d / "sub" / "inner.txt", (d / "sub" / "inner.txt").string()},
      {d / "alias.txt", (d / "sub" / "inner.txt").string()},
      {Home / "Pictures" / "holiday.jpg", (Home / "Pictures" / "holiday.jpg").string()},
      {d / "photo.jpg", ""},    // into a hidden folder of the home folder
      {d / "holiday.jpg", ""},  // out of the folder it was listed in
      {d / "token.txt", ""},    // into a hidden folder of its own folder
      {d / "netrc.txt", ""},    // to a hidden file
      {Home / ".config" / "app" / "key.txt", ""},
      {d / ".netrc", ""},
  };
  auto backEnd = NewBackEnd();
  for (const auto& c : cases) {
    std::vector<std::string> refused;
    // One pick per call keeps the refusals of a case apart from those of the others.
    const std::vector<std::string> ok =
        backEnd->ResolveSelection(Folder(Home.string()), {File(c.item.string())}, refused);
    if (c.resolved.empty()) {
      EXPECT_TRUE(ok.empty()) << c.item << " gave " << (ok.empty() ? "" : ok[0]);
      EXPECT_EQ(refused, std::vector<std::string>{c.item.filename().string()}) << c.item;
    } else {
      EXPECT_EQ(ok, std::vector<std::string>{c.resolved}) << c.item;
      EXPECT_TRUE(refused.empty()) << c.item;
    }
  }
}

TEST(DisplayFileNameTest, ControlCharactersAndBadBytesBecomeReplacementCharacters) {
  // The two bytes of é form a valid sequence and pass unchanged; not being ASCII is no reason for
  // replacement.
  EXPECT_EQ(DisplayFileName("plain é.txt"), "plain é.txt");
  // The literal is split because a hex escape takes in every hex digit that follows: written in
  // one piece, \xBD and the letter b would be read as a single number.
  EXPECT_EQ(DisplayFileName("a\tb\x7F"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  // C3 opens a two-byte sequence that never gets its second byte, so the end of the text must be
  // handled as well.
  EXPECT_EQ(DisplayFileName("\xC3"), "\xEF\xBF\xBD");
  // Markup stays as it is, since this function deals with characters; whoever shows the name has
  // to treat it as plain text.
  EXPECT_EQ(DisplayFileName("<b>x</b>"), "<b>x</b>");
}

}  // namespace q3x::local_custom_file_dialog_test
