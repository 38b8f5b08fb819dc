// The contract of list-item factories: a factory turns one data object (the
// item infos) into one styled list item, attaches the infos to the item and
// to each clickable part, and routes clicks on them to one listener.
//
// Clicked-control codes: 0 the item's background or a delete button; 1 join
// the started meeting, or chat with the contact; 2 the recordings of a past
// meeting, or a video call; 3 leave the meeting, or an audio call; 4 add a
// directory user as contact; 777 the moderator check box was toggled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Packages/UI/Cross/Q3XCrossElement.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

namespace ui {
class ListBox;
class ListBoxItem;
class StyledControl;
}  // namespace ui

// The event bindings of the rows of an HTML list; the list owns them.
using TCrossProcParamList = std::vector<std::unique_ptr<TCrossProcParam>>;

inline constexpr int32_t ClickedControlBackground = 0;
inline constexpr int32_t ClickedControlModerator = 777;

struct IQ3XFmxSceneItemClickListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XFmxSceneItemClickListener, IInterface, "{5C3E7B0A-2E64-4B8B-A2F4-4C3E1D7A9B10}")
  virtual void ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) = 0;
};
using IQ3XFmxSceneItemClickListenerPtr = Ptr<IQ3XFmxSceneItemClickListener>;

struct IQ3XFmxSceneItemMouseDownListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XFmxSceneItemMouseDownListener, IInterface, "{0E9B7C41-3D1F-4A55-8E2B-7F4C6A1D2E93}")
  virtual void MouseDownOnItem(const IInterfacePtr& AItemData, int32_t AControl, float AX, float AY) = 0;
};

struct IQ3XFmxSceneItemFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XFmxSceneItemFactory, IInterface, "{B7A5E2C9-61D4-4F3A-9C0E-2D8B4A6F1E57}")
  // Adds one item for AItemInfos (a TListBoxItemFactoryAlive holding this
  // factory, Enabled = AIsEnabled, the infos attached, the factory's
  // style-applied handler installed). AListener becomes the factory's one
  // click listener. An insert index of -1 appends.
  virtual void CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                          const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled,
                          int32_t AInsertIndex) = 0;
  // Refills the item at AIndex (nothing when there is none) with new infos.
  virtual void UpdateItem(ui::ListBox* AListBox, int32_t AIndex, const IInterfacePtr& AItemInfos,
                          const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled) = 0;
  // The inner HTML of one row of an HTML list, with the row's event bindings
  // appended to AProcParamList. Every text of the model in the returned
  // markup is HTML-escaped: message texts come from other participants.
  virtual std::string CreateHtmlItem(const IInterfacePtr& AItemInfos,
                                     const Ptr<ICrossElement>& AHtmlItemTemplate,
                                     const std::string& ABaseClassId, bool AIsEnabled,
                                     TCrossProcParamList& AProcParamList) = 0;
  // The marker item shown after the last item when more exist than shown.
  virtual void CreateTooMuchItem(ui::ListBox* AListBox) = 0;
  // Detaches the item (RemoveAndFinalizeListItem); the caller frees it.
  virtual void RemoveAndFinalizeItem(ui::ListBoxItem* AItem) = 0;
};
using IQ3XFmxSceneItemFactoryPtr = Ptr<IQ3XFmxSceneItemFactory>;

// The declarations of the two row operations of IQ3XFmxSceneItemFactory
// (CreateItem, UpdateItem) that each factory writes its own way, written
// once for the factories' class bodies.
#define Q3X_SCENE_ITEM_FACTORY_ROWS                                                                         \
  void CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,                                   \
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled, int32_t AInsertIndex) \
      override;                                                                                             \
  void UpdateItem(ui::ListBox* AListBox, int32_t AIndex, const IInterfacePtr& AItemInfos,                   \
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled) override

// A factory whose items can show other infos in place: a full rebuild of a
// list then refills the rows it has instead of freeing them and making new
// ones, so that their widgets stay built, laid out and shown.
struct IQ3XFmxSceneItemRefill : virtual IInterface {
  Q3X_INTERFACE(IQ3XFmxSceneItemRefill, IInterface, "{59C73AAC-CF45-4EDC-8CCC-8A192C19BC6B}")
  // Makes AItem what CreateItem would make for AItemInfos (Enabled =
  // AIsEnabled, the infos attached, its parts filled, clicks routed to
  // AListener, the factory's one listener from now on); false, changing
  // nothing, when AItem is not an item this factory can refill so.
  virtual bool RefillItem(ui::ListBoxItem* AItem, const IInterfacePtr& AItemInfos,
                          const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled) = 0;
};

struct IQ3XFmxSceneItemFactoryEx : virtual IQ3XFmxSceneItemFactory {
  Q3X_INTERFACE(IQ3XFmxSceneItemFactoryEx, IQ3XFmxSceneItemFactory, "{2F61D8A4-9B3C-4E07-B5A1-6C9E0F3D7B28}")
  virtual void CreateItemEx(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                            const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled,
                            int32_t AInsertIndex,
                            const Ptr<IQ3XFmxSceneItemMouseDownListener>& AMouseDownListener) = 0;
};

struct IQ3XFmxStyledControlFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XFmxStyledControlFactory, IInterface, "{8D4B1E63-0A7F-4C92-93E5-1B6A2F8C4D70}")
  virtual void AddControl(ui::StyledControl* AStyledControl, const IInterfacePtr& AItemInfos,
                          const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled) = 0;
  virtual void RemoveControl(ui::StyledControl* AStyledControl) = 0;
};

}  // namespace q3x
