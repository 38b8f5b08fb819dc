// The attendee selection on a private Xvfb: one keystroke's refresh of the
// contact list over 5,000 contacts (the filter, the sort and the 200 rows
// shown), beside a bare GtkListBox refilled with 200 labels; and "Add all"
// of 5,000 contacts through the invite page's batch and through a
// discussion group's participants scene, beside inserting the same e-mails
// into a std::unordered_set.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionControllerHelperImpl.h"
#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationAttendeesSelectionControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionAttendeesControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Q3XSceneBenchSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/impl/Q3XAsyncContactRESTServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncContactServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncConversationServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMessageServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserServiceImpl.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::attendees_selection_bench {

namespace drv = ui::test;
using meeting_edition_fakes::TWebServices;

Ptr<IQ3XInterfaceList> Contacts(int ACount) {
  TQ3XUserInfosUtil util;
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < ACount; ++i) {
    const std::string n = std::to_string(i);
    IQ3XUserInfosPtr u = util.CreateUserInfos(EQ3XUserType::REGISTERED, "person" + n + "@example.org",
                                              "First" + n, "Last" + n);
    u->SetUserId(uint32_t(10 + i));
    list->Add(u);
  }
  return list;
}

// The invite page's objects over services that are never called, and its
// view on a form.
struct TInvitePage {
  // The objects depend on each other, which fixes the order: the view first, then the stage, the
  // helper that needs both, and the controller that needs all three. The view learns of its
  // controller only at the end, just before Initialize, as the controller cannot be built without
  // the view.
  TInvitePage() {
    form.setBounds(40, 40, 1000, 700);
    const IQ3XUserInfosUtilPtr util = MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>();
    // The last argument is the only difference from the view that TParticipantsScene creates:
    // false here, true there.
    view = TInterfacedFrame::Create<TQ3XAttendeesSelectionFmxSceneView>(
        meeting_edition_fakes::FeaturesContext({}), CreateContactListHelper(util, "", false, nullptr),
        CreateAttendeeListHelper(util, ""),
        MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
            MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>()),
        false);
    viewRef = IQ3XAttendeesSelectionViewPtr(static_cast<IQ3XAttendeesSelectionView*>(view));
    view->setParent(&form.root());
    view->setAlign(ui::Align::Client);
    auto registry = Make<TQ3XGenericSceneFactory>();
    stage = meeting_edition_fakes::NewFormStage(form, registry);
    infos = CreateConnectInfos();
    // The signed-in user's address matches none of the contacts, which are all named person and a
    // number, so no contact is the user.
    infos->SetEmail("ann@example.org");
    // Every call makes a new service. The contact factory is used twice below, so the helper and
    // the controller each get a contact service of their own.
    const auto service = [&](const Ptr<IQ3XAsyncServiceFactory>& F) { return F->CreateAsyncService(); };
    const Ptr<IQ3XAsyncServiceFactory> meetings =
        MakeAs<IQ3XAsyncServiceFactory,
               TWebServices<TQ3XAsyncMeetingService, TQ3XMeetingWebServiceFactoryImpl>>(pool);
    const Ptr<IQ3XAsyncServiceFactory> contacts =
        MakeAs<IQ3XAsyncServiceFactory,
               TWebServices<TQ3XAsyncContactService, TQ3XContactWebServiceFactoryImpl>>(pool);
    const Ptr<IQ3XAsyncServiceFactory> rest =
        MakeAs<IQ3XAsyncServiceFactory,
               TWebServices<TQ3XAsyncContactRESTService, TQ3XContactRESTWebServiceFactoryImpl>>(pool);
    const Ptr<IQ3XAsyncServiceFactory> users =
        MakeAs<IQ3XAsyncServiceFactory,
               TWebServices<TQ3XAsyncUserServiceImpl, TQ3XUserWebServiceFactoryImpl>>(pool);
    helper = MakeAs<IQ3XAttendeesSelectionControllerHelper, TQ3XAttendeesSelectionControllerHelper>(
        stage, viewRef, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), infos,
        MakeAs<IQ3XWebServiceWarningNotifier, TNoWarnings>(), Query<IQ3XAsyncUserService>(service(users)),
        Query<IQ3XAsyncContactService>(service(contacts)), false);
    record = MakeAs<IQ3XMeetingEditingInfos, TQ3XMeetingEditingInfos>();
    // The record starts with an empty list, so an add has a list to work on even before a
    // benchmark puts in its own.
    record->SetAttendees(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
    controller = Make<TQ3XMeetingEditionAttendeesController>(
        helper, stage, viewRef, Query<IQ3XAsyncMeetingService>(service(meetings)),
        Query<IQ3XAsyncContactService>(service(contacts)), Query<IQ3XAsyncContactRESTService>(service(rest)),
        record, infos, MakeAs<IQ3XInteger, TQ3XInteger>(100000),
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), util,
        Query<IQ3XUserFeaturesManager>(
            meeting_edition_fakes::FeaturesContext({})->GetContextObjectIntf(cCtxFeaturesManager)),
        nullptr);
    view->SetController(IQ3XAttendeesSelectionControllerPtr(controller));
    controller->Initialize();
  }
  // The users of the services go first, then the stage. The main thread queue is emptied while the
  // form and the view still exist, since members are destroyed only after this body, so a queued
  // call does not meet a dead object. The pool ends last.
  ~TInvitePage() {
    controller->Finalize();
    controller.reset();
    helper.reset();
    stage->Finalize();
    ProcessMainThreadQueue();
    TerminateThreadPool(pool);
  }
  // It is public because TParticipantsScene uses it as well. Returning false tells the caller that
  // the error was not handled here.
  class TNoWarnings final : public TInterfacedObject, public IQ3XWebServiceWarningNotifier {
   public:
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceWarningNotifier)
    bool HandleError(const Ptr<IQ3XWebServiceError>&) override { return false; }
  };
  // Being declared first, the form is destroyed last, so the view's reference is released while
  // the form that holds its controls is still there.
  ui::Form form;
  // The initializer runs before the constructor's body, which hands the pool to every service
  // factory it makes.
  Ptr<IQ3XThreadPool> pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(1, "AttendeesBench");
  // This is a borrowed pointer for reaching the view's controls; viewRef is what holds the view.
  TQ3XAttendeesSelectionFmxSceneView* view = nullptr;
  IQ3XAttendeesSelectionViewPtr viewRef;
  Ptr<TQ3XStageController> stage;
  Ptr<IQ3XConnectInfos> infos;
  IQ3XAttendeesSelectionControllerHelperPtr helper;
  IQ3XMeetingEditingInfosPtr record;
  Ptr<TQ3XMeetingEditionAttendeesController> controller;
};

