// Unpacking a server's theme archive (a zip file) into the server's theme
// folder. The archive is downloaded content: only regular files and folders
// whose names stay inside the folder are extracted (no absolute names, no
// "..", no links or devices), the inflated bytes are counted as they come
// and bounded, and so is the number of members. An archive that breaks any
// of these rules, or that is damaged (a wrong CRC, a truncated member),
// fails as a whole and leaves nothing of itself in the folder.
#pragma once

#include <cstdint>
#include <string>

namespace q3x {

struct TQ3XThemeArchiveLimits {
  // Inflated bytes of all members together.
  uint64_t MaxTotalBytes = uint64_t{50} << 20;
  // Members, folders included.
  uint32_t MaxMembers = 1000;
};

// Extracts AZipPath into AFolder, which must exist. A member with the name
// of the archive itself (AKeepName at the folder's root) is skipped, so that
// the verified archive is never overwritten while it is read. On failure
// every entry of AFolder but AKeepName is removed and AError says why.
bool UnpackThemeArchive(const std::string& AZipPath, const std::string& AFolder, const std::string& AKeepName,
                        std::string& AError, const TQ3XThemeArchiveLimits& ALimits = {});

// Removes every entry of AFolder (files, folders, links: never followed)
// except the file AKeepName at its root. False when something could not be
// removed.
bool EmptyThemeFolder(const std::string& AFolder, const std::string& AKeepName);

// The normalised relative path of a member name ("." and empty components
// dropped; a trailing "/", a folder, kept), or "" when the name is not
// acceptable: empty, absolute, holding a ".." component or a NUL, or
// naming nothing.
std::string SafeThemeMemberPath(const std::string& AName);

}  // namespace q3x
