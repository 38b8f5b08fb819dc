#include "Common/Q3XInMeetingRights.h"

#include "Common/Q3XServerRightsManagerHelper.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"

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

void TQ3XLocalAttendee::AssignFrom(const Ptr<IQ3XAttendee>& ASource) {
  if (!ASource) return;
  FSessionID = ASource->GetSessionID();
  FNickName = ASource->GetNickName();
  FLogin = ASource->GetLogin();
  FRights = ASource->GetRights();
  FIsSpecialGatewayUser = ASource->IsSpecialGatewayUser();
}

IInterfacePtr TQ3XLocalAttendee::Clone() {
  auto copy = Make<TQ3XLocalAttendee>();
  copy->AssignFrom(Ptr<IQ3XAttendee>(this));
  return IInterfacePtr(Ptr<IQ3XAttendee>(copy));
}

void InitializeInMeetingRightsUnit() {
  InvokeRegistry().RegisterInterface(
      InterfaceTypeInfo<IQ3XServerRightsManagerHelper>("Q3XServerRightsManagerHelper"));
  InvokeRegistry().RegisterInterface(
      InterfaceTypeInfo<IQ3XInMeetingRightsManager>("Q3XInMeetingContentManager"));
  RegisterUnserializedObjectFactory(RawByteString("IQ3XInMeetingRights"),
                                    MakeAs<IQ3XUnserializedObjectFactory, TQ3XInMeetingRightsFactory>());
}

}  // namespace q3x
