// A themed SVG icon: a small Cross layout that shows one SVG drawing cut
// out of the container page ("VexloContainer.html" of the style folder) on
// the colour of one brush of the active style, drawn without a web engine.
// Made by TQ3XStylesHelper::CreateSVGComponent. When a theme changer was
// installed in the styles helper before the icon was made, the icon
// listens to it and draws itself again in the new theme's colour; an icon
// made earlier keeps its colour. Main thread only.
#pragma once

#include <string>

#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Q3XUITypes.h"
#include "UI/Q3XThemeChanger.h"

namespace q3x {

class TQ3XStylesHelper;

struct IQ3XSVGComponent : virtual ICrossLayout {
  Q3X_INTERFACE(IQ3XSVGComponent, ICrossLayout, "{5B0E7C21-8D4A-4F3B-9C16-2A7E5D9F0B48}")
};

class TQ3XSVGComponent : public TFinalizableCrossLayout,
                         public virtual IQ3XSVGComponent,
                         public virtual IQ3XThemeChangerListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableCrossLayout, IQ3XSVGComponent, IQ3XThemeChangerListener)
  TQ3XSVGComponent();

  // Stops listening to the theme changer. The owner calls it before the
  // last release: until then the theme changer keeps the icon alive.
  void Finalize() override;
  // Draws the icon again: the fragment cut anew from the container page,
  // on the brush's colour in the now active style.
  void ThemeChanged(const IInterfacePtr& ASender) override;

  const std::string& FragmentName() const { return FFragmentName; }
  const std::string& BrushName() const { return FBrushName; }

 protected:
  void AfterConstruction() override;

 private:
  friend class TQ3XStylesHelper;
  // Loads the fragment on the brush colour.
  void Reload(TQ3XStylesHelper& AHelper);

  std::string FFragmentName;
  std::string FBrushName;
};

// The background colour text of an icon: "#RRGGBB" when opaque, else
// "rgba(r, g, b, a)" with a from 0 to 1 (colour 0 gives "rgba(0, 0, 0, 0)").
std::string SVGBackgroundColorText(ui::AlphaColor AColor);

namespace detail {
// The container layout when one was made, else nil.
Ptr<ICrossLayout> SVGContainerLayout();
// Frees the container layout (called by UIFrameworkShutdown).
void FinalizeSVGContainer();
}  // namespace detail

}  // namespace q3x
