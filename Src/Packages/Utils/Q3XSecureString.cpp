#include "Packages/Utils/Q3XSecureString.h"

#include <glib.h>
#include <openssl/crypto.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XSecureHeap.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

namespace {

std::atomic<TSecureWipeObserver> GWipeObserver{nullptr};

// memset followed by a compiler barrier that claims to read the memory, so
// the stores cannot be dropped as dead even when the block is freed next.
void Fill(void* AData, size_t ASize, unsigned char AByte) noexcept {
  if (ASize == 0) return;
  std::memset(AData, AByte, ASize);
  __asm__ __volatile__("" : : "r"(AData) : "memory");
}

void WipeSecret(void* AData, size_t ASize) noexcept {
  Fill(AData, ASize, '$');
  if (TSecureWipeObserver obs = GWipeObserver.load(std::memory_order_acquire)) obs(AData, ASize);
}

// One step of UTF-8 decoding: the number of bytes consumed, with the code
// point in ACodePoint; an ill-formed sequence (its maximal part, one UTF-16
// unit as everywhere in the program) yields 0x110000 + its first byte, a
// value no real character has, so different bad bytes never compare equal.
size_t DecodeStep(const unsigned char* p, size_t n, char32_t& ACodePoint) noexcept {
  size_t pos = 0;
  if (!Utf8DecodeChecked(std::string_view(reinterpret_cast<const char*>(p), n), pos, ACodePoint))
    ACodePoint = 0x110000 + p[0];
  return pos;
}

// UTF-16 code units of a decoded step (a malformed byte counts as one).
inline int Units(char32_t cp) noexcept { return cp >= 0x10000 && cp <= 0x10FFFF ? 2 : 1; }

inline char32_t Lower(char32_t cp) noexcept { return cp <= 0x10FFFF ? g_unichar_tolower(cp) : cp; }

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

void NukeString(std::string& S) noexcept { Fill(S.data(), S.size(), '$'); }
void NukeString(RawByteString& S) noexcept { Fill(S.data(), S.size(), '$'); }
void ZeroBytes(std::vector<uint8_t>& B) noexcept { Fill(B.data(), B.size(), 0); }

void SetSecureWipeObserver(TSecureWipeObserver AObserver) noexcept {
  GWipeObserver.store(AObserver, std::memory_order_release);
}

namespace {

// Where a block lives: the ordinary heap (before the secure heap exists),
// the secure heap, or pages of its own kept out of core dumps (when the
// secret texts' share of the secure heap is taken).
enum TBlockPlace : uint32_t { bpHeap, bpSecureHeap, bpPages };

size_t PageRound(size_t ASize) noexcept {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (ASize + page - 1) / page * page;
}

void* AllocateBlock(size_t ASize, TBlockPlace& APlace) {
  if (!CRYPTO_secure_malloc_initialized()) {
    APlace = bpHeap;
    return ::operator new(ASize);
  }
  if (CRYPTO_secure_used() + ASize <= cSecureHeapTextShare) {
    // No file and line: a full heap is not an error for OpenSSL's queue.
    if (void* block = CRYPTO_secure_malloc(ASize, nullptr, 0)) {
      APlace = bpSecureHeap;
      return block;
    }
  }
  void* pages = mmap(nullptr, PageRound(ASize), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  madvise(pages, PageRound(ASize), MADV_DONTDUMP);
  APlace = bpPages;
  return pages;
}

void FreeBlock(void* ABlock, size_t ASize, TBlockPlace APlace) noexcept {
  switch (APlace) {
    case bpHeap:
      ::operator delete(ABlock);
      break;
    case bpSecureHeap:
      CRYPTO_secure_free(ABlock, nullptr, 0);
      break;
    case bpPages:
      munmap(ABlock, PageRound(ASize));
      break;
  }
}

}  // namespace

// The shared block: count, place, length, then the bytes and a terminating
// zero.
struct TQ3XSecureString::TRep {
  std::atomic<int32_t> Refs;
  uint32_t Place;  // a TBlockPlace
  size_t Length;
  char* Data() noexcept { return reinterpret_cast<char*>(this + 1); }
};

TQ3XSecureString::TRep* TQ3XSecureString::NewRep(size_t ALength) {
  if (ALength == 0) return nullptr;
  TBlockPlace place;
  void* mem = AllocateBlock(sizeof(TRep) + ALength + 1, place);
  TRep* rep = new (mem) TRep{{1}, place, ALength};
  rep->Data()[ALength] = '\0';
  return rep;
}

TQ3XSecureString::TRep* TQ3XSecureString::NewRep(std::string_view ABytes) {
  TRep* rep = NewRep(ABytes.size());
  if (rep) std::memcpy(rep->Data(), ABytes.data(), ABytes.size());
  return rep;
}

void TQ3XSecureString::ReleaseRep(TRep* ARep) noexcept {
  if (!ARep || ARep->Refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  WipeSecret(ARep->Data(), ARep->Length);
  const auto place = static_cast<TBlockPlace>(ARep->Place);
  const size_t size = sizeof(TRep) + ARep->Length + 1;
  ARep->~TRep();
  FreeBlock(ARep, size, place);
}

std::string_view TQ3XSecureString::Bytes() const noexcept {
  return FRep ? std::string_view(FRep->Data(), FRep->Length) : std::string_view();
}

TQ3XSecureString::TQ3XSecureString(const TQ3XSecureString& AOther) noexcept : FRep(AOther.FRep) {
  if (FRep) FRep->Refs.fetch_add(1, std::memory_order_relaxed);
}

TQ3XSecureString& TQ3XSecureString::operator=(const TQ3XSecureString& AOther) noexcept {
  if (FRep != AOther.FRep) {
    if (AOther.FRep) AOther.FRep->Refs.fetch_add(1, std::memory_order_relaxed);
    ReleaseRep(std::exchange(FRep, AOther.FRep));
  }
  return *this;
}

TQ3XSecureString& TQ3XSecureString::operator=(TQ3XSecureString&& AOther) noexcept {
  if (this != &AOther) ReleaseRep(std::exchange(FRep, std::exchange(AOther.FRep, nullptr)));
  return *this;
}

TQ3XSecureString::~TQ3XSecureString() { ReleaseRep(FRep); }

TQ3XSecureString::TQ3XSecureString(std::string& AText) : FRep(NewRep(AText)) { NukeString(AText); }
TQ3XSecureString::TQ3XSecureString(std::string&& AText) : FRep(NewRep(AText)) { NukeString(AText); }
TQ3XSecureString::TQ3XSecureString(const std::string& AText) : FRep(NewRep(AText)) {}
TQ3XSecureString::TQ3XSecureString(std::string_view AText) : FRep(NewRep(AText)) {}
TQ3XSecureString::TQ3XSecureString(const char* AText)
    : FRep(NewRep(AText ? std::string_view(AText) : std::string_view())) {}
TQ3XSecureString::TQ3XSecureString(const RawByteString& ABytes) : FRep(NewRep(ABytes.view())) {}
TQ3XSecureString::TQ3XSecureString(std::vector<uint8_t>& ABytes)
    : FRep(NewRep(std::string_view(reinterpret_cast<const char*>(ABytes.data()), ABytes.size()))) {
  ZeroBytes(ABytes);
}
TQ3XSecureString::TQ3XSecureString(std::vector<uint8_t>&& ABytes) : TQ3XSecureString(ABytes) {}

TQ3XSecureString::operator std::string() const { return std::string(Bytes()); }
TQ3XSecureString::operator RawByteString() const { return RawByteString(Bytes()); }
TQ3XSecureString::operator std::vector<uint8_t>() const {
  std::string_view b = Bytes();
  return std::vector<uint8_t>(b.begin(), b.end());
}
TQ3XSecureString::operator const char*() const noexcept { return FRep ? FRep->Data() : nullptr; }

int TQ3XSecureString::GetLength() const noexcept { return FRep ? static_cast<int>(FRep->Length) : 0; }

// Byte-exact: different secrets never compare equal, also when their bytes
// are not valid UTF-8.
bool operator==(const TQ3XSecureString& A, std::string_view B) noexcept { return A.Bytes() == B; }

bool SameSecret(const TQ3XSecureString& A, const TQ3XSecureString& B) noexcept {
  return A.Bytes() == B.Bytes();
}

TQ3XSecureString TQ3XSecureString::Concat(std::string_view A, std::string_view B) {
  TQ3XSecureString r(NewRep(A.size() + B.size()));
  if (r.FRep) {
    // An empty side may have no storage at all: nothing is copied from it.
    if (!A.empty()) std::memcpy(r.FRep->Data(), A.data(), A.size());
    if (!B.empty()) std::memcpy(r.FRep->Data() + A.size(), B.data(), B.size());
  }
  return r;
}

TQ3XSecureString operator+(std::string_view A, const TQ3XSecureString& B) {
  return TQ3XSecureString::Concat(A, B.Bytes());
}
TQ3XSecureString operator+(const TQ3XSecureString& A, std::string_view B) {
  return TQ3XSecureString::Concat(A.Bytes(), B);
}

TQ3XSecureString TQ3XSecureString::Trim() const {
  // Codes 0 to 32 are single bytes in UTF-8 and never part of a longer
  // sequence, so the cut can be made on the bytes.
  const std::string_view b = Bytes();
  const std::string_view t = TrimBlanks(b);
  if (t.size() == b.size()) return *this;
  return TQ3XSecureString(NewRep(t));
}

TQ3XSecureString TQ3XSecureString::Substring(int AStartIndex, int ALength) const {
  if (ALength == 0 || ALength < -1) return {};
  const auto* p = reinterpret_cast<const unsigned char*>(Bytes().data());
  const size_t n = Bytes().size();
  const int64_t start = std::max(AStartIndex, 0);
  // Walk to the start; a start inside a surrogate pair keeps its low half.
  size_t i = 0;
  int64_t pos = 0;
  bool halfAtStart = false;
  char32_t cp;
  while (i < n && pos < start) {
    size_t len = DecodeStep(p + i, n - i, cp);
    i += len;
    pos += Units(cp);
    if (pos > start) halfAtStart = true;
  }
  if (pos < start || (i == n && !halfAtStart)) return {};
  // Walk over the wanted units; an end inside a pair keeps its high half.
  int64_t left = ALength == -1 ? INT64_MAX : ALength - (halfAtStart ? 1 : 0);
  const size_t from = i;
  bool halfAtEnd = false;
  while (i < n && left > 0) {
    size_t len = DecodeStep(p + i, n - i, cp);
    if (Units(cp) > left) {
      halfAtEnd = true;
      break;
    }
    i += len;
    left -= Units(cp);
  }
  const size_t body = i - from;
  const size_t size = body + (halfAtStart ? kReplacement.size() : 0) + (halfAtEnd ? kReplacement.size() : 0);
  TQ3XSecureString r(NewRep(size));
  if (r.FRep) {
    char* out = r.FRep->Data();
    if (halfAtStart) out = std::copy(kReplacement.begin(), kReplacement.end(), out);
    out = std::copy_n(reinterpret_cast<const char*>(p) + from, body, out);
    if (halfAtEnd) std::copy(kReplacement.begin(), kReplacement.end(), out);
  }
  return r;
}

bool TQ3XSecureString::StartsWith(std::string_view Value, bool IgnoreCase) const noexcept {
  std::string_view b = Bytes();
  if (!IgnoreCase) return b.starts_with(Value);
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  const auto* q = reinterpret_cast<const unsigned char*>(Value.data());
  size_t i = 0, j = 0;
  while (j < Value.size()) {
    if (i >= b.size()) return false;
    char32_t a, c;
    i += DecodeStep(p + i, b.size() - i, a);
    j += DecodeStep(q + j, Value.size() - j, c);
    if (a != c && Lower(a) != Lower(c)) return false;
  }
  return true;
}

void TQ3XSecureString::SetLength(int ASize) {
  const size_t size = ASize > 0 ? static_cast<size_t>(ASize) : 0;
  const size_t old = FRep ? FRep->Length : 0;
  if (size == old) return;
  const bool sole = FRep && FRep->Refs.load(std::memory_order_acquire) == 1;
  if (sole && size < old && size > 0) {
    // Shrinking our own block in place: the bytes given up are wiped now.
    WipeSecret(FRep->Data() + size, old - size);
    FRep->Data()[size] = '\0';
    FRep->Length = size;
    return;
  }
  TRep* rep = NewRep(size);
  if (rep) {
    const size_t kept = std::min(size, old);
    if (kept) std::memcpy(rep->Data(), FRep->Data(), kept);
    std::memset(rep->Data() + kept, 0, size - kept);
  }
  ReleaseRep(std::exchange(FRep, rep));
}

TQ3XSecureString TQ3XSecureString::ToBase64() const {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string_view b = Bytes();
  TQ3XSecureString r(NewRep((b.size() + 2) / 3 * 4));
  if (!r.FRep) return r;
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  char* out = r.FRep->Data();
  size_t i = 0;
  for (; i + 3 <= b.size(); i += 3) {
    const uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = kAlphabet[(v >> 6) & 63];
    *out++ = kAlphabet[v & 63];
  }
  if (const size_t rest = b.size() - i) {
    const uint32_t v = (uint32_t(p[i]) << 16) | (rest == 2 ? uint32_t(p[i + 1]) << 8 : 0);
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    *out++ = '=';
  }
  return r;
}

TQ3XNukeString::TQ3XNukeString(std::string& S) noexcept : FText(std::move(S)) {
  // A short text was copied out of S's own inline buffer rather than taken
  // over: wipe what stayed there (S is empty and inline now, so this does
  // not allocate).
  S.resize(S.capacity());
  WipeSecret(S.data(), S.size());
  S.clear();
}

TQ3XNukeString::~TQ3XNukeString() {
  // The whole block, also past the text's end, where an earlier, longer
  // value of the same storage may have left bytes.
  FText.resize(FText.capacity());
  WipeSecret(FText.data(), FText.size());
}

Ptr<TQ3XNukeString> NukeStringOnRelease(std::string& S) {
  if (S.empty()) return nullptr;
  return Make<TQ3XNukeString>(S);
}

}  // namespace q3x
