#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"

#include "UI/Q3XFMXHelper.h"

namespace q3x {

void TFmxObjectHelper::SetIntf(ui::Object* AObject, const IInterfacePtr& AIntf) {
  // Detaching from an object that carries nothing makes no holder.
  if (!AIntf && !GetTagIntf(AObject)) return;
  SetTagIntf(AObject, AIntf);
}

IInterfacePtr TFmxObjectHelper::GetIntf(const ui::Object* AObject) { return GetTagIntf(AObject); }

}  // namespace q3x
