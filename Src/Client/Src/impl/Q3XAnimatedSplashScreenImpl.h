// The splash screen: an undecorated 200 x 200 window that stays on top,
// centred on the main form, over a local graph from the turning logo to a
// renderer that draws nothing.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/Q3XAnimatedSplashScreen.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"

namespace q3x {

namespace ui {
class Form;
}

class TQ3XAnimatedSplashScreen : public TInterfacedObject, public IQ3XAnimatedSplashScreen {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAnimatedSplashScreen)
  // Builds nothing yet.
  explicit TQ3XAnimatedSplashScreen(std::string ALogoFileName);
  ~TQ3XAnimatedSplashScreen() override;
  // A logo that cannot be loaded raises out of Show and leaves it hidden.
  void Show() override;
  void Hide() override;

  const std::string& LogoFileName() const { return FLogoFileName; }
  ui::Form* Window() const { return FForm.get(); }
  const IQ3XMediaFilterPtr& AnimatedLogo() const { return FAnimatedLogo; }

 private:
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  IQ3XMediaFilterPtr FAnimatedLogo;
  IQ3XMediaFilterPtr FVideoRenderer;
  std::unique_ptr<ui::Form> FForm;
  std::string FLogoFileName;
};

}  // namespace q3x
