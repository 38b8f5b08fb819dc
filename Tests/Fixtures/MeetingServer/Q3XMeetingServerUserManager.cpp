#include "Fixtures/MeetingServer/Q3XMeetingServerUserManager.h"

#include <algorithm>

namespace q3x::meetingserver {

namespace {
constexpr int32_t cUserManagerObj = 121;
// Listener methods.
constexpr int32_t cUserChanged = 3, cNewUser = 4, cDisconnectedUser = 5, cAskedRightByUser = 6,
                  cImminentDisconnection = 7;
// Bounds of what clients can make the manager hold.
constexpr size_t cMaxListeners = 1000, cMaxRemembered = 10000;
}  // namespace

TUserManager::TUser* TUserManager::Find(int32_t ASession) {
  for (TUser& u : FUsers)
    if (u.Value.Session == ASession) return &u;
  return nullptr;
}

const TUserManager::TUser* TUserManager::Find(int32_t ASession) const {
  return const_cast<TUserManager*>(this)->Find(ASession);
}

bool TUserManager::Exists(int32_t ASession) const { return Find(ASession) != nullptr; }

uint8_t TUserManager::GetRights(int32_t ASession) const {
  const TUser* u = Find(ASession);
  return u ? u->Value.Rights : 0;
}

void TUserManager::TellAll(int32_t AMethod, const TUserValue& AUser) {
  const TWire content = TCallWriter(AMethod).ByContent(EncodeUser(AUser)).Bytes();
  for (TAddr l : std::vector<TAddr>(FListeners)) FHost.CallObject({0, cUserManagerObj}, l, content);
}

void TUserManager::Arrive(int32_t ASession, const std::string& ANickname, const std::string& ALogin,
                          uint8_t AInitialRights, int64_t AAccessTokenId) {
  if (Find(ASession)) return;
  TUser user;
  user.Value.Session = ASession;
  user.Value.Nickname = ANickname;
  for (const TUser& u : FUsers)
    if (u.Value.Nickname == ANickname) {
      user.Value.Nickname = ANickname + " " + std::to_string(ASession);
      break;
    }
  user.Value.Login = ALogin;
  user.Value.Rights = AInitialRights;
  if (auto it = FRemembered.find(ALogin); it != FRemembered.end()) {
    user.Value.Rights = uint8_t((it->second & ~cRightModerate) | (AInitialRights & cRightModerate));
    FRemembered.erase(it);
  }
  user.ConnectionNickname = "connection-" + std::to_string(ASession);
  user.AccessTokenId = AAccessTokenId;
  user.LastActivity = FNow;
  FUsers.push_back(user);
  FHost.NoteLine("0.121 arrival " + std::to_string(ASession) + " \"" + user.Value.Nickname + "\"");
  TellAll(cNewUser, user.Value);
}

void TUserManager::Depart(int32_t ASession) {
  auto it =
      std::find_if(FUsers.begin(), FUsers.end(), [&](const TUser& u) { return u.Value.Session == ASession; });
  if (it == FUsers.end()) return;
  const TUserValue gone = it->Value;
  FUsers.erase(it);
  if (!(gone.Rights & cRightPassiveRoom) &&
      (FRemembered.size() < cMaxRemembered || FRemembered.count(gone.Login)))
    FRemembered[gone.Login] = gone.Rights;
  for (size_t i = FListeners.size(); i-- > 0;)
    if (FListeners[i].Site == ASession) FListeners.erase(FListeners.begin() + std::ptrdiff_t(i));
  FHost.NoteLine("0.121 departure " + std::to_string(ASession));
  TellAll(cDisconnectedUser, gone);
}

void TUserManager::Activity(int32_t ASite) {
  if (TUser* u = Find(ASite)) u->LastActivity = FNow;
}

void TUserManager::GiveRights(int32_t ASession, uint8_t ARights) {
  TUser* u = Find(ASession);
  if (!u) return;
  u->Value.Rights = ARights;
  TellAll(cUserChanged, u->Value);
}

void TUserManager::Serve(int32_t ASite, TCallReader& AReader, int32_t AMethod) {
  const std::string who = std::to_string(ASite) + " 0.121 ";
  auto bad = [&] { FHost.NoteLine(who + "bad call #" + std::to_string(AMethod)); };
  int32_t source = 0, dest = 0;
  uint8_t right = 0;
  TIface iface;
  switch (AMethod) {
    case 3:
    case 4: {
      // A listener lives on the caller's own site.
      if (!AReader.Iface(iface) || iface.Form != 'a' || iface.Addr.Site != ASite) return bad();
      FHost.NoteLine(who + (AMethod == 3 ? "RegisterListener(" : "UnregisterListener(") + iface.Addr.Text() +
                     ")");
      const bool known = std::find(FListeners.begin(), FListeners.end(), iface.Addr) != FListeners.end();
      if (AMethod == 4) {
        std::erase(FListeners, iface.Addr);
        return;
      }
      if (known || FListeners.size() >= cMaxListeners) return;
      FListeners.push_back(iface.Addr);
      for (const TUser& u : FUsers)
        FHost.CallObject({0, cUserManagerObj}, iface.Addr,
                         TCallWriter(cNewUser).ByContent(EncodeUser(u.Value)).Bytes());
      return;
    }
    case 5: {
      if (!AReader.Int32(source) || !AReader.Byte(right) || right > 5) return bad();
      FHost.NoteLine(who + "AskRight(" + std::to_string(source) + ", " + std::to_string(right) + ")");
      const TUser* asker = Find(source);
      if (source != ASite || !asker || (asker->Value.Rights & (1u << right))) return;
      const TWire content =
          TCallWriter(cAskedRightByUser).ByContent(EncodeUser(asker->Value)).Byte(right).Bytes();
      for (TAddr l : std::vector<TAddr>(FListeners)) FHost.CallObject({0, cUserManagerObj}, l, content);
      return;
    }
    case 6:
    case 9: {
      uint8_t rights = 0;
      if (!AReader.Int32(source) || !AReader.Int32(dest)) return bad();
      if (AMethod == 6 &&
          (!AReader.Iface(iface) || iface.Form != 'c' || !DecodeRights(iface.Content, rights)))
        return bad();
      FHost.NoteLine(who + (AMethod == 6 ? "GiveRights(" : "ForceUserDisconnection(") +
                     std::to_string(source) + ", " + std::to_string(dest) +
                     (AMethod == 6 ? ", " + std::to_string(rights) : "") + ")");
      // Only the caller's own id counts as source, and only a moderator's.
      const TUser* moderator = Find(source);
      if (source != ASite || !moderator || !(moderator->Value.Rights & cRightModerate) || !Find(dest)) return;
      if (AMethod == 6)
        GiveRights(dest, rights);
      else
        FHost.CloseConnection(dest);
      return;
    }
    case 7: {
      int32_t user = 0;
      if (!AReader.Int32(user)) return bad();
      FHost.NoteLine(who + "ImminentDisconnection(" + std::to_string(user) + ")");
      for (TAddr l : FListeners)
        if (l.Site == user) {
          FHost.CallObject({0, cUserManagerObj}, l, TCallWriter(cImminentDisconnection).Bytes());
          return;
        }
      return;
    }
    case 8:
      FHost.NoteLine(who + "ImminentDisconnectionForAll");
      for (TAddr l : std::vector<TAddr>(FListeners))
        FHost.CallObject({0, cUserManagerObj}, l, TCallWriter(cImminentDisconnection).Bytes());
      return;
    default:
      bad();
  }
}

void TUserManager::Advance(int64_t AMs) {
  const int64_t end = FNow + std::max<int64_t>(AMs, 0);
  for (;;) {
    int64_t next = std::min(end, FNextPurge);
    for (const auto& d : FDueDepartures) next = std::min(next, d.first);
    FNow = next;
    RunDue();
    if (FNow == FNextPurge) {
      Purge();
      FNextPurge += 3000;
    }
    if (FNow >= end) return;
  }
}

void TUserManager::Purge() {
  std::vector<TUser> snapshot = FUsers;
  for (const TUser& u : snapshot) {
    const int64_t silent = FNow - u.LastActivity;
    if (silent > 7000) {
      FHost.NoteLine("0.121 inactive " + std::to_string(u.Value.Session) + " for " + std::to_string(silent) +
                     " ms: disconnected");
      FHost.CloseConnection(u.Value.Session);
      FDueDepartures.emplace_back(FNow + 1000, u.Value.Session);
    } else if (silent > 4000) {
      FHost.NoteLine("0.121 inactive " + std::to_string(u.Value.Session) + " for " + std::to_string(silent) +
                     " ms");
    }
  }
}

void TUserManager::RunDue() {
  std::vector<int32_t> due;
  std::erase_if(FDueDepartures, [&](const auto& d) {
    if (d.first > FNow) return false;
    due.push_back(d.second);
    return true;
  });
  for (int32_t s : due) Depart(s);
}

std::vector<std::string> TUserManager::Table() const {
  std::vector<std::string> out;
  for (const TUser& u : FUsers) out.push_back(std::to_string(u.Value.Session) + " " + u.Value.Nickname);
  return out;
}

}  // namespace q3x::meetingserver
