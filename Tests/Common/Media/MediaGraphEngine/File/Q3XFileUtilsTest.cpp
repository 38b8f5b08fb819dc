// The file helpers: digests against md5sum's, free names before the
// extension, and the desktop opener run without a shell (a recorder stub
// in its place) whose exit status decides the answer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileMD5Sum.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileUtils.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XTempDir.h"

namespace q3x::file_utils_test {

using test::TTempDir;

TEST(FileMD5, DigestsAreUpperCaseHexOfRFC1321) {
  TTempDir dir;
  struct TCase {
    std::string content;
    const char* digest;
  } cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {std::string(4096, 'a'), "21A199C53F422A380E20B162FB6EBE9C"},
      {std::string(4097, 'a'), "8CFC1A0BD8CD76599E76E5E721C6E62E"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.content.size());
    const std::string path = dir.Write("f", c.content);
    // The reference digest from md5sum itself.
    std::string expected;
    if (FILE* p = ::popen(("md5sum " + path).c_str(), "r")) {
      char line[64] = {};
      if (::fgets(line, sizeof line, p)) expected.assign(line, 32);
      ::pclose(p);
    }
    for (auto& ch : expected) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(GetFileMD5(path), expected);
    EXPECT_EQ(GetFileMD5(path), c.digest);
  }
  EXPECT_THROW(GetFileMD5(dir.File("missing")), EFOpenError);
}

TEST(FileNames, TheIndexGoesBeforeTheLastExtensionOfTheName) {
  struct TCase {
    const char* path;
    int index;
    const char* result;
  } cases[] = {
      {"/tmp/a/report.pdf", 0, "/tmp/a/report.pdf"}, {"/tmp/a/report.pdf", 2, "/tmp/a/report (2).pdf"},
      {"/tmp/a/notes", 1, "/tmp/a/notes (1)"},       {"/tmp/.hidden", 1, "/tmp/ (1).hidden"},
      {"/tmp/a.b/notes", 3, "/tmp/a.b/notes (3)"},   {"x.tar.gz", 1, "x.tar (1).gz"},
  };
  for (const TCase& c : cases) EXPECT_EQ(GetIndexedFileName(c.path, c.index), c.result) << c.path;
}

// The opener replaced by a script that records its arguments, one a line.
struct DesktopOpener : ::testing::Test {
  void SetUp() override {
    record = dir.File("argv");
    stub = dir.Write("opener", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record +
                                   "'; done\nhead -c 1048576 /dev/zero\nexit ${STUB_EXIT:-0}\n");
    ::chmod(stub.c_str(), 0755);
    SetDesktopOpenerPath(stub);
  }
  void TearDown() override {
    SetDesktopOpenerPath("/usr/bin/xdg-open");
    ::unsetenv("STUB_EXIT");
  }
  TTempDir dir;
  std::string record, stub;
};

TEST_F(DesktopOpener, TheFileIsTheOneArgumentAndTheExitStatusIsTheAnswer) {
  EXPECT_EQ(DesktopOpenerPath(), stub);
  // A name that a shell would split and expand; the stub writes 1 MiB,
  // which must not block the call.
  const std::string path = dir.Write("it's; $x.txt", "x");
  EXPECT_TRUE(OpenFileWithDefaultApplication(path));
  EXPECT_EQ(dir.Read("argv"), path + "\n");
  ::setenv("STUB_EXIT", "3", 1);
  EXPECT_FALSE(OpenFileWithDefaultApplication(path));
  EXPECT_FALSE(OpenFolderWithDefaultApplication(path));
  ::unsetenv("STUB_EXIT");
  ASSERT_TRUE(OpenFolderWithDefaultApplication(path));
  EXPECT_EQ(dir.Read("argv"),
            path + "\n" + path + "\n" + dir.Path().string() + "\n" + dir.Path().string() + "\n");
}

TEST_F(DesktopOpener, NothingRunsForAFolderOrNothing) {
  EXPECT_FALSE(OpenFileWithDefaultApplication(dir.Path().string()));
  EXPECT_FALSE(OpenFileWithDefaultApplication(dir.File("missing")));
  EXPECT_FALSE(OpenFolderWithDefaultApplication(dir.File("missing")));
  EXPECT_FALSE(dir.Exists("argv"));
}

}  // namespace q3x::file_utils_test