// One key typed into the search box: the view asks the controller, which
// has the view filter its 5,000 contacts and show the first 200 rows,
// drawn.
void BM_KeystrokeRefresh5000Contacts(benchmark::State& AState) {
  TInvitePage page;
  // Without a window no frame would be drawn, so the benchmark reports an error and returns before
  // the loop. The page is still taken down by its destructor.
  if (!drv::ShowAndFocus(page.form)) {
    AState.SkipWithError("no window");
    return;
  }
  page.viewRef->SetState(TQ3XAttendeesSelectionSceneState::meassActive);
  // The contacts are set once before the loop, so building and handing over 5,000 of them is not
  // part of a keystroke's time.
  page.viewRef->SetContactList(Contacts(5000));
  // Every address contains "person", and "person1" occurs in those whose number begins with 1: 1 +
  // 10 + 100 + 1,000 = 1,111. Both are well above the 200 rows shown, so either text has enough
  // matches to fill the list. Alternating them makes each setText a change.
  const char* texts[] = {"person1", "person"};
  int i = 0;
  for (auto _ : AState) {
    page.view->searchBox->setText(texts[i++ % 2]);
    // Each pass ends only when a frame has been drawn, so the time includes layout and drawing,
    // and any wait for that frame. The bare list below waits in the same way, which keeps the two
    // comparable.
    drv::WaitFrame(page.form);
  }
  AState.SetLabel(std::to_string(page.view->ContactListBox->count()) + " rows");
}
BENCHMARK(BM_KeystrokeRefresh5000Contacts)->UseRealTime()->Unit(benchmark::kMillisecond);

