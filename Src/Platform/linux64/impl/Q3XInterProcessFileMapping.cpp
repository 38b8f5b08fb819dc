#include "Platform/linux64/impl/Q3XInterProcessFileMappingImpl.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XInterProcessFileMapping::~TQ3XInterProcessFileMapping() { Close(); }

bool TQ3XInterProcessFileMapping::OpenObject(bool ACreate) {
  const char* name = FFileName.c_str();
  if (ACreate) {
    // A stale object of ours (a crashed run) is removed; one of another
    // user is left alone, and the exclusive create below then fails.
    const int stale = shm_open(name, O_RDONLY | O_NOFOLLOW, 0);
    if (stale >= 0) {
      struct stat st {};
      const bool ours = fstat(stale, &st) == 0 && st.st_uid == geteuid();
      ::close(stale);
      if (ours) shm_unlink(name);
    }
    FFileMap = shm_open(name, O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  } else {
    FFileMap = shm_open(name, O_RDWR | O_NOFOLLOW, 0);
  }
  if (FFileMap < 0) {
    LogHook()->LogWarning(this, "Cannot open the shared memory %s: error %d", {FFileName, errno});
    return false;
  }
  struct stat st {};
  if (fstat(FFileMap, &st) != 0 || st.st_uid != geteuid()) {
    LogHook()->LogWarning(this, "The shared memory %s does not belong to this user", {FFileName});
    return false;
  }
  if (ACreate) {
    if (ftruncate(FFileMap, static_cast<off_t>(FSize)) != 0) {
      LogHook()->LogWarning(this, "Cannot size the shared memory %s: error %d", {FFileName, errno});
      return false;
    }
    // Reserves the pages now: on a full tmpfs a later write would raise
    // SIGBUS in the middle of a frame.
    if (const int error = posix_fallocate(FFileMap, 0, static_cast<off_t>(FSize)); error != 0) {
      LogHook()->LogWarning(this, "Cannot reserve %d bytes of shared memory %s: error %d",
                            {static_cast<int64_t>(FSize), FFileName, error});
      return false;
    }
  } else if (st.st_size != static_cast<off_t>(FSize)) {
    // Never resized from this side: shrinking it would make the writer's
    // next access raise SIGBUS.
    LogHook()->LogWarning(this, "The shared memory %s has %d bytes instead of %d",
                          {FFileName, static_cast<int64_t>(st.st_size), static_cast<int64_t>(FSize)});
    return false;
  }
  return true;
}

bool TQ3XInterProcessFileMapping::Open(const std::string& AFileName, bool ACreate, void*& ABuf,
                                       uint32_t ASize) {
  Close();
  ABuf = nullptr;
  FFileName = AFileName;
  FSize = ASize;
  if (FFileName.empty() || FSize == 0) return false;
  if (!OpenObject(ACreate)) {
    if (FFileMap >= 0) {
      ::close(FFileMap);
      FFileMap = -1;
      // Only an object this call created is removed again.
      if (ACreate) shm_unlink(FFileName.c_str());
    }
    return false;
  }
  void* map = mmap(nullptr, FSize, PROT_READ | PROT_WRITE, MAP_SHARED, FFileMap, 0);
  if (map == MAP_FAILED) {
    LogHook()->LogWarning(this, "mmap failed: " + std::to_string(errno));
    ::close(FFileMap);
    FFileMap = -1;
    if (ACreate) shm_unlink(FFileName.c_str());
    return false;
  }
  FMemoryMap = map;
  ABuf = map;
  return true;
}

void TQ3XInterProcessFileMapping::Close() {
  if (FFileMap < 0) return;
  if (FMemoryMap) munmap(FMemoryMap, FSize);
  FMemoryMap = nullptr;
  shm_unlink(FFileName.c_str());
  ::close(FFileMap);
  FFileMap = -1;
}

}  // namespace q3x
