#include "UI/Q3XWindowedFmxStageViewer.h"

#include <cmath>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XDefer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XApplicationSharingNameInfos.h"
#include "UI/Q3XDragDropBlackHole.h"
#include "UI/Q3XExclusiveKeyboardAccess.h"

namespace q3x {

namespace windowed_viewer_detail {
// The design size of the window.
constexpr int kDesignWidth = 640, kDesignHeight = 480;
constexpr float kDesignLayoutHeight = 385;
// How far above the visible bottom the focused control ends while the
// on-screen keyboard is shown.
constexpr float kKeyboardGap = 5;
constexpr uint32_t kRepaintDelayMs = 50;

// Half to even, as the form's integer coordinates take them.
int RoundedCoordinate(float AValue) { return static_cast<int>(std::nearbyint(AValue)); }

bool IsBlackHole(ui::Object* AObject) { return dynamic_cast<IQ3XDragDropBlackHole*>(AObject) != nullptr; }

// The black hole that owns AControl without being above it, or null. A
// stage shows a scene by moving the controls of its view onto the stage,
// the view itself staying out of the control tree: there its controls
// stand for it.
ui::Control* OwningBlackHole(const ui::Control& AControl) {
  auto* owner = dynamic_cast<ui::Control*>(AControl.owner());
  if (!owner || owner == &AControl || !IsBlackHole(owner)) return nullptr;
  for (const ui::Control* p = AControl.parentControl(); p; p = p->parentControl())
    if (p == owner) return nullptr;
  return owner;
}

// The child controls of AControl, with the content of a scroll box.
template <class F>
void ForEachChildControl(ui::Control& AControl, F AEach) {
  for (ui::Object* o : ui::TreeChildren(AControl))
    if (auto* c = dynamic_cast<ui::Control*>(o)) AEach(*c);
}

// The deepest visible control under APoint (in AControl's coordinates) that
// takes the mouse; AAt receives the point in its coordinates.
ui::Control* ControlAt(ui::Control& AControl, ui::PointF APoint, ui::PointF& AAt) {
  if (!AControl.visible()) return nullptr;
  if (APoint.x < 0 || APoint.y < 0 || APoint.x >= AControl.width() || APoint.y >= AControl.height())
    return nullptr;
  ui::Control* found = nullptr;
  // The front-most child wins: children are in z-order, the last in front.
  std::vector<ui::Control*> children;
  ForEachChildControl(AControl, [&](ui::Control& c) { children.push_back(&c); });
  for (auto it = children.rbegin(); it != children.rend() && !found; ++it) {
    ui::Control* c = *it;
    ui::PointF local{APoint.x - c->position().x, APoint.y - c->position().y};
    if (auto* box = dynamic_cast<ui::ScrollBox*>(&AControl); box && c == &box->content()) {
      const ui::PointF v = box->viewportPosition();
      local = {APoint.x + v.x, APoint.y + v.y};
    }
    found = ControlAt(*c, local, AAt);
  }
  if (found) return found;
  if (AControl.hitTest() || IsBlackHole(&AControl)) {
    AAt = APoint;
    return &AControl;
  }
  return nullptr;
}

// Black holes become drop targets (ADeliver tells where their drops go) and
// their other descendants none; nor do a black hole's controls shown
// without it (OwningBlackHole): the client area takes their drops for it.
void MarkDropTargets(ui::Control& AControl, bool AInsideBlackHole, const ui::DropDelivery& ADeliver) {
  const bool blackHole = IsBlackHole(&AControl);
  const bool inside = AInsideBlackHole || (!blackHole && OwningBlackHole(AControl) != nullptr);
  if (blackHole) {
    if (!ui::IsDropTarget(AControl)) ui::SetDropTarget(AControl, ADeliver);
  } else if (inside) {
    ui::UnsetDropTarget(AControl);
  }
  ForEachChildControl(AControl, [&](ui::Control& c) { MarkDropTargets(c, inside || blackHole, ADeliver); });
}

// A scroll box whose content is as wide as the box: it scrolls vertically only.
class TWidthFollowingScrollBox : public ui::ScrollBox {
 public:
  using ui::ScrollBox::ScrollBox;

