#include "Common/Q3XInMeetingRights.h"

#include "Packages/Utils/Q3XException.h"

namespace q3x {

RawByteString TQ3XInMeetingRightsObj::Serialize() {
  const char byte = static_cast<char>(FRights.Bits);
  return RawByteString(&byte, 1);
}

void TQ3XInMeetingRightsObj::Unserialize(const RawByteString& AData) {
  if (AData.size() == 0) throw EQ3XException("empty in-meeting rights content");
  FRights.Bits = static_cast<uint8_t>(AData.str()[0]);
}

IInterfacePtr TQ3XInMeetingRightsFactory::CreateObject(const RawByteString& ASerializedContent) {
  auto rights = Make<TQ3XInMeetingRightsObj>();
  rights->Unserialize(ASerializedContent);
  return IInterfacePtr(Ptr<IQ3XSerializable>(rights));
}

void InitializeInMeetingRightsUnit() {
  RegisterUnserializedObjectFactory(RawByteString("IQ3XInMeetingRights"),
                                    MakeAs<IQ3XUnserializedObjectFactory, TQ3XInMeetingRightsFactory>());
}

}  // namespace q3x
