#include "Client/Src/UI/Scene/CustomFileDialog/Q3XLocalCustomFileDialog.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <mntent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x {

namespace {

using enum TQ3XCustomFileDialogItemType;
using Kind = TQ3XCustomFileDialogShortcutKind;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLowerCopy(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiLower(c);
  return r;
}

std::string JoinPath(const std::string& AFolder, std::string_view AName) {
  std::string r = AFolder;
  if (r.empty() || r.back() != '/') r += '/';
  r += AName;
  return r;
}

std::string BaseName(const std::string& APath) {
  const size_t slash = APath.find_last_not_of('/');
  if (slash == std::string::npos) return "/";
  const size_t start = APath.rfind('/', slash);
  return APath.substr(start == std::string::npos ? 0 : start + 1,
                      slash - (start == std::string::npos ? 0 : start + 1) + 1);
}

TDateTime ModificationDate(const struct stat& st) {
  const int64_t ms = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
  try {
    return UnixMsToDateTime(ms, false);
  } catch (...) {
    return TDateTime(0.0);
  }
}

Ptr<IQ3XCustomFileDialogItem> NewItem(TQ3XCustomFileDialogItemType AType, std::string_view AName,
                                      const std::string& APath, int64_t ASize = 0,
                                      TDateTime ADate = TDateTime(0.0), Kind AKind = Kind::none) {
  return MakeAs<IQ3XCustomFileDialogItem, TQ3XCustomFileDialogItem>(APath, AType, DisplayFileName(AName),
                                                                    APath, ASize, ADate, AKind);
}

// Names compare without ASCII case first, then as bytes.
bool NameLess(const Ptr<IQ3XCustomFileDialogItem>& a, const Ptr<IQ3XCustomFileDialogItem>& b) {
  const std::string x = a->getName(), y = b->getName();
  const auto c = std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                              [](char p, char q) { return AsciiLower(p) < AsciiLower(q); });
  if (c) return true;
  const auto d = std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end(),
                                              [](char p, char q) { return AsciiLower(p) < AsciiLower(q); });
  return !d && x < y;
}

std::string ReadSmallFile(const std::string& APath, size_t AMax) {
  std::ifstream in(APath, std::ios::binary);
  if (!in) return {};
  std::string text(AMax, '\0');
  in.read(text.data(), static_cast<std::streamsize>(AMax));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home == '/' ? home : g_get_home_dir();
}

bool IsFolder(const std::string& APath) {
  struct stat st {};
  return stat(APath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<TQ3XUserDir> ParseUserDirs(std::string_view AText, const std::string& AHome) {
  std::vector<TQ3XUserDir> dirs;
  size_t pos = 0;
  while (pos < AText.size() && dirs.size() < 64) {
    size_t end = AText.find('\n', pos);
    if (end == std::string_view::npos) end = AText.size();
    std::string_view line = AText.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.starts_with("XDG_")) continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq < 8) continue;
    std::string_view name = line.substr(4, eq - 4);
    if (!name.ends_with("_DIR")) continue;
    name.remove_suffix(4);
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.remove_suffix(1);
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    std::string path;
    bool bad = false;
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) {
        path += value[++i];
      } else if (value[i] == '"') {
        bad = true;
        break;
      } else {
        path += value[i];
      }
    }
    if (bad) continue;
    if (path.starts_with("$HOME")) {
      if (path.size() > 5 && path[5] != '/') continue;
      path = AHome + path.substr(5);
    } else if (!path.starts_with("/")) {
      continue;
    }
    dirs.push_back({std::string(name), path});
  }
  return dirs;
}

std::string DisplayFileName(std::string_view AName) {
  std::string out;
  out.reserve(AName.size());
  const char* p = AName.data();
  const char* end = p + AName.size();
  while (p < end) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      out += "\xEF\xBF\xBD";
      ++p;
      continue;
    }
    const char* next = g_utf8_next_char(p);
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029)
      out += "\xEF\xBF\xBD";
    else
      out.append(p, next);
    p = next;
  }
  return out;
}

