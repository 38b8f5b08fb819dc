#include "Common/Q3XRunAtStartup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XRunAtStartupRegistrar::TQ3XRunAtStartupRegistrar()
    : FLaunchAtLoginDirPath(GetHomeDir() + "/.config/autostart"), FFileSystem(Make<TQ3XFileSystem>()) {
  FLaunchAtLoginFilePath = FLaunchAtLoginDirPath + "/" + kLaunchAtLoginFileName;
}

void TQ3XRunAtStartupRegistrar::RegisterCurrentProgram() {
  const std::string templateFile = GetResourceDir() + kLaunchAtLoginTemplateName;
  try {
    if (!FFileSystem->DirExists(FLaunchAtLoginDirPath)) ::mkdir(FLaunchAtLoginDirPath.c_str(), 0777);
    if (FFileSystem->FileExists(templateFile))
      FFileSystem->CopyFile(templateFile, FLaunchAtLoginFilePath, true);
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
