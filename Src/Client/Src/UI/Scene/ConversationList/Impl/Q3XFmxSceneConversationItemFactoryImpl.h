// The rows of the conversation list: the title (the conversation's name, or
// its participants' names) cut to 40 characters, the last message cut to 70
// and its date; an unread conversation has a style of its own.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Packages/Utils/Q3XStringUtils.h"

namespace q3x {

inline constexpr const char* kConversationItemStyle = "conversation_Message_listboxitemstyle";
inline constexpr const char* kUnreadConversationItemStyle = "not_Read_conversation_Message_listboxitemstyle";
inline constexpr float kConversationItemHeight = 80;
inline constexpr int32_t kConversationTitleLength = 40;
inline constexpr int32_t kConversationMessageLength = 70;

class TQ3XFmxSceneConversationItemFactory : public scene_item_factories::TQ3XSceneItemFactoryBase {
 public:
  // Asserts the text helper ("s").
  explicit TQ3XFmxSceneConversationItemFactory(const Ptr<IQ3XStringUtils>& AStringUtils);

  // CreateItem asserts the entry ("cm") and does not use the index.
  Q3X_SCENE_ITEM_FACTORY_ROWS;
  // A read-style row titled with the translated "too many" text.
  void CreateTooMuchItem(ui::ListBox* AListBox) override;

 private:
  void ApplyConversationStyle(ui::Control* ASender);
  void FillTexts(ui::ListBoxItem* AItem, const std::string& ATitle, const std::string& AMessage,
                 TDateTime ADate);

  Ptr<IQ3XStringUtils> FStringUtils;
};

}  // namespace q3x
