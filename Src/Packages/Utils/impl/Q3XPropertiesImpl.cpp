#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "Packages/Utils/AnsiStringStream.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

namespace q3x {

namespace {

using TPropertiesMap = IQ3XDictionary<RawByteString, TQ3XVariant>;

// The source path the bag's checks report.
constexpr const char* kPropertiesImplSource = "Src/Packages/Utils/impl/Q3XPropertiesImpl";
constexpr int32_t kInitialCapacity = 11;
constexpr int64_t kMaxStreamLength = std::numeric_limits<int32_t>::max();

// One entry of the dictionary's lock, held for the life of the object.
template <void (TPropertiesMap::*Lock)(), void (TPropertiesMap::*Unlock)()>
class THold {
 public:
  explicit THold(TPropertiesMap& AMap) : FMap(AMap) { (FMap.*Lock)(); }
  ~THold() { (FMap.*Unlock)(); }
  THold(const THold&) = delete;
  THold& operator=(const THold&) = delete;

 private:
  TPropertiesMap& FMap;
};
using TReadHold = THold<&TPropertiesMap::ReadLock, &TPropertiesMap::ReadUnlock>;
using TWriteHold = THold<&TPropertiesMap::WriteLock, &TPropertiesMap::WriteUnLock>;

void WriteInt32(TStream& AStream, int32_t AValue) {
  const uint32_t v = static_cast<uint32_t>(AValue);
  const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  AStream.WriteBuffer(bytes, 4);
}

int32_t ReadInt32(TStream& AStream) {
  uint8_t b[4];
  AStream.ReadBuffer(b, 4);
  return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                              uint32_t(b[3]) << 24);
}

// Length, then bytes.
void WriteField(TStream& AStream, const RawByteString& AText) {
  if (static_cast<int64_t>(AText.size()) > kMaxStreamLength) throw EWriteError("Stream write error");
  const int32_t n = static_cast<int32_t>(AText.size());
  WriteInt32(AStream, n);
  AStream.WriteBuffer(AText.data(), n);
}

// Length, then exactly that many bytes of what is left of the input.
RawByteString ReadField(TAnsiStringStream& AStream, int64_t AInputLength) {
  const int32_t n = ReadInt32(AStream);
  if (n < 0 || n > AInputLength - AStream.Seek(0, soFromCurrent)) RaiseStreamReadError();
  return AStream.ReadString(n);
}

bool IsBlankName(const RawByteString& AName) {
  return std::all_of(AName.data(), AName.data() + AName.size(), IsBlankChar);
}

}  // namespace

TQ3XProperties::TQ3XProperties()
    : FPropertiesMap(Make<TQ3XThreadSafeDictionary<RawByteString, TQ3XVariant>>(kInitialCapacity)) {}

TQ3XProperties::~TQ3XProperties() = default;

IInterfacePtr TQ3XProperties::Clone() {
  const RawByteString data = Serialize();
  Ptr<TQ3XProperties> copy = Make<TQ3XProperties>();
  Ptr<IQ3XSerializable>(copy)->Unserialize(data);
  return Ptr<IQ3XCloneable>(copy);
}

RawByteString TQ3XProperties::Serialize() {
  TAnsiStringStream stream;
  {
    TReadHold hold(*FPropertiesMap);
    WriteInt32(stream, FPropertiesMap->GetCount());
    for (const auto& [name, value] : FPropertiesMap->GetDictionnary()) {
      WriteField(stream, name);
      if (const RawByteString* text = value.TryGet<RawByteString>())
        WriteField(stream, *text);
      else
        WriteField(stream, value.ToRawByteString());
    }
  }
  return std::move(stream).DataString();
}

void TQ3XProperties::Unserialize(const RawByteString& AData) {
  if (AData.empty()) AssertionFailed("se", kPropertiesImplSource, __LINE__);
  const int64_t inputLength = std::min(static_cast<int64_t>(AData.size()), kMaxStreamLength);
  TAnsiStringStream stream(AData);
  const int32_t count = ReadInt32(stream);
  // Each entry is checked against what is left of the input when its turn
  // comes (at least its two length fields): the entries before a cut stay
  // loaded, and a count larger than the input can hold ends in the read
  // error after them, without allocating for the count.
  TWriteHold hold(*FPropertiesMap);
  for (int32_t i = 0; i < count; ++i) {
    if (inputLength - stream.Seek(0, soFromCurrent) < 8) RaiseStreamReadError();
    RawByteString name = ReadField(stream, inputLength);
    RawByteString value = ReadField(stream, inputLength);
    SetParam(name, TQ3XVariant(std::move(value)));
  }
}

void TQ3XProperties::Clear() { FPropertiesMap->Clear(); }

bool TQ3XProperties::ContainsParam(const RawByteString& AName) { return FPropertiesMap->ContainsKey(AName); }

TQ3XVariant TQ3XProperties::GetParam(const RawByteString& AName) { return FPropertiesMap->GetItem(AName); }

TQ3XVariant TQ3XProperties::GetOptionalParam(const RawByteString& AName, const TQ3XVariant& ADefault) {
  TQ3XVariant value;
  if (FPropertiesMap->TryGetValue(AName, value)) return value;
  return ADefault;
}

void TQ3XProperties::SetParam(const RawByteString& AName, const TQ3XVariant& AValue) {
  if (IsBlankName(AName)) AssertionFailed("", kPropertiesImplSource, __LINE__);
  FPropertiesMap->AddOrSetValue(AName, AValue);
}

std::vector<std::string> TQ3XProperties::GetParams() {
  // Names are decoded with the process's 8-bit code page, which is UTF-8:
  // the bytes pass unchanged.
  std::vector<std::string> names;
  TReadHold hold(*FPropertiesMap);
  const auto& map = FPropertiesMap->GetDictionnary();
  names.reserve(map.size());
  for (const auto& entry : map) names.push_back(entry.first.str());
  return names;
}

TQ3XPropertiesHelper NewProperties() { return TQ3XPropertiesHelper(Make<TQ3XProperties>()); }

TQ3XPropertiesHelper WrapProperties(const Ptr<IQ3XProperties>& AProperties) {
  return TQ3XPropertiesHelper(AProperties);
}

}  // namespace q3x
