// The body of a list page below its frame (see BuildListPageFrame): the
// search box in its "ActionLayout", the waiting indicator, and the
// "ContentPanel" with the centred empty-list label over the list; its
// waiting and active states and its rows.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

struct TListPageBody {
  ui::Layout* ActionLayout = nullptr;
  ui::Edit* SearchBox = nullptr;
  ui::AniIndicator* WaitAniIndicator = nullptr;
  ui::Panel* ContentPanel = nullptr;
  ui::Label* EmptyLabel = nullptr;
  ui::ListBox* ListBox = nullptr;
};

// A list page's hidden empty-list label named AName at the top of AParent.
ui::Label* AddListPageEmptyLabel(ui::Control* AView, ui::Control* AParent, const std::string& AName);
// Sets the path style of AButton's "glyph" (the round action button's plus).
void SetButtonGlyph(ui::StyledControl* AButton, const std::string& APathStyle);

// Builds the body in ABackground, owned by AView: the search box, the
// indicator, the hidden content panel with the empty-list label AEmptyName
// and the list box AListName.
TListPageBody BuildListPageBody(ui::Control* AView, ui::Control* ABackground, const std::string& AEmptyName,
                                const std::string& AListName);
// Waiting: the search box and the running indicator. Active: the search
// box and the content, the empty-list label when AEmpty.
void ShowListPageState(const TListPageBody& ABody, bool AWaiting, bool AEmpty);
// The rows of AItems that match the search text, the indicator stopped;
// the empty-list label when there are none.
void ShowListPageRows(const TListPageBody& ABody, const IQ3XItemListFmxSceneHelperPtr& AHelper,
                      const Ptr<IQ3XInterfaceList>& AItems,
                      const IQ3XFmxSceneItemClickListenerPtr& AListener);

}  // namespace q3x
