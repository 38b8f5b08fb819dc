#include "Packages/Utils/Q3XFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

bool FileExists(const std::string& APath) {
  std::error_code ec;
  return !APath.empty() && std::filesystem::is_regular_file(APath, ec);
}

std::string ReadWholeFile(const std::string& APath) {
  const int fd = APath.empty() ? -1 : ::open(APath.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  int err = fd < 0 ? (APath.empty() ? ENOENT : errno) : 0;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
  if (err != 0) {
    if (fd >= 0) ::close(fd);
    throw EFOpenError(Format("Cannot open file \"%s\". %s", APath, std::strerror(err)));
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      throw EReadError("Stream read error");
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void ReplaceFile(const std::string& APath, const std::string& ABytes) {
  std::error_code ec;
  std::filesystem::path target(APath);
  if (std::filesystem::is_symlink(target, ec)) {
    std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  const auto fail = [&](int AErrno) {
    throw EFCreateError(Format("Cannot create file \"%s\". %s", APath, std::strerror(AErrno)));
  };
  if (APath.empty()) fail(ENOENT);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;

  static std::atomic<unsigned> counter{0};
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = target.string() + Format(".tmp%d.%u", static_cast<int>(::getpid()), counter.fetch_add(1));
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) fail(errno);
  }
  if (fd < 0) fail(EEXIST);
  // The replacement keeps the access rights of the file it replaces.
  if (exists) (void)::fchmod(fd, old.st_mode & 07777);
  size_t done = 0;
  while (done < ABytes.size()) {
    const ssize_t n = ::write(fd, ABytes.data() + done, ABytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(tmp.c_str());
      fail(err);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    fail(err);
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    fail(err);
  }
}

}  // namespace q3x
