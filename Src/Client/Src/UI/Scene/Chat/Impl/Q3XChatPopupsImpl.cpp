/*
 * Builds the HTML of the emoji picker and the mention list, and shows such HTML as native
 * controls, one box per link. The panel parses its text in Rebuild, collects the "a" elements and
 * binds them by position to reusable entries, then places the entries and fits its own height.
 * Which mention is selected is kept only in the class attribute of the parsed document. The class
 * helpers change that document without repainting, so a change becomes visible when Refresh runs.
 */
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatPopupsImpl.h"

#include <algorithm>
#include <sstream>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XEmojisImpl.h"
#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XHtmlEscape.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

namespace chat_popups_detail {

constexpr float kPanelMargin = 5;
constexpr float kFlowCell = 32;
constexpr float kLineHeight = 36;      // 32 and the span's 2 + 2 margins
constexpr float kEmojiPointSize = 15;  // 20 px
// The opaque form of the #595F6F that ChatMentionStyleText gives to ".selected".
constexpr ui::AlphaColor kSelectedFill = 0xFF595F6F;
constexpr ui::AlphaColor kMentionText = 0xFFFFFFFF;

// The classes of an element's class attribute, split at blanks.
std::vector<std::string> ClassesOf(const ui::HtmlElement& AElement) {
  std::vector<std::string> out;
  const auto doc = AElement.document();
  if (!doc) return out;
  std::istringstream in(doc->attribute(AElement.xid(), "class"));
  for (std::string c; in >> c;) out.push_back(c);
  return out;
}

void SetClasses(const ui::HtmlElement& AElement, const std::vector<std::string>& AClasses) {
  const auto doc = AElement.document();
  if (!doc) return;
  // The last class gone, the attribute is removed instead of being left empty.
  if (AClasses.empty()) {
    doc->removeAttribute(AElement.xid(), "class");
    return;
  }
  std::string text;
  for (const auto& c : AClasses) text += (text.empty() ? "" : " ") + c;
  doc->setAttribute(AElement.xid(), "class", text);
}

}  // namespace chat_popups_detail

using namespace chat_popups_detail;

std::string ChatMentionStyleText(const std::string& AColorText) {
  return Format(
      "body {  font-family: Tahoma, Arial, Helvetica, sans-serif;}a {  text-decoration: none;  color: white; "
      " "
      "line-height: 32px;  display: block;}.selected {  background: %s;  background-color: #595F6F;  "
      "border-radius: 5px;}span {  display: block;  margin-top: 2px;  margin-bottom: 2px;  padding-left: "
      "6px;  "
      "height: 32px;}span:hover {  background-color: #595F6F;}",
      AColorText);
}

std::string ChatEmojiPickerHtml() {
  const TQ3XEmojis& emojis = TQ3XEmojis::Instance();
  std::string text;
  // An entry takes 116 characters plus its digits, so 128 leaves room for 12 digits and the text
  // grows without reallocating.
  text.reserve(size_t(emojis.Count()) * 128);
  for (int32_t i = 0; i < emojis.Count(); ++i) {
    text +=
        "<span style=\"margin-right: 4px; float:left; font-size:20px\"><a style=\"text-decoration: none\" "
        "href=\"#\">&#";
    // Every link has the same "#" address, so a picked emoji can be told only by the link's text.
    text += std::to_string(emojis.Items(i)->GetDecimalValue());
    text += ";</a></span>";
  }
  return text;
}

std::string ChatMentionListHtml(const std::vector<std::string>& AMentions, const std::string& AOwnNickname,
                                const std::string& AFilter) {
  std::string list;
  bool first = true;
  for (const std::string& nick : AMentions) {
    if (nick == AOwnNickname) continue;
    // Only the nickname is lowered here, so AFilter must arrive in lower case. It matches anywhere
    // in the name, not just at its start.
    if (!AFilter.empty() && LowerCaseText(nick).find(AFilter) == std::string::npos) continue;
    list += "<span><a ";
    list += first ? "class=\"selected\"" : "";
    list += " href=\"#\">";
    AppendHtmlEscaped(list, nick);
    list += "</a></span>";
    // The first nickname that passes both tests gets the selection, wherever it stands in
    // AMentions.
    first = false;
  }
  return list.empty() ? list : "<div>" + list + "</div>";
}

std::string ChatMentionChoice(const std::string& AText, int32_t AMentionPos, const std::string& ANickname) {
  if (AMentionPos < 0) return AText;
  size_t at = 0;
  // AMentionPos counts characters from 0, while at counts bytes. Decoding one character more than
  // the position puts at just behind the "@": "hi @an" with position 3 and "Ann" gives "hi @Ann ".
  // Whatever followed the "@" is dropped, and a position beyond the text returns it unchanged.
  for (int32_t i = 0; i <= AMentionPos; ++i) {
    if (at >= AText.size()) return AText;
    Utf8Decode(AText, at);
  }
  return AText.substr(0, at) + ANickname + " ";
}

bool HtmlHasClass(const ui::HtmlElement& AElement, const std::string& AClass) {
  const auto classes = ClassesOf(AElement);
  return std::find(classes.begin(), classes.end(), AClass) != classes.end();
}

