// Secrets (passwords, tokens, keys) as values.
//
// TQ3XSecureString keeps a secret as bytes (UTF-8 when it came in as text) in
// one heap block shared by all copies of the value. The block is overwritten
// with '$' when its last holder drops it, and the operations that derive a new
// value (concatenation, Trim, Substring, ToBase64) build it straight into the
// new block, so no plain copy of the secret is left behind in freed memory.
// Converting a plain std::string variable into a secure value overwrites that
// variable, so the caller's clear text is gone afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XRawByteString.h"

namespace q3x {

// Overwrites every byte of S with '$' in place; the length stays. Nothing
// happens for an empty string. It wipes unconditionally: only call it on text
// the caller owns.
void NukeString(std::string& S) noexcept;
void NukeString(RawByteString& S) noexcept;
// Sets every byte of B to 0, in place.
void ZeroBytes(std::vector<uint8_t>& B) noexcept;

// Sees every block of secure-value storage right after it was overwritten and
// before its memory is released (when the last holder drops it, and the parts
// that SetLength gives up). For tests and diagnostics; nil switches it off.
// The observer runs on the thread that drops the block and must not throw.
using TSecureWipeObserver = void (*)(const void* AData, size_t ASize);
void SetSecureWipeObserver(TSecureWipeObserver AObserver) noexcept;

class TQ3XSecureString {
 public:
  TQ3XSecureString() noexcept = default;
  // Copies share the block; its reference count is atomic, so copies may live
  // on different threads.
  TQ3XSecureString(const TQ3XSecureString& AOther) noexcept;
  TQ3XSecureString(TQ3XSecureString&& AOther) noexcept : FRep(AOther.FRep) { AOther.FRep = nullptr; }
  // The bytes held before are wiped when this value was their last holder.
  TQ3XSecureString& operator=(const TQ3XSecureString& AOther) noexcept;
  TQ3XSecureString& operator=(TQ3XSecureString&& AOther) noexcept;
  ~TQ3XSecureString();

  // Text: stores its UTF-8 bytes and then overwrites the given variable with
  // '$' (the same length), so the clear text does not outlive the call.
  TQ3XSecureString(std::string& AText);
  TQ3XSecureString(std::string&& AText);
  // Constant text (literals, views, const strings) is stored and left as it
  // is.
  TQ3XSecureString(const std::string& AText);
  TQ3XSecureString(std::string_view AText);
  TQ3XSecureString(const char* AText);
  // Bytes, stored as they are; the byte string is left as it is.
  TQ3XSecureString(const RawByteString& ABytes);
  // Bytes, copied; the given array is then set to zeros.
  TQ3XSecureString(std::vector<uint8_t>& ABytes);
  TQ3XSecureString(std::vector<uint8_t>&& ABytes);

  // A new plain copy; the caller is responsible for wiping it.
  explicit operator std::string() const;
  explicit operator RawByteString() const;
  explicit operator std::vector<uint8_t>() const;
  // The held bytes themselves (zero-terminated), valid while a holder keeps
  // them; nil for an empty value.
  explicit operator const char*() const noexcept;

  // Exact comparison of the held bytes with the UTF-8 text (case-sensitive).
  friend bool operator==(const TQ3XSecureString& A, std::string_view B) noexcept;
  // Exact comparison of two secrets' bytes, in place.
  friend bool SameSecret(const TQ3XSecureString& A, const TQ3XSecureString& B) noexcept;
  // Concatenations, built in the result's own block.
  friend TQ3XSecureString operator+(std::string_view A, const TQ3XSecureString& B);
  friend TQ3XSecureString operator+(const TQ3XSecureString& A, std::string_view B);

  // Without leading and trailing characters of codes 0 to 32.
  TQ3XSecureString Trim() const;
  // The part starting at AStartIndex (0-based), of at most ALength characters
  // (-1: up to the end). Characters are counted in UTF-16 code units; a cut
  // through a surrogate pair leaves U+FFFD for the half. A start beyond the
  // end, or a length below -1, gives an empty value.
  TQ3XSecureString Substring(int AStartIndex, int ALength = -1) const;
  bool IsEmpty() const noexcept { return FRep == nullptr; }
  // Whether the text starts with Value; with IgnoreCase the characters are
  // compared in lower case.
  bool StartsWith(std::string_view Value, bool IgnoreCase) const noexcept;
  // Sets the byte length; bytes up to the smaller length are kept, new bytes
  // are zeros. A block shared with other holders is left to them.
  void SetLength(int ASize);
  // Base64 (RFC 4648 alphabet, '=' padding, no line breaks) of the bytes.
  TQ3XSecureString ToBase64() const;
  int GetLength() const noexcept;

 private:
  struct TRep;
  explicit TQ3XSecureString(TRep* ARep) noexcept : FRep(ARep) {}
  static TRep* NewRep(size_t ALength);
  static TRep* NewRep(std::string_view ABytes);
  static void ReleaseRep(TRep* ARep) noexcept;
  // A new value holding A followed by B, built in its own block.
  static TQ3XSecureString Concat(std::string_view A, std::string_view B);
  std::string_view Bytes() const noexcept;

  TRep* FRep = nullptr;
};
bool SameSecret(const TQ3XSecureString& A, const TQ3XSecureString& B) noexcept;

// A guard that wipes a text when the last reference to it goes: nil for an
// empty text, else a counted object that takes over S's storage (S is left
// empty), gives the text through Text() while it lives, and overwrites the
// whole storage with '$' on destruction. Owning the storage, the guard
// neither depends on the variable S outliving it nor wipes a later value of
// S in place of the secret.
class TQ3XNukeString : public TInterfacedObject {
 public:
  explicit TQ3XNukeString(std::string& S) noexcept;
  ~TQ3XNukeString() override;
  const std::string& Text() const noexcept { return FText; }

 private:
  std::string FText;
};

Ptr<TQ3XNukeString> NukeStringOnRelease(std::string& S);

}  // namespace q3x
