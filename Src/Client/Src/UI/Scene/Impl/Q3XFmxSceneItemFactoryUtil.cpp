/*
 * Holds the helpers that item factories share for finding style parts, passing on clicks and
 * taking rows down. A factory attaches the infos to a control with SetIntf, and the dispatch
 * functions read them back from the control that raised the event, so handlers needn't capture
 * them. RemoveAndFinalizeListItem undoes this by detaching the row and clearing infos and click
 * handlers in its whole tree.
 */
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"

#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {
// Lets a plain callback serve as a click listener, with ARef handed to the base class. An empty
// callback ignores clicks.
class TQ3XMethod2ItemClickListener final : public TQ3XMethod2Intf, public IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TQ3XMethod2Intf, IQ3XFmxSceneItemClickListener)
  TQ3XMethod2ItemClickListener(TQ3XFmxSceneItemClickListenerEvent AMethod, IInterfacePtr ARef)
      : TQ3XMethod2Intf(std::move(ARef)), FMethod(std::move(AMethod)) {}
  void ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) override {
    if (FMethod) FMethod(AItemInfos, AClickedControl);
  }

 private:
  TQ3XFmxSceneItemClickListenerEvent FMethod;
};

}  // namespace

// Visits the object and all its descendants; AObject must not be null. Dropping the click handlers
// also releases what they captured, such as a reference to the factory.
void FactoryUtilClearTree(ui::Object* AObject) {
  TFmxObjectHelper::SetIntf(AObject, nullptr);
  if (auto* control = dynamic_cast<ui::Control*>(AObject)) control->onClick = nullptr;
  for (ui::Object* child : AObject->children()) FactoryUtilClearTree(child);
}

IQ3XFmxSceneItemClickListenerPtr Method2ItemClickListener(TQ3XFmxSceneItemClickListenerEvent AMethod,
                                                          IInterfacePtr ARef) {
  return MakeAs<IQ3XFmxSceneItemClickListener, TQ3XMethod2ItemClickListener>(std::move(AMethod),
                                                                             std::move(ARef));
}

std::unique_ptr<TCrossProcParam> CreateCrossProcParam(const std::string& AElementId,
                                                      const IInterfacePtr& AItemInfos,
                                                      const std::string& AEvent, int32_t AEventTag) {
  auto p = std::make_unique<TCrossProcParam>();
  p->ElementId = AElementId;
  p->ItemInfos = AItemInfos;
  p->Event = AEvent;
  p->EventTag = AEventTag;
  return p;
}

std::unique_ptr<TCrossProcParam> CreateHtmlItemClickListener(const std::string& AElementId,
                                                             const IInterfacePtr& AItemInfos,
                                                             int32_t AEventTag) {
  return CreateCrossProcParam(AElementId, AItemInfos, "click", AEventTag);
}

// A missing part is normal and gives null, as styles may leave parts out. A part that exists but
// is no control throws, since the style doesn't fit the code.
ui::Control* FindStyledControl(ui::StyledControl* AControl, const std::string& AName) {
  if (!AControl) return nullptr;
  ui::Object* resource = AControl->findStyleResource<ui::Object>(AName);
  if (!resource) return nullptr;
  auto* control = dynamic_cast<ui::Control*>(resource);
  if (!control) throw EInvalidCast("Invalid class typecast");
  return control;
}

ui::Control* FindItemBackground(ui::StyledControl* AItem) { return FindStyledControl(AItem, "Background"); }

void DispatchItemClick(const IQ3XFmxSceneItemClickListenerPtr& AListener, TObject* ASender,
                       int32_t AClickedControl) {
  // A click needs a listener and attached infos, even on a disabled control, which is then not
  // reported. Callers that may have no listener must test for it first.
  Q3X_ASSERT(AListener, "cl");
  auto* control = dynamic_cast<ui::Control*>(ASender);
  if (!control) return;
  IInterfacePtr infos = TFmxObjectHelper::GetIntf(control);
  Q3X_ASSERT(infos, "d");
  if (control->enabled()) AListener->ClickOnItem(infos, AClickedControl);
}

void DispatchItemMouseDown(const Ptr<IQ3XFmxSceneItemMouseDownListener>& AListener, TObject* ASender,
                           int32_t AControl, float AX, float AY) {
  // Unlike a click, a mouse press without listener or infos is simply ignored.
  auto* control = dynamic_cast<ui::Control*>(ASender);
  if (!AListener || !control) return;
  IInterfacePtr infos = TFmxObjectHelper::GetIntf(control);
  if (control->enabled() && infos) AListener->MouseDownOnItem(infos, AControl, AX, AY);
}

// The row is detached but not freed: that is left to the caller. It leaves its list or parent and
// its owner first, and only then is its tree cleared.
void RemoveAndFinalizeListItem(ui::Object* AItem) {
  Q3X_ASSERT(AItem, "i");
  auto* item = dynamic_cast<ui::ListBoxItem*>(AItem);
  if (item && item->listBox())
    item->listBox()->removeItem(item);
  else
    AItem->setParent(nullptr);
  // Whoever frees the item next must be its only owner: an item owned by
  // its list box would otherwise be freed again with the list box.
  AItem->leaveOwner();
  FactoryUtilClearTree(AItem);
}

std::string GetDisabledCssClass(bool AIsEnabled) {
  return AIsEnabled ? std::string() : std::string("disabled");
}

}  // namespace q3x
