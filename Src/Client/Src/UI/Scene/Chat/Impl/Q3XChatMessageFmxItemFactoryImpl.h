// The chat panel's message rows: a row per message (the local user's in
// "my_chat_listboxitemstyle", the others' in "chat_listboxitemstyle") with
// the sender, the time and the text as HTML, web links clickable and
// mentions of participants marked. Messages of one sender that follow each
// other within a minute join into one row, which keeps the time of its
// first. A right click on a text stores the selection in the message and
// reports the point to the mouse-down listener. Main thread only.
//
// Text from other participants is bounded: a row shows at most
// cChatShownTextMaxBytes of text (cut with a marker, logged), and a row
// stops taking joined messages once its text passed cChatJoinedTextMaxBytes,
// so that one sender's flood never re-renders a growing row. Only http and
// https addresses become links, and a click opens nothing else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageHtml.h"
#include "Client/Src/UI/Scene/Chat/Q3XChatMessage.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Packages/UI/Q3XUITypes.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

namespace ui {
class Control;
class HtmlLabel;
}  // namespace ui

// Messages of one sender at most this many whole seconds apart join.
inline constexpr int64_t cChatJoinSeconds = 60;
inline constexpr float cChatRowBaseHeight = 40;

class TQ3XChatMessageFmxItemFactory : public TFinalizableInterfacedObject, public IQ3XFmxSceneItemFactoryEx {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XFmxSceneItemFactory, IQ3XFmxSceneItemFactoryEx)
  // Links open through AHelpService; without one a new help service opens
  // each.
  explicit TQ3XChatMessageFmxItemFactory(Ptr<IQ3XHelpService> AHelpService = nullptr);
  ~TQ3XChatMessageFmxItemFactory() override;
  std::string ClassName() const override { return "TQ3XChatMessageFmxItemFactory"; }
  void Finalize() override;

  Q3X_SCENE_ITEM_FACTORY_ROWS;
  std::string CreateHtmlItem(const IInterfacePtr& AItemInfos, const Ptr<ICrossElement>& AHtmlItemTemplate,
                             const std::string& ABaseClassId, bool AIsEnabled,
                             TCrossProcParamList& AProcParamList) override;
  void CreateTooMuchItem(ui::ListBox* AListBox) override;
  void RemoveAndFinalizeItem(ui::ListBoxItem* AItem) override;
  void CreateItemEx(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                    const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled, int32_t AInsertIndex,
                    const Ptr<IQ3XFmxSceneItemMouseDownListener>& AMouseDownListener) override;

 private:
  ui::ListBoxItem* CreateChatItem(ui::ListBox* AListBox, bool AMine);
  void ApplyMessageStyle(ui::Control* ASender);
  void RenderMessageItem(ui::ListBoxItem* AItem, const Ptr<IQ3XChatMessage>& AMessage);
  void UpdateItemHeight(ui::ListBoxItem* AItem);
  void HtmlMouseDown(ui::HtmlLabel* APanel, ui::MouseButton AButton, ui::PointF APoint);
  void LinkClicked(const std::string& AHref);
  // The compiled patterns of AAttendees (the last list's, when the same).
  const TQ3XChatMentionPatterns& MentionsOf(const std::vector<std::string>& AAttendees);

  IQ3XFmxSceneItemClickListenerPtr FClickListener;
  Ptr<IQ3XFmxSceneItemMouseDownListener> FMouseDownListener;
  Ptr<IQ3XHelpService> FHelpService;
  std::unique_ptr<TQ3XChatMentionPatterns> FMentions;
};

}  // namespace q3x
