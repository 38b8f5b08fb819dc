// The Linux operations of the version manager: unpacking and comparing
// builds, running a build as a sub-process and noticing when the user left
// the server in it, installing a build over the running program, and
// finding a method's code address in an older build's program file.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XVexloVersionManagerImpl.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XPosixUtils.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace fs = std::filesystem;
using VexloVersionManager::TExitReason;

namespace {

bool QvmSameFileBytes(const std::string& A, const std::string& B) {
  std::error_code ec;
  if (!fs::is_regular_file(A, ec) || !fs::is_regular_file(B, ec)) return false;
  if (fs::file_size(A, ec) != fs::file_size(B, ec)) return false;
  std::ifstream a(A, std::ios::binary), b(B, std::ios::binary);
  char x[65536], y[65536];
  while (a && b) {
    a.read(x, sizeof x);
    b.read(y, sizeof y);
    if (a.gcount() != b.gcount() || !std::equal(x, x + a.gcount(), y)) return false;
  }
  return a.eof() && b.eof();
}

// The running program's file in the installation folder ADir: the program
// an install replaces and the user starts ("Q3XClient" when the running
// program's file cannot be told).
fs::path QvmProgramFileIn(const fs::path& ADir) {
  std::error_code ec;
  const fs::path running = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return ADir / "Q3XClient";
  // A program file replaced while it runs (a package upgrade) reads back
  // with the kernel's " (deleted)" after its name.
  std::string name = running.filename().string();
  constexpr std::string_view kDeleted = " (deleted)";
  if (name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
  return ADir / name;
}

}  // namespace

std::string TQ3XVexloVersionManagerLinux::InstallDir() { return TQ3XPathManager::ProgramFullDir; }

bool TQ3XVexloVersionManagerLinux::IsCurrentBuild(const std::string& AFolder) {
  // The archive's program against the running program's own file in the
  // installation folder.
  return QvmSameFileBytes((fs::path(AFolder) / "vexloclient" / "Q3XClient").string(),
                          QvmProgramFileIn(InstallDir()).string());
}

std::string TQ3XVexloVersionManagerLinux::LegacyConfigDir(const std::string&, const TQ3XProtocolVersion&) {
  return TQ3XPathManager::ConfigDir;
}

void TQ3XVexloVersionManagerLinux::ExtractArchive(const std::string& AArchive, const std::string& AFolder) {
  std::error_code ec;
  if (fs::exists(AFolder, ec)) return;
  // Unpacked aside and renamed once whole: a folder F is always complete.
  const std::string partial = AFolder + ".partial";
  fs::remove_all(partial, ec);
  fs::create_directories(partial);
  LogHook()->LogDebug(this, "Extracting '%s'", {TFormatArg(AArchive)});
  const int status = TPosixUtils::Run(
      "tar", {"-C", partial, "-xvf", AArchive},
      [this](const std::string& ALine) { LogHook()->LogDebug(this, ALine); }, nullptr);
  if (status != 0) {
    LogHook()->LogError(this, "Extracting '%s' failed with status %d",
                        {TFormatArg(AArchive), TFormatArg(status)});
    fs::remove_all(partial, ec);
    return;
  }
  fs::rename(partial, AFolder, ec);
  if (ec) fs::remove_all(partial, ec);
}

bool TQ3XVexloVersionManagerLinux::CopyToInstallDir(const std::string& AFolder) {
  int status = -1;
  TPosixUtils::Run("cp", {"-r", (fs::path(AFolder) / "vexloclient").string(), InstallDir()}, status);
  if (status != 0) return false;
  // The build's "Q3XClient" becomes the program file the user starts (the
  // running program's name), unless the build brings a file of that name.
  std::error_code ec;
  const fs::path program = QvmProgramFileIn(InstallDir());
  const fs::path client = fs::path(InstallDir()) / "Q3XClient";
  if (!fs::exists(program, ec) && fs::exists(client, ec)) fs::rename(client, program, ec);
  return !ec;
}

void TQ3XVexloVersionManagerLinux::StartInstalledClient(const std::vector<std::string>& AArguments) {
  const fs::path dir = InstallDir();
  std::error_code ec;
  const fs::path start = fs::exists(dir / "vexloclient", ec) && !fs::is_directory(dir / "vexloclient", ec)
                             ? dir / "vexloclient"
                             : QvmProgramFileIn(dir);
  TPosixUtils::Run(start.string(), AArguments);
}

TExitReason TQ3XVexloVersionManagerLinux::RunSubProcess(const std::string& AFolder,
                                                        const std::vector<std::string>& AArguments,
                                                        const TQ3XProtocolVersion& AVersion) {
  std::atomic<TExitReason> reason{TExitReason::Quit};
  const std::string program = (fs::path(AFolder) / "vexloclient" / "Q3XClient").string();
  const auto started = [](int APid) {
    LogHook()->LogDebug(nullptr, "Client build started, process %d", {TFormatArg(APid)});
  };
  if (AVersion >= kQVMIniVersion) {
    // The name the build sees as its argument zero is passed as the
    // script's $0: no text of ours is read by the shell.
    std::vector<std::string> arguments{
        "-c", "exec -a \"$0\" \"$@\"",
        (fs::path(program).parent_path() / "Vexlo Communication Client").string(), program};
    arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
    TPosixUtils::Run(
        "/bin/bash", arguments, nullptr,
        [&reason](const std::string& ALine) {
          if (ALine == VexloVersionManager::kDisconnectedReport) {
            reason = TExitReason::Disconnected;
            return;
          }
          std::fputs((ALine + "\n").c_str(), stderr);
        },
        started);
    // The reader of standard error is done once Run returns.
    return reason.load();
  }
  const uint64_t address =
      TQ3XExePlorer::MethodAddress(program, "TQ3XServerSelectionSceneController.Activate");
  if (address == 0) {
    TPosixUtils::Run(program, AArguments, nullptr, nullptr, started);
    return TExitReason::Quit;
  }
  int hits = 0;
  TPosixUtils::Trace(
      program, AArguments, nullptr, nullptr, {reinterpret_cast<void*>(address)},
      [&hits, &reason](void*, int APid) {
        // The first pass is the build's start-up showing its server
        // selection; a later one is the user going back to it.
        if (++hits >= 2) {
          reason = TExitReason::Disconnected;
          kill(APid, SIGTERM);
        }
      },
      started);
  return reason.load();
}

}  // namespace q3x