TQ3XLocalCustomFileDialog::TQ3XLocalCustomFileDialog(Ptr<IQ3XThreadPool> APool,
                                                     TQ3XLocalFileDialogLimits ALimits)
    : FPool(std::move(APool)), FLimits(ALimits) {}

TQ3XLocalCustomFileDialog::~TQ3XLocalCustomFileDialog() { Abort(); }

uint64_t TQ3XLocalCustomFileDialog::NextRequest() { return ++FState->Generation; }

void TQ3XLocalCustomFileDialog::Queue(TProc AProc) {
  Ptr<IQ3XThreadPool> pool = FPool ? FPool : GetDefaultThreadPool();
  QueueProc(pool, std::move(AProc));
}

void TQ3XLocalCustomFileDialog::Abort() { ++FState->Generation; }

Ptr<IQ3XCustomFileDialogProperties> TQ3XLocalCustomFileDialog::GetProperties() {
  return MakeAs<IQ3XCustomFileDialogProperties, TQ3XCustomFileDialogProperties>(
      true, "RSFileexplorerLocalRoot", "RSFileexplorerOK_1", "RSFileexplorerOK_N",
      "RSFileexplorerLocalTitle");
}

TQ3XCustomFileDialogItems TQ3XLocalCustomFileDialog::RootShortcuts() {
  TQ3XCustomFileDialogItems items;
  const std::string home = HomeFolder();
  std::set<std::string> seen{home};
  if (IsFolder(home)) items.push_back(NewItem(shortcut, BaseName(home), home, 0, TDateTime(0.0), Kind::home));
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const std::string config =
      configHome && *configHome == '/' ? std::string(configHome) : JoinPath(home, ".config");
  const std::vector<TQ3XUserDir> dirs =
      ParseUserDirs(ReadSmallFile(JoinPath(config, "user-dirs.dirs"), 65536), home);
  // The order users know from their file managers.
  static const std::pair<const char*, Kind> kOrder[] = {
      {"DESKTOP", Kind::desktop},    {"DOCUMENTS", Kind::documents}, {"DOWNLOAD", Kind::downloads},
      {"MUSIC", Kind::music},        {"PICTURES", Kind::pictures},   {"VIDEOS", Kind::movies},
      {"PUBLICSHARE", Kind::_public}};
  for (const auto& [name, kind] : kOrder) {
    // The last line of a key wins, as in the desktop's own reader.
    const std::string key = name;
    const auto it =
        std::find_if(dirs.rbegin(), dirs.rend(), [&key](const TQ3XUserDir& d) { return d.Key == key; });
    if (it == dirs.rend() || !seen.insert(it->Path).second || !IsFolder(it->Path)) continue;
    items.push_back(NewItem(shortcut, BaseName(it->Path), it->Path, 0, TDateTime(0.0), kind));
  }
  return items;
}

TQ3XCustomFileDialogItems TQ3XLocalCustomFileDialog::RootDrives() {
  TQ3XCustomFileDialogItems items{NewItem(drive, "/", "/")};
  if (FILE* mounts = setmntent("/proc/self/mounts", "r")) {
    std::set<std::string> seen;
    while (const mntent* m = getmntent(mounts)) {
      const std::string dir = m->mnt_dir ? m->mnt_dir : "";
      const bool removable =
          dir.starts_with("/media/") || dir.starts_with("/run/media/") || dir.starts_with("/mnt/");
      if (removable && seen.insert(dir).second && seen.size() <= 256)
        items.push_back(NewItem(drive, BaseName(dir), dir));
    }
    endmntent(mounts);
  }
  return items;
}