// The obvious alternative: a bare GtkListBox emptied and refilled with 200
// labels.
void BM_GtkListBox200Labels(benchmark::State& AState) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1000, 700);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  GtkWidget* list = gtk_list_box_new();
  gtk_container_add(GTK_CONTAINER(scrolled), list);
  gtk_container_add(GTK_CONTAINER(window), scrolled);
  // The empty window is shown before timing, so the first pass pays for its labels and not for
  // opening the window.
  gtk_widget_show_all(window);
  for (auto _ : AState) {
    // GTK returns a fresh list of the children, so destroying rows while walking it is allowed,
    // and the list itself must be freed afterwards. On the first pass the box is empty and the
    // list is null, which both the loop and g_list_free accept.
    GList* rows = gtk_container_get_children(GTK_CONTAINER(list));
    for (GList* r = rows; r; r = r->next) gtk_widget_destroy(GTK_WIDGET(r->data));
    g_list_free(rows);
    for (int i = 0; i < 200; ++i) {
      // The label copies its text, so the temporary string may end with this statement.
      GtkWidget* label = gtk_label_new(("person" + std::to_string(i) + "@example.org").c_str());
      // The labels are made after gtk_widget_show_all has run and GTK 3 widgets start hidden, so
      // without this call the rows would be empty.
      gtk_widget_show(label);
      gtk_list_box_insert(GTK_LIST_BOX(list), label, -1);
    }
    drv::WaitWindowFrame(window);
  }
  gtk_widget_destroy(window);
}
BENCHMARK(BM_GtkListBox200Labels)->UseRealTime()->Unit(benchmark::kMillisecond);

// "Add all" of 5,000 contacts to an empty record through the batch.
void BM_AddAll5000Contacts(benchmark::State& AState) {
  // The form is not shown here and no frame is awaited, so this times the batch itself and not the
  // drawing of its result.
  TInvitePage page;
  const Ptr<IQ3XInterfaceList> contacts = Contacts(5000);
  for (auto _ : AState) {
    AState.PauseTiming();
    // Each pass gets a new empty list; with the old one, every contact after the first pass would
    // already be an attendee and the batch would add nothing.
    page.record->SetAttendees(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
    AState.ResumeTiming();
    page.controller->Perform(contacts, EAttendeeAction::AddAttendee, true);
  }
  // This is the count after the last pass, and 5,000 confirms that the whole batch went in.
  AState.SetLabel(std::to_string(page.record->GetAttendees()->GetCount()) + " attendees");
}
BENCHMARK(BM_AddAll5000Contacts)->UseRealTime()->Unit(benchmark::kMillisecond);

// A new service of the facade over clients of TWs, on APool.
template <class I, class TFacade, class TWs>
Ptr<I> NewService(const Ptr<IQ3XThreadPool>& APool) {
  // A new factory is made for each call, so no two callers share a service; the returned reference
  // is what the caller keeps.
  return Query<I>(MakeAs<IQ3XAsyncServiceFactory, TWebServices<TFacade, TWs>>(APool)->CreateAsyncService());
}

// The controller needs a conversation helper to be built. With this one, opening a conversation or
// sending contact requests has no effect and costs next to nothing in the timing.
class TNoConversations final : public TInterfacedObject, public IQ3XConversationHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConversationHelper)
  void ViewConversation(int64_t) override {}
  void SendNewContactsRequests(const Ptr<IQ3XInterfaceList>&) override {}
};

