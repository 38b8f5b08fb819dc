// What a viewer learns of a share it watches, as the sharing receiver tells
// the viewer scene on the in-process bus: the share's style and whether it
// carries sound. Declared with the receiver that sends it; the viewer scene
// reads it.
#pragma once

#include "Common/Q3XEnum.h"
#include "Packages/Utils/Q3XCloneable.h"

namespace q3x {

struct IQ3XSharingData : virtual IInterface {
  Q3X_INTERFACE(IQ3XSharingData, IInterface, "{4E0C8B73-2D15-4A96-B8F1-6C3E9A2D7F40}")
  virtual TQ3XSharingStyle GetSharingValue() = 0;
  virtual bool GetSharingSoundPresent() = 0;
};

// The bus payload.
class TQ3BusMessageSharingData : public TInterfacedObject, public IQ3XSharingData, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSharingData, IQ3XCloneable)
  TQ3BusMessageSharingData(TQ3XSharingStyle ASharingStyle, bool ASharingSoundPresent)
      : FSharingStyle(ASharingStyle), FSharingSoundPresent(ASharingSoundPresent) {}
  TQ3XSharingStyle GetSharingValue() override { return FSharingStyle; }
  bool GetSharingSoundPresent() override { return FSharingSoundPresent; }
  IInterfacePtr Clone() override {
    return IInterfacePtr(
        MakeAs<IQ3XSharingData, TQ3BusMessageSharingData>(FSharingStyle, FSharingSoundPresent));
  }

 private:
  TQ3XSharingStyle FSharingStyle;
  bool FSharingSoundPresent;
};

}  // namespace q3x
