#include "Packages/Utils/Q3XPath.h"

#include "Packages/Utils/Q3XFiles.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "Packages/Utils/Q3XAnsiEscapes.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/Q3X_path.h"

namespace fs = std::filesystem;

namespace q3x {

namespace {

constexpr std::string_view kPendingConfigPrefix = "config.ini.qvm";

std::string Env(const char* AName) {
  const char* v = std::getenv(AName);
  return v ? v : "";
}

// HOME, else the home folder of the user's password-database entry.
std::string HomeDir() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "";
}

// The folder part of a file name, without its trailing "/".
std::string ExtractFileDir(std::string_view AFileName) {
  const size_t slash = AFileName.rfind('/');
  if (slash == std::string_view::npos) return "";
  return std::string(AFileName.substr(0, slash == 0 ? 1 : slash));
}

// A folder made absolute against the current folder, normalised, without a
// trailing "/" (except for the root itself).
std::string AbsoluteDir(const std::string& ADir) {
  std::error_code ec;
  fs::path p = ADir.empty() ? fs::current_path(ec) : fs::absolute(ADir, ec);
  if (ec) return ADir;
  std::string r = p.lexically_normal().string();
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  return r;
}

// One pair of enclosing double quotes removed when the text both begins and
// ends with one; a doubled quote inside then stands for one.
std::string DequoteText(const std::string& AText) {
  if (AText.size() < 2 || AText.front() != '"' || AText.back() != '"') return AText;
  std::string r;
  for (size_t i = 1; i + 1 < AText.size(); ++i) {
    r += AText[i];
    if (AText[i] == '"' && AText[i + 1] == '"' && i + 2 < AText.size()) ++i;
  }
  return r;
}

std::string Existence(const std::string& APath) {
  return FileExists(APath) ? +TAnsiEscapes("True").FG(10) : +TAnsiEscapes("False").FG(9);
}

// Moves a file onto ATarget, also across file systems (where rename() gives
// EXDEV): then copied beside the target, renamed onto it, and the source
// removed.
void MoveFileOnto(const std::string& ASource, const std::string& ATarget, std::error_code& AError) {
  fs::rename(ASource, ATarget, AError);
  if (AError != std::errc::cross_device_link) return;
  try {
    ReplaceFile(ATarget, ReadWholeFile(ASource));
  } catch (const std::exception&) {
    AError = std::make_error_code(std::errc::io_error);
    return;
  }
  fs::remove(ASource, AError);
}

// Moves each pending replacement configuration onto UserConfigIniFile. The
// files are taken in byte order of their names, not in the order the folder
// listing happens to give, so the one that ends up in place does not depend
// on the file system. The old file is replaced in one step: when a move
// fails, the user's configuration stays as it was, and start-up goes on.
void MovePendingConfigFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(TQ3XPathManager::ConfigDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with(kPendingConfigPrefix)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string source = _path(TQ3XPathManager::ConfigDir) / name;
    if (!FileExists(source)) continue;
    MoveFileOnto(source, TQ3XPathManager::UserConfigIniFile, ec);
    if (ec)
      LogHook()->LogWarning(nullptr, "Could not move %s to %s: %s",
                            {source, TQ3XPathManager::UserConfigIniFile, ec.message()});
  }
}

}  // namespace

void TQ3XPathManager::ClassCreate(int argc, const char* const* argv) {
  // 1. The program folder is the folder of the running executable as the
  // kernel names it, not of the first command-line word: that word is chosen
  // by whoever starts the program and has no folder when the program was
  // found through the search path, while the master config.ini, the
  // resources and the outside libraries are loaded from this folder. Only
  // without /proc does the first word stand in, made absolute.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.is_absolute()) {
    ProgramDir = ExtractFileDir(exe.string());
  } else {
    ProgramDir = AbsoluteDir(ExtractFileDir(argc > 0 && argv[0] ? argv[0] : ""));
  }
  ProgramFullDir = AbsoluteDir(ProgramDir);
  const std::string home = HomeDir();
  // 2.-4. The user's cache and configuration folders.
  CacheDir = _path(home) / ".cache" / "vexloclient";
  ConfigDir = _path(home) / ".config/vexloclient";
  fs::create_directories(ConfigDir, ec);  // a failure leaves the values as computed
  ConfigXmlFile = _path(ConfigDir) / "Config.xml";
  // 5.-6. The master configuration beside the executable, the user's own.
  MasterConfigIniFile = _path(ProgramDir) / "config.ini";
  UserConfigIniFile = DequoteText(Env("VEXLO_CONFIG_FILE"));
  if (UserConfigIniFile.empty()) UserConfigIniFile = _path(ConfigDir) / "config.ini";
  // 7. A pending replacement configuration, unless this is a sub-process
  // (the switch is compared with its exact letter case).
  bool subProcess = false;
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::string_view(argv[i]) == "/SubProcess") subProcess = true;
  if (!subProcess) MovePendingConfigFiles();
  // 8.-11.
  CAPubKeyFile = _path(GetCertificateDir()) / "capubkey.pem";
  SetDefaultTheme();
  ThemesDir = _path(ConfigDir) / "themes";
  PinnedCertsDir = _path(ConfigDir) / "PinnedCerts";
  if (!fs::exists(GetTempDir(), ec)) fs::create_directory(GetTempDir(), ec);
}

