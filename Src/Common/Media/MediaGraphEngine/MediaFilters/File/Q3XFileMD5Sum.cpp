/*
 * Computes MD5 digests with OpenSSL's EVP interface, block by block, so a file's size does not
 * affect the memory used. GetFileMD5 opens the path and leaves the reading to GetStreamMD5; small
 * guard types release the context and the descriptor on return and on an exception.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileMD5Sum.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMisc.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {

struct TMdCtxFree {
  void operator()(EVP_MD_CTX* ACtx) const { EVP_MD_CTX_free(ACtx); }
};

struct TFdCloser {
  int Fd;
  ~TFdCloser() { ::close(Fd); }
};

}  // namespace

std::string GetStreamMD5(int AFd) {
  std::unique_ptr<EVP_MD_CTX, TMdCtxFree> ctx(EVP_MD_CTX_new());
  Q3X_ASSERT(ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) == 1, "MD5_Init");
  ::lseek(AFd, 0, SEEK_SET);
  unsigned char block[4096];
  for (;;) {
    const ssize_t n = ::read(AFd, block, sizeof block);
    // A signal that interrupts the read is not the end of the data; without the retry the digest
    // would cover only part of the file.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    Q3X_ASSERT(EVP_DigestUpdate(ctx.get(), block, static_cast<size_t>(n)) == 1, "MD5_Update");
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  Q3X_ASSERT(EVP_DigestFinal_ex(ctx.get(), digest, &length) == 1 && length == 16, "MD5_Final");
  ::lseek(AFd, 0, SEEK_SET);
  // The second argument is the last index, 15 for the 16 digest bytes.
  return BytesToHex(std::span<const uint8_t>(digest, length), static_cast<int>(length) - 1);
}

std::string GetFileMD5(const std::string& APath) {
  const int fd = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EFOpenError("Cannot open file \"" + APath + "\". " + std::strerror(errno));
  // Made only after the open succeeded, so it never closes a negative descriptor.
  TFdCloser closer{fd};
  return GetStreamMD5(fd);
}

}  // namespace q3x
