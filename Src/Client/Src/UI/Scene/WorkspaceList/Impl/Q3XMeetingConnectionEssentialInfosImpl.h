// The plain data object that tells the meeting connection service which
// meeting to join; made empty, filled by the workspace helper.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/Q3XMeetingConnectionService.h"

namespace q3x {

// Each value has its own field, with no check, conversion or link between them: a setter
// overwrites, a getter gives back the last value set. A caller that needs a complete set of values
// must therefore fill them all itself.
class TQ3XMeetingConnectionEssentialInfos : public TInterfacedObject,
                                            public IQ3XMeetingConnectionEssentialInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnectionEssentialInfos)

  std::string GetMeetingUid() override { return FMeetingUid; }
  void SetMeetingUid(const std::string& AValue) override { FMeetingUid = AValue; }
  // The string getters return copies, so a text already read does not change when the object is
  // filled again.
  std::string GetPinCode() override { return FPinCode; }
  void SetPinCode(const std::string& AValue) override { FPinCode = AValue; }
  // Reads 0 until SetMeetingId is called, so an unset id looks the same as one set to 0.
  int64_t GetMeetingId() override { return FMeetingId; }
  void SetMeetingId(int64_t AValue) override { FMeetingId = AValue; }
  std::string GetMeetingName() override { return FMeetingName; }
  void SetMeetingName(const std::string& AValue) override { FMeetingName = AValue; }
  std::string GetMeetingCreator() override { return FMeetingCreator; }
  void SetMeetingCreator(const std::string& AValue) override { FMeetingCreator = AValue; }
  bool GetLoggedUserIsOrganizer() override { return FLoggedUserIsOrganizer; }
  void SetLoggedUserIsOrganizer(bool AValue) override { FLoggedUserIsOrganizer = AValue; }
  std::string GetServerAddress() override { return FServerAddress; }
  void SetServerAddress(const std::string& AValue) override { FServerAddress = AValue; }
  std::string GetServerRelayAddress() override { return FServerRelayAddress; }
  void SetServerRelayAddress(const std::string& AValue) override { FServerRelayAddress = AValue; }
  bool GetIsCall() override { return FIsCall; }
  // Independent of SetAudioOnly: changing one flag leaves the other as it was.
  void SetIsCall(bool AValue) override { FIsCall = AValue; }
  bool GetAudioOnly() override { return FAudioOnly; }
  void SetAudioOnly(bool AValue) override { FAudioOnly = AValue; }

 private:
  std::string FMeetingUid;
  std::string FPinCode;
  // The number and the flags need their initializers, as they would otherwise hold indeterminate
  // values until set; the strings start empty by themselves.
  int64_t FMeetingId = 0;
  std::string FMeetingName;
  std::string FMeetingCreator;
  bool FLoggedUserIsOrganizer = false;
  std::string FServerAddress;
  std::string FServerRelayAddress;
  bool FIsCall = false;
  bool FAudioOnly = false;
};

}  // namespace q3x
