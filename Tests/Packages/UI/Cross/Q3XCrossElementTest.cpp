// The Cross document layer over an HTML document in memory, without a
// display: inline style rules, lookups by id, children, observers and their
// reach, event handlers and the adapter's choice of document, wrappers of
// removed elements, what content HTML may send to the engine, and the SVG
// fragment cut.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Cross/Q3XCrossElement.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x::cross_element_test {

class CrossElementTest : public testing::Test {
 protected:
  void SetUp() override { InitializeCross(); }
  Ptr<ICrossDocument> Load(const std::string& AHtml) {
    FLibDoc = ui::HtmlDocument::Parse(AHtml);
    return MakeAs<ICrossDocument, TCrossDocument>(nullptr, FLibDoc);
  }
  std::shared_ptr<ui::HtmlDocument> FLibDoc;
};

struct StyleCase {
  const char* style;  // nullptr: no style attribute
  const char* op;     // "set", "remove" or "get"
  const char* name;
  const char* value;
  const char* expected;  // the style text afterwards, or the value read
};

TEST_F(CrossElementTest, InlineStyleParseAndRebuild) {
  const StyleCase cases[] = {
      {"color:red;;width : 10px ; bad", "set", "COLOR", "blue", "color: blue; width: 10px; "},
      {nullptr, "set", " margin ", " 4px ", "margin: 4px; "},
      {"width:1px", "set", "width", " 5px ", "width:  5px ; "},
      {"a:1;b : 2;c:d:e", "remove", "missing", "", "a: 1; b: 2; "},
      {"a:1; A : 2 ;b:3", "remove", "a", "", "b: 3; "},
      {"COLOR : Red ;", "get", "Color", "", "Red"},
      {"COLOR : Red ;", "get", "color", "", "Red"},
      {"x:1:2; y :3", "get", "x", "", ""},
      {"", "get", "color", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + c.name + " on " + (c.style ? c.style : "(none)"));
    auto doc = Load(c.style ? std::string("<div id=\"e\" style=\"") + c.style + "\"></div>"
                            : "<div id=\"e\"></div>");
    auto e = doc->getElementById("e");
    int reports = 0;
    auto observer = MakeAs<ICrossObserver, TCrossObserver>(
        [&](const RCrossObserverRecord& r, const Ptr<ICrossObserver>&) {
          EXPECT_EQ(r.init, ECrossObserverInit::attributes);
          ++reports;
        });
    observer->Observe(e, {ECrossObserverInit::attributes});
    if (std::string(c.op) == "get") {
      EXPECT_EQ(e->getStyleProperty(c.name), c.expected);
      EXPECT_EQ(reports, 0);
      continue;
    }
    if (std::string(c.op) == "set")
      e->setStyleProperty(c.name, c.value);
    else
      e->removeStyleProperty(c.name);
    EXPECT_EQ(e->getAttribute("style"), c.expected);
    EXPECT_EQ(reports, 1);  // also when nothing matched
  }
}

TEST_F(CrossElementTest, GetElementByIdWalksTheWholeDocumentInOrder) {
  auto doc = Load(
      "<div id=\"a\"><span id=\"in\"></span></div><p id=\"x\">first</p><p id=\"x\">second</p>"
      "<p id=\"X\">upper</p>");
  auto inner = doc->getElementById("in");
  ASSERT_TRUE(inner);
  auto x = inner->getElementById("x");  // outside the span's subtree
  ASSERT_TRUE(x);
  EXPECT_EQ(x->getInnertText(), "first");
  EXPECT_EQ(inner->getElementById("X")->getInnertText(), "upper");
  EXPECT_FALSE(inner->getElementById("missing"));
  EXPECT_FALSE(inner->getElementById("A"));
}

TEST_F(CrossElementTest, ChildrenAndTheirIndexError) {
  auto doc = Load("<ul id=\"l\"><li>1</li><li>2</li></ul><p id=\"empty\"></p>");
  auto list = doc->getElementById("l");
  ASSERT_EQ(list->childrenCount(), 2);
  EXPECT_EQ(list->getChildren(1)->getInnertText(), "2");
  EXPECT_THROW(list->getChildren(2), EListError);
  EXPECT_THROW(list->getChildren(-1), EListError);
  EXPECT_FALSE(doc->getElementById("empty")->getChildren(0));
}

