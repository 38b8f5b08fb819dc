/*
 * Builds the body of a list page and switches what it shows. BuildListPageBody creates the search
 * row, the wait indicator and the content panel with its empty label and list box, leaving the
 * content hidden. ShowListPageState then chooses between waiting and content, and ShowListPageRows
 * fills the list through the helper, with the search box's text as the filter.
 */
#include "Client/Src/UI/Scene/Q3XListPageParts.h"

#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

ui::Label* AddListPageEmptyLabel(ui::Control* AView, ui::Control* AParent, const std::string& AName) {
  ui::Label* label = NewControl<ui::Label>(AView, AParent, AName, ui::Align::Top);
  label->setHeight(44);
  label->setStyleName("a_labelstyle");
  ui::SetLabelTextAlign(*label, ui::TextAlign::Center);
  label->setVisible(false);
  return label;
}

// Does nothing when no "glyph" child is found, so a call made before the button has one must be
// repeated later.
void SetButtonGlyph(ui::StyledControl* AButton, const std::string& APathStyle) {
  ui::Path* glyph = nullptr;
  if (TStyledControlHelper::TryFindChild(AButton, "glyph", glyph)) glyph->setDataStyleLookup(APathStyle);
}

TListPageBody BuildListPageBody(ui::Control* AView, ui::Control* ABackground, const std::string& AEmptyName,
                                const std::string& AListName) {
  using ui::Align;
  TListPageBody body;
  body.ActionLayout = NewControl<ui::Layout>(AView, ABackground, "ActionLayout", Align::Top);
  body.ActionLayout->setMargins({0, 16, 0, 16});
  body.ActionLayout->setHeight(48);
  body.SearchBox = NewControl<ui::Edit>(AView, body.ActionLayout, "SearchBox", Align::Client);
  body.SearchBox->setStyleName("search_edit_style");
  body.WaitAniIndicator = NewControl<ui::AniIndicator>(AView, ABackground, "WaitAniIndicator", Align::Top);
  body.WaitAniIndicator->setMargins({0, 3, 0, 0});
  body.WaitAniIndicator->setHeight(65);
  body.ContentPanel = NewControl<ui::Panel>(AView, ABackground, "ContentPanel", Align::Client);
  body.ContentPanel->setMargins({0, 3, 0, 0});
  body.ContentPanel->setStyleName("backgroundstyle");
  body.ContentPanel->setVisible(false);
  body.EmptyLabel = AddListPageEmptyLabel(AView, body.ContentPanel, AEmptyName);
  body.ListBox = NewControl<ui::ListBox>(AView, body.ContentPanel, AListName, Align::Client);
  body.ListBox->setStyleName("unframed_listboxstyle");
  return body;
}

// Hides all four parts first, then shows those of the new state, so nothing is left over from the
// last one. The search row ends up visible either way. AEmpty counts only when not waiting.
void ShowListPageState(const TListPageBody& ABody, bool AWaiting, bool AEmpty) {
  for (ui::Control* c :
       {static_cast<ui::Control*>(ABody.WaitAniIndicator), static_cast<ui::Control*>(ABody.ActionLayout),
        static_cast<ui::Control*>(ABody.ContentPanel), static_cast<ui::Control*>(ABody.EmptyLabel)})
    c->setVisible(false);
  ABody.WaitAniIndicator->setAnimating(false);
  ABody.ActionLayout->setVisible(true);
  if (AWaiting) {
    ABody.WaitAniIndicator->setVisible(true);
    ABody.WaitAniIndicator->setAnimating(true);
  } else {
    ABody.ContentPanel->setVisible(true);
    ABody.EmptyLabel->setVisible(AEmpty);
  }
}

// Does not show ContentPanel itself: after BuildListPageBody, ShowListPageState with AWaiting
// false must have run for the rows to be seen.
void ShowListPageRows(const TListPageBody& ABody, const IQ3XItemListFmxSceneHelperPtr& AHelper,
                      const Ptr<IQ3XInterfaceList>& AItems,
                      const IQ3XFmxSceneItemClickListenerPtr& AListener) {
  ABody.WaitAniIndicator->setVisible(false);
  ABody.WaitAniIndicator->setAnimating(false);
  // Counts the items before the filter is applied; a null list counts as empty and leaves the list
  // box as it was.
  ABody.EmptyLabel->setVisible(!AItems || AItems->GetCount() == 0);
  if (AItems && AHelper)
    AHelper->UpdateList(ABody.ListBox, AItems, nullptr, ABody.SearchBox->text(), AListener);
}

}  // namespace q3x
