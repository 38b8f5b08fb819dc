// The chat panel's two writing helpers: the emoji picker (a grid of the 320
// emoji; a click inserts one) and the mention list (the other participants'
// nicknames while the user types "@"). Both are whole HTML documents, held
// in an HtmlDocument that code walks and marks ("selected"), and drawn by
// THTMLPopupPanel with plain controls, one per link of the document, so no
// web engine is started for them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Web/Q3XUIHtmlDocument.h"

namespace q3x {

namespace ui {
class Label;
class ScrollBox;
}  // namespace ui

// The style text of the picker and, with the "mention_color" colour text,
// of the mention list (kept as the document's style; the drawing follows
// the same rules with controls).
inline constexpr const char* cChatEmojiStyleText =
    "a {  text-decoration: none;}span {  margin-right: 4px;  float: left;  font-size: 20px;}";
std::string ChatMentionStyleText(const std::string& AColorText);

// The picker's document text: one link per entry of the emoji table, in
// table order, whose content is the entry's decimal character reference.
std::string ChatEmojiPickerHtml();

// The mention list's document text: the nicknames of AMentions in order,
// AOwnNickname left out (exact), and, when AFilter (lower case) is not
// empty, only those whose lower-case form contains it. The first kept one
// carries class="selected"; every nickname is HTML-encoded. Empty when no
// nickname is kept, else wrapped in one div.
std::string ChatMentionListHtml(const std::vector<std::string>& AMentions, const std::string& AOwnNickname,
                                const std::string& AFilter);

// The input's text once a mention is chosen: the first AMentionPos + 1
// characters (code points) of AText, ANickname and one space. AText itself
// when AMentionPos is outside it.
std::string ChatMentionChoice(const std::string& AText, int32_t AMentionPos, const std::string& ANickname);

// Whether AClass is one of the element's classes; adding and removing keep
// the other classes.
bool HtmlHasClass(const ui::HtmlElement& AElement, const std::string& AClass);
void HtmlAddClass(const ui::HtmlElement& AElement, const std::string& AClass);
void HtmlRemoveClass(const ui::HtmlElement& AElement, const std::string& AClass);

// A popup's content: an HTML document and its drawing. Each "a" element of
// the document becomes one clickable entry (its inner text, in document
// order): in the flow kind entries stand side by side and wrap (the
// picker), in the lines kind one a line, 32 high, the entries with the
// class "selected" highlighted (the mention list). With auto size the
// panel takes the entries' height + 10, at most MaxHeight, and with a
// bottom anchor keeps its bottom edge where it was; past that the entries
// scroll.
class THTMLPopupPanel : public ui::Control {
 public:
  enum class TKind { Flow, Lines };
  THTMLPopupPanel(ui::Object* AOwner, TKind AKind, bool AAutoSize, bool AAnchorBottom);
  ~THTMLPopupPanel() override;

  // The HTML text: changes between BeginUpdate and EndUpdate are drawn once
  // at EndUpdate.
  void BeginUpdate() { ++FUpdates; }
  void EndUpdate();
  std::string& HtmlText() { return FHtmlText; }
  const std::string& HtmlText() const { return FHtmlText; }
  void SetStyleText(std::string AText) { FStyleText = std::move(AText); }
  const std::string& StyleText() const { return FStyleText; }
  bool IsEmpty() const { return FHtmlText.empty(); }
  float MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(float AValue);
  void SetDefaultBackground(ui::AlphaColor AColor);

  // The document as last drawn; null before the first EndUpdate.
  const std::shared_ptr<ui::HtmlDocument>& Document() const { return FDocument; }
  // The "a" elements of the document, in document order.
  std::vector<ui::HtmlElement> Links() const;
  // The entry drawing ALink (null when it has none).
  ui::Control* EntryOf(const ui::HtmlElement& ALink) const;
  // Draws the marks ("selected") of the entries again.
  void Refresh();
  void ScrollIntoView(const ui::HtmlElement& ALink);

  // A click on an entry, and the pointer entering one: the link element.
  std::function<void(const ui::HtmlElement&AElement)> OnUrlClick, OnUrlEnter;

  void resized() override;

 private:
  struct TEntry;
  void Rebuild();
  TEntry NewEntry(size_t AIndex);
  void PlaceEntries();
  void FitHeight();

  TKind FKind;
  bool FAutoSize, FAnchorBottom;
  int FUpdates = 0;
  float FMaxHeight = std::numeric_limits<float>::max();
  std::string FHtmlText, FStyleText;
  std::shared_ptr<ui::HtmlDocument> FDocument;
  ui::Control* FBackground = nullptr;
  ui::ScrollBox* FScroll = nullptr;
  struct TEntry {
    ui::HtmlElement Link;
    ui::Control* Box = nullptr;
    ui::Label* Text = nullptr;
  };
  std::vector<TEntry> FEntries;
  float FContentHeight = 0, FPlacedWidth = -1;
};

}  // namespace q3x
