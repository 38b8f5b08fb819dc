// The loopback meeting server's own codec of the three values that travel
// by content in the meeting's calls: a participant record (session id,
// nickname, rights byte, login; texts UTF-8 behind a little-endian byte
// count), a rights value (one byte) and a group list (a count of groups,
// each its id, member count and members). Decoders answer false for any
// content that does not hold what it announces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Fixtures/MeetingServer/Q3XMeetingServerCodec.h"

namespace q3x::meetingserver {

struct TUserValue {
  int32_t Session = 0;
  std::string Nickname;
  uint8_t Rights = 0;
  std::string Login;
};

struct TGroupValue {
  int32_t Id = 0;
  std::vector<int32_t> Members;
  friend bool operator==(const TGroupValue&, const TGroupValue&) = default;
};

TWire EncodeUser(const TUserValue& AUser);
// Bytes after the login are ignored.
bool DecodeUser(const TWire& AContent, TUserValue& AUser);
TWire EncodeRights(uint8_t ARights);
// The first byte; empty content is refused.
bool DecodeRights(const TWire& AContent, uint8_t& ARights);
TWire EncodeGroups(const std::vector<TGroupValue>& AGroups);
bool DecodeGroups(const TWire& AContent, std::vector<TGroupValue>& AGroups);

}  // namespace q3x::meetingserver
