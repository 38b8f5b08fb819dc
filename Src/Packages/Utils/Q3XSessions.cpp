#include "Packages/Utils/Q3XSessions.h"

#include <mutex>

namespace q3x {

namespace {
// Holds an object's own lock (Lock/Unlock) for a scope.
template <class T>
class TObjectLock {
 public:
  explicit TObjectLock(T& o) : FObj(o) { FObj.Lock(); }
  ~TObjectLock() { FObj.Unlock(); }

 private:
  T& FObj;
};
}  // namespace

// --- TQ3XSessionDataList -------------------------------------------------------

TQ3XSessionDataList::TQ3XSessionDataList() : FList(true) {}

TQ3XSessionDataList::~TQ3XSessionDataList() { FList.Clear(true); }

void TQ3XSessionDataList::Add(const std::string& AIdentifier, TQ3XThreadObject* AData) {
  FList.Add(AIdentifier, AData);  // refuses an empty identifier with "S = ''"
}

bool TQ3XSessionDataList::Find(const std::string& AIdentifier, TQ3XThreadObject*& AObject) {
  TObject* found = nullptr;
  AObject = FList.Find(AIdentifier, found) ? dynamic_cast<TQ3XThreadObject*>(found) : nullptr;
  return AObject != nullptr;
}

void TQ3XSessionDataList::Remove(const std::string& AIdentifier) {
  TObject* found = nullptr;
  if (FList.Find(AIdentifier, found)) FList.Delete(AIdentifier);
}

TStringItems& TQ3XSessionDataList::LockList() { return FList.LockList(); }
void TQ3XSessionDataList::UnlockList() { FList.UnlockList(); }

// --- TQ3XSession -----------------------------------------------------------------

TQ3XSession::TQ3XSession() : FDataList(new TQ3XSessionDataList) {}

TQ3XSession::~TQ3XSession() {
  TQ3XSessionDataList* list;
  {
    TObjectLock guard(*this);
    list = FDataList;
    FDataList = nullptr;
  }
  delete list;  // frees every remaining data object
}

TQ3XThreadObject* TQ3XSession::GetMyData(const std::string& AIdentifier) {
  TObjectLock guard(*this);
  TQ3XThreadObject* obj = nullptr;
  FDataList->Find(AIdentifier, obj);
  return obj;
}

void TQ3XSession::SetMyData(const std::string& AIdentifier, TQ3XThreadObject* AData) {
  TObjectLock guard(*this);
  FDataList->Add(AIdentifier, AData);
}

void TQ3XSession::RemoveMyData(const std::string& AIdentifier) {
  TQ3XThreadObject* obj = nullptr;
  {
    TObjectLock guard(*this);
    if (!FDataList->Find(AIdentifier, obj)) return;
    FDataList->Remove(AIdentifier);
  }
  delete obj;
}

std::string TQ3XSession::GetUserNickname() {
  TObjectLock guard(*this);
  return FUserNickname;
}
void TQ3XSession::SetUserNickname(const std::string& AValue) {
  TObjectLock guard(*this);
  FUserNickname = AValue;
}
std::string TQ3XSession::GetLogin() {
  TObjectLock guard(*this);
  return FLogin;
}
void TQ3XSession::SetLogin(const std::string& AValue) {
  TObjectLock guard(*this);
  FLogin = AValue;
}
TQ3XSessionID TQ3XSession::GetID() {
  TObjectLock guard(*this);
  return FSessionID;
}
void TQ3XSession::SetID(TQ3XSessionID AValue) {
  TObjectLock guard(*this);
  FSessionID = AValue;
}
TQ3XSessionDataList& TQ3XSession::GetDataList() {
  TObjectLock guard(*this);
  return *FDataList;
}

}  // namespace q3x
