/*
 * Tracks which sessions share a communication group and pushes the meeting kind with the whole
 * group list to registered listeners. Sessions coming and going and remote calls through Serve
 * change FGroups, and NotifyAll then sends out the result. A session leaves its old group before
 * it joins the next, and a numbered group dissolves once it falls below two members, while group 0
 * stays however small. Nothing here takes a lock, so calls into the object must not overlap.
 */
#include "Fixtures/MeetingServer/Q3XMeetingServerCommManager.h"

#include <algorithm>

namespace q3x::meetingserver {

namespace {
constexpr int32_t cCommManagerObj = 119, cCommunicationChanged = 3;
constexpr size_t cMaxCommListeners = 1000, cMaxGroups = 1000;
// The rights a kind switch gives: audio, video and chat.
constexpr uint8_t cStandardRights = 0x04 | 0x08 | 0x10;
}  // namespace

// The pointer leads into FGroups and is good only until the next insertion or erasure there; null
// for a session in no group.
TGroupValue* TCommManager::GroupOf(int32_t ASession) {
  for (TGroupValue& g : FGroups)
    if (std::find(g.Members.begin(), g.Members.end(), ASession) != g.Members.end()) return &g;
  return nullptr;
}

TGroupValue* TCommManager::GroupById(int32_t AId) {
  for (TGroupValue& g : FGroups)
    if (g.Id == AId) return &g;
  return nullptr;
}

void TCommManager::DropWhenTooSmall(int32_t AId) {
  std::erase_if(FGroups,
                [&](const TGroupValue& g) { return g.Id == AId && g.Id != 0 && g.Members.size() < 2; });
}

// DropWhenTooSmall may erase from FGroups and shift its elements, so the target is looked up only
// after it. With groups 0:5 and 3:7,8, Move(7, 0) drops group 3, gives 0:5,7 and leaves 8 in no
// group. An id that matches no group leaves the session ungrouped.
void TCommManager::Move(int32_t ASession, int32_t AGroupId) {
  if (TGroupValue* g = GroupOf(ASession)) {
    g->Members.erase(std::find(g->Members.begin(), g->Members.end(), ASession));
    DropWhenTooSmall(g->Id);
  }
  if (TGroupValue* target = GroupById(AGroupId)) target->Members.push_back(ASession);
}

void TCommManager::RemoveFromGroup(int32_t ASession) {
  for (size_t i = FGroups.size(); i-- > 0;) {
    auto& members = FGroups[i].Members;
    auto it = std::find(members.begin(), members.end(), ASession);
    if (it == members.end()) continue;
    members.erase(it);
    // The members reference may dangle after this call, hence the immediate return.
    DropWhenTooSmall(FGroups[i].Id);
    return;
  }
}

// AOnly 0 means all connected sessions. Moderators keep what they hold; the others get ARights,
// plus the passive room bit if they held it and AKeepPassiveRoom is set.
void TCommManager::ResetRights(uint8_t ARights, bool AKeepPassiveRoom, int32_t AOnly) {
  for (int32_t s : std::vector<int32_t>(FConnected)) {
    if ((AOnly && s != AOnly) || !FUsers.Exists(s)) continue;
    const uint8_t held = FUsers.GetRights(s);
    if (held & cRightModerate) continue;
    FUsers.GiveRights(s, uint8_t(ARights | (AKeepPassiveRoom ? held & cRightPassiveRoom : 0)));
  }
}

void TCommManager::Send(TAddr AListener) {
  FHost.CallObject({0, cCommManagerObj}, AListener,
                   TCallWriter(cCommunicationChanged).Byte(FKind).ByContent(EncodeGroups(FGroups)).Bytes());
}

void TCommManager::NotifyAll() {
  for (TAddr l : std::vector<TAddr>(FListeners)) Send(l);
}

void TCommManager::UserConnected(int32_t ASession) {
  // Recorded first, since ResetRights visits only the sessions in FConnected.
  FConnected.push_back(ASession);
  if (FKind != cKindVideoPresence) Move(ASession, 0);
  if (FKind == cKindWebinar) ResetRights(0, false, ASession);
  NotifyAll();
}

void TCommManager::UserDisconnected(int32_t ASession) {
  if (std::find(FConnected.begin(), FConnected.end(), ASession) == FConnected.end()) return;
  RemoveFromGroup(ASession);
  // The leaving site's listeners go before NotifyAll, so it no longer calls them.
  std::erase_if(FListeners, [&](TAddr a) { return a.Site == ASession; });
  std::erase(FConnected, ASession);
  NotifyAll();
}

void TCommManager::Serve(int32_t ASite, TCallReader& AReader, int32_t AMethod) {
  const std::string who = std::to_string(ASite) + " 0.119 ";
  auto bad = [&] { FHost.NoteLine(who + "bad call #" + std::to_string(AMethod)); };
  TIface iface;
  int32_t a = 0, b = 0;
  uint8_t kind = 0;
  switch (AMethod) {
    case 3:
    case 4:
    case 8:
      // A listener lives on the caller's own site.
      if (!AReader.Iface(iface) || iface.Form != 'a' || iface.Addr.Site != ASite) return bad();
      FHost.NoteLine(who +
                     (AMethod == 3   ? "RegisterListener("
                      : AMethod == 4 ? "UnregisterListener("
                                     : "NeedUpdate(") +
                     iface.Addr.Text() + ")");
      // Erases all equal entries, so one call undoes repeated registrations of the same address.
      if (AMethod == 4) return (void)std::erase(FListeners, iface.Addr);
      if (AMethod == 3) {
        if (FListeners.size() >= cMaxCommListeners) return;
        FListeners.push_back(iface.Addr);
      }
      return Send(iface.Addr);
    case 5:
      if (!AReader.Byte(kind) || kind > cKindWebinar) return bad();
      FHost.NoteLine(who + "SwitchMeetingKind(" + std::to_string(kind) + ")");
      if (kind != FKind) {
        FKind = kind;
        // A pair 3:7,8 dissolves when 7 is moved, so 8 is already ungrouped at its own turn and
        // Move just adds it to group 0.
        for (int32_t s : FConnected) {
          if (kind == cKindVideoPresence)
            RemoveFromGroup(s);
          else
            Move(s, 0);
        }
        ResetRights(kind == cKindWebinar ? 0 : cStandardRights, true);
      }
      return NotifyAll();
    case 6: {
      if (!AReader.Int32(a) || !AReader.Int32(b)) return bad();
      FHost.NoteLine(who + "EnterInComm(" + std::to_string(a) + ", " + std::to_string(b) + ")");
      const TGroupValue* ga = GroupOf(a);
      const TGroupValue* gb = GroupOf(b);
      if (!ga && !gb) {
        if (FGroups.size() >= cMaxGroups) return FHost.NoteLine(who + "too many groups");
        // Ids count up from 1 and are not reused. Move drops only the group being left, so this
        // one survives with a alone until b joins.
        FGroups.push_back({++FCreated, {}});
        const int32_t id = FCreated;
        Move(a, id);
        Move(b, id);
      } else if (gb) {
        // When both have a group, b's wins: a leaves its own for it.
        Move(a, gb->Id);
      } else {
        Move(b, ga->Id);
      }
      return NotifyAll();
    }
    case 7:
      if (!AReader.Int32(a)) return bad();
      FHost.NoteLine(who + "OutOfAllComm(" + std::to_string(a) + ")");
      RemoveFromGroup(a);
      return NotifyAll();
    default:
      bad();
  }
}

// Sessions 4 and 5 in group 0 and 6 and 7 in group 1 read "0:4,5 1:6,7"; an empty group 0 reads
// "0:".
std::string TCommManager::GroupsText() const {
  std::string out;
  for (const TGroupValue& g : FGroups) {
    if (!out.empty()) out += " ";
    out += std::to_string(g.Id) + ":";
    for (size_t i = 0; i < g.Members.size(); ++i) out += (i ? "," : "") + std::to_string(g.Members[i]);
  }
  return out;
}

}  // namespace q3x::meetingserver
