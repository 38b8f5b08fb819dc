/*
 * Builds the scene's controls in code and creates the browser later, from a timer set up in the
 * constructor. Until the browser exists, GetWebBrowser gives null and Navigate only logs, so
 * callers must wait for it. The close button calls the procedure set from outside, and the debug
 * address bar feeds Navigate. Finalize drops the timer, the close procedure and the browser before
 * the base class finalizes.
 */
#include "Client/Src/UI/Scene/Web/Impl/Q3XWebFmxSceneViewImpl.h"

#include <utility>

#include "Common/Media/Web/Impl/Q3XWebBrowserImpl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Web/Q3XUIWebBrowser.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLogging.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

TQ3XWebFmxSceneView::TQ3XWebFmxSceneView(bool ADebug, std::vector<std::string> AHttpOrigins)
    : TFinalizableInterfacedFrame(nullptr), FDebug(ADebug), FHttpOrigins(std::move(AHttpOrigins)) {
  FBus = GetBus();
  Q3X_ASSERT(FBus != nullptr, "b");
  BuildForm();
  NavigateLayout->setVisible(ADebug);
  SetMargin(0);
  // The browser comes a moment after the view, once the scene is on its
  // stage.
  FCreationTimer = std::make_unique<TQ3XUITimer>();
  FCreationTimer->SetInterval(kWebViewCreationDelayMs);
  FCreationTimer->SetOnTimer([this](TObject*) {
    // Makes the timer fire once; left enabled, it would call InitializeWebView again every 500 ms.
    FCreationTimer->SetEnabled(false);
    InitializeWebView();
  });
}

// The timer and button callbacks capture this, so they are cleared here even if Finalize did not
// run.
TQ3XWebFmxSceneView::~TQ3XWebFmxSceneView() {
  FCreationTimer.reset();
  CloseButton->onClick = nullptr;
  NavigateButton->onClick = nullptr;
  FWebBrowser = nullptr;
}

// Parents are made before their children, as each child's call takes its parent's pointer.
// CloseButton and titleLbl sit in headerLayout inside MenuPanel, so hiding that panel hides both.
void TQ3XWebFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XWebFmxSceneView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  lytScene = NewControl<ui::Layout>(this, FMXScene, "lytScene", Align::Client);
  MenuPanel = NewControl<ui::Panel>(this, lytScene, "MenuPanel", Align::Top);
  MenuPanel->setHeight(70);
  MenuPanel->setStyleName("ToolbarPanel");
  headerLayout = NewControl<ui::Layout>(this, MenuPanel, "headerLayout", Align::Client);
  // Labels of the view layer hold no child controls: the close button
  // stands at the right end of the header, the title fills the rest.
  CloseButton = NewControl<ui::Button>(this, headerLayout, "CloseButton", Align::MostRight);
  CloseButton->setSize({30, 30});
  // The 70 high header less 20 above and 20 below leaves 30, the button's own height; change these
  // numbers together.
  CloseButton->setMargins({0, 20, 6, 20});
  CloseButton->setStyleName("close_buttonstyle");
  CloseButton->onClick = [this](ui::Control*) { CloseButtonClick(); };
  titleLbl = NewControl<ui::Label>(this, headerLayout, "titleLbl", Align::Client);
  titleLbl->setStyleName("InMeetingSceneLabel");
  ui::SetLabelTextAlign(*titleLbl, ui::TextAlign::Center);
  MarginLayout = NewControl<ui::Layout>(this, lytScene, "MarginLayout", Align::MostLeft);
  MarginLayout->setWidth(0);
  NavigateLayout = NewControl<ui::Layout>(this, lytScene, "NavigateLayout", Align::Top);
  NavigateLayout->setHeight(44);
  NavigateLayout->setPadding({8, 0, 8, 0});
  NavigateLayout->setMargins({0, 0, 0, 8});
  NavigateButton = NewControl<ui::Button>(this, NavigateLayout, "NavigateButton", Align::Right);
  NavigateButton->setWidth(80);
  NavigateButton->setText("Go");
  NavigateButton->setStyleName("validate_buttonstyle");
  NavigateButton->onClick = [this](ui::Control*) { NavigateButtonClick(); };
  NavigateEdit = NewControl<ui::Edit>(this, NavigateLayout, "NavigateEdit", Align::Client);
  NavigateEdit->setStyleName("search_edit_style");
}

void TQ3XWebFmxSceneView::Finalize() {
  FCreationTimer.reset();
  FOnCloseButton = nullptr;
  // Another holder may keep the browser alive, so its callback is cleared before this reference is
  // dropped.
  if (FWebBrowser) FWebBrowser->SetOnNavigate(nullptr);
  FWebBrowser = nullptr;
  FBus = nullptr;
  TFinalizableInterfacedFrame::Finalize();
}

void TQ3XWebFmxSceneView::InitializeWebView() {
  LogHook()->LogInfo(this, "InitializeWebView with delay " + std::to_string(kWebViewCreationDelayMs));
  // A second call keeps the existing browser and the page in it.
  if (FWebBrowser) return;
  FWebBrowser = MakeAs<IQ3XWebBrowser, TQ3XWebBrowser>(lytScene, FDebug, FHttpOrigins);
  // The address bar shows each address about to load.
  ui::WeakRef<ui::Edit> edit(NavigateEdit);
  FWebBrowser->SetOnNavigate([edit](const std::string& AURL) {
    if (edit) edit->setText(AURL);
  });
}

void TQ3XWebFmxSceneView::Navigate(const Ptr<IQ3XString>& AURI) {
  LogHook()->LogInfo(this, "Navigate to " + ui::WebBrowser::loggableUri(AURI ? AURI->GetValue() : ""));
  // An address given before the browser exists is dropped, not kept for later.
  if (FWebBrowser) FWebBrowser->Navigate(AURI);
}

void TQ3XWebFmxSceneView::SetTitle(const Ptr<IQ3XString>& ATitle) {
  titleLbl->setText(ATitle ? ATitle->GetValue() : std::string());
}

// A margin of 120 gives a strip 120 wide on the left and hides the title; 0 closes the strip and
// shows the title again.
void TQ3XWebFmxSceneView::SetMargin(double AMargin) {
  MarginLayout->setWidth(static_cast<float>(AMargin));
  // The title shows only without a strip; the close button, in the header
  // layout, stays on screen either way.
  titleLbl->setVisible(AMargin == 0);
}

void TQ3XWebFmxSceneView::HideHeader() { MenuPanel->setVisible(false); }

void TQ3XWebFmxSceneView::CloseButtonClick() {
  // Empty until SetOnCloseButton was called and again after Finalize; a click then does nothing.
  if (FOnCloseButton) FOnCloseButton();
}

void TQ3XWebFmxSceneView::NavigateButtonClick() {
  // The typed text takes the same path as an address from the controller and is passed on as it
  // stands.
  Navigate(MakeAs<IQ3XString, TQ3XString>(NavigateEdit->text()));
}

}  // namespace q3x
