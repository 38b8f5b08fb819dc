// The file dialog back end over the local file system. The root lists the
// user's standard folders (from user-dirs.dirs) as shortcuts, then "/" and
// the mounted volumes under /media, /run/media and /mnt as drives. Listing
// and search run on a worker pool; answers are handed to the main thread
// and dropped there when their request was aborted or superseded.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XCustomFileDialog.h"
#include "Packages/Task/Q3XThreadPool.h"

namespace q3x {

// Bounds of what one request may read.
struct TQ3XLocalFileDialogLimits {
  // Entries kept of one folder.
  size_t MaxListed = 1'000'000;
  // Folder levels a search goes below the items it was given.
  int SearchMaxDepth = 16;
  // Directory entries one search looks at.
  size_t SearchMaxVisited = 500'000;
  // Files one search returns.
  size_t SearchMaxResults = 10'000;
};

// One line of user-dirs.dirs: the folder's key ("DOWNLOAD") and its path.
struct TQ3XUserDir {
  std::string Key;
  std::string Path;
};

// The folders of a user-dirs.dirs text: lines XDG_<KEY>_DIR="$HOME/x" or
// "/abs"; other lines, relative values and bad quoting are skipped; AHome
// replaces a leading $HOME. At most 64 entries.
std::vector<TQ3XUserDir> ParseUserDirs(std::string_view AText, const std::string& AHome);

// A file name as it may be shown: invalid UTF-8 and control characters
// become U+FFFD.
std::string DisplayFileName(std::string_view AName);

class TQ3XLocalCustomFileDialog : public TInterfacedObject,
                                  public IQ3XCustomFileDialog,
                                  public IQ3XCustomFileDialogLocalCheck {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCustomFileDialog, IQ3XCustomFileDialogLocalCheck)
  // APool: where listing and search run (nil: the "Default" pool).
  explicit TQ3XLocalCustomFileDialog(Ptr<IQ3XThreadPool> APool = nullptr,
                                     TQ3XLocalFileDialogLimits ALimits = {});
  ~TQ3XLocalCustomFileDialog() override;

  void GetItems(const Ptr<IQ3XCustomFileDialogItem>& AItem,
                TQ3XCustomFileDialogChildrenCallback ACallback) override;
  void FindItems(const std::string& AText, const TQ3XCustomFileDialogItems& AItems,
                 TQ3XCustomFileDialogFindCallback ACallback) override;
  void Abort() override;
  void CreateShare() override {}
  Ptr<IQ3XCustomFileDialogProperties> GetProperties() override;

  std::vector<std::string> ResolveSelection(const Ptr<IQ3XCustomFileDialogItem>& AStart,
                                            const TQ3XCustomFileDialogItems& AItems,
                                            std::vector<std::string>& ARefused) override;

  // Directory entries the last finished or stopped search looked at.
  size_t LastSearchVisited() const { return FState->LastVisited.load(); }

  // The root's items now (on the calling thread): home, the user folders,
  // "/" and the volumes.
  static TQ3XCustomFileDialogItems RootShortcuts();
  static TQ3XCustomFileDialogItems RootDrives();

 private:
  struct TState {
    std::atomic<uint64_t> Generation{0};
    std::atomic<size_t> LastVisited{0};
  };
  uint64_t NextRequest();
  void Queue(TProc AProc);

  Ptr<IQ3XThreadPool> FPool;
  TQ3XLocalFileDialogLimits FLimits;
  std::shared_ptr<TState> FState = std::make_shared<TState>();
};

}  // namespace q3x
