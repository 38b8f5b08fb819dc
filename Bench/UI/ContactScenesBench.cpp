// The contact scenes' views on a private Xvfb: the contact list refreshed
// with 5,000 contacts (200 rows and the "too many" row, the client's
// contact rows in its style book) and one key release in its search box
// filtering them, the request list rebuilt with 500 requests, beside a bare
// GtkListBox filled with 200 and with 500 labels; and the markup of 2,000
// messages beside g_markup_escape_text of the same texts.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ContactList/Impl/Q3XContactListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ContactRequest/Impl/Q3XContactRequestFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XFmxSceneMessageItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Q3XBareListBox.h"
#include "Q3XSceneBenchSession.h"
#include "Support/Q3XFakeCrossElement.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x::contact_scenes_bench {

namespace drv = ui::test;

std::string Name(int AIndex) { return "Person " + std::to_string(AIndex * 7919 % 10007); }

IQ3XUserBaseInfosPtr Base(int AIndex) {
  return MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED,
                                                      "p" + std::to_string(AIndex) + "@corp.example",
                                                      Name(AIndex), "Smith", "", "");
}

Ptr<IQ3XInterfaceList> Contacts(int ACount) {
  auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < ACount; ++i)
    l->Add(MakeAs<IQ3XContactInfos, TQ3XContactInfos>(Base(i), static_cast<uint32_t>(i + 1),
                                                      UserOnlineStatusType::ONLINE, nullptr,
                                                      ContactInfosSource{}, true, false, false));
  return l;
}

Ptr<IQ3XInterfaceList> Requests(int ACount) {
  auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < ACount; ++i)
    l->Add(MakeAs<IQ3XUserInfos, TQ3XUserInfos>(Base(i), static_cast<uint32_t>(i + 1),
                                                UserOnlineStatusType::ONLINE, nullptr, nullptr));
  return l;
}

// What the contact list view asks of its controller while it redraws.
class TQuietController : public TQ3XWeakInterfacedObject, public IQ3XContactListController {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XContactListController)
  void AddContact() override {}
  void AddContact(const IQ3XUserInfosPtr&) override {}
  void ContactRequests() override {}
  void ShowContactInfos(const IQ3XContactInfosPtr&) override {}
  void SendTextMessageToContact(const IQ3XContactInfosPtr&) override {}
  void CallContact(bool, const IQ3XContactInfosPtr&) override {}
  void Base32DecodeSpecialContacts(const Ptr<IQ3XInterfaceList>&) override {}
  void GetContactList(const std::string&) override {}
};

// A frame shown in its own window; finalized at the end.
template <class TView>
struct TShown {
  template <class... A>
  explicit TShown(A&&... AArgs) {
    View = TInterfacedFrame::Create<TView>(std::forward<A>(AArgs)...);
    Ref = IInterfacePtr(static_cast<IQ3XSceneView*>(View));
    Form = std::make_unique<ui::Form>();
    Form->setBounds(50, 50, 460, 700);
    View->GetFmxScene()->setParent(Form.get());
    drv::ShowAndFocus(*Form);
  }
  ~TShown() {
    View->Finalize();
    Form.reset();
    Ref.reset();
  }
  TView* View;
  IInterfacePtr Ref;
  std::unique_ptr<ui::Form> Form;
};

struct TShownContactList : TShown<TQ3XContactListFmxSceneView> {
  TShownContactList()
      : TShown(CreateContactListHelper(MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(),
                                       "contact_shortcut_listboxitemstyle", true, nullptr),
               nullptr) {
    View->SetController(Ptr<IQ3XContactListController>(Controller));
  }
  Ptr<TQuietController> Controller = Make<TQuietController>();
};

// The contact list redrawn from 5,000 contacts, laid out and drawn.
void BM_ContactList5000(benchmark::State& AState) {
  TShownContactList shown;
  const auto contacts = Contacts(5000);
  shown.View->UpdateList(contacts);
  drv::WaitFrame(*shown.Form);
  for (auto _ : AState) {
    shown.View->UpdateList(contacts);
    drv::WaitFrame(*shown.Form);
  }
  AState.SetLabel(std::to_string(shown.View->ContactListBox->count()) + " rows");
}
BENCHMARK(BM_ContactList5000)->UseRealTime()->Unit(benchmark::kMillisecond);

