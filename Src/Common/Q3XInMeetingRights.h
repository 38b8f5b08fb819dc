// The rights of a participant as a value that travels by content in remote
// calls (one byte, bit n for right n), and the factory that rebuilds it on
// the receiving site.
#pragma once

#include "Common/Q3XEnum.h"
#include "Packages/RemoteInterfaceCall/Q3XUnserializedObjectFactory.h"
#include "Packages/Utils/Q3XSerializable.h"

namespace q3x {

struct IQ3XInMeetingRights : virtual IInterface {
  Q3X_INTERFACE(IQ3XInMeetingRights, IInterface, "{197D01E1-5CB1-45F5-AC17-09AC3E0BFFAD}")
  virtual TQ3XInMeetingRights GetRights() = 0;
};

class TQ3XInMeetingRightsObj : public TInterfacedObject, public IQ3XSerializable, public IQ3XInMeetingRights {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSerializable, IQ3XInMeetingRights)
  explicit TQ3XInMeetingRightsObj(TQ3XInMeetingRights ARights = {}) : FRights(ARights) {}
  TQ3XInMeetingRights GetRights() override { return FRights; }
  // Exactly one byte, the rights byte (also for the empty set).
  RawByteString Serialize() override;
  // The first byte becomes the rights, unchanged; later bytes are ignored.
  // Empty content raises instead of reading past its end.
  void Unserialize(const RawByteString& AData) override;

 private:
  TQ3XInMeetingRights FRights;
};

class TQ3XInMeetingRightsFactory : public TInterfacedObject, public IQ3XUnserializedObjectFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUnserializedObjectFactory)
  // A new rights value read from the content, as IQ3XSerializable.
  IInterfacePtr CreateObject(const RawByteString& ASerializedContent) override;
  TGUID GetGUID() override { return IQ3XInMeetingRights::IID; }
};

// Start-up: the rights factory registered under "IQ3XInMeetingRights".
void InitializeInMeetingRightsUnit();

}  // namespace q3x
