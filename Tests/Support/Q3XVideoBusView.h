// The video bus seen from the other process: an independent read-only
// mapping of the shared-memory object (its size, mode, owner, state word and
// bytes), and a reader opened with our own bus code.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

#include "Gateway/Q3XVideoBus.h"

namespace q3x::test {

inline std::string ShmPath(const std::string& AName) { return "/dev/shm/" + AName; }

// Maps the object as it is when constructed; not Valid() when it does not
// exist or has no bytes yet.
class TRawView {
 public:
  explicit TRawView(const std::string& AName) {
    const int fd = ::open(ShmPath(AName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    fstat(fd, &st);
    FSize = static_cast<size_t>(st.st_size);
    FMode = st.st_mode & 07777;
    FOwner = st.st_uid;
    void* map = FSize ? mmap(nullptr, FSize, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (map != MAP_FAILED) FMap = static_cast<const uint8_t*>(map);
  }
  ~TRawView() {
    if (FMap) munmap(const_cast<uint8_t*>(FMap), FSize);
  }
  TRawView(const TRawView&) = delete;
  TRawView& operator=(const TRawView&) = delete;
  uint32_t U32(size_t AOffset) const {
    uint32_t v;
    std::memcpy(&v, FMap + AOffset, 4);
    return v;
  }
  uint32_t State() const {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(FMap))).load();
  }
  const uint8_t* At(size_t AOffset) const { return FMap + AOffset; }
  bool Valid() const { return FMap != nullptr; }
  size_t FSize = 0;
  unsigned FMode = 0;
  uid_t FOwner = 0;

 private:
  const uint8_t* FMap = nullptr;
};

// Our bus opened as reader; nil when Init fails. Closing it removes the
// object's name, as either side does.
inline Ptr<IQ3XVideoBusReader> OpenReader(const std::string& AName, uint32_t AMax) {
  Ptr<IQ3XVideoBusReader> reader = Query<IQ3XVideoBusReader>(CreateVideoBus());
  if (!reader || !reader->Init(AName, false, AMax)) return nullptr;
  return reader;
}

}  // namespace q3x::test
