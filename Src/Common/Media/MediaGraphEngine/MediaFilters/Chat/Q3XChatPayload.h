// The "ChatMF" payload: one property bag per message, its kind under
// "ChatCT"; nicknames, texts and file names are UTF-8 in Base64 (MIME
// form: CR LF after every 76 characters), "FileUUID" is plain and
// "FileSize" a signed 64-bit decimal. Reading checks what another site
// sent and raises EConvertError for a bad value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Packages/Utils/Q3XProperties.h"

namespace q3x {

inline constexpr const char* cChatMediaFormat = "ChatMF";

inline constexpr const char* cChatCT = "ChatCT";
inline constexpr const char* cChatNick = "ChatNick";
inline constexpr const char* cChatContent = "ChatContent";
inline constexpr const char* cChatFileName = "FileName";
inline constexpr const char* cChatFileUUID = "FileUUID";
inline constexpr const char* cChatFileSize = "FileSize";

inline constexpr const char* cChatCTText = "ChatCTText";
inline constexpr const char* cChatCTFileAvailable = "ChatCTFileAvailable";
inline constexpr const char* cChatCTFileAccept = "ChatCTFileAccept";
inline constexpr const char* cChatCTFileCancelSend = "ChatCTFileCancelSend";
inline constexpr const char* cChatCTFileUploadComplete = "ChatCTFileUploadComplete";

// The MIME Base64 form of the UTF-8 text; the empty text gives "".
std::string EncodeChatText(std::string_view AText);
// The bytes behind a Base64 value; line breaks are skipped. Any other
// character outside the alphabet, a misplaced "=" or a bad length raise
// EConvertError.
std::string DecodeChatText(std::string_view AValue);
// A signed 64-bit decimal with nothing around it ("-" allowed); anything
// else raises EConvertError.
int64_t ParseChatInt64(std::string_view AValue);

// The text of a value under AName; a missing name raises EListError
// "Item not found".
std::string ChatValue(const Ptr<IQ3XProperties>& AMessage, const char* AName);
// ChatValue, then DecodeChatText.
std::string ChatDecodedValue(const Ptr<IQ3XProperties>& AMessage, const char* AName);

// The site of the participant whose file output a transfer id names: the
// high 32 bits of the address after the id's last "_". False when the id
// names no address.
bool SiteOfFileUUID(const std::string& AUUID, int32_t& ASiteID);

// What a "ChatCTFileCancelSend" asks of one participant.
enum class TQ3XFileCancel : uint8_t {
  Ignore,          // not meant for it, or sent by a site with no say
  CancelDownload,  // the offerer withdrew the transfer or refused this participant
  DropReceiver,    // it offers the file: the participant of the sending site withdrew
};
// The cancellation that site ASenderSiteID sent about transfer AUUID with
// nickname ANickName, as the participant at ALocalSiteID with nickname
// ALocalNickName takes it. Only the offerer (the site the uuid names) may
// withdraw the transfer (empty nickname) or refuse one receiver (that
// receiver's nickname, compared exactly); a cancellation from any other
// site is that receiver withdrawing, which only the offerer takes.
TQ3XFileCancel FileCancelFor(int32_t ASenderSiteID, const std::string& AUUID, const std::string& ANickName,
                             int32_t ALocalSiteID, const std::string& ALocalNickName);

}  // namespace q3x