TEST_F(CrossElementTest, ObserverHearsChangesBelowItButNotSiblingsNorValues) {
  auto doc = Load(
      "<div id=\"outer\"><div id=\"child\"><span id=\"grand\">g</span><input id=\"in\" "
      "value=\"v\"></div></div>"
      "<div id=\"sibling\"></div>");
  std::vector<std::pair<ECrossObserverInit, Ptr<ICrossElement>>> heard;
  auto observer =
      MakeAs<ICrossObserver, TCrossObserver>([&](const RCrossObserverRecord& r, const Ptr<ICrossObserver>&) {
        heard.emplace_back(r.init, r.target);
      });
  auto outer = doc->getElementById("outer");
  observer->Observe(outer, {ECrossObserverInit::childList, ECrossObserverInit::attributes,
                            ECrossObserverInit::characterData});  // no subtree flag: still heard below

  auto grand = doc->getElementById("grand");
  grand->setInnerText("new");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].first, ECrossObserverInit::characterData);
  EXPECT_TRUE(heard[0].second == grand);

  doc->getElementById("sibling")->setAttribute("class", "x");
  auto input = doc->getElementById("in");
  input->setValue("typed");
  EXPECT_EQ(input->getValue(), "typed");
  EXPECT_EQ(heard.size(), 1u);

  // The observed wrapper itself is heard; another wrapper of the same element
  // is neither itself nor below it.
  outer->setAttribute("title", "t");
  EXPECT_EQ(heard.size(), 2u);
  doc->getElementById("outer")->setAttribute("title", "u");
  EXPECT_EQ(heard.size(), 2u);

  // A kind outside the configuration is not heard; after Disconnect nothing.
  observer->Observe(outer, {ECrossObserverInit::attributes});
  grand->setInnerHTML("<b>x</b>");
  EXPECT_EQ(heard.size(), 2u);
  observer->Disconnect();
  grand->setAttribute("class", "y");
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(CrossElementTest, EventHandlersRunByIdAndEventInTheFirstDocument) {
  auto first = Load("<button id=\"send\">Send</button><div id=\"box\"><span>no id</span></div>");
  auto second = MakeAs<ICrossDocument, TCrossDocument>(nullptr, FLibDoc);
  auto send = first->getElementById("send");
  int firstRuns = 0, secondRuns = 0;
  TCrossProcParam param;
  param.ElementId = "send";
  TCrossProcParam* got = nullptr;
  first->AddEvent(
      send, "click",
      [&](TCrossProcParam* p) {
        ++firstRuns;
        got = p;
      },
      &param);
  second->AddEvent(
      send, "click", [&](TCrossProcParam*) { ++secondRuns; }, nullptr);
  EXPECT_EQ(send->getAttribute("onclick"), " ");

  // A second handler under one key fails; the first stays.
  EXPECT_THROW(first->AddEvent(
                   send, "click", [](TCrossProcParam*) {}, nullptr),
               EListError);

  THtCrossAdapter::Run(send->TagObject(), "click", "ignored");
  EXPECT_EQ(firstRuns, 1);
  EXPECT_EQ(secondRuns, 0);
  EXPECT_EQ(got, &param);
  first->RunEvent(send, "click");
  EXPECT_EQ(firstRuns, 2);
  THtCrossAdapter::Run(send->TagObject(), "dblclick");
  EXPECT_EQ(firstRuns, 2);

  first->RemoveEvent(send, "click");
  THtCrossAdapter::Run(send->TagObject(), "click");
  first->RunEvent(send, "click");
  EXPECT_EQ(firstRuns, 2);
  EXPECT_EQ(secondRuns, 0);  // the first document still answers for the library document
  EXPECT_EQ(send->getAttribute("onclick"), "");

  // A handler bound to an element without id sits under the bare event name
  // and never runs.
  auto span = first->getElementById("box")->getChildren(0);
  ASSERT_EQ(span->getInnertText(), "no id");
  int bare = 0;
  first->AddEvent(
      span, "click", [&](TCrossProcParam*) { ++bare; }, nullptr);
  THtCrossAdapter::Run(span->TagObject(), "click");
  first->RunEvent(span, "click");
  EXPECT_EQ(bare, 0);
}

TEST_F(CrossElementTest, WrapperOfARemovedElementActsAsNoElement) {
  auto doc = Load("<div id=\"items\"><p id=\"old\" class=\"c\">old</p></div>");
  auto old = doc->getElementById("old");
  int reports = 0;
  auto observer = MakeAs<ICrossObserver, TCrossObserver>(
      [&](const RCrossObserverRecord&, const Ptr<ICrossObserver>&) { ++reports; });
  observer->Observe(doc, {ECrossObserverInit::childList, ECrossObserverInit::attributes});
  doc->getElementById("items")->setInnerHTML("<p id=\"new\">new</p>");
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(old->getId(), "");
  EXPECT_EQ(old->getAttribute("class"), "");
  EXPECT_EQ(old->childrenCount(), 0);
  EXPECT_FALSE(old->getElementById("new"));
  old->setAttribute("class", "d");
  old->setOuterHTML("<i>x</i>");
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(doc->getElementById("items")->getInnerHTML(), "<p id=\"new\">new</p>");

  // setOuterHTML replaces the element in its parent and is heard by the
  // observer of the document.
  doc->getElementById("new")->setOuterHTML("<p id=\"a\">a</p><p id=\"b\">b</p>");
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(doc->getElementById("items")->childrenCount(), 2);
}