void TQ3XPathManager::ClassDestroy() {
  for (std::string* v : {&ProgramDir, &ProgramFullDir, &CacheDir, &ConfigDir, &ConfigXmlFile,
                         &MasterConfigIniFile, &UserConfigIniFile, &CAPubKeyFile, &ThemesDir, &PinnedCertsDir,
                         &LogoFile, &WindowIconFile, &StyleFile, &DefaultStyleFile, &StyleDir})
    v->clear();
}

std::string TQ3XPathManager::ToString() {
  return Format(
      "Program path:        %s%s\n"
      "Config dir:          %s/\n"
      "config.ini:          %s (exists: %s)\n"
      "config.ini (master): %s (exists: %s)\n"
      "Config.xml:          %s (exists: %s)\n"
      "CA pubkey:           %s (exists: %s)\n"
      "Themes dir:          %s/\n"
      "Pinned certs dir:    %s/",
      ProgramDir + "/", ProgramDir != ProgramFullDir ? Format(" (%s)", ProgramFullDir + "/") : std::string(),
      ConfigDir, UserConfigIniFile, Existence(UserConfigIniFile), MasterConfigIniFile,
      Existence(MasterConfigIniFile), ConfigXmlFile, Existence(ConfigXmlFile), CAPubKeyFile,
      Existence(CAPubKeyFile), ThemesDir, PinnedCertsDir);
}

void TQ3XPathManager::SetDefaultTheme() {
  const _path res(GetResourceDir());
  LogoFile = res + "logo.png";
  WindowIconFile = res + "vexloclient.png";
  StyleFile = res + "FMXStyle" + "/" + "Vexlo.style";
  DefaultStyleFile = StyleFile;
  StyleDir = res + "FMXStyle";
}

std::string GetProgramDir() { return TQ3XPathManager::ProgramDir; }
std::string GetHomeDir() { return HomeDir(); }
std::string GetResourceDir() { return _path(TQ3XPathManager::ProgramFullDir) / "Res/"; }
std::string GetCertificateDir() { return GetResourceDir() + "Certificate" + "/"; }
std::string GetBackgroundDir() { return GetResourceDir() + "background" + "/"; }
std::string GetSoundsDir() { return GetResourceDir() + "Sounds" + "/"; }
std::string GetFontsDir() { return GetResourceDir() + "Fonts" + "/"; }
std::string GetConnectionLogoFile() { return GetResourceDir() + "logo_connection.png"; }
std::string GetConvertDir() { return _path(TQ3XPathManager::ProgramDir) / "Convert/"; }
std::string GetUserBackgroundDir() { return _path(HomeDir()) / ".config/vexloclient/background/"; }
std::string GetTempDir() { return "/tmp"; }

std::string GetDownloadsDir() {
  const std::string home = HomeDir();
  const std::string configHome = Env("XDG_CONFIG_HOME");
  const std::string file = configHome.empty() ? std::string(_path(home) / ".config/user-dirs.dirs")
                                              : std::string(_path(configHome) / "user-dirs.dirs");
  std::ifstream in(file);
  constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=";
  for (std::string line; std::getline(in, line);) {
    std::string_view v = line;
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    if (!v.starts_with(kKey)) continue;
    v.remove_prefix(kKey.size());
    v = TrimRightBlanks(v);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    std::string r;
    for (size_t i = 0; i < v.size();) {
      if (v.substr(i).starts_with("$HOME")) {
        r += home;
        i += 5;
      } else {
        r += v[i++];
      }
    }
    return r;
  }
  return "";
}

}  // namespace q3x
