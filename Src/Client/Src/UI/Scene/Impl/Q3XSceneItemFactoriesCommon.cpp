/*
 * Builds, refills and restyles the rows of list boxes. A row carries its infos as an attached
 * interface, and its style-applied handler reads them back to fill the parts, so the infos must be
 * attached before the handler runs. AddFactoryItem makes a row at once or leaves its parts for
 * later, RefillFactoryItem reuses one in place, and RestyleItem runs a whole style pass again. The
 * person functions set a row's texts and switch the whole list between one and two columns.
 */
#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"

#include <algorithm>

#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModel.h"

namespace q3x::scene_item_factories {

void TQ3XSceneItemFactoryBase::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  FClickListener = nullptr;
}

// The listener given here is not taken over: FClickListener stays as it was.
void TQ3XSceneItemFactoryBase::UpdateItem(ui::ListBox* AListBox, int32_t AIndex,
                                          const IInterfacePtr& AItemInfos,
                                          const IQ3XFmxSceneItemClickListenerPtr& /*AListener*/,
                                          bool AIsEnabled) {
  RestyleItem(AListBox, AIndex, AIsEnabled, AItemInfos);
}

std::string TQ3XSceneItemFactoryBase::CreateHtmlItem(const IInterfacePtr&, const Ptr<ICrossElement>&,
                                                     const std::string&, bool, TCrossProcParamList&) {
  return NotImplementedHtml;
}

bool TQ3XSceneItemFactoryBase::CreateDelimiterItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                                                   const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                   bool AIsEnabled) {
  // Stored before the type check, so the listener is also in place when the answer is false and
  // the caller goes on to build another kind of row.
  FClickListener = AListener;
  if (!Supports<IQ3XString>(AItemInfos)) return false;
  AddDelimiterItem(AListBox, IQ3XFmxSceneItemFactoryPtr(this), AIsEnabled, AItemInfos);
  return true;
}

void TQ3XSceneItemFactoryBase::RemoveAndFinalizeItem(ui::ListBoxItem* AItem) {
  RemoveAndFinalizeListItem(AItem);
}

TListBoxItemFactoryAlive* AddFactoryItem(ui::ListBox* AListBox, const IQ3XFmxSceneItemFactoryPtr& AFactory,
                                         float AHeight, const std::string& AStyleLookup, bool AEnabled,
                                         const IInterfacePtr& AData, ui::NotifyHandler AOnApply,
                                         bool AWhenShown) {
  auto* item = new TListBoxItemFactoryAlive(AListBox, AFactory);
  // The width is at least 1, also without a list or when the list has no width yet.
  item->setSize({std::max(1.f, AListBox ? AListBox->width() : 1.f), AHeight});
  item->setEnabled(AEnabled);
  if (AData) TFmxObjectHelper::SetIntf(item, AData);
  if (AWhenShown && AListBox) {
    // Most rows of a long list are never scrolled to: their parts would
    // only be made, realised and freed again.
    item->onApplyStyleLookup = std::move(AOnApply);
    // The handler is already set at this point, so it is there whenever the postponed style gets
    // built.
    item->deferStyleLookup(AStyleLookup);
    AListBox->addItem(item);
    return item;
  }
  // The style's parts are built before the item joins the list: widgets
  // added one by one under a shown list would each be realised, mapped and
  // restyled there. The handler then runs on the item in its list.
  item->setStyleLookup(AStyleLookup);
  if (AListBox) AListBox->addItem(item);
  // Set only after the style was applied, so that pass cannot call it; the call below is the one
  // that fills the row. By then the row counts in its list, which ApplyPersonColumns relies on.
  item->onApplyStyleLookup = std::move(AOnApply);
  if (item->onApplyStyleLookup) ui::App::guarded([item] { item->onApplyStyleLookup(item); });
  return item;
}

bool RefillFactoryItem(ui::ListBoxItem* AItem, const IQ3XFmxSceneItemFactory* AFactory, float AHeight,
                       const std::string& AStyleLookup, bool AEnabled, const IInterfacePtr& AData) {
  auto* item = dynamic_cast<TListBoxItemFactoryAlive*>(AItem);
  if (!item || !item->onApplyStyleLookup || item->styleLookup() != AStyleLookup) return false;
  // The kept object is queried for the factory interface first, so that two pointers of the same
  // interface are compared. A row made by another factory is refused even if its style is the
  // same.
  const auto factory = Query<IQ3XFmxSceneItemFactory>(item->FactoryKeepAlive());
  if (!factory || factory.get() != AFactory) return false;
  // What the previous infos left: no part keeps their data or a click.
  FactoryUtilClearTree(item);
  item->beginUpdate();
  item->setHeight(AHeight);
  item->setEnabled(AEnabled);
  if (AData) TFmxObjectHelper::SetIntf(item, AData);
  item->endUpdate();
  // A row not built yet has no parts: they take the new infos when built.
  if (!item->styleLookupPending()) ui::App::guarded([item] { item->onApplyStyleLookup(item); });
  return true;
}