void HtmlAddClass(const ui::HtmlElement& AElement, const std::string& AClass) {
  auto classes = ClassesOf(AElement);
  if (std::find(classes.begin(), classes.end(), AClass) != classes.end()) return;
  classes.push_back(AClass);
  SetClasses(AElement, classes);
}

void HtmlRemoveClass(const ui::HtmlElement& AElement, const std::string& AClass) {
  auto classes = ClassesOf(AElement);
  // Every occurrence of the class goes; when there was none, the document is not written.
  if (std::erase(classes, AClass) == 0) return;
  SetClasses(AElement, classes);
}

// ------------------------------------------------------------- the panel

THTMLPopupPanel::THTMLPopupPanel(ui::Object* AOwner, TKind AKind, bool AAutoSize, bool AAnchorBottom)
    : ui::Control(AOwner), FKind(AKind), FAutoSize(AAutoSize), FAnchorBottom(AAnchorBottom) {
  auto* background = new ui::Rectangle(this);
  background->setParent(this);
  background->setAlign(ui::Align::Client);
  background->setFillColor(0xFF3A4050);
  background->setStrokeThickness(0);
  FBackground = background;
  FScroll = new ui::ScrollBox(this);
  FScroll->setParent(background);
  FScroll->setAlign(ui::Align::Client);
  // This margin is the 2 * kPanelMargin that FitHeight adds to the content height, so the two must
  // change together.
  FScroll->setMargins({kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin});
  FScroll->setShowScrollBars(true);
}

THTMLPopupPanel::~THTMLPopupPanel() {
  OnUrlClick = nullptr;
  OnUrlEnter = nullptr;
  // The handlers capture this and read FEntries, which is destroyed before the base class
  // destructor runs. Clearing them keeps a late event from reaching the dead panel.
  for (TEntry& e : FEntries) {
    e.Box->onClick = nullptr;
    e.Box->onMouseEnter = nullptr;
  }
}

void THTMLPopupPanel::SetDefaultBackground(ui::AlphaColor AColor) {
  static_cast<ui::Rectangle*>(FBackground)->setFillColor(AColor);
}

void THTMLPopupPanel::SetMaxHeight(float AValue) {
  FMaxHeight = AValue;
  FitHeight();
}

void THTMLPopupPanel::EndUpdate() {
  // Only the outermost of nested updates rebuilds: a count of 2 falls to 1 and returns, 1 falls to
  // 0 and goes on. A call with the count already at 0 rebuilds at once.
  if (FUpdates > 0 && --FUpdates > 0) return;
  Rebuild();
}

std::vector<ui::HtmlElement> THTMLPopupPanel::Links() const {
  std::vector<ui::HtmlElement> out;
  for (const TEntry& e : FEntries) out.push_back(e.Link);
  return out;
}

ui::Control* THTMLPopupPanel::EntryOf(const ui::HtmlElement& ALink) const {
  for (const TEntry& e : FEntries)
    if (e.Link == ALink) return e.Box;
  return nullptr;
}

void THTMLPopupPanel::Rebuild() {
  // Parsing starts again from FHtmlText, so classes changed in the previous document are lost.
  FDocument = ui::HtmlDocument::Parse(FHtmlText);
  // The links in document order, by an explicit stack (no recursion on a
  // document whose depth comes from its text).
  std::vector<ui::HtmlElement> links;
  // Node 0 is the document itself; it is walked but never taken as a link.
  std::vector<uint64_t> stack{0};
  while (!stack.empty()) {
    const uint64_t node = stack.back();
    stack.pop_back();
    if (node != 0 && FDocument->isElement(node) && FDocument->tagName(node) == "a")
      links.push_back({FDocument, node});
    // Children are pushed last to first, so the first is popped next and the links come out in
    // reading order.
    for (size_t i = FDocument->childCount(node); i-- > 0;) stack.push_back(FDocument->childAt(node, i));
  }
  // The entries drawn before are kept and given their new link: a filter
  // typed letter by letter makes no new controls.
  ui::Control& content = FScroll->content();
  content.beginUpdate();
  // Surplus entries leave from the back only. The handlers hold an entry's index, which must stay
  // equal to its position in FEntries.
  while (FEntries.size() > links.size()) {
    TEntry& e = FEntries.back();
    e.Box->onClick = nullptr;
    e.Box->onMouseEnter = nullptr;
    delete e.Box;
    FEntries.pop_back();
  }
  for (size_t i = 0; i < links.size(); ++i) {
    if (i == FEntries.size()) FEntries.push_back(NewEntry(i));
    // Needed even when the text is the same, as the old link belongs to the previous document.
    FEntries[i].Link = links[i];
    const std::string text = FDocument->innerText(links[i].xid());
    if (FEntries[i].Text->text() != text) FEntries[i].Text->setText(text);
  }
  // The order matters: placing computes FContentHeight, which FitHeight reads, and Refresh needs
  // the new links for the fills.
  PlaceEntries();
  content.endUpdate();
  FScroll->updateContentBounds();
  FitHeight();
  Refresh();
}

