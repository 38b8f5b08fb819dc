// The reference-counted window: the base of every window that hosts a
// stage. It lives as long as interfaces refer to it; the last release
// destroys it on the main thread.
#pragma once

#include "Packages/UI/Q3XUIForm.h"
#include "UI/Q3XInterfacedUIObject.h"

namespace q3x {

class TInterfacedForm : public TQ3XInterfacedUIObject<ui::Form> {
 public:
  // Create<T>(AOwner …) makes one; hold it through an interface from then on.
  explicit TInterfacedForm(ui::Object* AOwner = nullptr) : TQ3XInterfacedUIObject<ui::Form>(AOwner) {}

 protected:
  const char* DestroyTag() const override { return "TInterfacedForm.Destroy"; }
};

}  // namespace q3x
