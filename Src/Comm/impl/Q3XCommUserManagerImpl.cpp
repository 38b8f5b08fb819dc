/*
 * Keeps a participant's data and converts it to and from a flat byte record. Serialize writes the
 * fields in a fixed order, and Unserialize reads them back in that order through a reader that
 * checks the remaining length before each field. The session GUID is drawn from the kernel's
 * random source, and a stopwatch started with the object measures how long the participant has
 * been quiet.
 */
#include "Comm/impl/Q3XCommUserManagerImpl.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XException.h"

namespace q3x {

namespace {

// Lowest byte first: 300 is 0x12C and becomes 2C 01 00 00.
void PutLE32(std::string& AOut, uint32_t AValue) {
  for (int i = 0; i < 4; ++i) AOut.push_back(static_cast<char>((AValue >> (8 * i)) & 0xFF));
}

// Reads the record's fields in order, each checked against what is left.
class TCommUserReader {
 public:
  explicit TCommUserReader(const std::string& AData) : FData(AData) {}
  int32_t Int32(const char* AField) {
    Need(4, AField);
    uint32_t v = 0;
    // The step through uint8_t keeps bytes from 0x80 up from being sign-extended into the higher
    // bits.
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(FData[FPos + i])) << (8 * i);
    FPos += 4;
    return static_cast<int32_t>(v);
  }
  uint8_t Byte(const char* AField) {
    Need(1, AField);
    return static_cast<uint8_t>(FData[FPos++]);
  }
  std::string Text(const char* AField) {
    const int32_t length = Int32(AField);
    if (length < 0) throw EQ3XException(std::string("negative length of the ") + AField);
    Need(static_cast<size_t>(length), AField);
    std::string text = FData.substr(FPos, static_cast<size_t>(length));
    FPos += static_cast<size_t>(length);
    return text;
  }

 private:
  // FPos moves only after this check and so never passes the end, which keeps the subtraction from
  // wrapping. With 10 bytes and FPos at 8, an integer needs 4 of the 2 left and raises.
  void Need(size_t ACount, const char* AField) {
    if (ACount > FData.size() - FPos)
      throw EQ3XException(std::string("participant record too short for the ") + AField);
  }
  const std::string& FData;
  size_t FPos = 0;
};

}  // namespace

TGUID NewRandomGUID() {
  uint8_t bytes[16];
  size_t done = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
  // collects until all 16 are there.
  while (done < sizeof bytes) {
    const ssize_t n = getrandom(bytes + done, sizeof bytes - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EQ3XException(std::string("no random bytes for a GUID: ") + std::strerror(errno));
    done += size_t(n);
  }
  TGUID g = TGUID::FromBytes(bytes);
  // Version and variant bits of a random GUID: a D3 of 0xABCD becomes 0x4BCD, a D4[0] of 0xFF
  // becomes 0xBF.
  g.D3 = static_cast<uint16_t>((g.D3 & 0x0FFF) | 0x4000);
  g.D4[0] = static_cast<uint8_t>((g.D4[0] & 0x3F) | 0x80);
  return g;
}

TQ3XCommUser::TQ3XCommUser(int32_t ASessionID, std::string ANickname, int64_t AAccessTokenId,
                           TQ3XInMeetingRights ARights, std::string ALogin)
    : FSessionID(ASessionID),
      FSessionGUID(NewRandomGUID()),
      FNickname(std::move(ANickname)),
      FAccessTokenId(AAccessTokenId),
      FRights(ARights),
      FLogin(std::move(ALogin)),
      FInactivityChronometer(MakeAs<IQ3XChronometer, TQ3XChronometer>()) {
  FInactivityChronometer->Start();
}

void TQ3XCommUser::HasNetworkActivity() {
  FInactivityChronometer->Stop();
  FInactivityChronometer->Start();
}

int64_t TQ3XCommUser::GetLastNetworkInactiviyDuration() { return FInactivityChronometer->GetElapsedTime(); }

// The fixed part is 4 + 4 + 1 + 4 = 13 bytes, so nickname "Ann" with login "ann" gives 19. GUID,
// connection nickname and access token are not written.
RawByteString TQ3XCommUser::Serialize() {
  std::string out;
  out.reserve(13 + FNickname.size() + FLogin.size());
  PutLE32(out, static_cast<uint32_t>(FSessionID));
  PutLE32(out, static_cast<uint32_t>(FNickname.size()));
  out += FNickname;
  out.push_back(static_cast<char>(FRights.Bits));
  PutLE32(out, static_cast<uint32_t>(FLogin.size()));
  out += FLogin;
  return RawByteString(std::move(out));
}

void TQ3XCommUser::Unserialize(const RawByteString& AData) {
  TCommUserReader reader(AData.str());
  const int32_t session = reader.Int32("session id");
  std::string nickname = reader.Text("nickname");
  const uint8_t rights = reader.Byte("rights");
  std::string login = reader.Text("login");
  FSessionID = session;
  FNickname = std::move(nickname);
  FRights.Bits = rights;
  FLogin = std::move(login);
}

std::string TQ3XCommUser::ToString() const {
  std::string names;
  for (uint8_t r = 0; r <= static_cast<uint8_t>(crPassiveRemoteRoom); ++r) {
    const auto right = static_cast<TQ3XInMeetingRight>(r);
    if (!FRights.Contains(right)) continue;
    if (!names.empty()) names += "\n            ";
    names += InMeetingRightName(right);
  }
  return FNickname + " (" + FLogin + ")\nSession ID: " + std::to_string(FSessionID) +
         "\nRights:     " + names;
}

IInterfacePtr TQ3XCommUserFactory::CreateObject(const RawByteString& ASerializedContent) {
  // Unserialize overwrites these start values except the access token, which stays 0; the
  // connection nickname stays empty. The session GUID is freshly drawn and not the sender's.
  auto user = Make<TQ3XCommUser>(0, std::string(), 0, TQ3XInMeetingRights{}, std::string());
  user->Unserialize(ASerializedContent);
  return IInterfacePtr(Ptr<IQ3XSerializable>(user));
}

void InitializeCommUserManagerUnit() {
  RegisterUnserializedObjectFactory(RawByteString("IQ3XCommUser"),
                                    MakeAs<IQ3XUnserializedObjectFactory, TQ3XCommUserFactory>());
}

}  // namespace q3x
