// Whole-file reading and replacing, and the existence check, shared by the
// configuration files.
#pragma once

#include <string>

namespace q3x {

// True when APath names a regular file (a link is followed); false for a
// folder, a missing file or an empty path, and when the check itself fails.
bool FileExists(const std::string& APath);

// The file's bytes; EFOpenError when it is missing, unreadable or a folder,
// EReadError when reading fails.
std::string ReadWholeFile(const std::string& APath);

// Writes ABytes to a new file beside APath, flushes it to the disk and renames
// it over APath, so the file is either the old one or the new one, never a
// truncated mixture; the replacement keeps the old file's access rights. A
// link is followed: the file it points at is replaced. EFCreateError when the
// file cannot be written (the old file is then left as it was).
void ReplaceFile(const std::string& APath, const std::string& ABytes);

}  // namespace q3x
