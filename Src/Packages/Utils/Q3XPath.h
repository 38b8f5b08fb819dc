// The program's folders and files, computed once at start-up and kept as
// process-wide values, and the folders derived from them.
//
// Roots: the program folder (where the executable lies), the user's home
// folder (HOME, else the home folder of the user's password-database entry),
// the configuration folder ~/.config/vexloclient and the resource folder Res
// inside the program folder.
#pragma once

#include <string>

namespace q3x {

// Class-level values only; never instantiated. Other code reads the values
// directly; the launch parameters (UserConfigIniFile) and the theme code
// (LogoFile, StyleFile) replace them from the main thread.
class TQ3XPathManager {
 public:
  TQ3XPathManager() = delete;

  static inline std::string ProgramDir;           // folder of the executable, no trailing "/"
  static inline std::string ProgramFullDir;       // ProgramDir made absolute
  static inline std::string CacheDir;             // ~/.cache/vexloclient (not created)
  static inline std::string ConfigDir;            // ~/.config/vexloclient (created at start)
  static inline std::string ConfigXmlFile;        // ConfigDir/Config.xml
  static inline std::string MasterConfigIniFile;  // ProgramDir/config.ini
  static inline std::string UserConfigIniFile;    // $VEXLO_CONFIG_FILE, else ConfigDir/config.ini
  static inline std::string CAPubKeyFile;         // certificate folder/capubkey.pem
  static inline std::string ThemesDir;            // ConfigDir/themes
  static inline std::string PinnedCertsDir;       // ConfigDir/PinnedCerts
  static inline std::string LogoFile;             // shipped or theme logo
  static inline std::string WindowIconFile;
  static inline std::string StyleFile;         // style in use
  static inline std::string DefaultStyleFile;  // the shipped style, template of themes
  static inline std::string StyleDir;

  // Computes every value from the environment and the command line, creates
  // the configuration folder, and moves a pending replacement configuration
  // (ConfigDir/config.ini.qvm*) onto UserConfigIniFile unless an argument
  // after the program name is exactly "/SubProcess". Runs in the start-up;
  // running it again recomputes everything (tests do so with another HOME).
  static void ClassCreate(int argc, const char* const* argv);
  // Clears every value.
  static void ClassDestroy();

  // The eight-line paths report, existences coloured for a terminal.
  static std::string ToString();
  // Sets LogoFile, WindowIconFile, StyleFile, DefaultStyleFile and StyleDir
  // to the shipped files.
  static void SetDefaultTheme();
};

// Derived folders, computed on each call. Folders end with "/" except
// GetProgramDir.
std::string GetProgramDir();          // ProgramDir: outside libraries are loaded from it
std::string GetResourceDir();         // ProgramFullDir/Res/
std::string GetCertificateDir();      // Res/Certificate/
std::string GetBackgroundDir();       // Res/background/ (stock background images)
std::string GetSoundsDir();           // Res/Sounds/
std::string GetFontsDir();            // Res/Fonts/
std::string GetConnectionLogoFile();  // Res/logo_connection.png
std::string GetConvertDir();          // ProgramDir/Convert/ (stylesheets of the Config.xml migration)
std::string GetUserBackgroundDir();   // ~/.config/vexloclient/background/
std::string GetTempDir();             // "/tmp" (log files and bug reports)
std::string GetHomeDir();             // HOME, else the password database's home folder
// The desktop's download folder from the XDG user-directories file
// ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs); empty
// when the file or its XDG_DOWNLOAD_DIR entry is missing.
std::string GetDownloadsDir();

}  // namespace q3x