TEST_F(CrossElementTest, ContentHtmlReachesTheEngineWithoutScriptOrHandlers) {
  auto doc = Load("<div id=\"items\"></div><button id=\"send\">Send</button>");
  FLibDoc->takePatches();
  const std::string message =
      "<div id=\"send\" onclick=\"steal()\" data-cross-onclick=\"\" data-xid=\"1\">hi"
      "<script>post()</script><img src=\"x\" ONERROR=\"post()\">"
      "<a href=\" JavaScript:post()\">link</a><iframe srcdoc=\"<script>post()</script>\"></iframe></div>";
  doc->getElementById("items")->setInnerHTML(message);
  // The document keeps the content as it came.
  EXPECT_NE(doc->getElementById("items")->getInnerHTML().find("onclick=\"steal()\""), std::string::npos);
  const std::string patches = FLibDoc->takePatches();
  ASSERT_FALSE(patches.empty());
  for (const char* banned : {"onclick", "onerror", "ONERROR", "script", "javascript", "JavaScript", "srcdoc",
                             "data-cross-onclick", "data-xid", "iframe", "\"id\""})
    EXPECT_EQ(patches.find(banned), std::string::npos) << banned << " in " << patches;
  EXPECT_NE(patches.find("\"op\":\"html\""), std::string::npos) << patches;
  EXPECT_NE(patches.find("\"hi\""), std::string::npos) << patches;

  // Only our own listener marks an element for the engine.
  auto send = doc->getElementById("send");  // the forged element comes first
  doc->AddEvent(
      send, "click", [](TCrossProcParam*) {}, nullptr);
  const std::string mark = FLibDoc->takePatches();
  EXPECT_NE(mark.find("\"op\":\"mark\""), std::string::npos);
  EXPECT_EQ(mark.find("onclick"), std::string::npos);
}

// The engine builds its nodes from the trees it is sent and parses no HTML:
// whatever the fragment, only listed elements and attributes reach it. The
// forms below make a browser's parser see an element (here the img forging
// our node number and mark) where the document holds a comment or raw text.
TEST_F(CrossElementTest, EngineCopyHoldsOnlyListedElementsAndAttributes) {
  const std::string forged = "<img data-xid=\"1\" data-cross-onclick src=\"x\">";
  const std::string cases[] = {
      "<!-->" + forged + "-->",
      "<!--->" + forged + "-->",
      "<xmp><!--</xmp>" + forged + "--></xmp>",
      "<noembed><!--</noembed>" + forged + "--></noembed>",
      "<noframes><!--</noframes>" + forged + "--></noframes>",
      "<iframe><!--</iframe>" + forged + "--></iframe>",
      "<textarea><!--</textarea>" + forged + "--></textarea>",
      "<title><!--</title>" + forged + "--></title>",
      "<noscript><!--</noscript>" + forged + "--></noscript>",
      "<style>" + forged + "</style>",
      "<svg><style>" + forged + "</style></svg>",
      "<math><mi><style>" + forged + "</style></mi></math>",
  };
  for (const auto& c : cases) {
    auto doc = Load("<div id=\"items\"></div>");
    FLibDoc->takePatches();
    doc->getElementById("items")->setInnerHTML("<div class=\"msg\">" + c + "</div>");
    const std::string patches = FLibDoc->takePatches() + FLibDoc->engineCopy();
    for (const char* banned : {"\"img\"", "data-", "\"style\",", "<"})
      EXPECT_EQ(patches.find(banned), std::string::npos) << banned << " from " << c << ": " << patches;
  }
  // A style element of the page takes text, never markup.
  auto doc = Load("<div id=\"items\"></div><style id=\"st\">p{}</style>");
  FLibDoc->takePatches();
  doc->getElementById("st")->setInnerText("</style>" + forged);
  const std::string text = FLibDoc->takePatches();
  EXPECT_NE(text.find("\"op\":\"text\""), std::string::npos) << text;
  EXPECT_NE(FLibDoc->engineCopy().find("\"style\",{\"id\":\"st\"},[\"</style><img"), std::string::npos)
      << FLibDoc->engineCopy();
}

