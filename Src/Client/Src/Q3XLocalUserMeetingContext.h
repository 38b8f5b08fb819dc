// What the local user knows of the meeting being joined or attended. The
// meeting connection service is its only writer; connecting and connected
// are never both true, and the meeting's unique id and the organizer flag
// live only while connecting or connected.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XLocalUserMeetingContext : virtual IInterface {
  Q3X_INTERFACE(IQ3XLocalUserMeetingContext, IInterface, "{5B7E2C91-4D3A-4F68-9E1B-A2C6D8F03E47}")
  virtual bool GetConnected() = 0;
  virtual bool GetConnecting() = 0;
  virtual int64_t GetMeetingId() = 0;
  virtual std::string GetMeetingName() = 0;
  virtual std::string GetMeetingCreator() = 0;
  virtual std::string GetUniqueMeetingId() = 0;
  virtual bool GetIsOrganizer() = 0;
  // Also clears connecting; false also clears the unique id and the
  // organizer flag.
  virtual void SetConnected(bool AValue) = 0;
  // True also clears connected, the unique id and the organizer flag.
  virtual void SetConnecting(bool AValue) = 0;
  virtual void SetMeetingId(int64_t AValue) = 0;
  virtual void SetMeetingName(const std::string& AValue) = 0;
  virtual void SetMeetingCreator(const std::string& AValue) = 0;
  virtual void SetUniqueMeetingId(const std::string& AValue) = 0;
  virtual void SetIsOrganizer(bool AValue) = 0;
  virtual bool GetIsCall() = 0;
  virtual void SetIsCall(bool AValue) = 0;
  virtual bool GetAudioOnly() = 0;
  virtual void SetAudioOnly(bool AValue) = 0;
};

class TQ3XLocalUserMeetingContext : public TInterfacedObject, public IQ3XLocalUserMeetingContext {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLocalUserMeetingContext)
  bool GetConnected() override { return FConnected; }
  bool GetConnecting() override { return FConnecting; }
  int64_t GetMeetingId() override { return FMeetingId; }
  std::string GetMeetingName() override { return FMeetingName; }
  std::string GetMeetingCreator() override { return FMeetingCreator; }
  std::string GetUniqueMeetingId() override { return FUniqueMeetingId; }
  bool GetIsOrganizer() override { return FIsOrganizer; }
  void SetConnected(bool AValue) override {
    FConnected = AValue;
    FConnecting = false;
    if (!AValue) {
      FUniqueMeetingId.clear();
      FIsOrganizer = false;
    }
  }
  void SetConnecting(bool AValue) override {
    FConnecting = AValue;
    if (AValue) {
      FConnected = false;
      FUniqueMeetingId.clear();
      FIsOrganizer = false;
    }
  }
  void SetMeetingId(int64_t AValue) override { FMeetingId = AValue; }
  void SetMeetingName(const std::string& AValue) override { FMeetingName = AValue; }
  void SetMeetingCreator(const std::string& AValue) override { FMeetingCreator = AValue; }
  void SetUniqueMeetingId(const std::string& AValue) override { FUniqueMeetingId = AValue; }
  void SetIsOrganizer(bool AValue) override { FIsOrganizer = AValue; }
  bool GetIsCall() override { return FIsCall; }
  void SetIsCall(bool AValue) override { FIsCall = AValue; }
  bool GetAudioOnly() override { return FAudioOnly; }
  void SetAudioOnly(bool AValue) override { FAudioOnly = AValue; }

 private:
  bool FConnected = false;
  bool FConnecting = false;
  int64_t FMeetingId = 0;
  std::string FMeetingName;
  std::string FMeetingCreator;
  std::string FUniqueMeetingId;
  bool FIsOrganizer = false;
  bool FIsCall = false;
  bool FAudioOnly = false;
};

}  // namespace q3x