void TQ3XLocalCustomFileDialog::GetItems(const Ptr<IQ3XCustomFileDialogItem>& AItem,
                                         TQ3XCustomFileDialogChildrenCallback ACallback) {
  const uint64_t request = NextRequest();
  const bool root = AItem == nullptr;
  const std::string folder = root ? std::string() : AItem->getPath();
  const bool isFile = !root && AItem->getType() == _file;
  Queue([state = FState, request, root, folder, isFile, max = FLimits.MaxListed,
         callback = std::move(ACallback), sender = static_cast<IQ3XCustomFileDialog*>(this)]() mutable {
    auto shortcuts = std::make_shared<TQ3XCustomFileDialogItems>();
    auto folders = std::make_shared<TQ3XCustomFileDialogItems>();
    auto files = std::make_shared<TQ3XCustomFileDialogItems>();
    if (root) {
      *shortcuts = RootShortcuts();
      for (auto& d : RootDrives()) shortcuts->push_back(std::move(d));
    } else if (!isFile) {
      if (DIR* dir = opendir(folder.c_str())) {
        const int fd = dirfd(dir);
        size_t seen = 0;
        while (const dirent* e = readdir(dir)) {
          if ((++seen & 1023) == 0 && state->Generation.load() != request) break;
          if (e->d_name[0] == '.') continue;
          struct stat st {};
          if (fstatat(fd, e->d_name, &st, 0) != 0) continue;
          if (folders->size() + files->size() >= max) break;
          const std::string path = JoinPath(folder, e->d_name);
          if (S_ISDIR(st.st_mode))
            folders->push_back(
                NewItem(TQ3XCustomFileDialogItemType::folder, e->d_name, path, 0, ModificationDate(st)));
          else if (S_ISREG(st.st_mode))
            files->push_back(NewItem(_file, e->d_name, path, st.st_size, ModificationDate(st)));
        }
        closedir(dir);
      }
      std::sort(folders->begin(), folders->end(), NameLess);
      std::sort(files->begin(), files->end(), NameLess);
    }
    // A released back end has bumped the generation: while it matches, the
    // sender is alive (both run on the main thread).
    ForceQueue([state, request, shortcuts, folders, files, callback = std::move(callback), sender]() {
      if (state->Generation.load() == request && callback)
        callback(IInterfacePtr(sender), *shortcuts, *folders, *files);
    });
  });
}

