// The chat panel's file rows: one row per transfer, found again by the
// transfer's id and drawn anew at every report, showing the sender, the
// file's name, size and time and a status area by type and state (countdown
// with the download button, waiting, progress with the byte rate, error
// with "send again", done, already there), the cancel button while a cancel
// makes sense, and on the sending side the receivers who accepted. Clicks go
// to the listener as (transfer, code): 0 name or size, 1 folder icon,
// 2 cancel, 3 download, 4 send again. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatSender.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

namespace ui {
class Control;
}  // namespace ui

inline constexpr int32_t cChatFileClickName = 0;
inline constexpr int32_t cChatFileClickFolder = 1;
inline constexpr int32_t cChatFileClickCancel = 2;
inline constexpr int32_t cChatFileClickAccept = 3;
inline constexpr int32_t cChatFileClickReSend = 4;

// The row height and status height the row of ATransfer takes: the texts'
// part (step one) and every button it shows.
struct TQ3XChatFileRowHeights {
  float Row = 0;
  float Status = 0;
  float Receivers = 0;
};
TQ3XChatFileRowHeights ChatFileRowHeights(TQ3XFileTransferType AType, TQ3XFileTransferState AState,
                                          size_t AAcceptedReceivers);

class TQ3XChatFileFmxItemFactory : public TFinalizableInterfacedObject, public IQ3XFmxSceneItemFactory {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XFmxSceneItemFactory)
  std::string ClassName() const override { return "TQ3XChatFileFmxItemFactory"; }
  void Finalize() override;

  Q3X_SCENE_ITEM_FACTORY_ROWS;
  std::string CreateHtmlItem(const IInterfacePtr& AItemInfos, const Ptr<ICrossElement>& AHtmlItemTemplate,
                             const std::string& ABaseClassId, bool AIsEnabled,
                             TCrossProcParamList& AProcParamList) override;
  void CreateTooMuchItem(ui::ListBox* AListBox) override;
  void RemoveAndFinalizeItem(ui::ListBoxItem* AItem) override;

 private:
  ui::ListBoxItem* CreateFileItem(ui::ListBox* AListBox, bool ASender);
  void ApplyFileStyle(ui::Control* ASender);
  void RenderFileItem(ui::ListBoxItem* AItem, const Ptr<IQ3XFileTransfer>& ATransfer);
  void Clickable(ui::ListBoxItem* AItem, const char* AName, const Ptr<IQ3XFileTransfer>& ATransfer,
                 int32_t ACode);

  IQ3XFmxSceneItemClickListenerPtr FClickListener;
};

}  // namespace q3x
