#include "Common/impl/Q3XApplicationContextImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"

#include <glib.h>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

namespace q3x {

namespace {

// The source and lines the registration checks report.
constexpr const char* kApplicationContextImplSource = "Src/Common/impl/Q3XApplicationContextImpl";
constexpr int kObjectNameLine = 117;
constexpr int kObjectLine = 118;
constexpr int kIntfNameLine = 140;
constexpr int kIntfLine = 141;

bool IsAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Object names match without regard to letter case: ASCII names (all the
// well-known ones) letter by letter, other valid UTF-8 by their Unicode case
// folding, anything else byte for byte.
bool SameName(const std::string& a, const std::string& b) {
  if (IsAscii(a) && IsAscii(b)) return SameTextAscii(a, b);
  if (!g_utf8_validate(a.data(), static_cast<gssize>(a.size()), nullptr) ||
      !g_utf8_validate(b.data(), static_cast<gssize>(b.size()), nullptr))
    return a == b;
  gchar* fa = g_utf8_casefold(a.data(), static_cast<gssize>(a.size()));
  gchar* fb = g_utf8_casefold(b.data(), static_cast<gssize>(b.size()));
  const bool same = g_strcmp0(fa, fb) == 0;
  g_free(fa);
  g_free(fb);
  return same;
}

}  // namespace

TQ3XApplicationContext::TQ3XApplicationContext() : FContextInterfaceList(NewStringInterfaceDictionary()) {}

TQ3XApplicationContext::~TQ3XApplicationContext() { Clear(); }

int TQ3XApplicationContext::IndexOfObject(const std::string& AObjectName) const {
  for (size_t i = 0; i < FContextObjectList.size(); ++i)
    if (SameName(FContextObjectList[i].first, AObjectName)) return static_cast<int>(i);
  return -1;
}

bool TQ3XApplicationContext::AddContextObject(const std::string& AObjectName, TObject* AObject) {
  if (AObjectName.empty()) AssertionFailed("on", kApplicationContextImplSource, kObjectNameLine);
  if (!AObject) AssertionFailed("o", kApplicationContextImplSource, kObjectLine);
  std::lock_guard g(FLock);
  if (IndexOfObject(AObjectName) >= 0) return false;
  FContextObjectList.emplace_back(AObjectName, AObject);
  return true;
}

bool TQ3XApplicationContext::AddContextObject(const std::string& AObjectName, const IInterfacePtr& AObject) {
  if (AObjectName.empty()) AssertionFailed("in", kApplicationContextImplSource, kIntfNameLine);
  if (!AObject) AssertionFailed("i", kApplicationContextImplSource, kIntfLine);
  std::lock_guard g(FLock);
  if (FContextInterfaceList->ContainsKey(AObjectName)) return false;
  FContextInterfaceList->PutValue(AObjectName, AObject);
  return true;
}

TObject* TQ3XApplicationContext::GetContextObject(const std::string& AObjectName) {
  std::lock_guard g(FLock);
  int i = IndexOfObject(AObjectName);
  return i < 0 ? nullptr : FContextObjectList[static_cast<size_t>(i)].second;
}

IInterfacePtr TQ3XApplicationContext::GetContextObjectIntf(const std::string& AObjectName) {
  std::lock_guard g(FLock);
  return FContextInterfaceList->GetValue(AObjectName);
}

bool TQ3XApplicationContext::RemoveContextObject(const std::string& AObjectName) {
  IInterfacePtr dropped;  // released once the lock is let go
  std::lock_guard g(FLock);
  int i = IndexOfObject(AObjectName);
  if (i >= 0) FContextObjectList.erase(FContextObjectList.begin() + i);
  dropped = FContextInterfaceList->ExtractPair(AObjectName).second;
  // The registry's removal succeeds for any name, so the answer is always
  // true, whether or not anything was registered under it.
  return true;
}

template <class T>
T TQ3XApplicationContext::Read(const T& AField) {
  std::lock_guard g(FLock);
  return AField;
}

template <class T>
void TQ3XApplicationContext::Write(T& AField, const T& Value) {
  T old = Value;
  {
    std::lock_guard g(FLock);
    std::swap(AField, old);
  }
  // The old value (a counted reference, a text) goes once the lock is let go.
}

TQ3XProgramKind TQ3XApplicationContext::ProgramKind() { return Read(FProgramKind); }
void TQ3XApplicationContext::SetProgramKind(TQ3XProgramKind Value) { Write(FProgramKind, Value); }
TQ3XProgramType TQ3XApplicationContext::ProgramType() { return Read(FProgramType); }
void TQ3XApplicationContext::SetProgramType(TQ3XProgramType Value) { Write(FProgramType, Value); }
TQ3XEdition TQ3XApplicationContext::Edition() { return Read(FEdition); }
void TQ3XApplicationContext::SetEdition(TQ3XEdition Value) { Write(FEdition, Value); }
TQ3XSessionID TQ3XApplicationContext::LocalSessionID() { return Read(FLocalSessionID); }
void TQ3XApplicationContext::SetLocalSessionID(TQ3XSessionID Value) { Write(FLocalSessionID, Value); }
TQ3XMeetingKind TQ3XApplicationContext::MeetingKind() { return Read(FMeetingKind); }
void TQ3XApplicationContext::SetMeetingKind(TQ3XMeetingKind Value) { Write(FMeetingKind, Value); }
TObject* TQ3XApplicationContext::MessageFactory() { return Read(FMessageFactory); }
void TQ3XApplicationContext::SetMessageFactory(TObject* Value) { Write(FMessageFactory, Value); }
Ptr<IQ3XSessionList> TQ3XApplicationContext::SessionList() { return Read(FSessionList); }
void TQ3XApplicationContext::SetSessionList(const Ptr<IQ3XSessionList>& Value) { Write(FSessionList, Value); }
Ptr<IInterfaceList> TQ3XApplicationContext::RolesList() { return Read(FRolesList); }
void TQ3XApplicationContext::SetRolesList(const Ptr<IInterfaceList>& Value) { Write(FRolesList, Value); }
std::string TQ3XApplicationContext::DominatingRole() { return Read(FDominatingRole); }
void TQ3XApplicationContext::SetDominatingRole(const std::string& Value) { Write(FDominatingRole, Value); }

// The connection type takes no lock: a single byte, read and written whole.
TQ3XUserConnectionType TQ3XApplicationContext::UserConnectionType() {
  return FUserConnectionKind.load(std::memory_order_relaxed);
}

void TQ3XApplicationContext::SetUserConnectionType(TQ3XUserConnectionType Value) {
  FUserConnectionKind.store(Value, std::memory_order_relaxed);
}

std::string TQ3XApplicationContext::ToString() {
  std::lock_guard g(FLock);
  return FContextInterfaceList->ToString();
}

void TQ3XApplicationContext::Clear() {
  std::vector<TObjectEntry> objects;
  {
    std::lock_guard g(FLock);
    objects.swap(FContextObjectList);
  }
  for (TObjectEntry& entry : objects) delete entry.second;
  FContextInterfaceList->Clear();
}

}  // namespace q3x
