// What the meeting, history, contact and attendee item factories share:
// making a factory-kept item in a list, restyling an item with new data,
// delimiter items, the texts of a person and the narrow look of a person
// item in a list of two columns.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Q3XListBoxItemFactoryAlive.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserInfosUtil.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x::scene_item_factories {

// What CreateHtmlItem answers: these factories fill list boxes only.
inline constexpr const char* NotImplementedHtml = "NOT IMPLEMENTED";

inline constexpr float DelimiterItemHeight = 38;
inline constexpr float PersonItemHeight = 59;

// What the four factories do alike: one click listener (the last one
// given, released by Finalize), UpdateItem as a new style pass with the new
// infos, no HTML rows, and items detached as every factory does.
class TQ3XSceneItemFactoryBase : public TFinalizableInterfacedObject, public virtual IQ3XFmxSceneItemFactory {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XFmxSceneItemFactory)
  void Finalize() override;
  void UpdateItem(ui::ListBox* AListBox, int32_t AIndex, const IInterfacePtr& AItemInfos,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled) override;
  std::string CreateHtmlItem(const IInterfacePtr& AItemInfos, const Ptr<ICrossElement>& AHtmlItemTemplate,
                             const std::string& ABaseClassId, bool AIsEnabled,
                             TCrossProcParamList& AProcParamList) override;
  void RemoveAndFinalizeItem(ui::ListBoxItem* AItem) override;

 protected:
  // CreateItem's first steps for the person factories: AListener becomes
  // the listener; a boxed string gives a delimiter item (true: done).
  bool CreateDelimiterItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                           const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled);

  IQ3XFmxSceneItemClickListenerPtr FClickListener;
};

// A new item at the end of AListBox, owned by it, keeping AFactory alive:
// AHeight high, Enabled = AEnabled, AData attached and AOnApply its
// style-applied handler; its style AStyleLookup is applied now, so the
// handler runs before this returns. With AWhenShown (a row whose handler
// keeps its height) the style and the handler wait until the list shows
// the row or someone looks for one of its parts.
TListBoxItemFactoryAlive* AddFactoryItem(ui::ListBox* AListBox, const IQ3XFmxSceneItemFactoryPtr& AFactory,
                                         float AHeight, const std::string& AStyleLookup, bool AEnabled,
                                         const IInterfacePtr& AData, ui::NotifyHandler AOnApply,
                                         bool AWhenShown = false);

// Refills AItem in place, as AddFactoryItem would make it with these
// arguments: only an item AFactory made with the style AStyleLookup and a
// style-applied handler (a row, not a marker). Its parts keep their
// widgets; their attached data and click handlers are cleared, then the
// handler fills them again; a row not built yet only takes the new data,
// which its handler reads once it is built. False when the item is not
// such a row.
bool RefillFactoryItem(ui::ListBoxItem* AItem, const IQ3XFmxSceneItemFactory* AFactory, float AHeight,
                       const std::string& AStyleLookup, bool AEnabled, const IInterfacePtr& AData);

// The item at AIndex with new data and Enabled, its style applied again so
// that its handler refills it; null (nothing done) when there is none.
ui::ListBoxItem* RestyleItem(ui::ListBox* AListBox, int32_t AIndex, bool AEnabled,
                             const IInterfacePtr& AData);

// A section heading's item (its data a boxed string).
TListBoxItemFactoryAlive* AddDelimiterItem(ui::ListBox* AListBox, const IQ3XFmxSceneItemFactoryPtr& AFactory,
                                           bool AEnabled, const IInterfacePtr& ABoxedText);

// The marker item of a person list: disabled, "Too many contacts".
void AddTooManyPersonsItem(ui::ListBox* AListBox, const IQ3XFmxSceneItemFactoryPtr& AFactory,
                           const std::string& AStyleLookup);

// The second line of a person: empty for a guest, the gateway kind of a
// phone or room pseudo-user ("Phone", "Room SIP", "Room H.323", exactly),
// the e-mail address otherwise.
std::string PersonSecondLine(const IQ3XUserInfosPtr& AUser);
// "ContactName" and "Email" of AItem from the user.
void SetPersonTexts(ui::StyledControl* AItem, IQ3XUserInfosUtil& AUtil, const IQ3XUserInfosPtr& AUser);
// Two columns: the e-mail line hidden, the name in 12-point text that wraps;
// one column: the e-mail shown, the name in 14-point text cut at a character.
void SetPersonColumnsLook(ui::StyledControl* AItem, bool ATwoColumns);
// One column or two for the whole person list of AItem: two when the list
// is lower than 140 and its rows, counted ARowHeight each, would be higher
// (rows go list width / 2 - 8 wide). The outcome changes with each new row,
// so rows styled earlier follow it too. Answers whether two columns hold.
bool ApplyPersonColumns(ui::ListBox* AList, ui::ListBoxItem* AItem, float ARowHeight);

}  // namespace q3x::scene_item_factories
