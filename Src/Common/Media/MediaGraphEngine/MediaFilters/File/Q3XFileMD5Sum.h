// MD5 digests (RFC 1321) of files and open files, as the 32 upper-case
// hexadecimal digits both sides of a file transfer compare exactly.
#pragma once

#include <string>

namespace q3x {

// Opens the file read-only and digests it; EFOpenError when it cannot be
// opened.
std::string GetFileMD5(const std::string& APath);
// The digest of the whole content of the open file AFd, read from its start
// in blocks of 4096 bytes; the read position is at the start afterwards. A
// read error ends the digest like the end of the data.
std::string GetStreamMD5(int AFd);

}  // namespace q3x
