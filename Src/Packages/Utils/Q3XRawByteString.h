// RawByteString: an 8-bit byte string (names of property bags, wire payloads,
// single-byte texts). It is a type of its own so that bytes and UTF-8 text
// (std::string) are never mixed by accident: converting is always explicit.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace q3x {

class RawByteString {
 public:
  RawByteString() = default;
  explicit RawByteString(std::string bytes) : FBytes(std::move(bytes)) {}
  explicit RawByteString(std::string_view bytes) : FBytes(bytes) {}
  explicit RawByteString(const char* bytes) : FBytes(bytes ? bytes : "") {}
  RawByteString(const void* data, size_t size) : FBytes(static_cast<const char*>(data), size) {}
  RawByteString(size_t count, char fill) : FBytes(count, fill) {}

  const std::string& str() const& noexcept { return FBytes; }
  std::string& str() & noexcept { return FBytes; }
  std::string str() && noexcept { return std::move(FBytes); }
  std::string_view view() const noexcept { return FBytes; }

  const char* data() const noexcept { return FBytes.data(); }
  char* data() noexcept { return FBytes.data(); }
  size_t size() const noexcept { return FBytes.size(); }
  size_t length() const noexcept { return FBytes.size(); }
  bool empty() const noexcept { return FBytes.empty(); }
  void resize(size_t n, char fill = '\0') { FBytes.resize(n, fill); }
  void reserve(size_t n) { FBytes.reserve(n); }
  void clear() noexcept { FBytes.clear(); }
  char& operator[](size_t i) noexcept { return FBytes[i]; }
  char operator[](size_t i) const noexcept { return FBytes[i]; }

  RawByteString& append(const void* data, size_t size) {
    FBytes.append(static_cast<const char*>(data), size);
    return *this;
  }
  RawByteString& operator+=(const RawByteString& o) {
    FBytes += o.FBytes;
    return *this;
  }
  RawByteString& operator+=(char c) {
    FBytes += c;
    return *this;
  }
  friend RawByteString operator+(RawByteString a, const RawByteString& b) { return a += b; }

  friend bool operator==(const RawByteString&, const RawByteString&) = default;
  friend std::strong_ordering operator<=>(const RawByteString& a, const RawByteString& b) {
    return a.FBytes.compare(b.FBytes) <=> 0;
  }

 private:
  std::string FBytes;
};

inline RawByteString operator""_rb(const char* s, size_t n) { return RawByteString(s, n); }

}  // namespace q3x

template <>
struct std::hash<q3x::RawByteString> {
  size_t operator()(const q3x::RawByteString& s) const noexcept {
    return std::hash<std::string_view>()(s.view());
  }
};
