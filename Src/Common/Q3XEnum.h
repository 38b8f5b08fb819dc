// Enumerations shared by several subsystems; the subsystems that use them
// give them their meaning.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace q3x {

// When notification sounds are muted (the config.ini key
// "MuteNotifications" holds the ordinal).
enum class TQ3XMuteNotifications : uint8_t { mnNever = 0, mnInMeeting = 1, mnAlways = 2 };
using enum TQ3XMuteNotifications;

// The kind of meeting the client is in.
enum class TQ3XMeetingKind : uint8_t { cMkStandard = 0, cMkVideoPresence = 1, cMkWebinar = 2 };
using enum TQ3XMeetingKind;

// What a participant may do in a meeting.
enum class TQ3XInMeetingRight : uint8_t {
  crCanModerate = 0,
  crCanShare = 1,
  crCanSendAudio = 2,
  crCanSendVideo = 3,
  crCanChat = 4,
  crPassiveRemoteRoom = 5
};
using enum TQ3XInMeetingRight;

// A set of rights, one bit per right (bit n for ordinal n).
struct TQ3XInMeetingRights {
  uint8_t Bits = 0;

  constexpr TQ3XInMeetingRights() = default;
  constexpr TQ3XInMeetingRights(std::initializer_list<TQ3XInMeetingRight> ARights) {
    for (TQ3XInMeetingRight r : ARights) Include(r);
  }
  static constexpr uint8_t Bit(TQ3XInMeetingRight R) {
    return static_cast<uint8_t>(1u << static_cast<uint8_t>(R));
  }
  constexpr bool Contains(TQ3XInMeetingRight R) const { return (Bits & Bit(R)) != 0; }
  constexpr void Include(TQ3XInMeetingRight R) { Bits = static_cast<uint8_t>(Bits | Bit(R)); }
  constexpr void Exclude(TQ3XInMeetingRight R) { Bits = static_cast<uint8_t>(Bits & ~Bit(R)); }
  friend constexpr bool operator==(TQ3XInMeetingRights, TQ3XInMeetingRights) = default;
};

// What is shared, and how it is encoded.
enum class TQ3XSharingType : uint8_t { stDesktop = 0, stApplication = 1, stVideoBus = 2, stCaptureCard = 3 };
using enum TQ3XSharingType;

enum class TQ3XSharingStyle : uint8_t { ssDocument = 0, ssMultimedia = 1 };
using enum TQ3XSharingStyle;

}  // namespace q3x
