// The modal stage: a stage shown over a caller scene, placed by a small
// position object.
#pragma once

#include "Packages/Utils/Q3XBase.h"
#include "UI/Q3XStageController.h"

namespace q3x {

enum class TQ3XModalStageAlignment : uint8_t { Client, Center, HorzCenter, VertCenter };

struct IQ3XModalStagePosition : virtual IInterface {
  Q3X_INTERFACE(IQ3XModalStagePosition, IInterface, "{A4F6C2E8-1B3D-4E95-8C7F-5A9D2B6E1C73}")
  virtual TQ3XModalStageAlignment GetAlign() = 0;
  virtual float GetMaxWidth() = 0;
  virtual float GetMaxHeight() = 0;
  virtual float GetMarginLeft() = 0;
  virtual float GetMarginRight() = 0;
  virtual float GetMarginTop() = 0;
  virtual float GetMarginBottom() = 0;
};

// An immutable value: every getter returns what the constructor was given.
class TQ3XModalStagePosition : public TInterfacedObject, public IQ3XModalStagePosition {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XModalStagePosition)
  // The margins come left, top, right, bottom (the getters left, right, top, bottom).
  TQ3XModalStagePosition(TQ3XModalStageAlignment AAlign, float AMaxWidth, float AMaxHeight, float AMarginLeft,
                         float AMarginTop, float AMarginRight, float AMarginBottom);
  TQ3XModalStageAlignment GetAlign() override { return FAlign; }
  float GetMaxWidth() override { return FMaxWidth; }
  float GetMaxHeight() override { return FMaxHeight; }
  float GetMarginLeft() override { return FMarginLeft; }
  float GetMarginRight() override { return FMarginRight; }
  float GetMarginTop() override { return FMarginTop; }
  float GetMarginBottom() override { return FMarginBottom; }

 private:
  TQ3XModalStageAlignment FAlign;
  float FMaxWidth, FMaxHeight, FMarginLeft, FMarginTop, FMarginRight, FMarginBottom;
};

struct IQ3XModalStage : virtual IInterface {
  Q3X_INTERFACE(IQ3XModalStage, IInterface, "{5C1E9A3D-7F2B-4D86-A4C1-3B8F6E2D9A57}")
  // Builds the modal surface and its stage controller.
  virtual Ptr<IQ3XStageController> CreateSubStage(const Ptr<IQ3XModalStagePosition>& APosition) = 0;
  virtual Ptr<IQ3XStageController> GetSubStageController() = 0;
  virtual Ptr<IQ3XStageView> GetSubStageViewer() = 0;
  virtual Ptr<IQ3XModalStagePosition> GetPosition() = 0;
  virtual void SetPosition(const Ptr<IQ3XModalStagePosition>& Value) = 0;
};

}  // namespace q3x
