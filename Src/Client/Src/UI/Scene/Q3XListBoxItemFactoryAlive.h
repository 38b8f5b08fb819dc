// The list item every item factory makes: it keeps its factory alive, so
// that the factory outlives every item whose handlers point into it.
#pragma once

#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Packages/UI/Q3XUIWidgets.h"

namespace q3x {

class TListBoxItemFactoryAlive : public ui::ListBoxItem {
 public:
  TListBoxItemFactoryAlive(ui::Object* AOwner, const IQ3XFmxSceneItemFactoryPtr& Factory)
      : ui::ListBoxItem(AOwner), FFactoryKeepAlive(Factory) {}
  const IInterfacePtr& FactoryKeepAlive() const { return FFactoryKeepAlive; }

 private:
  IInterfacePtr FFactoryKeepAlive;
};

}  // namespace q3x