void TQ3XLocalCustomFileDialog::FindItems(const std::string& AText, const TQ3XCustomFileDialogItems& AItems,
                                          TQ3XCustomFileDialogFindCallback ACallback) {
  const uint64_t request = NextRequest();
  struct TStart {
    TQ3XCustomFileDialogItemType Type;
    std::string Name, Path;
  };
  std::vector<TStart> starts;
  for (const auto& item : AItems)
    if (item) starts.push_back({item->getType(), item->getName(), item->getPath()});
  Queue([state = FState, request, needle = AsciiLowerCopy(AText), starts = std::move(starts),
         limits = FLimits, callback = std::move(ACallback)]() mutable {
    auto found = std::make_shared<TQ3XCustomFileDialogItems>();
    auto matches = [&needle](std::string_view AName) {
      return AsciiLowerCopy(AName).find(needle) != std::string::npos;
    };
    // Each start in order; below a folder an explicit stack of folders to
    // read with their depth. A folder is read once (its device and inode)
    // and directory links are not entered.
    std::set<std::pair<dev_t, ino_t>> read;
    size_t visited = 0;
    bool stop = false;
    for (const TStart& s : starts) {
      if (stop) break;
      struct stat first {};
      if (s.Type == _file) {
        if (matches(s.Name) && stat(s.Path.c_str(), &first) == 0 && S_ISREG(first.st_mode))
          found->push_back(NewItem(_file, BaseName(s.Path), s.Path, first.st_size, ModificationDate(first)));
        continue;
      }
      // A folder of the listing that is a link is not entered; the user's
      // shortcuts and volumes may be links.
      if (s.Type == TQ3XCustomFileDialogItemType::folder &&
          (lstat(s.Path.c_str(), &first) != 0 || S_ISLNK(first.st_mode)))
        continue;
      std::vector<std::pair<std::string, int>> stack{{s.Path, 1}};
      while (!stack.empty() && !stop) {
        auto [folder, depth] = std::move(stack.back());
        stack.pop_back();
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat self {};
        if (fstat(fd, &self) != 0 || !read.insert({self.st_dev, self.st_ino}).second) {
          close(fd);
          continue;
        }
        DIR* dir = fdopendir(fd);
        if (!dir) {
          close(fd);
          continue;
        }
        std::vector<std::pair<std::string, int>> below;
        while (const dirent* e = readdir(dir)) {
          if (++visited > limits.SearchMaxVisited || state->Generation.load() != request) {
            stop = true;
            break;
          }
          if (e->d_name[0] == '.') continue;
          struct stat st {};
          if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
          const std::string path = JoinPath(folder, e->d_name);
          if (S_ISDIR(st.st_mode)) {
            if (depth < limits.SearchMaxDepth) below.emplace_back(path, depth + 1);
          } else if (S_ISREG(st.st_mode) && matches(e->d_name)) {
            found->push_back(NewItem(_file, e->d_name, path, st.st_size, ModificationDate(st)));
            if (found->size() >= limits.SearchMaxResults) {
              stop = true;
              break;
            }
          }
        }
        closedir(dir);
        // Subfolders by name, the first on top of the stack.
        std::sort(below.begin(), below.end());
        for (auto it = below.rbegin(); it != below.rend(); ++it) stack.push_back(std::move(*it));
      }
    }
    state->LastVisited = visited;
    ForceQueue([state, request, found, callback = std::move(callback)]() {
      if (state->Generation.load() == request && callback) callback(*found);
    });
  });
}

namespace {

std::string RealPath(const std::string& APath) {
  std::string resolved;
  if (char* r = realpath(APath.c_str(), nullptr)) {
    resolved = r;
    free(r);
  }
  return resolved;
}

// Whether APath is AFolder or lies below it with no hidden name (one the
// listing does not show) on the way; both are resolved paths.
bool VisibleBelow(const std::string& AFolder, const std::string& APath) {
  if (APath == AFolder) return true;
  const std::string base = AFolder == "/" ? AFolder : AFolder + "/";
  if (!APath.starts_with(base)) return false;
  for (size_t at = base.size(); at < APath.size();) {
    if (APath[at] == '.') return false;
    const size_t slash = APath.find('/', at);
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return true;
}

}  // namespace

std::vector<std::string> TQ3XLocalCustomFileDialog::ResolveSelection(
    const Ptr<IQ3XCustomFileDialogItem>& AStart, const TQ3XCustomFileDialogItems& AItems,
    std::vector<std::string>& ARefused) {
  std::vector<std::string> accepted;
  const std::string root = AStart ? RealPath(AStart->getPath()) : std::string();
  for (const auto& item : AItems) {
    if (!item) continue;
    // A link is resolved against the folder its item was listed in, not the
    // place the user started from: a link in ~/Downloads to a file elsewhere
    // in the home folder (~/.ssh/id_rsa) hands out nothing.
    const std::string path = item->getPath();
    const size_t slash = path.find_last_of('/');
    const std::string listed =
        (root.empty() || slash == std::string::npos) ? std::string() : RealPath(path.substr(0, slash + 1));
    const std::string resolved = listed.empty() ? std::string() : RealPath(path);
    struct stat st {};
    const bool inside = !resolved.empty() && resolved != listed && VisibleBelow(root, listed) &&
                        VisibleBelow(listed, resolved) && stat(resolved.c_str(), &st) == 0 &&
                        S_ISREG(st.st_mode);
    if (inside)
      accepted.push_back(resolved);
    else
      ARefused.push_back(item->getName());
  }
  return accepted;
}

}  // namespace q3x
