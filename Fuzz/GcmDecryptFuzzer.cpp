// Decrypts arbitrary bytes, as an encrypted sample or key-transfer message
// from another site, under a fixed key in both forms: each input either
// decrypts (to its length minus 24 bytes, the same plain text both ways)
// or raises one of the cipher's texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "Security/MediaCrypto/Q3XCrypto.h"

namespace {

q3x::IQ3XCrypto& Cipher() {
  static q3x::Ptr<q3x::IQ3XCrypto> cipher = [] {
    auto c = q3x::MakeAs<q3x::IQ3XCrypto, q3x::TQ3XCryptoOpenSSL>(
        q3x::MakeAs<q3x::IQ3XRandomDataGenerator, q3x::TQ3XRandomDataGenerator>());
    c->Init(q3x::TQ3XSecureString(std::string_view("0123456789abcdef0123456789abcdef")));
    return c;
  }();
  return *cipher;
}

bool Allowed(const std::string& AText) {
  static const std::set<std::string> texts = {"AES Invalid content",
                                              "Failed to decrypt: EVP_DecryptFinal_ex"};
  return texts.count(AText) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const q3x::RawByteString input(AData, ASize);
  std::string viaString, viaBuffer;
  bool stringOk = false, bufferOk = false;
  try {
    q3x::RawByteString out;
    Cipher().Decrypt(input, out);
    if (out.size() + 24 != ASize) std::abort();
    viaString = out.str();
    stringOk = true;
  } catch (const q3x::EQ3XCryptoError& e) {
    if (!Allowed(e.what())) std::abort();
  }
  try {
    std::string buffer(ASize, '\0');
    const uint32_t n = Cipher().Decrypt(AData, static_cast<uint32_t>(ASize), buffer.data(),
                                        static_cast<uint32_t>(buffer.size()));
    if (n + 24 != ASize) std::abort();
    viaBuffer = buffer.substr(0, n);
    bufferOk = true;
  } catch (const q3x::EQ3XCryptoError& e) {
    if (!Allowed(e.what())) std::abort();
  }
  if (stringOk != bufferOk || viaString != viaBuffer) std::abort();
  return 0;
}