THTMLPopupPanel::TEntry THTMLPopupPanel::NewEntry(size_t AIndex) {
  ui::Control& content = FScroll->content();
  TEntry e;
  // Lines need a Rectangle because Refresh paints the selection as its fill; it starts with fill
  // 0, which is transparent. Flow cells are never filled, so a plain Layout does.
  if (FKind == TKind::Lines) {
    auto* r = new ui::Rectangle(&content);
    r->setFillColor(0);
    r->setStrokeThickness(0);
    e.Box = r;
  } else {
    e.Box = new ui::Layout(&content);
  }
  e.Box->setParent(&content);
  e.Box->setHitTest(true);
  e.Text = new ui::Label(e.Box);
  e.Text->setParent(e.Box);
  e.Text->setAlign(ui::Align::Client);
  if (FKind == TKind::Flow) {
    e.Text->setFontSize(kEmojiPointSize);
  } else {
    e.Text->setFontColor(kMentionText);
    e.Text->setMargins({6, 0, 0, 0});
    e.Text->setTrimming(true);
  }
  // The link is looked up when the click comes, not captured, so a reused entry reports the link
  // it shows now.
  e.Box->onClick = [this, AIndex](ui::Control*) {
    if (OnUrlClick && AIndex < FEntries.size()) OnUrlClick(FEntries[AIndex].Link);
  };
  e.Box->onMouseEnter = [this, AIndex](ui::Control*) {
    if (OnUrlEnter && AIndex < FEntries.size()) OnUrlEnter(FEntries[AIndex].Link);
  };
  return e;
}

void THTMLPopupPanel::PlaceEntries() {
  const float width = std::max(1.f, FScroll->width() - 12);  // room for the bar
  float x = 0, y = 0;
  for (TEntry& e : FEntries) {
    if (FKind == TKind::Flow) {
      // With a usable width of 100, cells stand at 0, 32 and 64; a fourth would end at 128 and
      // starts the next row. The test x > 0 keeps a cell in its row even when the panel is
      // narrower than one cell.
      if (x > 0 && x + kFlowCell > width) {
        x = 0;
        y += kFlowCell;
      }
      e.Box->setBounds({x, y, kFlowCell, kFlowCell});
      x += kFlowCell;
    } else {
      e.Box->setBounds({0, y + 2, width, kLineHeight - 4});
      y += kLineHeight;
    }
  }
  // The full scroll width, without the 12 taken off, because resized compares it with
  // FScroll->width().
  FPlacedWidth = FScroll->width();
  // In a flow, y is the top of the last row, so one cell height is added: two rows give 64. For
  // lines, y is already past the last one: three give 108.
  FContentHeight = FEntries.empty() ? 0 : (FKind == TKind::Flow ? y + kFlowCell : y);
}

void THTMLPopupPanel::FitHeight() {
  if (!FAutoSize) return;
  // Taken before the height changes, so that a bottom-anchored panel can be moved to keep this
  // edge in place and grow upwards.
  const float bottom = position().y + height();
  // Three lines need 108 + 10 + 10 = 128. The last 10 lie outside the cap, so the panel can reach
  // FMaxHeight + 10.
  const float wanted = std::min(FContentHeight + 2 * kPanelMargin, FMaxHeight) + 10;
  if (wanted == height()) return;
  setHeight(wanted);
  if (FAnchorBottom) setY(bottom - wanted);
}

void THTMLPopupPanel::Refresh() {
  // This return also guards the cast below: Flow boxes are Layouts, not Rectangles.
  if (FKind != TKind::Lines) return;
  for (TEntry& e : FEntries) {
    auto* box = static_cast<ui::Rectangle*>(e.Box);
    const ui::AlphaColor fill = HtmlHasClass(e.Link, "selected") ? kSelectedFill : 0;
    if (box->fillColor() != fill) box->setFillColor(fill);
  }
}

// Scrolls as little as possible: a box above the view is aligned to its top, one below to its
// bottom, and a visible one moves nothing. The fourth line spans 110 to 142, so a view 100 high at
// 0 moves to 42.
void THTMLPopupPanel::ScrollIntoView(const ui::HtmlElement& ALink) {
  ui::Control* box = EntryOf(ALink);
  if (!box) return;
  const ui::PointF v = FScroll->viewportPosition();
  const float top = box->position().y, bottom = top + box->height();
  if (top < v.y)
    FScroll->setViewportPosition({v.x, top});
  else if (bottom > v.y + FScroll->height())
    FScroll->setViewportPosition({v.x, bottom - FScroll->height()});
}

void THTMLPopupPanel::resized() {
  ui::Control::resized();
  // The entries follow a new width; the auto size's own height change
  // moves nothing.
  if (FScroll->width() == FPlacedWidth) return;
  FScroll->content().beginUpdate();
  PlaceEntries();
  FScroll->content().endUpdate();
  FScroll->updateContentBounds();
  // A new width can change the number of flow rows, and with it the height.
  FitHeight();
}

}  // namespace q3x
