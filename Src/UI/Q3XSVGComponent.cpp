/*
 * Makes SVG icons and redraws them when the theme changes. Creation and theme change both end in
 * Reload, which takes the container layout from the styles helper, cuts the icon's fragment out of
 * it and lays it on the current brush colour. The container is built at the first request and kept
 * in a process-wide variable until FinalizeSVGContainer clears it.
 */
#include "UI/Q3XSVGComponent.h"

#include <cstdio>
#include <filesystem>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XLogging.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace svg_component_detail {
Ptr<ICrossLayout>& ContainerVar() {
  static auto* container = new Ptr<ICrossLayout>();
  return *container;
}
}  // namespace svg_component_detail

std::string SVGBackgroundColorText(ui::AlphaColor AColor) {
  const unsigned a = AColor >> 24, r = (AColor >> 16) & 0xFF, g = (AColor >> 8) & 0xFF, b = AColor & 0xFF;
  char text[48];
  // Opaque 0xFF102030 gives "#102030"; 0x80FF0000 has a = 128, and 128 / 255 gives "rgba(255, 0,
  // 0, 0.502)". The longest such text stays well below the 48 bytes.
  if (a == 0xFF)
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
  else
    std::snprintf(text, sizeof text, "rgba(%u, %u, %u, %.3g)", r, g, b, a / 255.0);
  return text;
}

Ptr<ICrossLayout> TQ3XStylesHelper::SVGContainer() {
  Ptr<ICrossLayout>& container = svg_component_detail::ContainerVar();
  if (container) return container;
  // container is a reference to the process-wide variable, so the layout is stored before its page
  // loads. After a failed load later calls return this same layout: the file is not tried again
  // and the warning is not repeated.
  container = MakeAs<ICrossLayout, TCrossLayout>();
  // Never shown: it serves only as the source of the fragments, which are
  // read from its file at each request.
  const std::string file =
      (std::filesystem::path(TQ3XPathManager::StyleDir) / "VexloContainer.html").string();
  try {
    container->LoadHTMLFromFile(file, nullptr);
  } catch (const EStreamError& E) {
    // The layout stays, without page: every icon shows its background only.
    LogHook()->LogWarning(nullptr, "The icon container %s cannot be read: %s", {file, std::string(E.what())});
  }
  return container;
}

namespace detail {
Ptr<ICrossLayout> SVGContainerLayout() { return svg_component_detail::ContainerVar(); }
void FinalizeSVGContainer() { svg_component_detail::ContainerVar() = nullptr; }
}  // namespace detail

// ---------------------------------------------------------------- TQ3XSVGComponent

TQ3XSVGComponent::TQ3XSVGComponent() { SetPanelStyleLookup("HtPanelSVGStyle"); }

void TQ3XSVGComponent::AfterConstruction() {
  TFinalizableCrossLayout::AfterConstruction();
  if (TQ3XStylesHelper* helper = GlobalStylesHelper())
    if (const Ptr<IQ3XThemeChanger>& changer = helper->GetThemeChanger())
      changer->AddListener(Ptr<IQ3XThemeChangerListener>(static_cast<IQ3XThemeChangerListener*>(this)));
}

void TQ3XSVGComponent::Finalize() {
  TFinalizableCrossLayout::Finalize();
  // The helper and its theme changer must still be installed here; without either, the removal is
  // skipped.
  if (TQ3XStylesHelper* helper = GlobalStylesHelper())
    if (const Ptr<IQ3XThemeChanger>& changer = helper->GetThemeChanger())
      changer->RemoveListener(Ptr<IQ3XThemeChangerListener>(static_cast<IQ3XThemeChangerListener*>(this)));
}

void TQ3XSVGComponent::ThemeChanged(const IInterfacePtr& ASender) {
  (void)ASender;
  // Uses the global helper, whereas the first drawing uses the helper that made the icon; with no
  // global helper the old drawing stays.
  if (TQ3XStylesHelper* helper = GlobalStylesHelper()) Reload(*helper);
}

void TQ3XSVGComponent::Reload(TQ3XStylesHelper& AHelper) {
  Ptr<ICrossLayout> container = AHelper.SVGContainer();
  LoadSVGFromControl(container, FFragmentName, SVGBackgroundColorText(AHelper.GetBrushColor(FBrushName)),
                     nullptr);
}

// ---------------------------------------------------------------- making icons

Ptr<IQ3XSVGComponent> TQ3XStylesHelper::CreateSVGComponent(const std::string& AFragmentName,
                                                           const std::string& ABrushName, ui::Object* AParent,
                                                           ui::Align AAlign) {
  Ptr<TQ3XSVGComponent> component = Make<TQ3XSVGComponent>();
  component->FFragmentName = AFragmentName;
  component->FBrushName = ABrushName;
  // Both names must be set before this call, since Reload reads them to choose the fragment and
  // the colour.
  component->Reload(*this);
  ui::Control* control = component->getFmxControl();
  control->setParent(AParent);
  control->setAlign(AAlign);
  return Ptr<IQ3XSVGComponent>(component);
}

}  // namespace q3x