// The scene's objects over services that are never called, and its view
// on a form.
struct TParticipantsScene {
  // It is built in the same order as TInvitePage, but the member list is the fixture's own and is
  // handed to the controller, so a benchmark can reset and count the members directly.
  TParticipantsScene() {
    form.setBounds(40, 40, 1000, 700);
    const IQ3XUserInfosUtilPtr util = MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>();
    view = TInterfacedFrame::Create<TQ3XAttendeesSelectionFmxSceneView>(
        meeting_edition_fakes::FeaturesContext({}), CreateContactListHelper(util, "", false, nullptr),
        CreateAttendeeListHelper(util, ""),
        MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
            MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>()),
        true);
    viewRef = IQ3XAttendeesSelectionViewPtr(static_cast<IQ3XAttendeesSelectionView*>(view));
    view->setParent(&form.root());
    view->setAlign(ui::Align::Client);
    stage = meeting_edition_fakes::NewFormStage(form, Make<TQ3XGenericSceneFactory>());
    infos = CreateConnectInfos();
    infos->SetEmail("ann@example.org");
    // Called twice below, once for the helper and once for the controller, so that they do not
    // share one contact service.
    const auto contacts = [&] {
      return NewService<IQ3XAsyncContactService, TQ3XAsyncContactService, TQ3XContactWebServiceFactoryImpl>(
          pool);
    };
    helper = MakeAs<IQ3XAttendeesSelectionControllerHelper, TQ3XAttendeesSelectionControllerHelper>(
        stage, viewRef, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), infos,
        MakeAs<IQ3XWebServiceWarningNotifier, TInvitePage::TNoWarnings>(),
        NewService<IQ3XAsyncUserService, TQ3XAsyncUserServiceImpl, TQ3XUserWebServiceFactoryImpl>(pool),
        contacts(), false);
    record = MakeAs<IQ3XConversationFullInfos, TQ3XConversationFullInfos>();
    // The address is the one given to infos above, which makes the signed-in user a moderator of
    // the group.
    record->SetModeratorsEmails({"ann@example.org"});
    // The attendees list passed here already exists although it is declared further down, because
    // all member initializers run before the constructor's body.
    controller = Make<TQ3XConversationAttendeesSelectionController>(
        helper, viewRef, attendees, contacts(), infos,
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), util, record,
        NewService<IQ3XAsyncConversationService, TQ3XAsyncConversationService,
                   TQ3XConversationWebServiceFactoryImpl>(pool),
        stage, MakeAs<IQ3XConversationHelper, TNoConversations>(),
        NewService<IQ3XAsyncMessageService, TQ3XAsyncMessageService, TQ3XMessageWebServiceFactoryImpl>(pool),
        false,
        Query<IQ3XUserFeaturesManager>(
            meeting_edition_fakes::FeaturesContext({})->GetContextObjectIntf(cCtxFeaturesManager)),
        NewService<IQ3XAsyncContactRESTService, TQ3XAsyncContactRESTService,
                   TQ3XContactRESTWebServiceFactoryImpl>(pool));
    view->SetController(IQ3XAttendeesSelectionControllerPtr(controller));
    // Nothing in this constructor puts anyone into attendees, yet the benchmark reads entry 0
    // right after it, so that entry comes from the controller. Without the controller's part there
    // would be no user to take.
    controller->Initialize();
  }
  // The steps follow those of TInvitePage: controller, helper and stage, then the queue while the
  // view and form are still alive, and the pool at the end.
  ~TParticipantsScene() {
    controller->Finalize();
    controller.reset();
    helper.reset();
    stage->Finalize();
    ProcessMainThreadQueue();
    TerminateThreadPool(pool);
  }
  ui::Form form;
  Ptr<IQ3XThreadPool> pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(1, "ConversationBench");
  TQ3XAttendeesSelectionFmxSceneView* view = nullptr;
  IQ3XAttendeesSelectionViewPtr viewRef;
  Ptr<TQ3XStageController> stage;
  Ptr<IQ3XConnectInfos> infos;
  IQ3XAttendeesSelectionControllerHelperPtr helper;
  IQ3XConversationFullInfosPtr record;
  Ptr<IQ3XInterfaceList> attendees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  Ptr<TQ3XConversationAttendeesSelectionController> controller;
};

// "Add all" of 5,000 contacts to a group holding only the user.
void BM_ConversationAddAll5000Contacts(benchmark::State& AState) {
  TParticipantsScene scene;
  const Ptr<IQ3XInterfaceList> contacts = Contacts(5000);
  // The reference is taken before the loop and keeps the user's entry alive when the list is
  // cleared.
  const IInterfacePtr me = scene.attendees->Get(0);
  for (auto _ : AState) {
    AState.PauseTiming();
    // The list is emptied and reused, not replaced, because the controller was given this very
    // object; a new list would leave it adding to the old one.
    scene.attendees->Clear();
    scene.attendees->Add(me);
    AState.ResumeTiming();
    scene.controller->Perform(contacts, EAttendeeAction::AddAttendee, true);
  }
  // With all contacts added, the count is 5,000 and the user, so 5,001.
  AState.SetLabel(std::to_string(scene.attendees->GetCount()) + " members");
}
BENCHMARK(BM_ConversationAddAll5000Contacts)->UseRealTime()->Unit(benchmark::kMillisecond);

// The obvious alternative: the same e-mails into a std::unordered_set.
void BM_UnorderedSet5000Emails(benchmark::State& AState) {
  // The strings are the addresses that Contacts gives its people, made before the loop so that
  // only the inserting is timed.
  std::vector<std::string> emails;
  for (int i = 0; i < 5000; ++i) emails.push_back("person" + std::to_string(i) + "@example.org");
  for (auto _ : AState) {
    // A new set for each pass puts its growth and its destruction into the time. No room is
    // reserved, so rehashing on the way to 5,000 entries counts too.
    std::unordered_set<std::string> set;
    for (const std::string& e : emails) set.insert(e);
    benchmark::DoNotOptimize(set.size());
  }
}
BENCHMARK(BM_UnorderedSet5000Emails)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace q3x::attendees_selection_bench

int main(int argc, char** argv) { return q3x::bench::RunSceneBenchmarksOnOwnXvfb(argc, argv); }
