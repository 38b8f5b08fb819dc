// The tiles of the sharing selection panel: one 150 x 120 tile per
// description, styled "desktop_sharing_listboxitemstyle" for desktop
// entries and "app_sharing_listboxitemstyle" for the others ("_shared"
// appended for a description shared already, whose tile is disabled). A
// tile shows the description's name as plain text and its thumbnail; a
// click on the background of an enabled tile goes to the listener.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Client/Src/UI/Scene/SharingSelection/Q3XSharingSelectionContracts.h"

namespace q3x {

// The tile's style for the description.
std::string SharingTileStyle(const Ptr<IQ3XSharingInfos>& AInfos);

class TQ3XFmxSceneSharingItemFactory : public scene_item_factories::TQ3XSceneItemFactoryBase {
 public:
  Q3X_IMPLEMENTS(TQ3XSceneItemFactoryBase, IQ3XFmxSceneItemFactory)
  // Always appends: AInsertIndex is not used. Infos that are no sharing
  // description make no tile.
  void CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled,
                  int32_t AInsertIndex) override;
  // Tiles are not refilled in place: the lists are rebuilt.
  void UpdateItem(ui::ListBox*, int32_t, const IInterfacePtr&, const IQ3XFmxSceneItemClickListenerPtr&,
                  bool) override {}
  // A disabled tile with "Too many applications".
  void CreateTooMuchItem(ui::ListBox* AListBox) override;

 private:
  void TileStyled(ui::Control* ASender);
};

}  // namespace q3x
