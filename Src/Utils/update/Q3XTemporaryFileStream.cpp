#include "Utils/update/Q3XTemporaryFileStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

TQ3XTemporaryFileStream::TQ3XTemporaryFileStream(const std::string&) {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  std::string name = (dir / "vexlo-download-XXXXXX").string();
  FHandle = ::mkostemp(name.data(), O_CLOEXEC);
  if (FHandle < 0) throw EFCreateError("Cannot create file \"" + name + "\". " + std::strerror(errno));
  FName = name;
}

TQ3XTemporaryFileStream::~TQ3XTemporaryFileStream() {
  if (FHandle >= 0) ::close(FHandle);
  if (!FName.empty()) ::unlink(FName.c_str());
}

int32_t TQ3XTemporaryFileStream::Read(void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  for (;;) {
    const ssize_t n = ::read(FHandle, Buffer, static_cast<size_t>(Count));
    if (n >= 0) return static_cast<int32_t>(n);
    if (errno != EINTR) return 0;
  }
}

int32_t TQ3XTemporaryFileStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  const char* p = static_cast<const char*>(Buffer);
  int32_t done = 0;
  while (done < Count) {
    const ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t TQ3XTemporaryFileStream::Seek(int32_t Offset, uint16_t Origin) {
  const int whence = Origin == soFromCurrent ? SEEK_CUR : Origin == soFromEnd ? SEEK_END : SEEK_SET;
  const off_t r = ::lseek(FHandle, Offset, whence);
  return r < 0 ? -1 : static_cast<int32_t>(r);
}

void TQ3XTemporaryFileStream::SetSize(int32_t NewSize) {
  if (NewSize < 0 || ::ftruncate(FHandle, NewSize) != 0) throw EWriteError("Stream write error");
  if (::lseek(FHandle, 0, SEEK_CUR) > NewSize) ::lseek(FHandle, NewSize, SEEK_SET);
}

}  // namespace q3x
