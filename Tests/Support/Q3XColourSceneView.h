// A scene view of one colour filling its scene, for the tests that show
// scenes on real stages.
#pragma once

#include "Packages/UI/Q3XUIControl.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x::test {

class TColourSceneView : public TFinalizableInterfacedFrame, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView)
  explicit TColourSceneView(ui::AlphaColor AColour) {
    FRect = new ui::Rectangle(this);
    FRect->setParent(this);
    auto* content = new ui::Rectangle(this);
    content->setParent(FRect);
    content->setAlign(ui::Align::Client);
    content->setFillColor(AColour);
  }
  ui::Rectangle* GetFmxScene() override { return FRect; }

 private:
  ui::Rectangle* FRect;
};

}  // namespace q3x::test
