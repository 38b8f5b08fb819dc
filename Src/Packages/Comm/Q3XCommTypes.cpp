#include "Packages/Comm/Q3XCommTypes.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XMisc.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {
// The k of the multicast addresses: 0 at start, never reset.
std::atomic<int32_t> GMulticastCounter{0};
}  // namespace

std::string TQ3XCommAddress::ToString() const { return Format("%d.%d", SiteId(), ObjId()); }

TQ3XCommAddress NewMulticastCommAddress(int32_t ASiteID) {
  const int32_t k = GMulticastCounter.fetch_add(1, std::memory_order_relaxed) + 1;
  const uint32_t obj = static_cast<uint32_t>(cMulticastObjectIdBase) +
                       static_cast<uint32_t>(cMulticastObjectIdsPerSite) * static_cast<uint32_t>(ASiteID) +
                       static_cast<uint32_t>(k);
  return MakeCommAddress(0, static_cast<int32_t>(obj));
}

int32_t TQ3XCommAddresses::IndexOf(TQ3XCommAddress AAddr) const {
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Value == AAddr.Value) return static_cast<int32_t>(i);
  return -1;
}

void TQ3XCommAddresses::Add(TQ3XCommAddress AAddr) {
  if (IndexOf(AAddr) < 0) Items.push_back(AAddr);
}

void TQ3XCommAddresses::AddArray(const TQ3XCommAddressArray& AArray) {
  for (TQ3XCommAddress a : AArray) Add(a);
}

void TQ3XCommAddresses::Remove(TQ3XCommAddress AAddr) {
  const int32_t i = IndexOf(AAddr);
  if (i >= 0) Items.erase(Items.begin() + i);
}

void TQ3XCommAddresses::RemoveAll(int32_t ASiteID) {
  for (size_t i = Items.size(); i-- > 0;)
    if (Items[i].SiteId() == ASiteID) Items.erase(Items.begin() + static_cast<ptrdiff_t>(i));
}

void TQ3XCommAddressDictionary::Add(TQ3XCommAddress AAddr) {
  if (FItemsInDict.try_emplace(AAddr.Value, AAddr).second) FItemsInArray.Append(AAddr);
}

void TQ3XCommAddressDictionary::AddArray(const TQ3XCommAddressArray& AArray) {
  for (TQ3XCommAddress a : AArray) Add(a);
}

void TQ3XCommAddressDictionary::Remove(TQ3XCommAddress AAddr) {
  if (FItemsInDict.erase(AAddr.Value) > 0) FItemsInArray.Remove(AAddr);
}

void TQ3XCommAddressDictionary::Clear() {
  FItemsInDict.clear();
  FItemsInArray.Clear();
}

TQ3XCommMsg::TQ3XCommMsg() : FBuffer(std::make_shared<TBytes>()) {}

TQ3XCommMsg::TQ3XCommMsg(const RawByteString& AData)
    : FBuffer(std::make_shared<TBytes>(AData.data(), AData.data() + AData.size())) {}

TQ3XCommMsg::TQ3XCommMsg(TQ3XByteArray AData)
    : FBuffer(AData ? std::move(AData) : std::make_shared<TBytes>()) {}

RawByteString TQ3XCommMsg::AsString(const TBytes& ABuffer) {
  return RawByteString(ABuffer.data(), ABuffer.size());
}

std::string TQ3XCommMsg::AsHexString() const { return BytesToHex(*FBuffer, Length() - 1); }

void TQ3XCommMsg::CopyTo(void* ADest, int32_t APosition, int32_t ACount) const {
  Q3X_ASSERT(ADest != nullptr, "d");
  Q3X_ASSERT(APosition >= 0, "p");
  Q3X_ASSERT(ACount >= 0, "c");
  if (int64_t(APosition) + ACount > Length()) throw EAssertionFailed("not enough data");
  if (ACount > 0) std::memcpy(ADest, FBuffer->data() + APosition, static_cast<size_t>(ACount));
}

void TQ3XCommMsgReader::Advance(int32_t ACount) {
  Q3X_ASSERT(ACount >= 0, "c");
  FPosition = static_cast<int32_t>(std::min<int64_t>(int64_t(FPosition) + ACount, FMsg.Length()));
}

void TQ3XCommMsgReader::CopyTo(void* ADest, int32_t ACount) {
  FMsg.CopyTo(ADest, FPosition, ACount);
  Advance(ACount);
}

EQ3XGatewayLoopDetected::EQ3XGatewayLoopDetected(TQ3XCommAddress ASrc, TQ3XCommAddress ADst)
    : EQ3XException("Msg loop detected src=%s dst=%s", {ASrc.ToString(), ADst.ToString()}) {}

}  // namespace q3x
