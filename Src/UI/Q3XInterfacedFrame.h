// The reference-counted frames every scene view derives from: a control of
// the view layer (the frame's root, with an owner) whose lifetime follows
// its interface references. The finalizable frame adds the explicit
// Finalize step before the last release, checked by the leak tracker.
#pragma once

#include <memory>
#include <string>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "UI/Q3XInterfacedUIObject.h"

namespace q3x {

// The form factor a view's design resource names (kept, not applied).
struct TQ3XFormFactor {
  int32_t Width = 0, Height = 0;
  int32_t Devices = 0;
};

class TInterfacedFrame : public TQ3XInterfacedUIObject<ui::Control> {
 public:
  // Create<T>(AOwner …) makes one; hold it through an interface from then on.
  explicit TInterfacedFrame(ui::Object* AOwner = nullptr);
  ~TInterfacedFrame() override;

  // What a view's design resource sets (form-style design properties);
  // they have no effect on the frame.
  int32_t ClientHeight() const { return FHeight; }
  void SetClientHeight(int32_t AValue) { FHeight = AValue; }
  int32_t ClientWidth() const { return FWidth; }
  void SetClientWidth(int32_t AValue) { FWidth = AValue; }
  int32_t DesignerMasterStyle() const { return FDesignerMasterStyle; }
  void SetDesignerMasterStyle(int32_t AValue) { FDesignerMasterStyle = AValue; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& AValue) { FCaption = AValue; }
  TQ3XFormFactor& FormFactor() const { return *FFormFactor; }

 protected:
  const char* DestroyTag() const override { return "TInterfacedFrame.Destroy"; }

 private:
  int32_t FHeight = 0, FWidth = 0;
  int32_t FDesignerMasterStyle = 0;
  std::string FCaption;
  std::unique_ptr<TQ3XFormFactor> FFormFactor;
};

class TFinalizableInterfacedFrame : public TInterfacedFrame,
                                    public virtual IQ3XFinalizable,
                                    public virtual IQ3XIsFinalized {
 public:
  explicit TFinalizableInterfacedFrame(ui::Object* AOwner = nullptr) : TInterfacedFrame(AOwner) {}
  ~TFinalizableInterfacedFrame() override;
  Q3X_IMPLEMENTS(TInterfacedFrame, IQ3XFinalizable, IQ3XIsFinalized)

  // Views override it to drop their references, then call the inherited one.
  void Finalize() override { ++FFinalizeCalledCount; }
  bool IsFinalized() override { return FFinalizeCalledCount > 0; }

 protected:
  // Registers with the leak tracker.
  void AfterConstruction() override;
  // Hands the finalize count to the leak tracker's check and unregisters.
  void BeforeDestruction() override;

 private:
  int32_t FFinalizeCalledCount = 0;
  bool FTracked = false;
};

}  // namespace q3x