// Inline style of content keeps only listed properties with plain values;
// the root of each piece of content clips what it draws to its own box and
// shows or hides itself only.
TEST_F(CrossElementTest, ContentStyleStaysInsideItsBox) {
  struct Case {
    std::string html, expected;  // expected: the engine's style of the first element
  } cases[] = {
      {"<div style=\"color: red; position: fixed; z-index: 99; top: 0\">x</div>",
       "color: red; overflow: clip; "},
      {"<div style=\"display: contents; background: url(http://h/i.png); background-color: #00f\">x</div>",
       "background-color: #00f; overflow: clip; "},
      {"<div style=\"display:none;margin-top:-40px;margin:0 -.5em;transform:scale(9)\">x</div>",
       "display: none; overflow: clip; "},
      {"<div style=\"width: calc(100% + 9px); color: rgb(1, 2, 3); font: 12px/1.5 'DejaVu Sans'\">x</div>",
       "color: rgb(1, 2, 3); font: 12px/1.5 'DejaVu Sans'; overflow: clip; "},
      {"<div style=\"color: red\\;x; background: expression(alert(1)); opacity: 0.5\">x</div>",
       "overflow: clip; "},
      {"<div>x</div>", "overflow: clip; "},
  };
  for (const auto& c : cases) {
    auto doc = Load("<div id=\"items\"></div>");
    FLibDoc->takePatches();
    doc->getElementById("items")->setInnerHTML(c.html);
    const auto patches = nlohmann::json::parse(FLibDoc->takePatches());
    ASSERT_EQ(patches.size(), 1u) << c.html;
    EXPECT_EQ(patches[0]["c"][0][2].value("style", "(none)"), c.expected) << c.html;
  }
  // Later changes go through the same rules; below the root, display may be
  // anything, and the clip is the root's only.
  auto doc = Load("<div id=\"items\"></div>");
  auto items = doc->getElementById("items");
  items->setInnerHTML("<div id=\"row\"><span id=\"inner\">x</span></div>");
  FLibDoc->takePatches();
  auto row = doc->getElementById("row");
  row->setStyleProperty("display", "flex");
  row->setStyleProperty("position", "absolute");
  doc->getElementById("inner")->setStyleProperty("display", "block");
  row->removeStyleProperty("display");
  row->setAttribute("style", "");
  const auto patches = nlohmann::json::parse(FLibDoc->takePatches());
  ASSERT_EQ(patches.size(), 5u);
  EXPECT_EQ(patches[0].value("v", ""), "overflow: clip; ");
  EXPECT_EQ(patches[1].value("v", ""), "overflow: clip; ");
  EXPECT_EQ(patches[2].value("v", ""), "display: block; ");
  EXPECT_EQ(patches[4].value("v", ""), "overflow: clip; ");
  // The page's own elements keep their style, ids and style sheets.
  auto page =
      Load("<head><style>p{}</style></head><body><div id=\"bar\" style=\"position: fixed\"></div></body>");
  const std::string copy = FLibDoc->engineCopy();
  EXPECT_NE(copy.find("\"style\",{},[\"p{}\"]"), std::string::npos) << copy;
  EXPECT_NE(copy.find("{\"id\":\"bar\",\"style\":\"position: fixed\"}"), std::string::npos) << copy;
}

TEST_F(CrossElementTest, InputValues) {
  auto doc = Load("<input id=\"i\" value=\"start\"><textarea id=\"t\">memo</textarea><div id=\"d\">x</div>");
  EXPECT_EQ(doc->getElementById("i")->getValue(), "start");
  EXPECT_EQ(doc->getElementById("t")->getValue(), "memo");
  auto d = doc->getElementById("d");
  d->setValue("y");
  EXPECT_EQ(d->getValue(), "");
  EXPECT_EQ(d->getInnertText(), "x");
}

TEST(CrossSvgFragmentTest, CutsFromTheTagStartToTheFirstSvgEnd) {
  const std::string page =
      "<html><body><svg id=\"a\" viewBox=\"0 0 1 1\"><path d=\"M0\"/></svg>\n"
      "<div><svg id=\"outer\"><svg id=\"inner\"></svg><rect/></svg></div>\n"
      "<svg id=\"open\"><path/>";
  struct Case {
    std::string text, id, expected;
  } cases[] = {
      {page, "a", "<svg id=\"a\" viewBox=\"0 0 1 1\"><path d=\"M0\"/></svg>"},
      {page, "outer", "<svg id=\"outer\"><svg id=\"inner\"></svg>"},
      {page, "inner", "<svg id=\"inner\"></svg>"},
      {page, "open", ""},
      {page, "missing", ""},
      {page, "A", ""},
      {"id=\"a\"><svg></svg>", "a", ""},
      {" id=\"a\"></svg>", "a", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CutSVGFragment(c.text, c.id), c.expected) << c.id << " in " << c.text;
}

}  // namespace q3x::cross_element_test
