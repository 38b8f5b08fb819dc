// The HTML table mode of the item-list helper in a real web view loaded
// with the chat template: 200 sibling rows in the engine's DOM, the last 200
// messages shown, rows hidden when fewer are shown (all of them for an
// empty list), a real click reaching the listener with the row's infos and
// tag, a hostile message text shown as text, and the unchanged-row count.
#include <webkit2/webkit2.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XRecordingItemFactory.h"
#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XXSession.h"

namespace q3x::scene_kit_html_test {

using scene_kit_test::TRecordingItemFactory;
using scene_kit_test::TTestMessage;
namespace drv = ui::test;

const std::string kChat = std::string(VEXLO_SOURCE_DIR) + "/Tests/Packages/UI/Data/chat.html";

class TPassFilter : public TInterfacedObject, public virtual IQ3XSceneModelInfosFilter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneModelInfosFilter)
  bool MatchFilter(const IInterfacePtr&, const std::string&) override { return true; }
  Ptr<IQ3XInterfaceList> Sort(const Ptr<IQ3XInterfaceList>& AList) override { return AList; }
};

class THtmlListener : public TInterfacedObject, public virtual IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFmxSceneItemClickListener)
  void ClickOnItem(const IInterfacePtr& AInfos, int32_t ACode) override {
    Clicks.emplace_back(AInfos, ACode);
  }
  std::vector<std::pair<IInterfacePtr, int32_t>> Clicks;
};

Ptr<IQ3XInterfaceList> Messages(int AFirst, int ACount) {
  auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < ACount; ++i)
    l->Add(Make<TTestMessage>(AFirst + i, "message " + std::to_string(AFirst + i)));
  return l;
}

class ItemListHtmlTableTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    test::ExpectWebEngineQuarkBlock();
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(100, 100, 400, 300);
    FLayout = MakeAs<ICrossLayout, TCrossLayout>();
    FLayout->getFmxControl()->setParent(FForm.get());
    FLayout->getFmxControl()->setAlign(ui::Align::Client);
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    FLayout->LoadHTMLFromFile(kChat, nullptr);
    ASSERT_TRUE(drv::PumpUntil([&] { return Panel().engineLoaded(); }, 15000));
    WaitApplied();
    FFactory = Make<TRecordingItemFactory>();
    FHelper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
        MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
        IQ3XFmxSceneItemFactoryPtr(FFactory), MakeAs<IQ3XSceneModelInfosFilter, TPassFilter>());
    FDoc = FLayout->getDocument();
    FItems = FDoc->getElementById("items");
    FTemplate = FDoc->getElementById("item");
  }
  void TearDown() override {
    if (FHelper) {
      FHelper->ClearHtmlTable(FDoc, FItems, FParams);
      FinalizeAndNil(FHelper);
    }
    FDoc = nullptr;
    FItems = FTemplate = nullptr;
    FLayout = nullptr;
    ui::Form::HideAll();
    FForm.reset();
  }
  ui::HtmlView& Panel() { return *dynamic_cast<TCrossControl*>(FLayout.get())->Panel(); }
  void WaitApplied() {
    bool done = false;
    Panel().whenApplied([&] { done = true; });
    ASSERT_TRUE(drv::PumpUntil([&] { return done; }, 10000));
  }
  void Update(const Ptr<IQ3XInterfaceList>& AItems) {
    FHelper->UpdateHtmlTable(FDoc, FItems, FTemplate, FParams, AItems, false, nullptr, "", FListener);
    WaitApplied();
  }
  // The engine's answer to AScript, as text.
  std::string Eval(const std::string& AScript) {
    struct Call {
      bool done = false;
      std::string text;
    } call;
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(Panel().gtkWidget()), AScript.c_str(), -1, nullptr, nullptr, nullptr,
        +[](GObject* AObject, GAsyncResult* AResult, gpointer AData) {
          auto* c = static_cast<Call*>(AData);
          GError* err = nullptr;
          JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(AObject), AResult, &err);
          if (v) {
            gchar* s = jsc_value_to_string(v);
            c->text = s ? s : "";
            g_free(s);
            g_object_unref(v);
          } else {
            c->text = std::string("error: ") + (err ? err->message : "?");
          }
          if (err) g_error_free(err);
          c->done = true;
        },
        &call);
    EXPECT_TRUE(drv::PumpUntil([&] { return call.done; }, 10000));
    return call.text;
  }
  std::string ShownRows() {
    return Eval(
        "(() => { const c = document.getElementById('items').children; let n = 0;"
        " for (const r of c) if (r.style.display !== 'none') ++n; return n; })()");
  }

  std::unique_ptr<ui::Form> FForm;
  Ptr<ICrossLayout> FLayout;
  Ptr<ICrossDocument> FDoc;
  Ptr<ICrossElement> FItems, FTemplate;
  TCrossProcParamList FParams;
  Ptr<TRecordingItemFactory> FFactory;
  IQ3XItemListFmxSceneHelperPtr FHelper;
  Ptr<THtmlListener> FListener = Make<THtmlListener>();
};

