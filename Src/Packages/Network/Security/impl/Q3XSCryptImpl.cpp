#include <dlfcn.h>
#include <openssl/evp.h>

#include <atomic>
#include <mutex>

#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

using TLibScryptFunc = int (*)(const uint8_t*, size_t, const uint8_t*, size_t, uint64_t, uint32_t, uint32_t,
                               uint8_t*, size_t);

constexpr size_t kSCryptHashSize = 32;
constexpr size_t kSCryptSaltChars = 20;

// The binding is made once under the lock; the hash itself runs without it.
std::mutex GSCryptLock;
void* GSCryptHandle = nullptr;
std::atomic<TLibScryptFunc> GSCryptFunc{nullptr};
std::vector<std::string> GSCryptCandidates;

std::vector<std::string> Candidates() {
  if (!GSCryptCandidates.empty()) return GSCryptCandidates;
  std::string dir = GetProgramDir();
  std::vector<std::string> result;
  if (!dir.empty()) result.push_back(dir + "/libscrypt.so");
  result.emplace_back("libscrypt.so.0");
  return result;
}

TLibScryptFunc Bind() {
  if (TLibScryptFunc f = GSCryptFunc.load()) return f;
  std::lock_guard lock(GSCryptLock);
  if (!GSCryptHandle) {
    for (const std::string& name : Candidates()) {
      GSCryptHandle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (GSCryptHandle) break;
    }
    if (!GSCryptHandle) {
      LogHook()->LogError(nullptr, "Unable to load scrypt lib");
      throw EQ3XSCryptError("Unable to load scrypt lib");
    }
  }
  auto f = reinterpret_cast<TLibScryptFunc>(dlsym(GSCryptHandle, "libscrypt_scrypt"));
  if (!f) {
    LogHook()->LogError(nullptr, "Unable to load libscrypt_scrypt func (substitute of crypto_scrypt)");
    throw EQ3XSCryptError("Unable to load libscrypt_scrypt func (substitute of crypto_scrypt)");
  }
  GSCryptFunc.store(f);
  return f;
}

// The byte length of one UTF-8 sequence starting with ALead.
size_t Utf8SequenceLength(unsigned char ALead) {
  if (ALead < 0x80) return 1;
  if ((ALead & 0xE0) == 0xC0) return 2;
  if ((ALead & 0xF0) == 0xE0) return 3;
  if ((ALead & 0xF8) == 0xF0) return 4;
  return 1;
}

// The first AChars UTF-16 code units of AText (a four-byte sequence counts
// two), never cutting a sequence.
std::string FirstUtf16Units(const std::string& AText, size_t AChars) {
  size_t pos = 0, units = 0;
  while (pos < AText.size() && units < AChars) {
    const size_t n = Utf8SequenceLength(static_cast<unsigned char>(AText[pos]));
    const size_t u = n == 4 ? 2 : 1;
    if (units + u > AChars) break;
    pos += n;
    units += u;
  }
  return AText.substr(0, std::min(pos, AText.size()));
}

size_t Utf16Units(const std::string& AText) {
  size_t pos = 0, units = 0;
  while (pos < AText.size()) {
    const size_t n = Utf8SequenceLength(static_cast<unsigned char>(AText[pos]));
    units += n == 4 ? 2 : 1;
    pos += n;
  }
  return units;
}

std::string Lowercase(int AValue) {
  static const char* kDigits = "0123456789abcdef";
  std::string text;
  for (unsigned v = static_cast<unsigned>(AValue); v; v >>= 4) text.insert(text.begin(), kDigits[v & 15]);
  while (text.size() < 2) text.insert(text.begin(), '0');
  return text;
}

}  // namespace

void SetSCryptLibraryCandidates(const std::vector<std::string>& ACandidates) {
  std::lock_guard lock(GSCryptLock);
  GSCryptCandidates = ACandidates;
}

void ResetSCryptLibrary() {
  std::lock_guard lock(GSCryptLock);
  GSCryptFunc.store(nullptr);
  if (GSCryptHandle) dlclose(GSCryptHandle);
  GSCryptHandle = nullptr;
}

std::vector<uint8_t> TQ3XSCrypt::HashBytes(const std::string& APassword, const std::string& ASalt, int ALogN,
                                           int AR, int AP) {
  const std::string salt = FirstUtf16Units(ASalt, kSCryptSaltChars);
  TLibScryptFunc scrypt = Bind();
  std::vector<uint8_t> result(kSCryptHashSize, 0);
  // The library is given the texts' character counts (UTF-16 units): for
  // ASCII the byte counts, otherwise only that many leading UTF-8 bytes.
  const size_t passwordLength = std::min(Utf16Units(APassword), APassword.size());
  const size_t saltLength = std::min(Utf16Units(salt), salt.size());
  const int rc = scrypt(reinterpret_cast<const uint8_t*>(APassword.data()), passwordLength,
                        reinterpret_cast<const uint8_t*>(salt.data()), saltLength, uint64_t{1} << ALogN,
                        static_cast<uint32_t>(AR), static_cast<uint32_t>(AP), result.data(), result.size());
  if (rc < 0) {
    LogHook()->LogError(nullptr, "TQ3XScrypt.hash: error calling crypt_scrypt: returned %d", {rc});
    throw EQ3XSCryptError("TQ3XScrypt.hash: error calling crypt_scrypt: returned " + std::to_string(rc));
  }
  return result;
}

std::string TQ3XSCrypt::HashString(const std::string& APassword, const std::string& ASalt, int ALogN, int AR,
                                   int AP) {
  const std::string salt = FirstUtf16Units(ASalt, kSCryptSaltChars);
  const std::vector<uint8_t> hash = HashBytes(APassword, salt, ALogN, AR, AP);
  const int parameters = (ALogN << 16) | (AR << 8) | AP;
  return "$s0$" + Lowercase(parameters) + "$" + EncodeBase64(salt, 76) + "$" +
         EncodeBase64(std::string_view(reinterpret_cast<const char*>(hash.data()), hash.size()), 76);
}

TQ3XSecureString HashPasswordScryptSha1(const std::string& ALogin, const TQ3XSecureString& APassword) {
  const auto* bytes = static_cast<const char*>(APassword);
  const std::string_view password = bytes ? std::string_view(bytes) : std::string_view();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  if (EVP_Digest(password.data(), password.size(), digest, &digestLength, EVP_sha1(), nullptr) != 1)
    throw EQ3XSCryptError("SHA-1 failed");
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (unsigned i = 0; i < digestLength; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  std::string salt = ALogin;
  for (char& c : salt)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  TQ3XSCrypt scrypt;
  std::string text = "scryptsha1:" + scrypt.HashString(hex, salt, 14, 8, 1);
  // The digest stands for the password: it is wiped with the text.
  OPENSSL_cleanse(hex.data(), hex.size());
  OPENSSL_cleanse(digest, sizeof digest);
  return TQ3XSecureString(std::move(text));
}

}  // namespace q3x
