// Keyed scrambling of wire blocks: a byte-wise exclusive or with a long key
// (byte i with key byte i mod key length, counted from the start of the
// block) that leaves the first 13 bytes (kind, sequence number, source) in
// clear. Both ends derive the key from the meeting identifier. It hides the
// traffic from casual view only; it is no protection.
#pragma once

#include <string_view>

#include "Packages/Comm/Q3XCommMsg.h"

namespace q3x {

// Keys are at least this long after stretching.
inline constexpr size_t cMinStretchedCommKeySize = 4096;

struct IQ3XKeySetup : virtual IInterface {
  Q3X_INTERFACE(IQ3XKeySetup, IInterface, "{3C8E1F6A-5B27-4D90-A4E3-6D2B9F0C7E15}")
  // An empty key means no scrambling.
  virtual void SetKey(const TBytes& AKey) = 0;
};

struct IQ3XEncrypt : virtual IQ3XKeySetup {
  Q3X_INTERFACE(IQ3XEncrypt, IQ3XKeySetup, "{A15D7E92-0C4B-4B6F-8F31-2E9A6C5D4B78}")
  // Transforms ABuffer in place.
  virtual void Encrypt(TBytes& ABuffer) = 0;
};

struct IQ3XDecrypt : virtual IQ3XKeySetup {
  Q3X_INTERFACE(IQ3XDecrypt, IQ3XKeySetup, "{7B2F4C19-D83E-4A65-B0C7-5E1A9D3F2C84}")
  // The same transform in place (exclusive or undoes itself).
  virtual void Decrypt(TBytes& ABuffer) = 0;
};

// XORs ABuffer[i] for i >= AFrom with AKey[i mod key length]; nothing for an
// empty key.
void XorWithKey(uint8_t* ABuffer, size_t ALength, const TBytes& AKey, size_t AFrom = 0);

// Lengthens a key in place, one round at least, until it holds 4096 bytes
// or more: each round appends 20 zero bytes and the SHA-1 digest of the key
// as it was, then XORs the whole key with the digest, cyclically.
void StretchCommKey(TBytes& AKey);

// The key of a connection address ("<meeting id>@<server>"): the bytes of the
// text before the first at sign, stretched.
TBytes CommKeyOfMeetingAddress(std::string_view AAddress);

}  // namespace q3x