TEST_F(ItemListHtmlTableTest, FillsShowsTheLastTwoHundredAndHidesTheRest) {
  // One change batch: one engine call for the whole update, made before the
  // update returns (counted then: the page's own later messages may add more).
  const int patchesBefore = Panel().patchCallCount();
  FHelper->UpdateHtmlTable(FDoc, FItems, FTemplate, FParams, Messages(0, 250), false, nullptr, "", FListener);
  EXPECT_EQ(Panel().patchCallCount() - patchesBefore, 1);
  WaitApplied();
  // 200 sibling rows in the engine's own DOM, each directly in the container.
  EXPECT_EQ(Eval("document.getElementById('items').children.length"), "200");
  EXPECT_EQ(Eval("document.querySelectorAll('#items > div').length"), "200");
  EXPECT_EQ(Eval("document.getElementById('items').children[0].textContent"), "message 50");
  EXPECT_EQ(Eval("document.getElementById('items').children[199].textContent"), "message 249");
  EXPECT_EQ(FParams.size(), 200u);

  Update(Messages(0, 120));
  EXPECT_EQ(ShownRows(), "120");
  EXPECT_EQ(Eval("document.getElementById('items').children[119].textContent"), "message 119");
  EXPECT_EQ(Eval("document.getElementById('items').children[120].style.display"), "none");
  EXPECT_EQ(Eval("document.getElementById('items').children[199].innerHTML"), "");
  EXPECT_EQ(FParams.size(), 120u);

  // An empty list hides every shown row and leaves no binding.
  Update(Messages(0, 0));
  EXPECT_EQ(ShownRows(), "0");
  EXPECT_TRUE(FParams.empty());
}

TEST_F(ItemListHtmlTableTest, ClickReachesTheListenerAndTextStaysText) {
  auto list = Messages(1, 2);
  auto hostile = Make<TTestMessage>(3, "<img src=x onerror=alert(1)><b>bold</b>");
  list->Add(IInterfacePtr(hostile));
  Update(list);
  EXPECT_EQ(Eval("document.getElementById('items').children[2].textContent"),
            "<img src=x onerror=alert(1)><b>bold</b>");
  EXPECT_EQ(Eval("document.querySelectorAll('#items img, #items b').length"), "0");

  Ptr<ICrossElement> row = FItems->getElementById("item_1");
  bool done = false, ok = false;
  ui::RectF r;
  Panel().queryElementRect(row->TagObject(), [&](bool AOk, ui::RectF ARect) {
    done = true;
    ok = AOk;
    r = ARect;
  });
  ASSERT_TRUE(drv::PumpUntil([&] { return done; }, 10000));
  ASSERT_TRUE(ok);
  const ui::PointF centre{r.x + r.width / 2, r.y + r.height / 2};
  drv::ClickAt(drv::ScreenPoint(Panel(), &centre));
  ASSERT_TRUE(drv::PumpUntil([&] { return !FListener->Clicks.empty(); }, 10000));
  auto message = As<IQ3XConversationMessageInfos>(FListener->Clicks[0].first);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->GetMessageId(), 2);
  EXPECT_EQ(FListener->Clicks[0].second, 42);
}

TEST_F(ItemListHtmlTableTest, UnchangedLeadingRowsAndAbsentArguments) {
  auto ids = [](std::vector<int> AIds) {
    auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    for (int id : AIds) l->Add(Make<TTestMessage>(id, "m"));
    return l;
  };
  EXPECT_EQ(FHelper->GetUpdateIndexHtmlTable(ids({1, 2, 3}), ids({1, 2, 4, 5})), 2);
  EXPECT_EQ(FHelper->GetUpdateIndexHtmlTable(ids({1, 2, 3}), ids({1, 2})), 0);
  EXPECT_EQ(FHelper->GetUpdateIndexHtmlTable(ids({1, 2}), ids({1, 2, 3})), 2);
  EXPECT_EQ(FHelper->GetUpdateIndexHtmlTable(nullptr, ids({1})), 0);

  TCrossProcParamList params;
  params.push_back(std::make_unique<TCrossProcParam>());
  FHelper->ClearHtmlTable(nullptr, FItems, params);
  EXPECT_EQ(params.size(), 1u);  // absent document: untouched
}

}  // namespace q3x::scene_kit_html_test
