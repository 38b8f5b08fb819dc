#include "Common/Q3XRunAtStartup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string_view>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// The running program as the kernel names it; empty without /proc. A
// program file replaced while it runs (a rebuild) reads "<path> (deleted)":
// the new file at the path is the program then.
std::string RunningProgramPath() {
  std::error_code ec;
  std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec || exe.empty() || exe[0] != '/') return {};
  constexpr std::string_view kDeleted = " (deleted)";
  if (!FileExists(exe) && exe.ends_with(kDeleted)) exe.resize(exe.size() - kDeleted.size());
  return FileExists(exe) ? exe : std::string();
}

bool IsExecReserved(char AChar) {
  return std::string_view(" \t\n\r\"'\\><~|&;$*?#()`").find(AChar) != std::string_view::npos;
}

}  // namespace

std::string DesktopExecArgument(const std::string& AArgument) {
  const bool quoted = AArgument.empty() || std::any_of(AArgument.begin(), AArgument.end(), IsExecReserved);
  std::string argument = quoted ? "\"" : "";
  for (const char c : AArgument) {
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) argument += '\\';
    argument += c;
    if (c == '%') argument += '%';
  }
  if (quoted) argument += '"';
  // The string escapes of the file format come on top of the quoting.
  std::string value;
  for (const char c : argument) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
    }
  }
  return value;
}

std::string DesktopEntryWithProgram(const std::string& ATemplate, const std::string& AProgram) {
  bool inMainGroup = false;
  for (size_t at = 0; at < ATemplate.size();) {
    size_t end = ATemplate.find('\n', at);
    if (end == std::string::npos) end = ATemplate.size();
    const std::string_view line(ATemplate.data() + at, end - at);
    if (line.starts_with('[')) {
      inMainGroup = line.starts_with("[Desktop Entry]");
    } else if (inMainGroup && line.starts_with("Exec")) {
      size_t i = 4;
      while (i < line.size() && line[i] == ' ') ++i;
      if (i < line.size() && line[i] == '=') {
        ++i;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // The program: a quoted argument up to its closing quote, else up to
        // the first blank.
        size_t stop = i;
        if (stop < line.size() && line[stop] == '"') {
          // Inside the quotes a backslash of the quoting is written as two
          // (the string escape of a backslash) and takes the escaped
          // character after it along; any other string escape is one
          // character.
          for (++stop; stop < line.size() && line[stop] != '"';) {
            const bool quotingEscape = line.compare(stop, 2, "\\\\") == 0;
            stop += quotingEscape ? 2 : line[stop] == '\\' ? 2 : 1;
            if (quotingEscape && stop < line.size()) stop += line[stop] == '\\' ? 2 : 1;
          }
          stop = std::min(stop + 1, line.size());
        } else {
          while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t' && line[stop] != '\r') ++stop;
        }
        return ATemplate.substr(0, at + i) + DesktopExecArgument(AProgram) + ATemplate.substr(at + stop);
      }
    }
    at = end + 1;
  }
  return ATemplate;
}

TQ3XRunAtStartupRegistrar::TQ3XRunAtStartupRegistrar()
    : FLaunchAtLoginDirPath(GetHomeDir() + "/.config/autostart"), FFileSystem(Make<TQ3XFileSystem>()) {
  FLaunchAtLoginFilePath = FLaunchAtLoginDirPath + "/" + kLaunchAtLoginFileName;
}

void TQ3XRunAtStartupRegistrar::RegisterCurrentProgram() {
  const std::string templateFile = GetResourceDir() + kLaunchAtLoginTemplateName;
  try {
    if (!FFileSystem->DirExists(FLaunchAtLoginDirPath)) ::mkdir(FLaunchAtLoginDirPath.c_str(), 0777);
    if (FFileSystem->FileExists(templateFile)) {
      const std::string program = RunningProgramPath();
      if (program.empty())
        FFileSystem->CopyFile(templateFile, FLaunchAtLoginFilePath, true);
      else
        ReplaceFile(FLaunchAtLoginFilePath, DesktopEntryWithProgram(ReadWholeFile(templateFile), program));
    }
  } catch (const std::exception&) {
    LogHook()->LogWarning(this, "Unable to create LaunchAtLoginFilename file: " + templateFile);
  }
}

void TQ3XRunAtStartupRegistrar::UnregisterCurrentProgram() { ::unlink(FLaunchAtLoginFilePath.c_str()); }

bool TQ3XRunAtStartupRegistrar::IsRegistered() { return FFileSystem->FileExists(FLaunchAtLoginFilePath); }

bool IsSilentOrSubProcessRun(const std::vector<std::string>& AArguments) {
  for (const std::string& arg : AArguments)
    if (SameTextAscii(arg, "/silent") || SameTextAscii(arg, "/SubProcess")) return true;
  return false;
}

void InitRunAtStartup(const std::vector<std::string>& AArguments) {
  if (IsSilentOrSubProcessRun(AArguments)) return;
  const std::string configDir = TQ3XPathManager::ConfigDir;
  const std::string marker = configDir + "/" + kRunAtStartupDefinedName;
  auto registrar = Make<TQ3XRunAtStartupRegistrar>();
  if (FileExists(marker)) {
    // Not the first start: an entry that the user deleted stays deleted.
    if (registrar->IsRegistered()) registrar->RegisterCurrentProgram();
    return;
  }
  registrar->RegisterCurrentProgram();
  struct stat st {};
  if (::stat(configDir.c_str(), &st) != 0) ::mkdir(configDir.c_str(), 0777);
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0)
    LogHook()->LogWarning(nullptr, "Unable to create RunAtStartupDefined file: " + marker);
  else
    ::close(fd);
}

}  // namespace q3x
