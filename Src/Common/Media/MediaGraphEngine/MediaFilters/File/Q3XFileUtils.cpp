/*
 * Works out file names for the transfer and starts the desktop's opener on a received file or its
 * folder. Both open functions check the file first and then go through RunOpener, which blocks the
 * calling thread until the opener exits. The opener's path is shared by the whole process and
 * guarded by its own mutex.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileUtils.h"

#include <glib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <mutex>

#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

std::string SafeRemoteFileName(const std::string& AName) {
  const size_t slash = AName.rfind('/');
  std::string name = slash == std::string::npos ? AName : AName.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return {};
  // The cast matters where char is signed: the bytes of UTF-8 letters, 0x80 and up, would
  // otherwise count as below 0x20 and be refused.
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
  return name;
}

namespace {

std::mutex GOpenerLock;
std::string GOpenerPath = "/usr/bin/xdg-open";

bool IsRegularFile(const std::string& APath) {
  struct stat st {};
  return ::stat(APath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The opener with AArgument as its only argument, no shell between; its
// output goes to /dev/null so that a talkative opener cannot block on a
// full pipe.
bool RunOpener(const std::string& AArgument) {
  // A copy, so argv keeps pointing at a valid string if the path is set anew meanwhile.
  const std::string opener = DesktopOpenerPath();
  gchar* argv[] = {const_cast<gchar*>(opener.c_str()), const_cast<gchar*>(AArgument.c_str()), nullptr};
  gint status = 0;
  GError* error = nullptr;
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
  if (!g_spawn_sync(nullptr, argv, nullptr, flags, nullptr, nullptr, nullptr, nullptr, &status, &error)) {
    LogHook()->LogWarning(nullptr,
                          "Cannot start " + opener + ": " + std::string(error ? error->message : ""));
    g_clear_error(&error);
    return false;
  }
  // An opener killed by a signal has no exit status and counts as a failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string GetIndexedFileName(const std::string& APath, int AIndex) {
  if (AIndex == 0) return APath;
  const size_t slash = APath.rfind('/');
  size_t dot = APath.rfind('.');
  // A dot before the last slash belongs to a folder: "/tmp/a.b/file" with 1 gives "/tmp/a.b/file
  // (1)".
  if (dot != std::string::npos && slash != std::string::npos && dot < slash) dot = std::string::npos;
  const std::string stem = dot == std::string::npos ? APath : APath.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : APath.substr(dot);
  return stem + " (" + std::to_string(AIndex) + ")" + extension;
}

std::string DesktopOpenerPath() {
  std::lock_guard g(GOpenerLock);
  return GOpenerPath;
}

void SetDesktopOpenerPath(const std::string& APath) {
  std::lock_guard g(GOpenerLock);
  GOpenerPath = APath;
}

bool OpenFileWithDefaultApplication(const std::string& APath) {
  if (!IsRegularFile(APath)) return false;
  return RunOpener(APath);
}

bool OpenFolderWithDefaultApplication(const std::string& APath) {
  if (!IsRegularFile(APath)) return false;
  const size_t slash = APath.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : APath.substr(0, slash);
  // For "/a.txt" the part before the slash is empty, so the root is named outright.
  if (slash == 0) folder = "/";
  return RunOpener(folder);
}

}  // namespace q3x
