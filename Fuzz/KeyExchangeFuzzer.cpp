// Reads an answer of the key exchange as another site sends it: the first
// two input bytes (little-endian) split the rest into the peer's public key text and the
// key-transfer message. The text either gives a shared secret in the
// group's text form or fails one of the checks; the message is then
// decrypted under the key derived from that secret and either gives 32
// bytes or raises one of the cipher's texts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "Security/MediaCrypto/Q3XCrypto.h"
#include "Security/MediaCrypto/Q3XDH.h"
#include "Security/MediaCrypto/Q3XKeyExchange.h"

namespace {

bool IsGroupText(const std::string& AText) {
  if (AText.empty() || AText.size() % 2 || AText.size() > q3x::cDHMaxHexDigits) return false;
  for (char c : AText)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static q3x::Ptr<q3x::IQ3XDH> dh = [] {
    auto d = q3x::MakeAs<q3x::IQ3XDH, q3x::TQ3XDH>();
    d->GeneratePubKey();
    return d;
  }();
  static const std::set<std::string> checks = {"LReceivedPubKey length", "convert pubkey",
                                               "LReceivedPubKey check FN", "LReceivedPubKey check 0"};
  if (ASize < 2) return 0;
  const size_t split = std::min<size_t>(AData[0] | (AData[1] << 8), ASize - 2);
  const q3x::RawByteString text(AData + 2, split);
  const q3x::RawByteString message(AData + 2 + split, ASize - 2 - split);
  q3x::RawByteString secret;
  try {
    secret = dh->ComputeSharedSecret(text);
  } catch (const std::exception& e) {
    // A failed check reads "<text> (<file>, line <n>)".
    const std::string what = e.what();
    if (!checks.count(what.substr(0, what.find(" (")))) std::abort();
    return 0;
  }
  if (!IsGroupText(secret.str())) std::abort();
  auto cipher = q3x::MakeAs<q3x::IQ3XCrypto, q3x::TQ3XCryptoOpenSSL>(
      q3x::MakeAs<q3x::IQ3XRandomDataGenerator, q3x::TQ3XRandomDataGenerator>());
  cipher->Init(q3x::DeriveKeyTransferKey(secret));
  try {
    q3x::RawByteString key;
    cipher->Decrypt(message, key);
    if (key.size() + 24 != message.size()) std::abort();
  } catch (const q3x::EQ3XCryptoError& e) {
    if (std::string(e.what()) != "AES Invalid content" &&
        std::string(e.what()) != "Failed to decrypt: EVP_DecryptFinal_ex")
      std::abort();
  }
  return 0;
}
