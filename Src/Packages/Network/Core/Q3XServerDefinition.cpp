/*
 * Holds the connection target of one meeting and the list of servers a user can pick from. Both
 * Assign methods go through the text setters, so copied texts are trimmed like directly set ones.
 * The list owns its entries and hands out plain pointers, and its lookups share one locked search
 * that answers the first match in list order. Selection is a flag in each entry, which reaches
 * back into its list to clear the others.
 */
#include "Packages/Network/Core/Q3XServerDefinition.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

void TQ3XServer::SetAddress(std::string_view AValue) { FAddress = TrimBlanks(AValue); }
void TQ3XServer::SetLogin(std::string_view AValue) { FLogin = TrimBlanks(AValue); }
void TQ3XServer::SetPassword(const TQ3XSecureString& AValue) { FPassword = AValue.Trim(); }

void TQ3XServer::Assign(const TQ3XServer& ASource) {
  if (&ASource == this) return;
  SetAddress(ASource.FAddress);
  FTCPPort = ASource.FTCPPort;
  FUDPPort = ASource.FUDPPort;
  SetLogin(ASource.FLogin);
  SetPassword(ASource.FPassword);
}

// An entry without a list changes just its own flag. With A selected, calling this with true on B
// clears both flags and then sets B's.
void TQ3XRSServer::SetIsSelected(bool AValue) {
  if (AValue && FCollection)
    for (auto& item : FCollection->FItems) item->FIsSelected = false;
  FIsSelected = AValue;
}

void TQ3XRSServer::SetAddress(std::string_view AValue) { FAddress = TrimBlanks(AValue); }
void TQ3XRSServer::SetLogin(std::string_view AValue) { FLogin = TrimBlanks(AValue); }
void TQ3XRSServer::SetPassword(const TQ3XSecureString& AValue) { FPassword = AValue.Trim(); }

void TQ3XRSServer::Assign(const TObject& ASource) {
  const auto* source = dynamic_cast<const TQ3XRSServer*>(&ASource);
  // Thrown before any field changes, so a refused source leaves this entry as it was.
  if (!source) throw EConvertError("Cannot assign a " + ASource.ClassName() + " to a " + ClassName());
  if (source == this) return;
  SetAddress(source->FAddress);
  SetLogin(source->FLogin);
  SetPassword(source->FPassword);
}

TQ3XRSServers::TQ3XRSServers(TObject* /*AOwner*/, const Ptr<IQ3XLockable>& ALock)
    : FLock(ALock ? ALock : MakeAs<IQ3XLockable, TQ3XLockable>()) {}

TQ3XRSServers::~TQ3XRSServers() {
  FLock = nullptr;
  FItems.clear();
}

TQ3XRSServer* TQ3XRSServers::Add() {
  TQ3XLockGuard g(FLock.get());
  // The vector holds pointers, so entries handed out earlier stay valid when it grows.
  FItems.push_back(std::make_unique<TQ3XRSServer>(this));
  return FItems.back().get();
}

template <class TPred>
TQ3XRSServer* TQ3XRSServers::FindFirst(TPred&& APred) {
  // GetItems takes the same lock again at each step, so the lock must be re-entrant.
  TQ3XLockGuard g(FLock.get());
  for (int32_t i = 0; i < Count(); ++i)
    if (TQ3XRSServer* item = GetItems(i); APred(*item)) return item;
  return nullptr;
}

TQ3XRSServer* TQ3XRSServers::GetRSServerByAddress(std::string_view AAddress) {
  return FindFirst([&](const TQ3XRSServer& s) { return SameTextAscii(s.Address(), AAddress); });
}

void TQ3XRSServers::Remove(std::string_view AAddress) {
  TQ3XLockGuard g(FLock.get());
  // Runs backwards because erasing shifts the later entries down: for a, b, a it erases index 2,
  // keeps 1 and erases 0 without skipping one.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (SameTextAscii(FItems[i]->Address(), AAddress)) FItems.erase(FItems.begin() + i);
}

TQ3XRSServer* TQ3XRSServers::GetPublicServer() {
  return FindFirst([](const TQ3XRSServer& s) { return s.IsPublic(); });
}

TQ3XRSServer* TQ3XRSServers::GetPrivateServer() {
  return FindFirst([](const TQ3XRSServer& s) { return !s.IsPublic() && s.IsSelected(); });
}

TQ3XRSServer* TQ3XRSServers::GetFirstPrivateServer() {
  return FindFirst([](const TQ3XRSServer& s) { return !s.IsPublic(); });
}

TQ3XRSServer* TQ3XRSServers::GetSelectedServer() {
  return FindFirst([](const TQ3XRSServer& s) { return s.IsSelected(); });
}

TQ3XRSServer* TQ3XRSServers::GetItems(int32_t AIndex) {
  TQ3XLockGuard g(FLock.get());
  if (AIndex < 0 || AIndex >= Count()) throw EListError(ListIndexOutOfBoundsText(AIndex));
  return FItems[AIndex].get();
}

void TQ3XRSServers::SetItems(int32_t AIndex, const TQ3XRSServer& ARSServer) {
  TQ3XLockGuard g(FLock.get());
  // A bad index throws in GetItems before anything is copied.
  GetItems(AIndex)->Assign(ARSServer);
}

bool TQ3XRSServers::GetUsePublicServer() {
  TQ3XLockGuard g(FLock.get());
  TQ3XRSServer* pub = GetPublicServer();
  return pub && pub->IsSelected();
}

void TQ3XRSServers::SetUsePublicServer(bool AValue) {
  TQ3XLockGuard g(FLock.get());
  // False selects no other entry in its place, so the list can end up with none selected.
  if (TQ3XRSServer* pub = GetPublicServer()) pub->SetIsSelected(AValue);
}

}  // namespace q3x
