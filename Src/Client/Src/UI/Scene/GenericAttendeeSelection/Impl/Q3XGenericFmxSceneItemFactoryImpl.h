// The item factory every list of one kind of data object can use: it makes
// and refreshes the list box items and leaves their height, style, content
// and clickable parts to an item styler. The styler's base routes clicks on
// named parts of an item (an enumeration) to the callbacks a view
// registers, with the item's data object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "Client/Src/UI/Scene/GenericAttendeeSelection/Q3XGenericItemStyler.h"
#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XLang.h"

namespace q3x {

// The clicked style object and the data object of its item (nil when none).
using TQ3XOnClickCallback = std::function<void(TObject* ASender, const IInterfacePtr& AItemInfos)>;

// The data object every item of T's lists must support is T.
template <class T>
class TQ3XGenericFmxSceneItemFactory : public scene_item_factories::TQ3XSceneItemFactoryBase {
 public:
  explicit TQ3XGenericFmxSceneItemFactory(const IQ3XGenericItemStylerPtr& AItemStyler) {
    Q3X_ASSERT(AItemStyler != nullptr, "Missing AItemStyler");
    FItemStyler = AItemStyler;
  }

  // Appends an item whatever the insertion index; the styler fills it each
  // time its style is applied. The listener is not used: clicks go through
  // the styler's callbacks.
  void CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                  const IQ3XFmxSceneItemClickListenerPtr& /*AListener*/, bool AIsEnabled,
                  int32_t /*AInsertIndex*/) override {
    Ptr<T> infos;
    Q3X_ASSERT(Supports<T>(AItemInfos, infos), "cm");
    IQ3XGenericItemStyler* styler = FItemStyler.get();
    scene_item_factories::AddFactoryItem(
        AListBox, IQ3XFmxSceneItemFactoryPtr(this), Height(), FItemStyler->GetStyleResource(), AIsEnabled,
        IInterfacePtr(infos), [styler](ui::Control* ASender) { styler->DoApplyResourceOnItem(ASender); });
  }

  void UpdateItem(ui::ListBox* AListBox, int32_t AIndex, const IInterfacePtr& AItemInfos,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled) override {
    Ptr<T> infos;
    Q3X_ASSERT(Supports<T>(AItemInfos, infos), "cm");
    TQ3XSceneItemFactoryBase::UpdateItem(AListBox, AIndex, IInterfacePtr(infos), AListener, AIsEnabled);
  }

  // The closing row of a long list: the translated "too many" text in its
  // "Name" slot; no data object and no style handler, so it routes no click.
  void CreateTooMuchItem(ui::ListBox* AListBox) override {
    ui::ListBoxItem* item =
        scene_item_factories::AddFactoryItem(AListBox, IQ3XFmxSceneItemFactoryPtr(this), Height(),
                                             FItemStyler->GetStyleResource(), true, nullptr, nullptr);
    item->stylesData["Name"] = GetRSText("RSTooMuchItems");
  }

  const IQ3XGenericItemStylerPtr& ItemStyler() const { return FItemStyler; }

 private:
  float Height() { return static_cast<float>(FItemStyler->GetItemHeight()); }

  IQ3XGenericItemStylerPtr FItemStyler;
};

// The base of item stylers whose clickable parts are named by the
// enumeration E: one callback per name, a later one replacing an earlier.
template <class E>
class TQ3XGenericOnClickHandler : public TFinalizableInterfacedObject, public virtual IQ3XGenericItemStyler {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XGenericItemStyler)

  uint32_t GetItemHeight() override { return FItemHeight; }
  std::string GetStyleResource() override { return FStyleResource; }

  void SetOnClickCallback(E AButtonName, TQ3XOnClickCallback ACallback) {
    FCallbacks[AButtonName] = std::move(ACallback);
  }

 protected:
  TQ3XGenericOnClickHandler(std::string AStyleResource, uint32_t AItemHeight)
      : FStyleResource(std::move(AStyleResource)), FItemHeight(AItemHeight) {}

  // Routes clicks on APart to the callback of AName, with the data object
  // of AItem (the item the part belongs to) as it is at the click.
  void BindClick(ui::Control* APart, ui::ListBoxItem* AItem, E AName) {
    ui::WeakRef<ui::ListBoxItem> item(AItem);
    APart->onClick = [this, item, AName](ui::Control* ASender) {
      ui::ListBoxItem* owner = item.get();
      DispatchClick(AName, ASender, owner ? TFmxObjectHelper::GetIntf(owner) : nullptr);
    };
  }

  // Calls the callback registered under AName, when there is one.
  void DispatchClick(E AName, TObject* ASender, const IInterfacePtr& AItemInfos) {
    const auto it = FCallbacks.find(AName);
    if (it != FCallbacks.end() && it->second) it->second(ASender, AItemInfos);
  }

 private:
  std::unordered_map<E, TQ3XOnClickCallback> FCallbacks;
  std::string FStyleResource;
  uint32_t FItemHeight;
};

}  // namespace q3x
