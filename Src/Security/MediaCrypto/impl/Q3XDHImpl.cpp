/*
 * Computes one side of a Diffie-Hellman exchange over a fixed 2048-bit group with generator 2, and
 * passes public keys and secrets as hexadecimal text. The constructor parses the prime,
 * GeneratePubKey draws the private key and keeps it, and ComputeSharedSecret combines that key
 * with the other side's public key, so GeneratePubKey has to run first. A further GeneratePubKey
 * replaces the private key, after which an answer to the earlier public key gives a different
 * secret. There is no lock here: the numbers and the scratch context are shared by both methods,
 * so the caller must serialise them.
 */
#include <openssl/bn.h>
#include <openssl/crypto.h>

#include <cstring>
#include <memory>

#include "Packages/Utils/Q3XAssertions.h"
#include "Security/MediaCrypto/Q3XDH.h"

namespace q3x {

namespace {

// RFC 3526, 2048-bit MODP group (id 14).
constexpr char cGroup14Prime[] =
    "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD1"
    "29024E088A67CC74020BBEA63B139B22514A08798E3404DD"
    "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245"
    "E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
    "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE45B3D"
    "C2007CB8A163BF0598DA48361C55D39A69163FA8FD24CF5F"
    "83655D23DCA3AD961C62F356208552BB9ED529077096966D"
    "670C354E4ABC9804F1746C08CA18217C32905E462E36CE3B"
    "E39E772C180E86039B2783A2EC07A28FB5C55DF06F4C52C9"
    "DE2BCBF6955817183995497CEA956AE515D2261898FA0510"
    "15728E5A8AACAA68FFFFFFFFFFFFFFFF";
constexpr int cGroupBits = 2048;

// The text of a number, its buffer freed (and first wiped when AWipe).
RawByteString HexText(const BIGNUM* ANumber, bool AWipe) {
  // The text has two digits per byte and no leading zero bytes, so the number 10 becomes "0A".
  // Both sites hash the text of the secret, so a change of format on one side alone would give
  // them different transfer keys.
  char* text = BN_bn2hex(ANumber);
  Q3X_ASSERT(text != nullptr, "LPChar assigned");
  const size_t length = std::strlen(text);
  RawByteString result(text, length);
  // Only OpenSSL's buffer is wiped; the returned copy is the caller's to wipe.
  if (AWipe) OPENSSL_cleanse(text, length);
  OPENSSL_free(text);
  return result;
}

}  // namespace

struct TQ3XDH::TNumbers {
  struct TBNFree {
    void operator()(BIGNUM* ABN) const noexcept { BN_free(ABN); }
  };
  // Numbers that held secrets are zeroed when freed.
  struct TBNClearFree {
    void operator()(BIGNUM* ABN) const noexcept { BN_clear_free(ABN); }
  };
  using TBN = std::unique_ptr<BIGNUM, TBNFree>;
  using TSecretBN = std::unique_ptr<BIGNUM, TBNClearFree>;

