#include "Common/Q3XIniParser.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace q3x::ini_parser_test {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/vexlo-ini-parser-XXXXXX";
    FPath = ::mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(FPath, ec);
  }
  std::string File(const std::string& AName) const { return (FPath / AName).string(); }
  const fs::path& Path() const { return FPath; }

 private:
  fs::path FPath;
};

std::string ReadFile(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& APath, const std::string& AText) {
  std::ofstream(APath, std::ios::binary) << AText;
}

Ptr<TQ3XIniParser> Parse(std::string_view AText) {
  Ptr<TQ3XIniParser> p = Make<TQ3XIniParser>();
  p->LoadFromText(AText);
  return p;
}

// A file read and written again changes only by the normalisations of the
// text layer.
TEST(IniParserTest, RewriteNormalisesAndKeepsComments) {
  const std::string original =
      "; leading comment\n"
      "TopKey=1   ;  note\n"
      "Lonely\n"
      "#hash = 3\n"
      "Empty =\n"
      "\n"
      "\n"
      "[Audio video] ;  header note\n"
      "Quoted = \"a;b\" ; note\n"
      "Single = 'x'\n"
      "Spaces = \"  padded  \"\n"
      "Multi = \"line one\n"
      "line two\n"
      "line three\"\n"
      "\n"
      "Inner=kept\n"
      ";trailing comment\n"
      "\n"
      "[Server\\Main]\n"
      "Address=host\n"
      "[AUDIO VIDEO] ; lost comment\n"
      "Later = yes\n"
      "[Only empties]\n"
      "K =\n";
  const std::string expected =
      "; leading comment\n"
      "TopKey = 1 ; note\n"
      "#hash = 3\n"
      "\n"
      "[Audio video] ; header note\n"
      "Quoted = \"a;b\" ; note\n"
      "Single = x\n"
      "Spaces = \"  padded  \"\n"
      "Multi = \"line one\n"
      "line two\n"
      "line three\"\n"
      "\n"
      "Inner = kept\n"
      "; trailing comment\n"
      "\n"
      "Later = yes\n"
      "\n"
      "[Server.Main]\n"
      "Address = host\n";
  Ptr<TQ3XIniParser> p = Parse(original);
  EXPECT_EQ(p->SaveToText(), expected);
  // The normal form is stable.
  EXPECT_EQ(Parse(expected)->SaveToText(), expected);

  EXPECT_EQ(p->GetKey("Audio video", "Multi")->Value(), "line one\nline two\nline three");
  EXPECT_EQ(p->GetKey("Audio video", "Quoted")->Comment(), "note");
  EXPECT_EQ(p->GetKey("", "TopKey")->Comment(), "note");
  EXPECT_TRUE(p->KeyExists("", "Lonely"));
  EXPECT_FALSE(p->GetKey("", "Lonely")->AsBoolean());
}

TEST(IniParserTest, SectionsFoldAllLettersAndBackslashKeysOnlyAscii) {
  Ptr<TQ3XIniParser> p = Parse(
      "[Server\\Main]\nA=1\n[Ünïcode Straße]\nB=2\n[Server.Other]\n[Serverx.No]\n[Passive remote room.T]\n"
      "[Keys]\nÄpfel=3\nkey=4\nKEY=5\n");
  EXPECT_TRUE(p->SectionExists("server.main"));
  EXPECT_EQ(p->GetKey("SERVER.MAIN", "a")->Value(), "1");
  EXPECT_TRUE(p->SectionExists("üNÏCODE STRASSE"));
  // Key names fold "a".."z" only; the first of equal keys is found.
  EXPECT_FALSE(p->KeyExists("Keys", "äpfel"));
  EXPECT_TRUE(p->KeyExists("Keys", "Äpfel"));
  EXPECT_EQ(p->GetKey("Keys", "Key")->Value(), "4");
  p->DeleteKey("Keys", "kEy");
  EXPECT_FALSE(p->KeyExists("Keys", "key"));

  std::vector<std::string> subs;
  for (TItemSection* s : p->GetSubSections("server")) subs.push_back(s->Section());
  EXPECT_EQ(subs, (std::vector<std::string>{"Server\\Main", "Server.Other"}));
  p->EraseSection("Server.main");
  EXPECT_FALSE(p->SectionExists("Server\\Main"));
  EXPECT_EQ(p->GetSubSections("Server").size(), 1u);
  EXPECT_TRUE(p->SectionExists("Passive remote room.T"));
}

TEST(IniParserTest, AddedKeysWithoutValueAreNotWritten) {
  Ptr<TQ3XIniParser> p = Make<TQ3XIniParser>();
  p->GetKey("", "Top")->Value() = "v";
  p->GetKey("Fresh", "Unset");
  p->AddBlank("Commented", "hello");
  TItemKey* k = p->GetKey("Values", "Flag");
  k->AsBoolean(true);
  p->GetKey("Values", "Float")->AsFloat(1.4);
  p->GetKey("Values", "Int")->AsInteger(-7);
  p->GetKey("Values", "Trail")->Value() = "x ";
  EXPECT_EQ(
      p->SaveToText(),
      "Top = v\n\n[Commented]\n; hello\n\n[Values]\nFlag = true\nFloat = 1.4\nInt = -7\nTrail = \"x \"\n");
}

