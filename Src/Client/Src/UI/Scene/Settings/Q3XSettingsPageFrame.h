// The frame the settings pages share: the scene's rectangle filling the
// view, the gradient background, the scene layout with its title row, and
// the page's panel under it.
#pragma once

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

// Builds the frame on AView into its members of the same names (FMXScene,
// Background, SceneLayout, TitleLayout, titleLabel, ScenePanel); the page
// styles its panel itself.
template <class TView>
void BuildSettingsPageFrame(TView& AView) {
  using ui::Align;
  AView.FMXScene = NewControl<ui::Rectangle>(&AView, &AView, "FMXScene", Align::Client);
  AView.Background = NewControl<ui::Panel>(&AView, AView.FMXScene, "Background", Align::Client);
  AView.Background->setStyleName("logo_gradient_panelstyle");
  AView.SceneLayout = NewControl<ui::Layout>(&AView, AView.Background, "SceneLayout", Align::Client);
  AView.TitleLayout = NewControl<ui::Layout>(&AView, AView.SceneLayout, "TitleLayout", Align::Top);
  AView.TitleLayout->setHeight(40);
  AView.TitleLayout->setMargins({0, 10, 0, 10});
  AView.titleLabel = NewControl<ui::Label>(&AView, AView.TitleLayout, "titleLabel", Align::Client);
  AView.titleLabel->setStyleName("scene_titleStyle");
  AView.ScenePanel = NewControl<ui::Panel>(&AView, AView.SceneLayout, "ScenePanel", Align::Client);
}

}  // namespace q3x
