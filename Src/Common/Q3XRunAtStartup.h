// Starting the client at login: a desktop entry in the user's autostart
// folder (~/.config/autostart/vexlo-vexloclient.desktop), the template
// shipped in Res with the program of its Exec key made the running program
// (wherever it was built or installed). The first interactive start
// registers it once and
// leaves the marker "run-at-startup-defined" in the configuration folder;
// later starts only refresh an entry that the user kept.
#pragma once

#include <string>
#include <vector>

#include "Common/Q3XFileSystem.h"

namespace q3x {

inline constexpr char kLaunchAtLoginFileName[] = "vexlo-vexloclient.desktop";
inline constexpr char kLaunchAtLoginTemplateName[] = "vexlo-vexloclient-startup.desktop";
inline constexpr char kRunAtStartupDefinedName[] = "run-at-startup-defined";

struct IQ3XRunAtStartupRegistrar : virtual IInterface {
  Q3X_INTERFACE(IQ3XRunAtStartupRegistrar, IInterface, "{91C4E7B2-0D5A-4F38-B6E1-2A7F3C9D8E05}")
  // Writes the template over the entry, its Exec naming the running
  // program (the autostart folder created, one level); errors are logged,
  // never raised.
  virtual void RegisterCurrentProgram() = 0;
  // Deletes the entry; a missing entry is no error.
  virtual void UnregisterCurrentProgram() = 0;
  virtual bool IsRegistered() = 0;
};

class TQ3XRunAtStartupRegistrar : public TInterfacedObject, public IQ3XRunAtStartupRegistrar {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRunAtStartupRegistrar)
  TQ3XRunAtStartupRegistrar();
  void RegisterCurrentProgram() override;
  void UnregisterCurrentProgram() override;
  bool IsRegistered() override;

  const std::string& LaunchAtLoginFilePath() const { return FLaunchAtLoginFilePath; }
  const std::string& LaunchAtLoginDirPath() const { return FLaunchAtLoginDirPath; }

 private:
  std::string FLaunchAtLoginFilePath;
  std::string FLaunchAtLoginDirPath;
  Ptr<TQ3XFileSystem> FFileSystem;
};

// AArgument as one argument of a desktop entry's Exec value: quoted when it
// holds a reserved character ('"' '`' '$' '\\' escaped inside the quotes),
// '%' doubled, then escaped as a string value (backslash, newline, tab,
// carriage return).
std::string DesktopExecArgument(const std::string& AArgument);
// ATemplate (a desktop entry file) with the program of the Exec key of its
// "[Desktop Entry]" group replaced by AProgram; the arguments after it and
// every other byte are kept. Without such a key ATemplate is returned.
std::string DesktopEntryWithProgram(const std::string& ATemplate, const std::string& AProgram);

// "/silent" or "/SubProcess" among AArguments (the arguments after the
// program path), compared as the launch parameters compare switches: a
// headless gateway run or a version-manager sub-process, which must neither
// register nor refresh the autostart entry.
bool IsSilentOrSubProcessRun(const std::vector<std::string>& AArguments);

// The start-up rule, run once before the command line is parsed: nothing for
// a silent or sub-process run; at the first start, register and create the
// marker; later, refresh the entry only while it exists.
void InitRunAtStartup(const std::vector<std::string>& AArguments);

}  // namespace q3x
