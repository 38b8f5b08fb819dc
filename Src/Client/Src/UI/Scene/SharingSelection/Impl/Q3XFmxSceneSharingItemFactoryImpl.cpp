/*
 * Fills the selection list with fixed-size tiles and routes their clicks to a listener. CreateItem
 * only adds a styled item carrying its description; TileStyled, the callback passed along with it,
 * reads the description back and fills in name, picture and click handler. The listener is one
 * field for the whole factory, read at click time, so the one from the latest CreateItem call gets
 * the clicks.
 */
#include "Client/Src/UI/Scene/SharingSelection/Impl/Q3XFmxSceneSharingItemFactoryImpl.h"

#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XLang.h"

namespace q3x {

// A shared desktop gives "desktop_sharing_listboxitemstyle_shared"; a null description gives the
// plain application style.
std::string SharingTileStyle(const Ptr<IQ3XSharingInfos>& AInfos) {
  std::string style = AInfos && AInfos->GetType() == stDesktop ? "desktop_sharing_listboxitemstyle"
                                                               : "app_sharing_listboxitemstyle";
  if (AInfos && AInfos->GetShared()) style += "_shared";
  return style;
}

void TQ3XFmxSceneSharingItemFactory::CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                                                const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                bool AIsEnabled, int32_t /*AInsertIndex*/) {
  FClickListener = AListener;
  const Ptr<IQ3XSharingInfos> infos = Query<IQ3XSharingInfos>(AItemInfos);
  if (!infos) return;
  ui::ListBoxItem* item = scene_item_factories::AddFactoryItem(
      AListBox, IQ3XFmxSceneItemFactoryPtr(this), kSharingTileHeight, SharingTileStyle(infos),
      AIsEnabled && !infos->GetShared(), AItemInfos, [this](ui::Control* ASender) { TileStyled(ASender); });
  item->setSize({kSharingTileWidth, kSharingTileHeight});
}

// There is no description and no styling callback here, so the text is set directly.
void TQ3XFmxSceneSharingItemFactory::CreateTooMuchItem(ui::ListBox* AListBox) {
  ui::ListBoxItem* item =
      scene_item_factories::AddFactoryItem(AListBox, IQ3XFmxSceneItemFactoryPtr(this), kSharingTileHeight,
                                           "app_sharing_listboxitemstyle", false, nullptr, nullptr);
  item->setSize({kSharingTileWidth, kSharingTileHeight});
  item->stylesData["SharingName"] = GetRSText("RSTooMuchItems");
}

void TQ3XFmxSceneSharingItemFactory::TileStyled(ui::Control* ASender) {
  auto* item = dynamic_cast<ui::StyledControl*>(ASender);
  if (!item) return;
  const Ptr<IQ3XSharingInfos> infos = Query<IQ3XSharingInfos>(TFmxObjectHelper::GetIntf(item));
  if (!infos) return;
  // The name is another program's window title: a label shows it as text.
  item->stylesData["SharingName"] = infos->GetName();
  // A style without a "Thumbnail" image, or a description without a picture, leaves the tile as
  // styled.
  if (auto* thumbnail = item->findStyleResource<ui::Image>("Thumbnail"))
    if (const Ptr<IQ3XSharingThumbnail> picture = Query<IQ3XSharingThumbnail>(infos->GetThumbnail()))
      thumbnail->setBitmap(picture->GetBitmap());
  // Leaving here keeps the name and picture on a shared tile but gives it no click handler.
  if (infos->GetShared()) return;
  if (ui::Control* background = FindItemBackground(item)) {
    // The sender of the click is the background, not the list item, so the description is attached
    // to it too.
    TFmxObjectHelper::SetIntf(background, infos);
    background->onClick = [this](ui::Control* AClicked) {
      DispatchItemClick(FClickListener, AClicked, ClickedControlBackground);
    };
  }
}

}  // namespace q3x
