// Shows, hides and queries one window through an interface (the tray icon
// uses it on the main window).
#pragma once

#include "Packages/UI/Q3XUIForm.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XFormDisplayer : virtual IInterface {
  Q3X_INTERFACE(IQ3XFormDisplayer, IInterface, "{E8B3D6F1-4A2C-4C75-9B1E-7D5A3F8C2E69}")
  virtual bool Visible() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// The form is neither owned nor counted: it must outlive the displayer.
class TQ3XFormDisplayer : public TInterfacedObject, public IQ3XFormDisplayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFormDisplayer)
  explicit TQ3XFormDisplayer(ui::Form* AForm) : FForm(AForm) {}
  ~TQ3XFormDisplayer() override { FForm = nullptr; }
  // The window's visibility, however it was reached (its close button too).
  bool Visible() override { return FForm && FForm->visible(); }
  void Show() override {
    if (FForm) FForm->show();
  }
  void Hide() override {
    if (FForm) FForm->hide();
  }

 private:
  ui::Form* FForm;
};

}  // namespace q3x
