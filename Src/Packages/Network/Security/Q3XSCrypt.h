// scrypt hashes through libscrypt, loaded at run time on the first hash, and
// the password credential the sign-in, sign-up and account-deletion requests
// send: "scryptsha1:" and the "$s0$" text of scrypt over the SHA-1 of the
// password, salted with the lower-cased login.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

// The library or its function cannot be used, or the hash call failed. A
// hash is never made up in its place: one all-zero or empty hash would be
// the same credential for every password.
class EQ3XSCryptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct IQ3XSCrypt : virtual IInterface {
  Q3X_INTERFACE(IQ3XSCrypt, IInterface, "{5D0C7A43-52E1-4F0B-9B8E-2A8A1D3C6F11}")
  // 32 bytes of scrypt output over APassword and the first 20 characters of
  // ASalt with N = 2^ALogN; raises EQ3XSCryptError when no hash can be made.
  virtual std::vector<uint8_t> HashBytes(const std::string& APassword, const std::string& ASalt, int ALogN,
                                         int AR, int AP) = 0;
  // "$s0$<parameters>$<Base64 of the salt>$<Base64 of the hash>".
  virtual std::string HashString(const std::string& APassword, const std::string& ASalt, int ALogN, int AR,
                                 int AP) = 0;
};

class TQ3XSCrypt final : public TInterfacedObject, public IQ3XSCrypt {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSCrypt)
  std::vector<uint8_t> HashBytes(const std::string& APassword, const std::string& ASalt, int ALogN, int AR,
                                 int AP) override;
  std::string HashString(const std::string& APassword, const std::string& ASalt, int ALogN, int AR,
                         int AP) override;
};

// "scryptsha1:" + HashString(lower-case hex SHA-1 of APassword's UTF-8 bytes,
// ALogin with A-Z lowered, 14, 8, 1). Raises EQ3XSCryptError.
TQ3XSecureString HashPasswordScryptSha1(const std::string& ALogin, const TQ3XSecureString& APassword);

// The files tried, in order, when the library is loaded: "libscrypt.so" in
// the program's folder, then the system's "libscrypt.so.0". Tests replace
// the list (an empty list restores it); a library already loaded stays.
void SetSCryptLibraryCandidates(const std::vector<std::string>& ACandidates);
// Forgets the loaded library (tests of a missing one).
void ResetSCryptLibrary();

}  // namespace q3x
