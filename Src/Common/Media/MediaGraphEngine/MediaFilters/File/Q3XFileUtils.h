// Small helpers of the file-transfer path: the free name " (n)" before a
// file's extension and opening a received file, or its folder, with the
// desktop's default application. The open-file dialog is declared in
// Dialog/Q3XOpenFileDialog.h (it needs the toolkit).
#pragma once

#include <string>

namespace q3x {

// For 0 the path itself; else the path without its extension, " (", AIndex,
// ")", then the extension. The extension runs from the last "." after the
// last "/" ("/tmp/a/report.pdf", 2 gives "/tmp/a/report (2).pdf";
// "/tmp/.hidden", 1 gives "/tmp/ (1).hidden").
std::string GetIndexedFileName(const std::string& APath, int AIndex);

// The final component of a file name from another site, or "" when it
// cannot name a file of its own in a folder (empty, "." or "..", or a
// control character in it).
std::string SafeRemoteFileName(const std::string& AName);

// The desktop's opener, run with one argument and no shell
// ("/usr/bin/xdg-open" unless set otherwise).
std::string DesktopOpenerPath();
void SetDesktopOpenerPath(const std::string& APath);

// When a regular file (links followed) is at APath, runs the opener with
// APath as its one argument, its output discarded, waits for it and answers
// whether it exited with status 0; else runs nothing and answers false.
bool OpenFileWithDefaultApplication(const std::string& APath);
// The same for the folder of the file at APath (the path before its last
// "/").
bool OpenFolderWithDefaultApplication(const std::string& APath);

}  // namespace q3x
