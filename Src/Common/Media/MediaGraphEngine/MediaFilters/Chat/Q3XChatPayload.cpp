/*
 * Holds the encoding and the ownership rules that the chat filters share. Free text travels as
 * Base64, integers are parsed strictly, and a file id decodes to the site that offered the file.
 * FileCancelFor builds on that site to decide what a cancellation means locally.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatPayload.h"

#include <charconv>

#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

std::string EncodeChatText(std::string_view AText) { return EncodeBase64(AText, 76); }

std::string DecodeChatText(std::string_view AValue) {
  std::string bytes;
  if (!DecodeBase64(AValue, bytes)) throw EConvertError("Invalid Base64 value");
  return bytes;
}

int64_t ParseChatInt64(std::string_view AValue) {
  int64_t value = 0;
  const char* end = AValue.data() + AValue.size();
  const auto [ptr, ec] = std::from_chars(AValue.data(), end, value);
  // The whole value must be a number: "12x" stops at the x and raises, as do an empty value and
  // one beyond 64 bits. A leading minus is accepted, a leading plus or space is not.
  if (AValue.empty() || ec != std::errc() || ptr != end) throw EConvertError("Invalid integer value");
  return value;
}

std::string ChatValue(const Ptr<IQ3XProperties>& AMessage, const char* AName) {
  return AMessage->GetParam(RawByteString(AName)).ToRawByteString().str();
}

std::string ChatDecodedValue(const Ptr<IQ3XProperties>& AMessage, const char* AName) {
  return DecodeChatText(ChatValue(AMessage, AName));
}

bool SiteOfFileUUID(const std::string& AUUID, int32_t& ASiteID) {
  std::string base;
  TQ3XCommAddress address;
  try {
    TQ3XPublishedOutputNameManager().Decode(AUUID, base, address);
  } catch (const EConvertError&) {
    return false;
  }
  // A zero address names no site. ASiteID is left unchanged whenever the result is false.
  if (address.Value == 0) return false;
  ASiteID = address.SiteId();
  return true;
}

// Take an id offered by site 5. A cancel from 5 with an empty nickname gives CancelDownload at
// site 8 and Ignore at 5 itself. A cancel from 8 with a nickname gives DropReceiver at 5 and
// Ignore at site 9.
TQ3XFileCancel FileCancelFor(int32_t ASenderSiteID, const std::string& AUUID, const std::string& ANickName,
                             int32_t ALocalSiteID, const std::string& ALocalNickName) {
  int32_t offerer = 0;
  if (!SiteOfFileUUID(AUUID, offerer)) return TQ3XFileCancel::Ignore;
  if (ASenderSiteID == offerer) {
    if (ALocalSiteID == offerer) return TQ3XFileCancel::Ignore;
    return ANickName.empty() || ANickName == ALocalNickName ? TQ3XFileCancel::CancelDownload
                                                            : TQ3XFileCancel::Ignore;
  }
  if (ANickName.empty() || ALocalSiteID != offerer) return TQ3XFileCancel::Ignore;
  return TQ3XFileCancel::DropReceiver;
}

}  // namespace q3x