 protected:
  void resized() override {
    content().setWidth(width());
    updateContentBounds();
    ui::ScrollBox::resized();
  }
};
}  // namespace windowed_viewer_detail

Ptr<IQ3XStageController> StageWindowLiveController(const Ptr<IQ3XWeakRef>& ARef) {
  Ptr<IQ3XStageController> controller;
  WeakRefGetAs(ARef, controller);
  return controller;
}

void StageWindowSetPosition(ui::Form& AForm, float X, float Y) {
  AForm.setLeft(windowed_viewer_detail::RoundedCoordinate(X));
  AForm.setTop(windowed_viewer_detail::RoundedCoordinate(Y));
}

void StageWindowAnimatePosition(ui::Form& AForm, ui::IntAnimation*& ALeft, ui::IntAnimation*& ATop, float X,
                                float Y) {
  auto prepare = [&AForm](ui::IntAnimation*& AAnimation, const char* AProperty, float AStop) {
    if (!AAnimation) {
      AAnimation = new ui::IntAnimation(&AForm);
      AAnimation->setParent(&AForm);
      AAnimation->setPropertyName(AProperty);
      AAnimation->setStartFromCurrent(true);
      AAnimation->setDuration(0.2);
      AAnimation->setAnimationType(ui::AnimationType::In);
      AAnimation->setInterpolation(ui::Interpolation::Linear);
    }
    AAnimation->stopAtCurrent();
    AAnimation->setStopValue(windowed_viewer_detail::RoundedCoordinate(AStop));
    AAnimation->start();
  };
  prepare(ALeft, "Left", X);
  prepare(ATop, "Top", Y);
}

TQ3XWindowedFmxStageViewer::TQ3XWindowedFmxStageViewer(float AScaleX, float AScaleY,
                                                       const std::string& ABrivelElementID)
    : TInterfacedForm(nullptr), FScaleX(AScaleX), FScaleY(AScaleY), FBrivelElementID(ABrivelElementID) {
  using namespace windowed_viewer_detail;
  // The design: 640 × 480, the empty background style, a 1 × 1 panel that
  // loads the main background style, a scroll box over the client area and
  // in it the scroll layout with the scene container.
  setName("TQ3XWindowedFmxStageViewer");
  setCaption("Form1");
  setBounds(left(), top(), kDesignWidth, kDesignHeight);
  setStyleName("empty_backgroundstyle");

  FakeBkgColorRectangle = new ui::StyledControl(this);
  FakeBkgColorRectangle->setName("FakeBkgColorRectangle");
  FakeBkgColorRectangle->setParent(&root());
  FakeBkgColorRectangle->setSize({1, 1});
  FakeBkgColorRectangle->setHitTest(false);
  FakeBkgColorRectangle->onApplyStyleLookup = [this](ui::Control* c) { FakeBkgColorRectangleStyleLookup(c); };
  FakeBkgColorRectangle->setStyleLookup("main_backgroundstyle");

  VertScrollBox = new TWidthFollowingScrollBox(this);
  VertScrollBox->setName("VertScrollBox");
  VertScrollBox->setParent(&root());
  VertScrollBox->setAlign(ui::Align::Client);
  VertScrollBox->setShowScrollBars(false);

  VertScrollBoxLayout = new ui::Layout(this);
  VertScrollBoxLayout->setName("VertScrollBoxLayout");
  VertScrollBoxLayout->setParent(&VertScrollBox->content());
  VertScrollBoxLayout->setAlign(ui::Align::Top);
  VertScrollBoxLayout->setHeight(kDesignLayoutHeight);

  FMXSceneContainer = new ui::Layout(this);
  FMXSceneContainer->setName("FMXSceneContainer");
  FMXSceneContainer->setParent(VertScrollBoxLayout);
  FMXSceneContainer->setAlign(ui::Align::Client);

  setCaption("");
  // The layer draws at scale 1: the outer size follows the scale, the
  // contents do not (the control logs that).
  FMXSceneContainer->setScale(AScaleX);
  if (AScaleY != AScaleX) FMXSceneContainer->setScale(AScaleY);
  setBounds(left(), top(), static_cast<int>(std::trunc(width() * AScaleX)),
            static_cast<int>(std::trunc(height() * AScaleY)));
  // The form factor is desktop only: there is no other here.
  setCaption(ABrivelElementID);

  Resize();
  GetBus()->Subscribe(Ptr<IQ3XBusReceiver>(this), cBusChannel_Gui_SharingNameChanged, true);
  // However the window gets shown, its client area takes drags.
  UpdateDropTargets();
}

TQ3XWindowedFmxStageViewer::~TQ3XWindowedFmxStageViewer() = default;

float TQ3XWindowedFmxStageViewer::GetWidth() { return FMXSceneContainer->width(); }
float TQ3XWindowedFmxStageViewer::GetHeight() { return FMXSceneContainer->height(); }

void TQ3XWindowedFmxStageViewer::Show() {
  UpdateDropTargets();
  show();
  if (Ptr<IQ3XStageController> controller = GetStageController()) controller->Showing();
}

void TQ3XWindowedFmxStageViewer::Hide() {
  hide();
  if (Ptr<IQ3XStageController> controller = GetStageController()) controller->Hidden();
}

void TQ3XWindowedFmxStageViewer::Close() { close(); }

void TQ3XWindowedFmxStageViewer::AnimatePosition(float X, float Y) {
  StageWindowAnimatePosition(*this, FLeftAnimation, FTopAnimation, X, Y);
}

void TQ3XWindowedFmxStageViewer::SetOnClose(TNotifyEvent AEvent) {
  FOnClose = std::move(AEvent);
  // The close action stays as it is: the window is hidden, not destroyed.
  onClose = [this](ui::Form* ASender, ui::CloseAction&) {
    if (FOnClose) FOnClose(ASender);
  };
}

void TQ3XWindowedFmxStageViewer::SetStageController(const Ptr<IQ3XStageController>& AStageController) {
  FStageController = AStageController ? WeakRef(AStageController) : nullptr;
  Q3X_ASSERT(AStageController != nullptr, "na");
}

void TQ3XWindowedFmxStageViewer::StayOnTop(bool AEnable) {
  setFormStyle(AEnable ? ui::FormStyle::StayOnTop : ui::FormStyle::Normal);
}

Ptr<IQ3XStageController> TQ3XWindowedFmxStageViewer::GetStageController() {
  return StageWindowLiveController(FStageController);
}

void TQ3XWindowedFmxStageViewer::SetSubStageController(
    const Ptr<IQ3XStageController>& ASubStageMainController) {
  FSubStageMainController = ASubStageMainController ? WeakRef(ASubStageMainController) : nullptr;
  Q3X_ASSERT(ASubStageMainController != nullptr, "ssmc");
}

Ptr<IQ3XStageController> TQ3XWindowedFmxStageViewer::GetSubStageController() {
  return StageWindowLiveController(FSubStageMainController);
}

void TQ3XWindowedFmxStageViewer::SetupVirtualKeyboard() {
  auto handler = [this](TObject* ASender, bool AVisible, const TRect& ABounds) {
    VirtualKeyboardEvent(ASender, AVisible, ABounds);
  };
  OnVirtualKeyboardShown = handler;
  OnVirtualKeyboardHidden = handler;
}

void TQ3XWindowedFmxStageViewer::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                    const std::string& ASourceChannel) {
  if (ASourceChannel != cBusChannel_Gui_SharingNameChanged) return;
  Ptr<IQ3XApplicationSharingNameInfos> infos;
  if (!Supports<IQ3XApplicationSharingNameInfos>(APayLoad, infos)) return;
  if (infos->GetBrivelElementID() == FBrivelElementID) setCaption(infos->GetName());
}

