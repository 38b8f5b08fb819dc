// Phone numbers and meeting-room systems invited as pseudo-users: their
// address is the Base32 form of the number or room address followed by the
// suffix of the gateway that reaches them.
#pragma once

#include <string>
#include <string_view>

namespace q3x {

// The last names that tell a pseudo-user's kind.
inline constexpr std::string_view SpecialContactPhoneName = "Phone";
inline constexpr std::string_view SpecialContactRoomSipName = "Room SIP";
inline constexpr std::string_view SpecialContactRoomH323Name = "Room H.323";

// True for a text that ends with the phone gateway suffix (any letter
// case), or that is made of digits, blanks and "-" after one optional "+".
bool IsPhoneNumberAddress(std::string_view AText);
// A readable gateway address ("+33 1 23@<phone suffix>") in its stored
// form: the local part Base32-encoded, then the configured suffix. An
// address with no gateway suffix comes back unchanged.
std::string EncodeSpecialContactAddress(std::string_view AAddress);
// True when AText ends with ASuffix, ASCII letter case ignored.
bool EndsWithGatewaySuffix(std::string_view AText, std::string_view ASuffix);

}  // namespace q3x