ui::ListBoxItem* RestyleItem(ui::ListBox* AListBox, int32_t AIndex, bool AEnabled,
                             const IInterfacePtr& AData) {
  ui::ListBoxItem* item = AListBox ? AListBox->item(AIndex) : nullptr;
  if (!item) return nullptr;
  item->beginUpdate();
  // Enabled and the data go in before the style pass, because the handler reads the data during
  // it.
  item->setEnabled(AEnabled);
  TFmxObjectHelper::SetIntf(item, AData);
  item->needStyleLookup();
  item->applyStyleLookup();
  item->endUpdate();
  return item;
}

namespace {
// Fills a heading from its boxed string. The row takes no hits, and missing text gives an empty
// label.
void DelimiterStyleApplied(ui::Control* ASender) {
  Q3X_ASSERT(ASender, "s");
  auto* item = dynamic_cast<ui::ListBoxItem*>(ASender);
  Q3X_ASSERT(item, "i");
  item->setHitTest(false);
  auto text = As<IQ3XString>(TFmxObjectHelper::GetIntf(item));
  if (auto* label = item->findStyleResource<ui::Label>("text")) label->setText(text ? text->GetValue() : "");
}
}  // namespace

TListBoxItemFactoryAlive* AddDelimiterItem(ui::ListBox* AListBox, const IQ3XFmxSceneItemFactoryPtr& AFactory,
                                           bool AEnabled, const IInterfacePtr& ABoxedText) {
  return AddFactoryItem(AListBox, AFactory, DelimiterItemHeight, "delimiter_listboxitemstyle", AEnabled,
                        ABoxedText, DelimiterStyleApplied);
}

void AddTooManyPersonsItem(ui::ListBox* AListBox, const IQ3XFmxSceneItemFactoryPtr& AFactory,
                           const std::string& AStyleLookup) {
  // Without a handler the texts are set from here, and RefillFactoryItem refuses this row, so it
  // is never turned into a person in place.
  ui::ListBoxItem* item =
      AddFactoryItem(AListBox, AFactory, PersonItemHeight, AStyleLookup, false, nullptr, nullptr);
  item->stylesData["ContactName"] = GetRSText("RSTooMuchContacts");
  item->stylesData["Email"] = "";
}

std::string PersonSecondLine(const IQ3XUserInfosPtr& AUser) {
  if (AUser->GetUserType() == EQ3XUserType::UNAUTHENTICATED) return std::string();
  const std::string last = AUser->GetLastName();
  // The comparison is case-sensitive: a last name "phone" gives the e-mail address.
  if (last == "Room SIP" || last == "Room H.323" || last == "Phone") return last;
  return AUser->GetEmail();
}

void SetPersonTexts(ui::StyledControl* AItem, IQ3XUserInfosUtil& AUtil, const IQ3XUserInfosPtr& AUser) {
  // Our labels show an ampersand as it is (no mnemonics), as the item asks.
  AItem->stylesData["ContactName"] = AUtil.DisplayName(AUser);
  AItem->stylesData["Email"] = PersonSecondLine(AUser);
}

void SetPersonColumnsLook(ui::StyledControl* AItem, bool ATwoColumns) {
  if (auto* email = AItem->findStyleResource<ui::Label>("Email")) email->setVisible(!ATwoColumns);
  if (auto* name = AItem->findStyleResource<ui::Label>("ContactName")) {
    name->setFontSize(ATwoColumns ? 12 : 14);
    name->setTrimming(!ATwoColumns);
    name->setWordWrap(ATwoColumns);
  }
}

// Example: in a list 130 high with rows of 59, two rows need 118 and stay in one column; the third
// makes 177, more than 140, and switches to two. A list 300 wide then gets rows 300 / 2 - 8 = 142
// wide. A list exactly 140 high keeps one column.
bool ApplyPersonColumns(ui::ListBox* AList, ui::ListBoxItem* AItem, float ARowHeight) {
  constexpr float twoColumnsListHeight = 140;
  constexpr float twoColumnsItemMargin = 8;
  const bool two =
      AList && AList->height()<twoColumnsListHeight&& static_cast<float>(AList->count()) * ARowHeight>
                   twoColumnsListHeight;
  // Width 0 stands for one column, so the comparison below notices a switch of layout as well as a
  // new list width.
  const float width = two ? AList->width() / 2 - twoColumnsItemMargin : 0;
  if (AList && AList->itemWidth() != width) {
    // Set before the loop: looking for a part builds a row that is still pending, and if its
    // handler calls this function again, it finds the width already right and does not start the
    // loop anew.
    AList->setItemWidth(width);
    for (int i = 0; i < AList->count(); ++i)
      if (ui::ListBoxItem* other = AList->item(i); other != AItem) {
        if (two)
          SetPersonColumnsLook(other, true);
        else if (auto* email = other->findStyleResource<ui::Label>("Email"))
          email->setVisible(true);
      }
  }
  // AItem is treated on each call, since a new row needs its look even when the width has not
  // changed; the loop above leaves it out for that reason.
  if (two)
    SetPersonColumnsLook(AItem, true);
  else if (auto* email = AItem->findStyleResource<ui::Label>("Email"))
    email->setVisible(true);
  return two;
}

}  // namespace q3x::scene_item_factories
