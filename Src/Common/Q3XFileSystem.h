// The file operations of the shell: copying files and folder trees, deleting
// a folder tree, testing for files and folders, renaming and creating
// folders. Paths are used as given (UTF-8).
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

// A file operation that failed.
Q3X_DECLARE_ERROR(EInOutError, Exception)

struct IQ3XFileSystem : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileSystem, IInterface, "{6F0C2B8E-4D1A-4C5B-9E27-A3B1D4F60E91}")
  // Copies one file (an existing destination replaced only when
  // AOverwrite); raises EInOutError when the copy fails, else answers
  // whether the destination now is a file.
  virtual bool CopyFile(const std::string& ASource, const std::string& ADest, bool AOverwrite) = 0;
  // Copies the files of ASource and, recursively, its folders whose name does
  // not start with "." into ADest (created, one level). False when ADest
  // cannot be created; a failed file copy raises.
  virtual bool CopyDir(const std::string& ASource, const std::string& ADest, bool AOverwrite) = 0;
  // Deletes the tree: folders whose name does not start with "." are deleted
  // recursively, hidden folders stay, everything else (symbolic links to
  // folders included) is unlinked. A link is never followed. True when the
  // folder itself is gone.
  virtual bool DeleteDirectory(const std::string& ADirName) = 0;
  // An existing file that is not a folder / an existing folder, links
  // followed.
  virtual bool FileExists(const std::string& AFileName) = 0;
  virtual bool DirExists(const std::string& ADirName) = 0;
  virtual bool RenameFile(const std::string& AOldName, const std::string& ANewName) = 0;
  // Creates the folder and its missing parents; an empty name raises.
  virtual bool CreateDir(const std::string& ADirName) = 0;
};

class TQ3XFileSystem : public TInterfacedObject, public IQ3XFileSystem {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFileSystem)
  bool CopyFile(const std::string& ASource, const std::string& ADest, bool AOverwrite) override;
  bool CopyDir(const std::string& ASource, const std::string& ADest, bool AOverwrite) override;
  bool DeleteDirectory(const std::string& ADirName) override;
  bool FileExists(const std::string& AFileName) override;
  bool DirExists(const std::string& ADirName) override;
  bool RenameFile(const std::string& AOldName, const std::string& ANewName) override;
  bool CreateDir(const std::string& ADirName) override;
};

}  // namespace q3x
