// NotificationStore.xml: the newest activity date per server and user, the
// file's exact form, and files that cannot be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Client/Src/impl/Q3XNotificationStoreImpl.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace notification_store_test {

// The file is opened in binary so the comparisons are byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadText(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The local zone is UTC for the scope, so that the file's numbers are
// known.
class TUtcZone {
 public:
  TUtcZone() {
    // The value is copied before setenv, which may overwrite the storage that getenv points into.
    if (const char* tz = std::getenv("TZ")) FOld = tz;
    setenv("TZ", "UTC", 1);
    // The C library takes up a changed TZ for its local-time calls only once tzset has run, so
    // each change here is followed by one.
    tzset();
  }
  ~TUtcZone() {
    // A TZ that was unset is removed again: leaving it empty would not mean the same as having
    // none.
    if (FOld)
      setenv("TZ", FOld->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> FOld;
};

struct TStoreFixture {
  // Each call makes a new store over the same folder, so a date written through one and read
  // through another must have gone through the file.
  Ptr<TQ3XNotificationStore> For(const std::string& AServer, const std::string& AEmail) {
    Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
    infos->SetQMDSAddress(AServer);
    infos->SetEmail(AEmail);
    return Make<TQ3XNotificationStore>(infos, Dir.Path().string());
  }
  std::string File() const { return Dir.File("NotificationStore.xml"); }
  test::TTempDir Dir;
  TUtcZone Zone;
};

TEST(NotificationStoreTest, DatesPerServerAndUserInLowerCaseMatchTheGoldenFile) {
  TStoreFixture f;
  auto ann = f.For("Meet.Example.ORG", "Ann@X.org");
  EXPECT_EQ(ann->ReadLastDate().Value, 0) << "no file";
  ann->WriteLastDate(UnixMsToDateTime(1706691600000, false));
  // Bob shares Ann's server although its name is spelled in other case. His date, -1000 ms, is one
  // second before 1970 and so tests a negative number.
  f.For("meet.example.org", "BOB@x.org")->WriteLastDate(UnixMsToDateTime(-1000, false));
  f.For("other.example", "c@x")->WriteLastDate(UnixMsToDateTime(1, false));

  std::ifstream golden(std::string(VEXLO_SOURCE_DIR) + "/Tests/Client/Src/Data/NotificationStore.golden.xml");
  std::stringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(ReadText(f.File()), expected.str());

  // The same user in other letter cases reads the same dates; before 1970
  // reads back as written; the other user and server keep theirs.
  EXPECT_EQ(DateTimeToUnixMs(f.For("MEET.example.org", "ann@x.ORG")->ReadLastDate(), false), 1706691600000);
  EXPECT_EQ(DateTimeToUnixMs(f.For("meet.example.org", "bob@x.org")->ReadLastDate(), false), -1000);
  EXPECT_EQ(DateTimeToUnixMs(f.For("other.example", "C@X")->ReadLastDate(), false), 1);
  EXPECT_EQ(f.For("other.example", "ann@x.org")->ReadLastDate().Value, 0) << "no such user there";
  EXPECT_EQ(f.For("third.example", "ann@x.org")->ReadLastDate().Value, 0) << "no such server";

  // A file edited to upper case is still matched; the update keeps the
  // order of servers and users.
  std::string text = ReadText(f.File());
  // Both spellings are 16 characters long, so only the letter case of the address changes.
  text.replace(text.find("meet.example.org"), 16, "MEET.Example.org");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next store opens the file.
  std::ofstream(f.File(), std::ios::binary) << text;
  f.For("meet.example.org", "ann@x.org")->WriteLastDate(UnixMsToDateTime(1706691600001, false));
  std::string updated = expected.str();
  // The expected text gets the same edit: the update must leave the address as it stands in the
  // file and change only Ann's number, from ...000 to ...001.
  updated.replace(updated.find("meet.example.org"), 16, "MEET.Example.org");
  updated.replace(updated.find("1706691600000"), 13, "1706691600001");
  EXPECT_EQ(ReadText(f.File()), updated);
}

TEST(NotificationStoreTest, AnUnreadableFileReadsAsEmptyAndIsMovedAsideAtTheNextWrite) {
  // 5 MiB of blanks between valid tags: the content is well-formed XML, so only its size can get
  // it refused.
  const std::string big(5 * 1024 * 1024, ' ');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not XML", "<Servers><Server>"},
      {"another root", "<?xml version=\"1.0\"?><Other/>"},
      {"above 4 MiB", "<Servers>" + big + "</Servers>"},
      // A document type could expand entities: a store never has one.
      {"an entity bomb",
       "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
       "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
       "<Servers><Server><Address>&b;</Address></Server></Servers>"},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    TStoreFixture f;
    std::ofstream(f.File(), std::ios::binary) << content;
    auto store = f.For("a.example", "u@x");
    test::TLogCapture capture;
    EXPECT_EQ(store->ReadLastDate().Value, 0);
    store->WriteLastDate(UnixMsToDateTime(42, false));
    EXPECT_TRUE(f.Dir.Exists("NotificationStore.xml.bad"));
    // The moved file must hold the old content unchanged.
    EXPECT_EQ(ReadText(f.File() + ".bad"), content);
    EXPECT_EQ(DateTimeToUnixMs(store->ReadLastDate(), false), 42);
    int64_t ms = 0;
    // The lookup uses other letter case than the store did, and ms starts at 0, so 42 can only
    // come from the file.
    EXPECT_TRUE(NotificationStoreFindDate(ReadText(f.File()), "A.example", "U@x", ms));
    EXPECT_EQ(ms, 42);
  }
}

TEST(NotificationStoreTest, AFolderThatCannotBeMadeLeavesTheDateUnkeptWithAWarning) {
  test::TTempDir dir;
  TUtcZone zone;
  // A regular file stands where a parent folder is needed, so creating "/sub" below it fails
  // whatever the user's rights.
  std::ofstream(dir.File("file")) << "x";
  Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  infos->SetQMDSAddress("a");
  infos->SetEmail("b");
  auto store = Make<TQ3XNotificationStore>(infos, dir.File("file") + "/sub");
  test::TLogCapture capture;
  store->WriteLastDate(UnixMsToDateTime(5, false));
  bool warned = false;
  for (const test::TLoggedLine& l : capture->Lines())
    warned = warned ||
             l.Text.find("Unable to create Config file: " + dir.File("file") + "/sub") != std::string::npos;
  EXPECT_TRUE(warned);
  // The write has returned without throwing, and the same store still reads 0: the failed date is
  // not served from memory.
  EXPECT_EQ(store->ReadLastDate().Value, 0);
}

}  // namespace notification_store_test
}  // namespace q3x