// One key release in the search box over 5,000 contacts: the local filter
// alternating between one and two characters, laid out and drawn.
void BM_ContactListKeystroke(benchmark::State& AState) {
  TShownContactList shown;
  shown.View->UpdateList(Contacts(5000));
  drv::WaitFrame(*shown.Form);
  bool two = false;
  for (auto _ : AState) {
    shown.View->SearchBox->setText(two ? "pe" : "p");
    two = !two;
    shown.View->SearchBoxKeyUp();
    drv::WaitFrame(*shown.Form);
  }
  AState.SetLabel(std::to_string(shown.View->ContactListBox->count()) + " rows");
}
BENCHMARK(BM_ContactListKeystroke)->UseRealTime()->Unit(benchmark::kMillisecond);

// The request list rebuilt from 500 requests, laid out and drawn.
void BM_ContactRequests500(benchmark::State& AState) {
  TShown<TQ3XContactRequestFmxSceneView> shown(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
  const auto requests = Requests(500);
  for (auto _ : AState) {
    shown.View->UpdateList(requests);
    drv::WaitFrame(*shown.Form);
  }
  AState.SetLabel(std::to_string(shown.View->contactRequestListBox->count()) + " rows");
}
BENCHMARK(BM_ContactRequests500)->UseRealTime()->Unit(benchmark::kMillisecond);

// The obvious alternative: a bare GtkListBox emptied and filled with
// range(0) labels.
void BM_GtkListBoxLabels(benchmark::State& AState) {
  bench::TBareListBox box(460, 700);
  std::vector<std::string> names;
  for (int i = 0; i < AState.range(0); ++i) names.push_back(Name(i) + " Smith");
  for (auto _ : AState) {
    box.Fill(names);
    drv::WaitWindowFrame(box.Window());
  }
}
BENCHMARK(BM_GtkListBoxLabels)->Arg(200)->Arg(500)->UseRealTime()->Unit(benchmark::kMillisecond);

std::string MessageText(int AIndex) {
  return "Hello <team> & \"all\", see line " + std::to_string(AIndex) + "\r\nand the next one\nbye";
}

// The markup of 2,000 messages, as the message list asks for it.
void BM_MessageMarkup2000(benchmark::State& AState) {
  std::vector<IInterfacePtr> messages;
  for (int i = 0; i < 2000; ++i)
    messages.push_back(MakeAs<IQ3XConversationMessageInfos, TQ3XConversationMessageInfosImpl>(
        1, i, MessageText(i), EncodeDateTime(2026, 3, 9, 14, static_cast<uint16_t>(i % 60), 0, 0), true,
        i % 2 ? "me@corp.example" : "you@corp.example", Name(i), "", ""));
  auto factory = Make<TQ3XFmxSceneMessageItemFactory>("me@corp.example");
  const std::string markup = "<div class=\"msg\"><b>$sender</b> $date: $text</div>";
  const test::TFakeCrossElement::TDocument document = {
      {"leftItem", MakeAs<ICrossElement, test::TFakeCrossElement>("leftItem", markup)},
      {"rightItem", MakeAs<ICrossElement, test::TFakeCrossElement>("rightItem", markup)}};
  const auto element = MakeAs<ICrossElement, test::TFakeCrossElement>("item", "", &document);
  size_t bytes = 0;
  for (auto _ : AState) {
    TCrossProcParamList params;
    for (const auto& m : messages)
      bytes += factory->CreateHtmlItem(m, element, "item_0", true, params).size();
  }
  factory->Finalize();
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_MessageMarkup2000)->Unit(benchmark::kMillisecond);

// The obvious alternative: g_markup_escape_text of the same texts.
void BM_GMarkupEscape2000(benchmark::State& AState) {
  std::vector<std::string> texts;
  for (int i = 0; i < 2000; ++i) texts.push_back(MessageText(i));
  size_t bytes = 0;
  for (auto _ : AState)
    for (const auto& t : texts) {
      gchar* escaped = g_markup_escape_text(t.c_str(), static_cast<gssize>(t.size()));
      bytes += strlen(escaped);
      g_free(escaped);
    }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_GMarkupEscape2000)->Unit(benchmark::kMillisecond);

}  // namespace q3x::contact_scenes_bench

int main(int argc, char** argv) { return q3x::bench::RunSceneBenchmarksOnOwnXvfb(argc, argv); }