TEST(IniParserTest, TypedAccessors) {
  struct Case {
    const char* Text;
    bool Bool;
    int32_t Int;
    double Float;
  };
  const Case cases[] = {
      {"true", true, 0, 0.0},
      {"True", false, 0, 0.0},
      {"1", false, 1, 1.0},
      {"TRUE", false, 0, 0.0},
      {"yes", false, 0, 0.0},
      {"-42", false, -42, -42.0},
      {"+7", false, 7, 7.0},
      {"12abc", false, 0, 0.0},
      {"$1F", false, 31, 0.0},
      {"0x10", false, 16, 0.0},
      {"X10", false, 16, 0.0},
      {"$FFFFFFFF", false, -1, 0.0},
      {"2147483647", false, INT32_MAX, 2147483647.0},
      {"2147483648", false, 0, 2147483648.0},
      {"-2147483648", false, INT32_MIN, -2147483648.0},
      {"1.4", false, 0, 1.4},
      {"1E20", false, 0, 1e20},
      {"", false, 0, 0.0},
      {"1,5", false, 0, 0.0},
  };
  for (const Case& c : cases) {
    TItemKey k("K", c.Text, "");
    EXPECT_EQ(k.AsBoolean(), c.Bool) << c.Text;
    EXPECT_EQ(k.AsInteger(), c.Int) << c.Text;
    EXPECT_DOUBLE_EQ(k.AsFloat(), c.Float) << c.Text;
  }
  TItemKey k("K", "", "");
  k.AsFloat(0.1);
  EXPECT_EQ(k.Value(), "0.1");
  EXPECT_DOUBLE_EQ(k.AsFloat(), 0.1);
}

TEST(IniParserTest, ByteOrderMarksAndLineEnds) {
  Ptr<TQ3XIniParser> utf8 = Parse("\xEF\xBB\xBF[S]\r\nA=1\rB=2\n");
  EXPECT_EQ(utf8->GetKey("S", "A")->Value(), "1");
  EXPECT_EQ(utf8->GetKey("S", "B")->Value(), "2");
  EXPECT_EQ(utf8->SaveToText(), "\n[S]\nA = 1\nB = 2\n");

  const std::u16string text = u"[Ä]\nK=é\n";
  std::string le = "\xFF\xFE";
  for (char16_t c : text) {
    le += static_cast<char>(c & 0xFF);
    le += static_cast<char>(c >> 8);
  }
  EXPECT_EQ(Parse(le)->GetKey("ä", "K")->Value(), "é");
  // A value holding a line end of any kind is quoted, so it reads back whole.
  Ptr<TQ3XIniParser> pasted = Parse("[S]\n");
  pasted->GetKey("S", "K")->Value() = "a\r\nb";
  EXPECT_EQ(Parse(pasted->SaveToText())->GetKey("S", "K")->Value(), "a\nb");
  EXPECT_FALSE(Parse(pasted->SaveToText())->KeyExists("S", "b"));
  // Malformed UTF-8 reads as replacement characters instead of failing.
  EXPECT_EQ(Parse("K=\xFF\n")->GetKey("", "K")->Value(), "\xEF\xBF\xBD");
}

TEST(IniParserTest, UnclosedQuoteEndsAtTheEndOfTheFile) {
  Ptr<TQ3XIniParser> p = Parse("A = \"open\nB = 2\n");
  EXPECT_EQ(p->GetKey("", "A")->Value(), "\"open\nB = 2");
  EXPECT_FALSE(p->KeyExists("", "B"));
}

// A quoted value that runs on over many lines, and one left open over a
// file of a megabyte: each line is read once.
TEST(IniParserTest, QuotedValuesRunOnOverLines) {
  Ptr<TQ3XIniParser> p = Parse("A = \"one\nB = 2\nC\"\n[S]\nA = 'x\ny' ; c\nZ = '1\n2\n3'\nE = 4\n");
  EXPECT_EQ(p->GetKey("", "A")->Value(), "one\nB = 2\nC");
  EXPECT_FALSE(p->KeyExists("", "B"));
  EXPECT_EQ(p->GetKey("S", "A")->Value(), "x\ny");
  EXPECT_EQ(p->GetKey("S", "Z")->Value(), "1\n2\n3");
  EXPECT_EQ(p->GetKey("S", "E")->Value(), "4");

  std::string big = "[S]\nOpen = \"start\n";
  const std::string line = "Filler = 0123456789012345678901234567890123456789\n";
  while (big.size() < 1024 * 1024) big += line;
  Ptr<TQ3XIniParser> r = Parse(big);
  // All but "[S]\n", "Open = " and the last line end.
  EXPECT_EQ(r->GetKey("S", "Open")->Value().size(), big.size() - 4 - 7 - 1);
  EXPECT_FALSE(r->KeyExists("S", "Filler"));
}

