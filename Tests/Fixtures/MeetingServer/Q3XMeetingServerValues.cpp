#include "Fixtures/MeetingServer/Q3XMeetingServerValues.h"

namespace q3x::meetingserver {

namespace {

// A bounded cursor over one value's content.
struct TValueCursor {
  const TWire& Data;
  size_t Pos = 0;
  size_t Left() const { return Data.size() - Pos; }
  bool I32(int32_t& AValue) {
    if (Left() < 4) return false;
    AValue = int32_t(uint32_t(Data[Pos]) | uint32_t(Data[Pos + 1]) << 8 | uint32_t(Data[Pos + 2]) << 16 |
                     uint32_t(Data[Pos + 3]) << 24);
    Pos += 4;
    return true;
  }
  bool Text(std::string& AText) {
    int32_t n = 0;
    if (!I32(n) || n < 0 || size_t(n) > Left()) return false;
    AText.assign(Data.begin() + Pos, Data.begin() + Pos + n);
    Pos += size_t(n);
    return true;
  }
};

void PutText(TWire& AOut, const std::string& AText) {
  PutU32(AOut, uint32_t(AText.size()));
  AOut.insert(AOut.end(), AText.begin(), AText.end());
}

}  // namespace

TWire EncodeUser(const TUserValue& AUser) {
  TWire out;
  PutU32(out, uint32_t(AUser.Session));
  PutText(out, AUser.Nickname);
  PutU8(out, AUser.Rights);
  PutText(out, AUser.Login);
  return out;
}

bool DecodeUser(const TWire& AContent, TUserValue& AUser) {
  TValueCursor c{AContent};
  TUserValue u;
  if (!c.I32(u.Session) || !c.Text(u.Nickname) || c.Left() < 1) return false;
  u.Rights = AContent[c.Pos++];
  if (!c.Text(u.Login)) return false;
  AUser = std::move(u);
  return true;
}

TWire EncodeRights(uint8_t ARights) { return {ARights}; }

bool DecodeRights(const TWire& AContent, uint8_t& ARights) {
  if (AContent.empty()) return false;
  ARights = AContent[0];
  return true;
}

TWire EncodeGroups(const std::vector<TGroupValue>& AGroups) {
  TWire out;
  PutU32(out, uint32_t(AGroups.size()));
  for (const TGroupValue& g : AGroups) {
    PutU32(out, uint32_t(g.Id));
    PutU32(out, uint32_t(g.Members.size()));
    for (int32_t m : g.Members) PutU32(out, uint32_t(m));
  }
  return out;
}

bool DecodeGroups(const TWire& AContent, std::vector<TGroupValue>& AGroups) {
  TValueCursor c{AContent};
  int32_t count = 0;
  if (!c.I32(count) || count < 0 || size_t(count) > c.Left() / 8) return false;
  std::vector<TGroupValue> groups(static_cast<size_t>(count));
  for (TGroupValue& g : groups) {
    int32_t members = 0;
    if (!c.I32(g.Id) || !c.I32(members) || members < 0 || size_t(members) > c.Left() / 4) return false;
    g.Members.resize(size_t(members));
    for (int32_t& m : g.Members) c.I32(m);
  }
  AGroups = std::move(groups);
  return true;
}

}  // namespace q3x::meetingserver
