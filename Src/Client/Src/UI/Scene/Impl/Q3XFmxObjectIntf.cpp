#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"

#include "Packages/UI/Q3XUIObject.h"

namespace q3x {

void TFmxObjectHelper::SetIntf(ui::Object* AObject, const IInterfacePtr& AIntf) {
  if (AObject) AObject->setTagIntf(AIntf);
}

IInterfacePtr TFmxObjectHelper::GetIntf(const ui::Object* AObject) {
  return AObject ? AObject->tagIntf() : nullptr;
}

}  // namespace q3x