void TQ3XWindowedFmxStageViewer::Finalize() { GetBus()->UnSubscribe(Ptr<IQ3XBusReceiver>(this)); }

void TQ3XWindowedFmxStageViewer::keyDown(uint16_t& AKey, char32_t& AKeyChar, ui::ShiftState AShift) {
  ui::Control* f = focused();
  if (auto* exclusive = dynamic_cast<IQ3XExclusiveKeyboardAccess*>(f);
      exclusive && exclusive->HasExclusiveKeyboardAccess()) {
    f->keyDown(AKey, AKeyChar, AShift);
    // Consumed: neither the form nor GTK (the focused widget included) sees it again.
    AKey = 0;
    AKeyChar = 0;
    return;
  }
  ui::Form::keyDown(AKey, AKeyChar, AShift);
}

void TQ3XWindowedFmxStageViewer::keyUp(uint16_t& AKey, char32_t& AKeyChar, ui::ShiftState AShift) {
  ui::Control* f = focused();
  if (auto* exclusive = dynamic_cast<IQ3XExclusiveKeyboardAccess*>(f);
      exclusive && exclusive->HasExclusiveKeyboardAccess()) {
    f->keyUp(AKey, AKeyChar, AShift);
    AKey = 0;
    AKeyChar = 0;
    return;
  }
  ui::Form::keyUp(AKey, AKeyChar, AShift);
}

