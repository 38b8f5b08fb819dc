#include "Common/Q3XCommunicationManager.h"

#include <algorithm>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {

void PutGroupLE32(std::string& AOut, uint32_t AValue) {
  for (int i = 0; i < 4; ++i) AOut.push_back(static_cast<char>((AValue >> (8 * i)) & 0xFF));
}

int32_t GroupInt32(const std::string& AData, size_t& APos) {
  if (AData.size() - APos < 4) throw EReadError("Stream read error");
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(AData[APos + i])) << (8 * i);
  APos += 4;
  return static_cast<int32_t>(v);
}

}  // namespace

void TQ3XGroup::Remove(TQ3XSessionID ASessionId) {
  auto it = std::find(FSessionIDList.begin(), FSessionIDList.end(), ASessionId);
  if (it != FSessionIDList.end()) FSessionIDList.erase(it);
}

bool TQ3XGroup::IsSessionPresent(TQ3XSessionID ASessionId) {
  return std::find(FSessionIDList.begin(), FSessionIDList.end(), ASessionId) != FSessionIDList.end();
}

TQ3XSessionID TQ3XGroup::GetSessionByIndex(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) throw EListError(ListIndexOutOfBoundsText(AIndex));
  return FSessionIDList[static_cast<size_t>(AIndex)];
}

TQ3XGroupList::TQ3XGroupList() { FGroupList.push_back(MakeAs<IQ3XGroup, TQ3XGroup>(0)); }

Ptr<IQ3XGroup> TQ3XGroupList::GetGroupById(int32_t AGroupId) {
  for (const Ptr<IQ3XGroup>& g : FGroupList)
    if (g->GetGroupId() == AGroupId) return g;
  return nullptr;
}

Ptr<IQ3XGroup> TQ3XGroupList::GetGroupByIndex(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) throw EListError(ListIndexOutOfBoundsText(AIndex));
  return FGroupList[static_cast<size_t>(AIndex)];
}

Ptr<IQ3XGroup> TQ3XGroupList::GetGroupBySession(TQ3XSessionID ASessionId) {
  for (const Ptr<IQ3XGroup>& g : FGroupList)
    if (g->IsSessionPresent(ASessionId)) return g;
  return nullptr;
}

void TQ3XGroupList::DropWhenTooSmall(const Ptr<IQ3XGroup>& AGroup) {
  if (AGroup->GetGroupId() == 0 || AGroup->Count() >= 2) return;
  std::erase(FGroupList, AGroup);
}

void TQ3XGroupList::AddOrChangeSessionOfGroup(TQ3XSessionID ASessiondID, int32_t ANewGroupID) {
  if (const Ptr<IQ3XGroup> current = GetGroupBySession(ASessiondID)) {
    current->Remove(ASessiondID);
    DropWhenTooSmall(current);
  }
  if (const Ptr<IQ3XGroup> target = GetGroupById(ANewGroupID)) target->Add(ASessiondID);
}

void TQ3XGroupList::RemoveSessionFromGroup(TQ3XSessionID ASessionId) {
  for (size_t i = FGroupList.size(); i-- > 0;) {
    const Ptr<IQ3XGroup> g = FGroupList[i];
    if (!g->IsSessionPresent(ASessionId)) continue;
    g->Remove(ASessionId);
    DropWhenTooSmall(g);
    return;
  }
}

Ptr<IQ3XGroup> TQ3XGroupList::CreateAndAddNewGroup() {
  ++FNbGroupCreated;
  Ptr<IQ3XGroup> g = MakeAs<IQ3XGroup, TQ3XGroup>(FNbGroupCreated);
  FGroupList.push_back(g);
  return g;
}

RawByteString TQ3XGroupList::Serialize() {
  std::string out;
  PutGroupLE32(out, static_cast<uint32_t>(FGroupList.size()));
  for (const Ptr<IQ3XGroup>& g : FGroupList) {
    PutGroupLE32(out, static_cast<uint32_t>(g->GetGroupId()));
    const int32_t members = g->Count();
    PutGroupLE32(out, static_cast<uint32_t>(members));
    for (int32_t i = 0; i < members; ++i) PutGroupLE32(out, static_cast<uint32_t>(g->GetSessionByIndex(i)));
  }
  return RawByteString(std::move(out));
}

void TQ3XGroupList::Unserialize(const RawByteString& AData) {
  const std::string& data = AData.str();
  Q3X_ASSERT(!data.empty(), "se");
  size_t pos = 0;
  const int32_t groups = GroupInt32(data, pos);
  // Every group takes at least 8 bytes, every member 4: a count that the
  // bytes left cannot hold is refused before anything is built.
  if (groups < 0 || size_t(groups) > (data.size() - pos) / 8) throw EReadError("Stream read error");
  std::vector<Ptr<IQ3XGroup>> read;
  read.reserve(size_t(groups));
  for (int32_t g = 0; g < groups; ++g) {
    auto group = MakeAs<IQ3XGroup, TQ3XGroup>(GroupInt32(data, pos));
    const int32_t members = GroupInt32(data, pos);
    if (members < 0 || size_t(members) > (data.size() - pos) / 4) throw EReadError("Stream read error");
    for (int32_t m = 0; m < members; ++m) group->Add(GroupInt32(data, pos));
    read.push_back(std::move(group));
  }
  FGroupList.insert(FGroupList.end(), read.begin(), read.end());
}

IInterfacePtr TQ3XGroupListFactory::CreateObject(const RawByteString& ASerializedContent) {
  auto list = Make<TQ3XGroupList>();
  list->Unserialize(ASerializedContent);
  return IInterfacePtr(Ptr<IQ3XGroupList>(list));
}

void InitializeCommunicationManagerUnit() {
  constexpr std::string_view unit = "Q3XCommunicationManager";
  RegisterRemoteInterface<IQ3XCommunicationListener>(unit);
  RegisterRemoteInterface<IQ3XCommunicationManager>(unit);
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XGroupList>(unit));
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XLocalCommunicationManager>(unit));
  RegisterUnserializedObjectFactory(RawByteString("IQ3XGroupList"),
                                    MakeAs<IQ3XUnserializedObjectFactory, TQ3XGroupListFactory>());
}

}  // namespace q3x
