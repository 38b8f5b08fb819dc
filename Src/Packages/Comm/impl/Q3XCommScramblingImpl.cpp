#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {

// AOut[j] ^= AIn[j] for ACount bytes, 32 at a time in four machine words
// (the buffer and the key never overlap), then the rest byte by byte.
void XorRun(uint8_t* __restrict AOut, const uint8_t* __restrict AIn, size_t ACount) {
  size_t j = 0;
  for (; j + 32 <= ACount; j += 32) {
    uint64_t a[4], b[4];
    std::memcpy(a, AOut + j, sizeof a);
    std::memcpy(b, AIn + j, sizeof b);
    a[0] ^= b[0];
    a[1] ^= b[1];
    a[2] ^= b[2];
    a[3] ^= b[3];
    std::memcpy(AOut + j, a, sizeof a);
  }
  for (; j < ACount; ++j) AOut[j] ^= AIn[j];
}

}  // namespace

void XorWithKey(uint8_t* ABuffer, size_t ALength, const TBytes& AKey, size_t AFrom) {
  const size_t keyLength = AKey.size();
  if (keyLength == 0 || AFrom >= ALength) return;
  const uint8_t* key = AKey.data();
  size_t i = AFrom;
  size_t k = AFrom % keyLength;
  // Runs of the key against runs of the buffer.
  while (i < ALength) {
    const size_t run = std::min(keyLength - k, ALength - i);
    XorRun(ABuffer + i, key + k, run);
    i += run;
    k = 0;
  }
}

void StretchCommKey(TBytes& AKey) {
  constexpr size_t kDigest = 20;
  do {
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(AKey.data(), AKey.size(), digest, &digestLength, EVP_sha1(), nullptr) != 1 ||
        digestLength != kDigest)
      throw EOSError("SHA-1 digest failed");
    AKey.insert(AKey.end(), kDigest, 0);
    AKey.insert(AKey.end(), digest, digest + kDigest);
    for (size_t i = 0; i < AKey.size(); ++i) AKey[i] ^= digest[i % kDigest];
  } while (AKey.size() < cMinStretchedCommKeySize);
}

TBytes CommKeyOfMeetingAddress(std::string_view AAddress) {
  const std::string_view uid = AAddress.substr(0, AAddress.find('@'));
  TBytes key(uid.begin(), uid.end());
  StretchCommKey(key);
  return key;
}

void TQ3XXorEncrypter::SetKey(const TBytes& AKey) { FKey = std::make_shared<const TBytes>(AKey); }

void TQ3XXorEncrypter::Encrypt(TBytes& ABuffer) { EncryptFrom(ABuffer, 0); }

void TQ3XXorEncrypter::EncryptFrom(TBytes& ABuffer, size_t AFrom) {
  XorWithKey(ABuffer.data(), ABuffer.size(), *FKey, AFrom);
}

void TQ3XXorDecrypter::SetKey(const TBytes& AKey) { FKey = std::make_shared<const TBytes>(AKey); }

void TQ3XXorDecrypter::Decrypt(TBytes& ABuffer) { DecryptFrom(ABuffer, 0); }

void TQ3XXorDecrypter::DecryptFrom(TBytes& ABuffer, size_t AFrom) {
  XorWithKey(ABuffer.data(), ABuffer.size(), *FKey, AFrom);
}

TQ3XCommObfuscatorAndMsgBuilder::TQ3XCommObfuscatorAndMsgBuilder(Ptr<IQ3XRemoteGatewayMsgBuilder> AMSgBuilder)
    : FMSgBuilder(std::move(AMSgBuilder)) {
  Q3X_ASSERT(FMSgBuilder, "namb");
  FEncrypter = Make<TQ3XXorEncrypter>();
}

void TQ3XCommObfuscatorAndMsgBuilder::SetKey(const TBytes& AKey) { FEncrypter->SetKey(AKey); }

TQ3XCommMsg TQ3XCommObfuscatorAndMsgBuilder::BuildMsg(const Ptr<IQ3XCommReceivedMsg>& AMsg,
                                                      const TQ3XCommAddressArray& ATargetAddressList,
                                                      TQ3XMsgPriority AMsgPriority, bool AMsgReliable) {
  TQ3XCommMsg block = FMSgBuilder->BuildMsg(AMsg, ATargetAddressList, AMsgPriority, AMsgReliable);
  // Bytes 0 to 12 stay as they are: the same as transforming the whole block
  // and writing them back.
  FEncrypter->EncryptFrom(*block.AsBytes(), cCommMsgClearHeaderSize);
  return block;
}

TQ3XCommDeObfuscatorAndMsgParser::TQ3XCommDeObfuscatorAndMsgParser(const TQ3XByteArray& AMsg,
                                                                   const TBytes& AKey) {
  // The key is read where it is: the receiver builds one parser per block.
  if (AMsg && AMsg->size() >= size_t(cCommMsgClearHeaderSize))
    XorWithKey(AMsg->data(), AMsg->size(), AKey, cCommMsgClearHeaderSize);
  FCommMsgParser = Make<TQ3XCommMsgParser>(AMsg);
}

}  // namespace q3x