TEST(IniParserTest, SubSectionsAreErasedTogether) {
  Ptr<TQ3XIniParser> p =
      Parse("[Server.1]\nA=1\n[Other]\nB=2\n[server\\two]\nC=3\n[Server]\nD=4\n[ServerX.1]\nE=5\n");
  p->EraseSubSections("Server");
  std::vector<std::string> left;
  for (TItemSection* s : p->GetSections()) left.push_back(s->Section());
  EXPECT_EQ(left, (std::vector<std::string>{"", "Other", "Server", "ServerX.1"}));
  EXPECT_EQ(p->GetKey("Other", "B")->Value(), "2");
  EXPECT_FALSE(p->SectionExists("Server.1"));
  EXPECT_TRUE(p->GetSubSections("Server").empty());
  p->EraseSubSections("None");
  EXPECT_EQ(p->GetSections().size(), 4u);
}

// A section name that a header cannot carry would read back as another
// section or as keys: such a section is never written.
TEST(IniParserTest, HeadersThatDoNotReadBackAreRefused) {
  for (const char* name : {" S", "S ", "S\t"}) EXPECT_FALSE(IniHeaderCarries(name)) << name;
  for (const char* name : {"S;x", "S\nHost = a", "S\rT", "S=\"x", "S='x"}) {
    EXPECT_FALSE(IniHeaderCarries(name)) << name;
    Ptr<TQ3XIniParser> p = Parse("[A]\nK=1\n");
    p->GetKey(name, "K")->Value() = "v";
    EXPECT_THROW(p->SaveToText(), EArgumentException) << name;
  }
  // A quoted part that closes on the header's own line reads back as it was
  // read, also with a ";" inside its quotes.
  for (const char* name :
       {"S", "Server.Hall east", "S=x", "S]x", "a\\b", "Ren\u00e9", "S=\"x\"", "S = \"a;b\" c"}) {
    EXPECT_TRUE(IniHeaderCarries(name)) << name;
    Ptr<TQ3XIniParser> p = Make<TQ3XIniParser>();
    p->GetKey(name, "K")->Value() = "v";
    EXPECT_EQ(Parse(p->SaveToText())->GetKey(name, "K")->Value(), "v") << name;
  }
  // Every header that was read can be written again.
  const std::string read = "[Hall=\"1[x = \"east\" room.X]\nK=v\n";
  EXPECT_EQ(Parse(Parse(read)->SaveToText())->GetKey("Hall=\"1[x = \"east\" room.X", "K")->Value(), "v");
}

TEST(IniParserTest, MissingFileRaisesAndLeavesTheUnnamedSection) {
  TempDir dir;
  Ptr<TQ3XIniParser> p = Parse("[S]\nA=1\n");
  EXPECT_THROW(p->Load(dir.File("missing.ini")), EFOpenError);
  EXPECT_FALSE(p->SectionExists("S"));
  EXPECT_TRUE(p->SectionExists(""));
  EXPECT_THROW(p->Load(dir.Path().string()), EFOpenError);
  EXPECT_THROW(p->Load(""), EFOpenError);
}

TEST(IniParserTest, SaveAndLoadThroughFiles) {
  TempDir dir;
  const std::string path = dir.File("config.ini");
  WriteFile(path, "[S]\nA=1 ; c\n");
  ::chmod(path.c_str(), 0640);
  Ptr<TQ3XIniParser> p = Make<TQ3XIniParser>();
  p->Load(path);
  p->GetKey("S", "B")->Value() = "2";
  p->Save(path);
  EXPECT_EQ(ReadFile(path), "\n[S]\nA = 1 ; c\nB = 2\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640));
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

  // A link is followed: the file it points at is replaced, the link stays.
  const std::string link = dir.File("link.ini");
  fs::create_symlink(path, link);
  p->GetKey("S", "C")->Value() = "3";
  p->Save(link);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(path), "\n[S]\nA = 1 ; c\nB = 2\nC = 3\n");
}

// A write that fails half-way (here: the file size limit, as on a full disk)
// leaves the old file whole and no temporary file behind.
TEST(IniParserTest, FailedSaveKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("config.ini");
  const std::string old = "[S]\nA = 1\n";
  WriteFile(path, old);

  Ptr<TQ3XIniParser> p = Make<TQ3XIniParser>();
  p->GetKey("S", "Big")->Value() = std::string(64 * 1024, 'x');
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(p->Save(path), EFCreateError);
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
  EXPECT_THROW(p->Save(dir.File("no/such/folder.ini")), EFCreateError);
}

}  // namespace q3x::ini_parser_test
