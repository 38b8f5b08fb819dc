/*
 * Checks TQ3XDH from the outside, through the hex texts it returns and the assertions it logs.
 * FromHex and ToHex let OpenSSL serve as an independent converter, and IsBn2HexForm decides which
 * texts count as well formed for public keys and secrets. An object must have run GeneratePubKey
 * before ComputeSharedSecret can succeed, and a refused peer value shows both as an exception and
 * as a logged assertion.
 */
#include "Security/MediaCrypto/Q3XDH.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <memory>
#include <string>

#include "Support/Q3XTestLogHook.h"

namespace q3x::dh_test {

using TBN = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

// BN_hex2bn allocates the number because n starts as null, and the returned pointer then owns it.
TBN FromHex(const std::string& AHex) {
  BIGNUM* n = nullptr;
  BN_hex2bn(&n, AHex.c_str());
  return TBN(n, &BN_free);
}

std::string ToHex(const BIGNUM* ANumber) {
  char* text = BN_bn2hex(ANumber);
  std::string result(text);
  OPENSSL_free(text);
  return result;
}

bool IsBn2HexForm(const std::string& AText) {
  if (AText.empty() || AText.size() % 2 != 0 || AText.size() > 512) return false;
  for (char c : AText)
    if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F')) return false;
  // A leading zero digit is allowed, a leading zero byte is not: "0A1B" passes, "00A1" fails, and
  // "00" alone passes.
  return AText.size() == 2 || AText.substr(0, 2) != "00";
}

TEST(DiffieHellmanTest, TheGroupIsRfc3526Group14AndTwoPartiesAgree) {
  TBN rfc(BN_get_rfc3526_prime_2048(nullptr), &BN_free);
  EXPECT_EQ(TQ3XDH::PrimeHex(), ToHex(rfc.get()));
  for (int round = 0; round < 8; ++round) {
    TQ3XDH alice, bob;
    const RawByteString a = alice.GeneratePubKey();
    const RawByteString b = bob.GeneratePubKey();
    EXPECT_TRUE(IsBn2HexForm(a.str())) << a.str();
    const RawByteString secretA = alice.ComputeSharedSecret(b);
    const RawByteString secretB = bob.ComputeSharedSecret(a);
    EXPECT_EQ(secretA, secretB);
    EXPECT_TRUE(IsBn2HexForm(secretA.str())) << secretA.str();
    EXPECT_NE(secretA, a);
  }
}

// About one public key in 16 has a top byte below 0x10: its text begins
// with a single "0" and keeps an even length, as BN_bn2hex writes it.
TEST(DiffieHellmanTest, ATopByteBelow0x10IsWrittenWithOneLeadingZero) {
  TQ3XDH dh;
  std::string text;
  // At 1 chance in 16 per draw, 2000 misses in a row have a probability near 10^-56, so the cap
  // only keeps the loop finite.
  for (int i = 0; i < 2000 && !text.starts_with("0"); ++i) text = dh.GeneratePubKey().str();
  ASSERT_TRUE(text.starts_with("0")) << "no such key drawn";
  EXPECT_TRUE(IsBn2HexForm(text)) << text;
  EXPECT_EQ(ToHex(FromHex(text).get()), text);
  // The peer may send it with or without that digit: one value.
  TQ3XDH peer;
  peer.GeneratePubKey();
  EXPECT_EQ(peer.ComputeSharedSecret(RawByteString(text)),
            peer.ComputeSharedSecret(RawByteString(text.substr(1))));
}

TEST(DiffieHellmanTest, PeerValuesOutsideTwoToPMinusTwoAreRefused) {
  TBN p = FromHex(TQ3XDH::PrimeHex());
  TBN pMinus1 = FromHex(TQ3XDH::PrimeHex());
  BN_sub_word(pMinus1.get(), 1);
  TBN pMinus2 = FromHex(TQ3XDH::PrimeHex());
  BN_sub_word(pMinus2.get(), 2);
  TBN pPlus1 = FromHex(TQ3XDH::PrimeHex());
  BN_add_word(pPlus1.get(), 1);
  struct TCase {
    std::string Peer;
    const char* Assertion;  // nullptr: accepted
  };
  // The lower check goes by sign, not by residue: -(p-2) equals 2 modulo p and is still refused.
  // The case with a zero byte gives its length, 5, so that the text does not end at that byte, and
  // its literal is split because \034 would be read as one octal escape. "1" and 512 zeros is
  // 2^2048, one digit too long.
  const TCase cases[] = {
      {"0", "LReceivedPubKey check 0"},
      {"1", "LReceivedPubKey check 0"},
      {"-5", "LReceivedPubKey check 0"},
      {"-" + ToHex(pMinus2.get()), "LReceivedPubKey check 0"},
      {ToHex(pMinus1.get()), "LReceivedPubKey check FN"},
      {ToHex(p.get()), "LReceivedPubKey check FN"},
      {ToHex(pPlus1.get()), "LReceivedPubKey check FN"},
      {"", "convert pubkey"},
      {"xyz", "convert pubkey"},
      {"-", "convert pubkey"},
      {"12G4", "convert pubkey"},
      {std::string("12\0"
                   "34",
                   5),
       "convert pubkey"},
      {std::string(513, '1'), "LReceivedPubKey length"},
      {"1" + std::string(512, '0'), "LReceivedPubKey length"},
      {"2", nullptr},
      {ToHex(pMinus2.get()), nullptr},
  };
  TQ3XDH dh;
  dh.GeneratePubKey();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Peer.substr(0, 16) + " (" + std::to_string(c.Peer.size()) + ")");
    // A fresh capture per case keeps an earlier case's assertion from satisfying this one.
    test::TLogCapture log;
    if (c.Assertion) {
      EXPECT_ANY_THROW(dh.ComputeSharedSecret(RawByteString(c.Peer)));
      EXPECT_TRUE(test::LoggedAssert(log, c.Assertion));
    } else {
      EXPECT_TRUE(IsBn2HexForm(dh.ComputeSharedSecret(RawByteString(c.Peer)).str()));
    }
  }
}

TEST(DiffieHellmanTest, ASecretBeforeAKeyPairIsRefused) {
  test::TLogCapture log;
  TQ3XDH dh;
  TQ3XDH peer;
  // The peer's value is a valid one, so the refusal can only come from the missing private key.
  EXPECT_ANY_THROW(dh.ComputeSharedSecret(peer.GeneratePubKey()));
  EXPECT_TRUE(test::LoggedAssert(log, "FPrivateKey is initialized"));
}

}  // namespace q3x::dh_test