ui::Control* TQ3XWindowedFmxStageViewer::FindTarget(ui::PointF APoint, ui::PointF* AAt) {
  ui::PointF at;
  ui::Control* target = windowed_viewer_detail::ControlAt(root(), APoint, at);
  if (!target || target == &root()) return nullptr;
  for (ui::Control* c = target; c && c != &root(); c = c->parentControl()) {
    ui::Control* hole =
        windowed_viewer_detail::IsBlackHole(c) ? c : windowed_viewer_detail::OwningBlackHole(*c);
    if (!hole) continue;
    // A black hole shown by its controls is at the place of the topmost of
    // them: the point is given in its coordinates.
    ui::Control* place = c;
    if (hole != c)
      while (place->parentControl() && place->parentControl() != &root() &&
             windowed_viewer_detail::OwningBlackHole(*place->parentControl()) == hole)
        place = place->parentControl();
    for (ui::Control* p = target; p && p != place; p = p->parentControl()) {
      at.x += p->position().x;
      at.y += p->position().y;
    }
    target = hole;
    break;
  }
  if (AAt) *AAt = at;
  return target;
}

bool TQ3XWindowedFmxStageViewer::DeliverRootDrop(const ui::DragData& AData, ui::PointF APoint) {
  ui::PointF at;
  ui::Control* target = FindTarget(APoint, &at);
  return target && ui::DeliverDragDrop(*target, AData, at);
}

void TQ3XWindowedFmxStageViewer::UpdateDropTargets() {
  // The client area takes what no black hole does where the control tree
  // finds a target with a drop event, and refuses the drag elsewhere; a
  // drag over it marks black holes added since.
  if (!ui::IsDropTarget(root()))
    ui::SetCatchAllDropTarget(
        root(),
        [this](ui::Control&, ui::PointF APoint) {
          ui::Control* target = FindTarget(APoint);
          return target && ui::HasDragDrop(*target);
        },
        [this](ui::Control&, const ui::DragData& AData, ui::PointF APoint) {
          return DeliverRootDrop(AData, APoint);
        },
        [this](ui::Control&) { UpdateDropTargets(); });
  windowed_viewer_detail::MarkDropTargets(
      root(), false, [](ui::Control& ATarget, const ui::DragData& AData, ui::PointF APoint) {
        ui::DeliverDragDrop(ATarget, AData, APoint);
      });
}

void TQ3XWindowedFmxStageViewer::VirtualKeyboardEvent(TObject*, bool AKeyboardVisible, const TRect& ABounds) {
  using namespace windowed_viewer_detail;
  if (AKeyboardVisible) {
    VertScrollBox->setAlign(ui::Align::Top);
    VertScrollBox->setHeight(static_cast<float>(height() - ABounds.Height()));
    // The shrunk box must be laid out before it can scroll that far.
    layoutNow();
    if (ui::Control* f = focused()) {
      const ui::RectF r = f->absoluteRect();
      const ui::PointF p = VertScrollBox->content().absoluteToLocal(
          {r.x, r.bottom() - (VertScrollBox->height() - kKeyboardGap)});
      VertScrollBox->setViewportPosition({p.x, p.y > 0 ? p.y : 0});
    }
  } else {
    VertScrollBox->setAlign(ui::Align::Client);
    DeferInMain([this] { RepaintScrollBox(); }, kRepaintDelayMs,
                IInterfacePtr(static_cast<IInterface*>(this)));
  }
}

void TQ3XWindowedFmxStageViewer::resized() {
  Resize();
  ui::Form::resized();
}

void TQ3XWindowedFmxStageViewer::Resize() {
  // Sizes set while the constructor builds the window come before its box.
  if (!VertScrollBox || !VertScrollBoxLayout) return;
  VertScrollBox->content().setWidth(static_cast<float>(width()));
  VertScrollBoxLayout->setHeight(static_cast<float>(height()));
  VertScrollBox->updateContentBounds();
}

void TQ3XWindowedFmxStageViewer::RepaintScrollBox() { VertScrollBox->repaint(); }

void TQ3XWindowedFmxStageViewer::FakeBkgColorRectangleStyleLookup(ui::Control*) {
  // Nothing: the panel only makes the style's background load with the window.
}

}  // namespace q3x
