#include "Packages/Utils/Q3XPath.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3X_path.h"

namespace fs = std::filesystem;

namespace q3x {
namespace path_test {

std::optional<std::string> GetEnv(const char* AName) {
  const char* v = getenv(AName);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

void SetEnv(const char* AName, const std::optional<std::string>& AValue) {
  if (AValue)
    setenv(AName, AValue->c_str(), 1);
  else
    unsetenv(AName);
}

void WriteFile(const std::string& APath, const std::string& AContent) { std::ofstream(APath) << AContent; }

std::string ReadFile(const std::string& APath) {
  std::ifstream in(APath);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each test gets an empty temporary HOME and no VEXLO_CONFIG_FILE or
// XDG_CONFIG_HOME; afterwards the environment and the paths are restored
// (without moving anything in the real configuration folder).
class PathManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vexlo-home-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    FHome = tmpl;
    for (const char* name : kVars) FSaved.push_back(GetEnv(name));
    setenv("HOME", FHome.c_str(), 1);
    unsetenv("VEXLO_CONFIG_FILE");
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kVars); ++i) SetEnv(kVars[i], FSaved[i]);
    std::error_code ec;
    fs::remove_all(FHome, ec);
    Start({"vexlo_tests", "/SubProcess"});
  }

  static void Start(const std::vector<const char*>& AArgs) {
    TQ3XPathManager::ClassCreate(static_cast<int>(AArgs.size()), AArgs.data());
  }
  std::string ConfigDir() const { return FHome + "/.config/vexloclient"; }
  static std::string ExeDir() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

  static constexpr const char* kVars[] = {"HOME", "VEXLO_CONFIG_FILE", "XDG_CONFIG_HOME"};
  std::string FHome;
  std::vector<std::optional<std::string>> FSaved;
};

TEST_F(PathManagerTest, PendingConfigurationReplacesTheUserConfigUnlessSubProcess) {
  struct {
    std::vector<const char*> Args;
    bool Moved;
  } cases[] = {
      {{"vexloclient"}, true},
      {{"vexloclient", "/SubProcess"}, false},
      {{"vexloclient", "config=/x.ini", "/SubProcess"}, false},
      {{"vexloclient", "/subprocess"}, true},   // the switch is case-sensitive
      {{"vexloclient", "/SubProcessX"}, true},  // and compared whole
      {{"/SubProcess"}, true},                  // the program name is no argument
  };
  for (const auto& c : cases) {
    fs::remove_all(ConfigDir());
    fs::create_directories(ConfigDir());
    WriteFile(ConfigDir() + "/config.ini", "old");
    WriteFile(ConfigDir() + "/config.ini.qvm2", "new");
    Start(c.Args);
    const std::string args = testing::PrintToString(c.Args);
    EXPECT_EQ(TQ3XPathManager::UserConfigIniFile, ConfigDir() + "/config.ini") << args;
    EXPECT_EQ(ReadFile(ConfigDir() + "/config.ini"), c.Moved ? "new" : "old") << args;
    EXPECT_EQ(fs::exists(ConfigDir() + "/config.ini.qvm2"), !c.Moved) << args;
  }
}

TEST_F(PathManagerTest, SeveralPendingFilesPickTheWinnerByName) {
  // Names are taken in byte order, so "qvm9" comes after "qvm10" and
  // "qvm11"; a folder with a matching name is no file and stays.
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("config.ini.qvm" + std::to_string(i));
  for (bool reversed : {false, true}) {
    fs::remove_all(ConfigDir());
    fs::create_directories(ConfigDir() + "/config.ini.qvmz");
    std::vector<std::string> order = names;
    if (reversed) std::reverse(order.begin(), order.end());
    for (const std::string& n : order) WriteFile(ConfigDir() + "/" + n, n);
    Start({"vexloclient"});
    EXPECT_EQ(ReadFile(ConfigDir() + "/config.ini"), "config.ini.qvm9") << reversed;
    for (const std::string& n : names) EXPECT_FALSE(fs::exists(ConfigDir() + "/" + n)) << n;
    EXPECT_TRUE(fs::is_directory(ConfigDir() + "/config.ini.qvmz"));
  }
}

TEST_F(PathManagerTest, UserConfigFileComesFromTheEnvironment) {
  struct {
    std::optional<std::string> Value;
    std::string Expect;  // empty: config.ini in the configuration folder
  } cases[] = {
      {std::nullopt, ""},
      {"", ""},
      {"/etc/vexlo/my config.ini", "/etc/vexlo/my config.ini"},
      {"\"/etc/vexlo/my config.ini\"", "/etc/vexlo/my config.ini"},
      {"\"/a\"\"b.ini\"", "/a\"b.ini"},
      {"\"/half.ini", "\"/half.ini"},
      {"\"\"", ""},
  };
  for (const auto& c : cases) {
    SetEnv("VEXLO_CONFIG_FILE", c.Value);
    Start({"vexloclient", "/SubProcess"});
    EXPECT_EQ(TQ3XPathManager::UserConfigIniFile, c.Expect.empty() ? ConfigDir() + "/config.ini" : c.Expect)
        << c.Value.value_or("(unset)");
  }
  // The pending configuration moves onto that file.
  const std::string target = FHome + "/elsewhere.ini";
  setenv("VEXLO_CONFIG_FILE", ("\"" + target + "\"").c_str(), 1);
  WriteFile(ConfigDir() + "/config.ini.qvm", "pending");
  Start({"vexloclient"});
  EXPECT_EQ(ReadFile(target), "pending");
  EXPECT_FALSE(fs::exists(ConfigDir() + "/config.ini.qvm"));
}

