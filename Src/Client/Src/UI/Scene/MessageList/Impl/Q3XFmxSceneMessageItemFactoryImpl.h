// Turns one message of a conversation into its markup in the message
// document: the own-message or the others' template of the document with
// the escaped text, the escaped sender name and the date put in place. The
// list-box forms of the item factory contract are there as well.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageMarkup.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "WebServices/Q3XConversationInfos.h"

namespace q3x {

namespace ui {
class Control;
}  // namespace ui

inline constexpr const char* kLeftMessageItemStyle = "left_message_listboxitemstyle";
inline constexpr const char* kRightMessageItemStyle = "right_message_listboxitemstyle";
inline constexpr float kMessageItemHeight = 34;

// The translated date pattern, a blank and the translated time pattern
// applied to ADate.
std::string MessageDateText(TDateTime ADate);

class TQ3XFmxSceneMessageItemFactory : public TFinalizableInterfacedObject, public IQ3XFmxSceneItemFactory {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XFmxSceneItemFactory)
  explicit TQ3XFmxSceneMessageItemFactory(std::string ACurrentUserEmail);

  Q3X_SCENE_ITEM_FACTORY_ROWS;
  // "<div >" (or "<div disabled>"), the filled template, "</div>"; a click
  // binding of ABaseClassId carrying the message is appended. Empty, and
  // nothing appended, for anything but a message.
  std::string CreateHtmlItem(const IInterfacePtr& AItemInfos, const Ptr<ICrossElement>& AHtmlItemTemplate,
                             const std::string& ABaseClassId, bool AIsEnabled,
                             TCrossProcParamList& AProcParamList) override;
  void CreateTooMuchItem(ui::ListBox* AListBox) override;
  void RemoveAndFinalizeItem(ui::ListBoxItem* AItem) override;
  void Finalize() override;

  // True when the message's sender is the signed-in user (ASCII case
  // ignored).
  bool IsOwnMessage(const IQ3XConversationMessageInfosPtr& AMessage) const;

 private:
  void ApplyMessageStyle(ui::Control* ASender);

  std::string FCurrentUserEmail;
  IQ3XFmxSceneItemClickListenerPtr FClickListener;
  std::string FHtmlLeftItem;
  std::string FHtmlRightItem;
};

}  // namespace q3x
