// What the list-item factories share: attaching data and dispatching clicks,
// detaching removed items, the CSS class of disabled HTML rows, and the
// click guard after a list scrolled.
#pragma once

#include <functional>
#include <string>

#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"

namespace q3x {

namespace ui {
class Object;
class Control;
class StyledControl;
}  // namespace ui

using TQ3XFmxSceneItemClickListenerEvent =
    std::function<void(const IInterfacePtr& AItemInfos, int32_t AClickedControl)>;

// Wraps a view's method as a listener; ARef (the view) is kept alive by it.
IQ3XFmxSceneItemClickListenerPtr Method2ItemClickListener(TQ3XFmxSceneItemClickListenerEvent AMethod,
                                                          IInterfacePtr ARef = nullptr);

// A new event binding; the caller owns it.
std::unique_ptr<TCrossProcParam> CreateCrossProcParam(const std::string& AElementId,
                                                      const IInterfacePtr& AItemInfos,
                                                      const std::string& AEvent, int32_t AEventTag);
// The same for the "click" event.
std::unique_ptr<TCrossProcParam> CreateHtmlItemClickListener(const std::string& AElementId,
                                                             const IInterfacePtr& AItemInfos,
                                                             int32_t AEventTag);

// The style part AName of AControl; null when none. A part of that name
// that is not a control raises EInvalidCast.
ui::Control* FindStyledControl(ui::StyledControl* AControl, const std::string& AName);
ui::Control* FindItemBackground(ui::StyledControl* AItem);

// Calls AListener.ClickOnItem with the data attached to ASender, when
// ASender is an enabled control ("cl": no listener; "d": no data attached).
void DispatchItemClick(const IQ3XFmxSceneItemClickListenerPtr& AListener, TObject* ASender,
                       int32_t AClickedControl);
void DispatchItemMouseDown(const Ptr<IQ3XFmxSceneItemMouseDownListener>& AListener, TObject* ASender,
                           int32_t AControl, float AX, float AY);

// Takes the item out of its list and out of its owner, and removes the
// attached data and click handlers of the item and of everything below it;
// the item is not freed: the caller now owns it.
void RemoveAndFinalizeListItem(ui::Object* AItem);
// The attached data and click handlers of AObject and of everything below it
// removed.
void FactoryUtilClearTree(ui::Object* AObject);

// "" when enabled, "disabled" otherwise.
std::string GetDisabledCssClass(bool AIsEnabled);

}  // namespace q3x