  TBN N, G, PublicKey;
  TSecretBN PrivateKey;
  // Scratch space of BN_mod_exp, which two threads must not use at once.
  std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> Context{nullptr, &BN_CTX_free};
};

const char* TQ3XDH::PrimeHex() { return cGroup14Prime; }

TQ3XDH::TQ3XDH() : FNumbers(new TNumbers) {
  // The destructor does not run when a constructor throws, so this local owner frees the numbers
  // until release() at the end.
  std::unique_ptr<TNumbers> numbers(FNumbers);
  TNumbers& n = *FNumbers;
  n.N.reset(BN_new());
  Q3X_ASSERT(n.N != nullptr, "FN assigned");
  n.G.reset(BN_new());
  Q3X_ASSERT(n.G != nullptr, "FG assigned");
  // The private key lives in the secure heap (when the program set one up)
  // and is only used by constant-time operations.
  n.PrivateKey.reset(BN_secure_new());
  Q3X_ASSERT(n.PrivateKey != nullptr, "FPrivateKey assigned");
  BN_set_flags(n.PrivateKey.get(), BN_FLG_CONSTTIME);
  n.PublicKey.reset(BN_new());
  Q3X_ASSERT(n.PublicKey != nullptr, "FPublicKey assigned");
  n.Context.reset(BN_CTX_secure_new());
  Q3X_ASSERT(n.Context != nullptr, "FBIGNUM_CTX assigned");
  // Zero means that no private key has been generated; ComputeSharedSecret tests for it.
  BN_zero(n.PrivateKey.get());
  BN_zero(n.PublicKey.get());
  BIGNUM* prime = n.N.get();
  // The calls inside these assertions do the work, so Q3X_ASSERT must evaluate its condition in
  // every build. BN_hex2bn returns the digits it read: 512 here, 4 bits each, which makes 2048.
  Q3X_ASSERT(BN_hex2bn(&prime, cGroup14Prime) == static_cast<int>(sizeof cGroup14Prime - 1), "FN set");
  Q3X_ASSERT(BN_num_bits(n.N.get()) == cGroupBits, "FN check");
  Q3X_ASSERT(BN_set_word(n.G.get(), 2) == 1, "FG set");
  numbers.release();
}

TQ3XDH::~TQ3XDH() { delete FNumbers; }

// With the toy prime 23 and private key 5 the public key is 2^5 mod 23 = 9.
RawByteString TQ3XDH::GeneratePubKey() {
  TNumbers& n = *FNumbers;
  TNumbers::TBN randMax(BN_dup(n.N.get()));
  Q3X_ASSERT(randMax != nullptr, "LRandMax assigned");
  Q3X_ASSERT(BN_sub_word(randMax.get(), 2) == 1, "BN_sub_word LRandMax");
  // Uniform in [0, p - 2), then + 1: the private key lies in 1 ... p - 2.
  Q3X_ASSERT(BN_priv_rand_range(n.PrivateKey.get(), randMax.get()) == 1, "Create priv key");
  Q3X_ASSERT(BN_add_word(n.PrivateKey.get(), 1) == 1, "BN_add_word FPrivateKey");
  Q3X_ASSERT(BN_mod_exp(n.PublicKey.get(), n.G.get(), n.PrivateKey.get(), n.N.get(), n.Context.get()) == 1,
             "Create pub key");
  return HexText(n.PublicKey.get(), false);
}

// Continuing the toy numbers, a peer with private key 3 sends 8: this side gets 8^5 mod 23 = 16,
// the peer 9^3 mod 23 = 16.
RawByteString TQ3XDH::ComputeSharedSecret(const RawByteString& AReceivedPubKey) {
  TNumbers& n = *FNumbers;
  Q3X_ASSERT(!BN_is_zero(n.PrivateKey.get()), "FPrivateKey is initialized");
  // The text comes from another site: no longer than a number of the group
  // can be, and every character of it a digit of the number.
  const size_t sign = AReceivedPubKey.view().starts_with('-') ? 1 : 0;
  Q3X_ASSERT(AReceivedPubKey.size() - sign <= cDHMaxHexDigits, "LReceivedPubKey length");
  TNumbers::TBN received(BN_new());
  Q3X_ASSERT(received != nullptr, "LReceivedPubKey assigned");
  BIGNUM* value = received.get();
  const std::string text = AReceivedPubKey.str();
  // BN_hex2bn stops at the first character that is no digit: "12G4" yields 2, not 4, and is
  // refused. A minus sign counts as read, so a negative number gets as far as the range check.
  const int parsed = text.empty() ? 0 : BN_hex2bn(&value, text.c_str());
  Q3X_ASSERT(parsed > 0 && static_cast<size_t>(parsed) == text.size(), "convert pubkey");
  TNumbers::TBN upper(BN_dup(n.N.get()));
  Q3X_ASSERT(upper != nullptr && BN_sub_word(upper.get(), 1) == 1, "LReceivedPubKey check FN");
  // Accepted are 2 to p - 2. With 0, 1 or p - 1 the secret would be 0, 1 or p - 1 whatever the
  // private key, and so easy to guess.
  Q3X_ASSERT(BN_cmp(received.get(), upper.get()) < 0, "LReceivedPubKey check FN");
  Q3X_ASSERT(!BN_is_negative(received.get()) && BN_cmp(received.get(), BN_value_one()) > 0,
             "LReceivedPubKey check 0");
  TNumbers::TSecretBN secret(BN_secure_new());
  Q3X_ASSERT(secret != nullptr, "Create secret");
  BN_set_flags(secret.get(), BN_FLG_CONSTTIME);
  Q3X_ASSERT(BN_mod_exp(secret.get(), received.get(), n.PrivateKey.get(), n.N.get(), n.Context.get()) == 1,
             "Create secret");
  return HexText(secret.get(), true);
}

}  // namespace q3x