TEST_F(PathManagerTest, AFailedMoveKeepsTheUserConfigAndStartGoesOn) {
  fs::create_directories(ConfigDir());
  WriteFile(ConfigDir() + "/config.ini.qvm2", "new");
  // The target folder is missing: the move fails, nothing is lost.
  setenv("VEXLO_CONFIG_FILE", (FHome + "/missing/config.ini").c_str(), 1);
  EXPECT_NO_THROW(Start({"vexloclient"}));
  EXPECT_EQ(ReadFile(ConfigDir() + "/config.ini.qvm2"), "new");
  EXPECT_EQ(TQ3XPathManager::ThemesDir, ConfigDir() + "/themes") << "start-up went on";
}

// A target on another file system cannot be renamed onto: the pending file
// is copied beside the target, put in place in one step and removed.
TEST_F(PathManagerTest, APendingConfigurationMovesAcrossFileSystems) {
  fs::create_directories(ConfigDir());
  WriteFile(ConfigDir() + "/config.ini.qvm2", "new");
  struct stat shm {
  }, home{};
  if (stat("/dev/shm", &shm) != 0 || stat(FHome.c_str(), &home) != 0 || shm.st_dev == home.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  char dir[] = "/dev/shm/vexlo-config-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string target = std::string(dir) + "/config.ini";
  WriteFile(target, "old");
  setenv("VEXLO_CONFIG_FILE", target.c_str(), 1);
  EXPECT_NO_THROW(Start({"vexloclient"}));
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_FALSE(fs::exists(ConfigDir() + "/config.ini.qvm2"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "no temporary file left";

  // When the copy cannot be put in place (the target is a folder), the
  // pending file stays and no temporary file is left.
  const std::string folder = std::string(dir) + "/folder.ini";
  fs::create_directory(folder);
  WriteFile(ConfigDir() + "/config.ini.qvm3", "newer");
  setenv("VEXLO_CONFIG_FILE", folder.c_str(), 1);
  EXPECT_NO_THROW(Start({"vexloclient"}));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(ReadFile(ConfigDir() + "/config.ini.qvm3"), "newer");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  fs::remove_all(dir);
}

TEST_F(PathManagerTest, ComputesTheFoldersAndFiles) {
  Start({"./relative/name"});
  const std::string exe = ExeDir(), res = exe + "/Res/", cfg = ConfigDir();
  EXPECT_TRUE(fs::is_directory(cfg)) << "the configuration folder is created with its parents";
  EXPECT_FALSE(fs::exists(FHome + "/.cache"));
  const std::pair<std::string, std::string> values[] = {
      {TQ3XPathManager::ProgramDir, exe},  // the executable's folder, whatever the first word
      {TQ3XPathManager::ProgramFullDir, exe},
      {TQ3XPathManager::CacheDir, FHome + "/.cache/vexloclient"},
      {TQ3XPathManager::ConfigDir, cfg},
      {TQ3XPathManager::ConfigXmlFile, cfg + "/Config.xml"},
      {TQ3XPathManager::MasterConfigIniFile, exe + "/config.ini"},
      {TQ3XPathManager::CAPubKeyFile, res + "Certificate/capubkey.pem"},
      {TQ3XPathManager::ThemesDir, cfg + "/themes"},
      {TQ3XPathManager::PinnedCertsDir, cfg + "/PinnedCerts"},
      {TQ3XPathManager::LogoFile, res + "logo.png"},
      {TQ3XPathManager::WindowIconFile, res + "vexloclient.png"},
      {TQ3XPathManager::StyleFile, res + "FMXStyle/Vexlo.style"},
      {TQ3XPathManager::DefaultStyleFile, res + "FMXStyle/Vexlo.style"},
      {TQ3XPathManager::StyleDir, res + "FMXStyle"},
      {GetProgramDir(), exe},
      {GetResourceDir(), res},
      {GetCertificateDir(), res + "Certificate/"},
      {GetBackgroundDir(), res + "background/"},
      {GetSoundsDir(), res + "Sounds/"},
      {GetFontsDir(), res + "Fonts/"},
      {GetConnectionLogoFile(), res + "logo_connection.png"},
      {GetConvertDir(), exe + "/Convert/"},
      {GetUserBackgroundDir(), cfg + "/background/"},
      {GetTempDir(), "/tmp"},
  };
  for (const auto& [value, expect] : values) EXPECT_EQ(value, expect);

  // A theme replaces the logo and the style; the shipped look comes back.
  TQ3XPathManager::LogoFile = "/themes/x/logo.png";
  TQ3XPathManager::StyleFile = "/themes/x/x.style";
  TQ3XPathManager::SetDefaultTheme();
  EXPECT_EQ(TQ3XPathManager::LogoFile, res + "logo.png");
  EXPECT_EQ(TQ3XPathManager::StyleFile, res + "FMXStyle/Vexlo.style");

  TQ3XPathManager::ClassDestroy();
  EXPECT_EQ(TQ3XPathManager::ProgramDir, "");
  EXPECT_EQ(TQ3XPathManager::StyleDir, "");
  EXPECT_EQ(TQ3XPathManager::UserConfigIniFile, "");
}

TEST_F(PathManagerTest, WithoutHomeTheUsersPasswordEntryNamesTheHomeFolder) {
  passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  unsetenv("HOME");
  Start({"vexloclient", "/SubProcess"});
  EXPECT_EQ(TQ3XPathManager::ConfigDir, std::string(pw->pw_dir) + "/.config/vexloclient");
}

TEST_F(PathManagerTest, PathsReport) {
  Start({"vexloclient"});
  WriteFile(ConfigDir() + "/config.ini", "");
  fs::create_directory(ConfigDir() + "/Config.xml");  // a folder is not a file
  const std::string exe = ExeDir(), cfg = ConfigDir();
  const std::string yes = "\x1b[38;5;10mTrue\x1b[0m", no = "\x1b[38;5;9mFalse\x1b[0m";
  // clang-format off
  EXPECT_EQ(TQ3XPathManager::ToString(),
            "Program path:        " + exe + "/\n" +
            "Config dir:          " + cfg + "/\n" +
            "config.ini:          " + cfg + "/config.ini (exists: " + yes + ")\n" +
            "config.ini (master): " + exe + "/config.ini (exists: " + no + ")\n" +
            "Config.xml:          " + cfg + "/Config.xml (exists: " + no + ")\n" +
            "CA pubkey:           " + exe + "/Res/Certificate/capubkey.pem (exists: " + no + ")\n" +
            "Themes dir:          " + cfg + "/themes/\n" +
            "Pinned certs dir:    " + cfg + "/PinnedCerts/");
  // clang-format on
}

TEST_F(PathManagerTest, DownloadsFolderFromTheUserDirectoriesFile) {
  const std::string xdg = FHome + "/xdg";
  fs::create_directories(FHome + "/.config");
  fs::create_directories(xdg);
  struct {
    bool UseXdgConfigHome;
    std::optional<std::string> File;
    std::string Expect;
  } cases[] = {
      {false, std::nullopt, ""},
      {false, "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", FHome + "/Downloads"},
      {false, "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOWNLOAD_DIR=\"/data/dl\"\r\n",
       "/data/dl"},
      {false, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", ""},
      {true, "XDG_DOWNLOAD_DIR=\"$HOME/Telechargements\"\n", FHome + "/Telechargements"},
  };
  WriteFile(FHome + "/.config/user-dirs.dirs", "");
  for (const auto& c : cases) {
    const std::string file = (c.UseXdgConfigHome ? xdg : FHome + "/.config") + "/user-dirs.dirs";
    fs::remove(file);
    if (c.File) WriteFile(file, *c.File);
    SetEnv("XDG_CONFIG_HOME", c.UseXdgConfigHome ? std::optional<std::string>(xdg) : std::nullopt);
    EXPECT_EQ(GetDownloadsDir(), c.Expect) << c.File.value_or("(no file)");
  }
}

TEST(PathJoinTest, JoinsAndConcatenates) {
  struct {
    _path A;
    std::string B, Expect;
  } joins[] = {
      {"a", "/b", "/b"},      {"a/", "b", "a/b"},          {"a", "", "a"}, {"", "b", "b"}, {"a", "b", "a/b"},
      {"/x/", "y/", "/x/y/"}, {"a", "b/../c", "a/b/../c"},
  };
  for (const auto& c : joins) EXPECT_EQ(std::string(c.A / c.B), c.Expect) << c.A.FDir << " / " << c.B;
  EXPECT_EQ(std::string(_path("a") / "b" / "c"), "a/b/c");
  EXPECT_EQ(std::string(_path("a") + "b"), "ab");
  EXPECT_EQ(std::string(_path("a/") + "/b"), "a//b");
  EXPECT_THROW(_path("a") / std::string_view("b\0c", 3), EArgumentException);
  EXPECT_THROW(_path(std::string("a\0", 2)) / "b", EArgumentException);
}

}  // namespace path_test
}  // namespace q3x
