/*
 * Runs the application context through its typed facts, its two registries of named entries (plain
 * objects and interfaces), clearing, destruction and use from several threads. The fixture holds
 * one context by two pointers: the interface for ordinary calls, the implementation for Clear.
 * Ownership is observed in two ways: plain objects write to a journal when they are destroyed, and
 * interface entries are followed by reference counts compared with a count taken beforehand. The
 * context frees plain objects still listed when it is cleared or destroyed, so a test that
 * registers an object of its own has to delist it first.
 */
#include "Common/Q3XApplicationContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Common/Q3XApplicationContextObjectUtils.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace application_context_test {

// A plain object that records its destruction in a shared journal.
class TJournaledObject : public TObject {
 public:
  // The journal is kept by reference and written to on destruction, so it must still be alive when
  // the object is freed. Tests with a local journal therefore clear or destroy the context, or
  // delist the object, before they return.
  TJournaledObject(std::string AName, std::vector<std::string>& AJournal)
      : FName(std::move(AName)), FJournal(AJournal) {}
  ~TJournaledObject() override { FJournal.push_back(FName); }

 private:
  std::string FName;
  std::vector<std::string>& FJournal;
};

// Tag tells one instance from another, so a lookup can show which of several registrations it
// returned.
struct IQ3XTestService : virtual IInterface {
  Q3X_INTERFACE(IQ3XTestService, IInterface, "{6E0C5F0A-5D0B-4B8B-9C55-2B1E7E3A9D10}")
  virtual int Tag() = 0;
};

// No class here implements this interface, so a TTestService asked for it has nothing to give; the
// type mismatch cases rest on that.
struct IQ3XOtherService : virtual IInterface {
  Q3X_INTERFACE(IQ3XOtherService, IInterface, "{0B9E1C37-7F22-4E5E-A1B0-4C8D2F6E9A31}")
};

// Finalizable, so someone has to call Finalize before the last reference goes. The fixture does
// that for services made with NewService; one made directly would need its own call.
class TTestService : public TFinalizableInterfacedObject, public IQ3XTestService {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XTestService)

 public:
  explicit TTestService(int ATag = 0) : FTag(ATag) {}
  int Tag() override { return FTag; }

 private:
  int FTag;
};

// Adds nothing to the interface; it exists to be held by the context and have its references
// counted.
class TSessionList : public TInterfacedObject, public IQ3XSessionList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSessionList)
};

// A service that, when it dies, asks the context that held it: the context
// must not be in the middle of a change (nor hold a lock the call needs).
class TCallingBackService : public TInterfacedObject {
 public:
  // AOnDeath runs inside the destructor, at the moment the context drops its last reference.
  TCallingBackService(IQ3XApplicationContext* AContext, std::function<void(IQ3XApplicationContext*)> AOnDeath)
      : FContext(AContext), FOnDeath(std::move(AOnDeath)) {}
  ~TCallingBackService() override { FOnDeath(FContext); }

 private:
  // A plain pointer on purpose: the context holds this service, and a counted pointer back would
  // form a cycle that keeps both alive.
  IQ3XApplicationContext* FContext;
  std::function<void(IQ3XApplicationContext*)> FOnDeath;
};

class ApplicationContextTest : public testing::Test {
 protected:
  // The body runs before the members are destroyed, so services are finalized while the context
  // may still hold references to them.
  ~ApplicationContextTest() override {
    // The test services are finalizable; finalize them before they go.
    for (auto& s : FServices) s->Finalize();
  }
  // The service is held by the fixture and by the returned pointer, so its count is already above
  // one. Tests read the count first and compare against it instead of assuming a number.
  Ptr<TTestService> NewService(int ATag = 0) {
    FServices.push_back(Make<TTestService>(ATag));
    return FServices.back();
  }

  // Declared before the context pointers and so destroyed after them: the context lets go of its
  // references before the fixture drops its own.
  std::vector<Ptr<TTestService>> FServices;
  Ptr<TQ3XApplicationContext> FImpl = Make<TQ3XApplicationContext>();
  // Refers to the same object as FImpl, so the context is destroyed only once both pointers are
  // reset.
  Ptr<IQ3XApplicationContext> FCtx = FImpl;
};

// The context is made without arguments, so these values come from its own construction; code that
// reads a fact before a setter has run gets them.
TEST_F(ApplicationContextTest, ANewContextStartsWithTheDefaultFacts) {
  EXPECT_EQ(FCtx->ProgramKind(), pkServer);
  EXPECT_EQ(FCtx->ProgramType(), ptHalvorn);
  EXPECT_EQ(FCtx->Edition(), eStandard);
  EXPECT_EQ(FCtx->LocalSessionID(), 0);
  EXPECT_EQ(FCtx->MeetingKind(), cMkStandard);
  EXPECT_EQ(FCtx->UserConnectionType(), UserConnectByClassicAuth);
  EXPECT_EQ(FCtx->DominatingRole(), "");
  EXPECT_EQ(FCtx->SessionList(), nullptr);
  EXPECT_EQ(FCtx->RolesList(), nullptr);
  EXPECT_EQ(FCtx->MessageFactory(), nullptr);
}

// All facts are written before the first is read, with values that differ from the defaults. A
// setter that stored into a neighbouring fact would then spoil at least one of the reads.
TEST_F(ApplicationContextTest, EachFactReadsBackWhatWasWrittenAndOnlyThat) {
  TObject factory;
  Ptr<IQ3XSessionList> sessions = Make<TSessionList>();
  Ptr<IInterfaceList> roles = Make<TQ3XInterfaceList>();
  FCtx->SetProgramKind(pkClient);
  FCtx->SetProgramType(ptVexlo);
  FCtx->SetEdition(eNone);
  // Negative identifiers are stored as they are, without clamping or rejection.
  FCtx->SetLocalSessionID(-7);
  FCtx->SetMeetingKind(cMkWebinar);
  FCtx->SetUserConnectionType(UserConnectByPinCode);
  // The factory lives on the stack and dies before the fixture's context does, so the context may
  // keep its address but must not delete it.
  FCtx->SetMessageFactory(&factory);
  FCtx->SetSessionList(sessions);
  FCtx->SetRolesList(roles);
  FCtx->SetDominatingRole("moderator");

  EXPECT_EQ(FCtx->ProgramKind(), pkClient);
  EXPECT_EQ(FCtx->ProgramType(), ptVexlo);
  EXPECT_EQ(FCtx->Edition(), eNone);
  EXPECT_EQ(FCtx->LocalSessionID(), -7);
  EXPECT_EQ(FCtx->MeetingKind(), cMkWebinar);
  EXPECT_EQ(FCtx->UserConnectionType(), UserConnectByPinCode);
  EXPECT_EQ(FCtx->MessageFactory(), &factory);
  EXPECT_EQ(FCtx->SessionList(), sessions);
  EXPECT_EQ(FCtx->RolesList(), roles);
  EXPECT_EQ(FCtx->DominatingRole(), "moderator");
  // The facts are not registry entries.
  EXPECT_EQ(FCtx->ToString(), NewStringInterfaceDictionary()->ToString());
}

// The counts are exact: 2 means the local pointer plus one held by the context, 1 means the
// context has let go. Replacing the value and setting null both have to release the previous one.
TEST_F(ApplicationContextTest, ReferenceSettersHoldOneReferenceAndDropTheOldOne) {
  Ptr<TSessionList> first = Make<TSessionList>();
  Ptr<TSessionList> second = Make<TSessionList>();
  FCtx->SetSessionList(first);
  EXPECT_EQ(first->RefCount(), 2);
  FCtx->SetSessionList(second);
  EXPECT_EQ(first->RefCount(), 1);
  EXPECT_EQ(second->RefCount(), 2);
  FCtx->SetSessionList(nullptr);
  EXPECT_EQ(second->RefCount(), 1);

  Ptr<TQ3XInterfaceList> roles = Make<TQ3XInterfaceList>();
  FCtx->SetRolesList(roles);
  EXPECT_EQ(roles->RefCount(), 2);
  // Both pointers must go, because either one alone would keep the context, and with it the
  // reference to roles, alive.
  FCtx.reset();
  FImpl.reset();  // the context dies and lets go of what it held
  EXPECT_EQ(roles->RefCount(), 1);
}

// Interface names are case sensitive, unlike the names of plain objects. A duplicate is refused
// with false and does not replace the first entry.
TEST_F(ApplicationContextTest, InterfaceNamesMatchExactlyAndTheFirstRegistrationStays) {
  Ptr<TTestService> first = NewService(1);
  Ptr<TTestService> second = NewService(2);
  EXPECT_TRUE(FCtx->AddContextObject(cCtxIniConfig, Ptr<IQ3XTestService>(first)));
  // Taken before the refused call, so the comparison afterwards shows whether a reference was left
  // behind.
  const int32_t held = second->RefCount();
  EXPECT_FALSE(FCtx->AddContextObject(cCtxIniConfig, Ptr<IQ3XTestService>(second)));
  EXPECT_EQ(second->RefCount(), held);  // the refused one is not kept

  Ptr<IQ3XTestService> found;
  ASSERT_TRUE(TryGetContextObject(FCtx, cCtxIniConfig, found));
  EXPECT_EQ(found->Tag(), 1);
  EXPECT_EQ(FCtx->GetContextObjectIntf("iniconfig"), nullptr);
  EXPECT_EQ(FCtx->GetContextObjectIntf("INICONFIG"), nullptr);

  // Another letter case is another name, so it registers beside the first.
  EXPECT_TRUE(FCtx->AddContextObject("iniconfig", Ptr<IQ3XTestService>(second)));
  ASSERT_TRUE(TryGetContextObject(FCtx, "iniconfig", found));
  EXPECT_EQ(found->Tag(), 2);
}

// Each case registers under one name and asks under another, then uses the asked name for a second
// registration to show that lookup and duplicate detection agree.
TEST_F(ApplicationContextTest, ObjectNamesMatchWithoutRegardToLetterCase) {
  struct TCase {
    std::string Registered, Asked;
    bool Found;
  };
  const TCase cases[] = {
      {"LaunchParameters", "LaunchParameters", true},
      {"LaunchParameters", "launchparameters", true},
      {"LaunchParameters", "LAUNCHPARAMETERS", true},
      {"LaunchParameters", "LaunchParameter", false},
      {"LaunchParameters", "LaunchParameters ", false},
      {"Écran", "éCRAN", true},  // letters beyond ASCII fold too
      {"Écran", "ecran", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Registered + " / " + c.Asked);
    std::vector<std::string> journal;
    auto* registered = new TJournaledObject("first", journal);
    // A context for each case, because several cases register the same name and would otherwise
    // collide.
    Ptr<TQ3XApplicationContext> ctx = Make<TQ3XApplicationContext>();
    // From here the context owns the heap object and deletes it in Clear; the test never does.
    ASSERT_TRUE(ctx->AddContextObject(c.Registered, registered));
    EXPECT_EQ(ctx->GetContextObject(c.Asked), c.Found ? registered : nullptr);

    // A second object under the asked name is refused exactly when the
    // lookup found the first; the refused object stays the caller's.
    TJournaledObject other("other", journal);
    EXPECT_EQ(ctx->AddContextObject(c.Asked, &other), !c.Found);
    EXPECT_EQ(ctx->GetContextObject(c.Registered), registered);
    // When the names differ, as with LaunchParameters and LaunchParameter, the second object was
    // accepted. It lives on the stack, so it must be delisted before Clear would delete it.
    if (!c.Found) ctx->RemoveContextObject(c.Asked);
    ctx->Clear();
    // Checked while the second object is still in scope, so its own entry is not yet in the
    // journal; the one entry shows that Clear freed the registered object exactly once.
    EXPECT_EQ(journal, std::vector<std::string>{"first"});
  }
}

// Objects and interfaces live in separate registries, so one name can stand in both, and a single
// removal takes it out of both.
TEST_F(ApplicationContextTest, RemoveDelistsBothFormsAndAnswersTrueForAnyName) {
  std::vector<std::string> journal;
  TJournaledObject params("params", journal);
  Ptr<TTestService> service = NewService();
  const int32_t held = service->RefCount();
  ASSERT_TRUE(FCtx->AddContextObject("Shared", &params));
  ASSERT_TRUE(FCtx->AddContextObject("Shared", Ptr<IQ3XTestService>(service)));
  // The temporary interface pointer is gone by now, so the one extra reference is the context's.
  EXPECT_EQ(service->RefCount(), held + 1);

  EXPECT_TRUE(FCtx->RemoveContextObject("Shared"));
  EXPECT_EQ(FCtx->GetContextObject("Shared"), nullptr);
  EXPECT_EQ(FCtx->GetContextObjectIntf("Shared"), nullptr);
  EXPECT_EQ(service->RefCount(), held);  // the interface entry's reference is dropped
  EXPECT_TRUE(journal.empty());          // the object entry is only delisted

  // Removing a name that is no longer, or never was, registered also answers true, so the result
  // does not tell whether something was removed.
  EXPECT_TRUE(FCtx->RemoveContextObject("Shared"));
  EXPECT_TRUE(FCtx->RemoveContextObject("NeverRegistered"));

  // A delisted object is no longer the context's to free.
  FImpl->Clear();
  EXPECT_TRUE(journal.empty());
}

// Removal follows the matching rule of each registry: CONFIG matches the object entry Config
// whatever its case, but not the interface entry, which needs the exact spelling.
TEST_F(ApplicationContextTest, RemovingAnObjectNameInAnotherCaseLeavesTheExactInterfaceEntry) {
  TObject params;
  Ptr<TTestService> service = NewService();
  ASSERT_TRUE(FCtx->AddContextObject("Config", &params));
  ASSERT_TRUE(FCtx->AddContextObject("Config", Ptr<IQ3XTestService>(service)));
  EXPECT_TRUE(FCtx->RemoveContextObject("CONFIG"));
  EXPECT_EQ(FCtx->GetContextObject("Config"), nullptr);
  EXPECT_NE(FCtx->GetContextObjectIntf("Config"), nullptr);
}

// Clear treats the two registries differently: plain objects are deleted in the order of
// registration, while interfaces merely lose the context's reference.
TEST_F(ApplicationContextTest, ClearFreesObjectsInOrderAndReleasesInterfacesWithoutFinalizing) {
  std::vector<std::string> journal;
  Ptr<TTestService> service = NewService();
  const int32_t held = service->RefCount();
  ASSERT_TRUE(FCtx->AddContextObject(cCtxLaunchParameters, new TJournaledObject("a", journal)));
  ASSERT_TRUE(FCtx->AddContextObject("Second", new TJournaledObject("b", journal)));
  ASSERT_TRUE(FCtx->AddContextObject("Third", new TJournaledObject("c", journal)));
  ASSERT_TRUE(FCtx->AddContextObject(cCtxOSTools, Ptr<IQ3XTestService>(service)));

  FImpl->Clear();
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(FCtx->GetContextObject(cCtxLaunchParameters), nullptr);
  EXPECT_EQ(FCtx->GetContextObjectIntf(cCtxOSTools), nullptr);
  EXPECT_EQ(service->RefCount(), held);
  // Finalizing stays the job of the service's owner, here the fixture, since others may still be
  // using the service.
  EXPECT_FALSE(service->IsFinalized());

  // The context stays usable, and a cleared context has nothing more to free.
  TJournaledObject later("later", journal);
  EXPECT_TRUE(FCtx->AddContextObject(cCtxLaunchParameters, &later));
  EXPECT_TRUE(FCtx->RemoveContextObject(cCtxLaunchParameters));
  FImpl->Clear();
  // Still the three from before: the later object was delisted ahead of the second Clear and is
  // alive on the stack.
  EXPECT_EQ(journal.size(), 3u);
}

// Destruction frees listed objects just as Clear does, without Clear being called first.
TEST_F(ApplicationContextTest, DestroyingTheContextFreesItsObjects) {
  std::vector<std::string> journal;
  FCtx->AddContextObject("One", new TJournaledObject("one", journal));
  FCtx.reset();
  FImpl.reset();
  EXPECT_EQ(journal, std::vector<std::string>{"one"});
}

TEST_F(ApplicationContextTest, AServiceDyingOnRemovalOrClearMayUseTheContext) {
  std::vector<std::string> seen;
  // Calls back into the context from a service's destructor. If the context released the service
  // while holding a lock that this lookup needs, the call could block.
  auto lookUp = [&](IQ3XApplicationContext* ctx) {
    seen.push_back(ctx->GetContextObjectIntf("Other") ? "other there" : "other gone");
  };
  FCtx->AddContextObject("Other", Ptr<IQ3XTestService>(NewService()));
  // The pointer passed in is a temporary, so the context ends up with the only reference, and
  // removing the entry destroys the service on the spot.
  FCtx->AddContextObject("Dying", IInterfacePtr(Make<TCallingBackService>(FCtx.get(), lookUp)));
  EXPECT_TRUE(FCtx->RemoveContextObject("Dying"));
  EXPECT_EQ(seen, std::vector<std::string>{"other there"});

  FCtx->AddContextObject("Dying", IInterfacePtr(Make<TCallingBackService>(FCtx.get(), lookUp)));
  FImpl->Clear();
  // Only the fact that the callback ran is checked for Clear; whether the other entry was still
  // visible at that moment is left open.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(FCtx->ToString(), NewStringInterfaceDictionary()->ToString());
}

TEST_F(ApplicationContextTest, ToStringShowsTheInterfaceEntriesOnly) {
  Ptr<IQ3XTestService> a = NewService(), b = NewService();
  FCtx->AddContextObject(cCtxLaunchParameters, new TObject);  // freed with the context
  FCtx->AddContextObject(cCtxIniConfig, a);
  FCtx->AddContextObject(cCtxInternalAppBus, b);

  // The expected text comes from a dictionary filled with the same names and services in the same
  // order, so the test holds no copy of the format.
  auto same = NewStringInterfaceDictionary();
  same->Add(cCtxIniConfig, a);
  same->Add(cCtxInternalAppBus, b);
  EXPECT_EQ(FCtx->ToString(), same->ToString());
  EXPECT_EQ(FCtx->ToString().find(cCtxLaunchParameters), std::string::npos);
}

// A failed lookup has to answer false and also reset the out value, so a caller cannot go on with
// a pointer left over from before.
TEST_F(ApplicationContextTest, TryGetContextObjectAnswersOnlyARegisteredEntryOfTheAskedType) {
  Ptr<TTestService> service = NewService(5);
  FCtx->AddContextObject("Service", Ptr<IQ3XTestService>(service));
  TObject* params = new TObject;  // freed with the context
  FCtx->AddContextObject("Params", params);

  Ptr<IQ3XOtherService> other = Query<IQ3XOtherService>(Ptr<IQ3XTestService>(NewService()));
  EXPECT_FALSE(TryGetContextObject(FCtx, "Service", other));  // entry of another type
  EXPECT_EQ(other, nullptr);

  // Starts with a live service, so finding null after the failed lookup proves that the out value
  // was reset.
  Ptr<IQ3XTestService> wanted = NewService(9);
  EXPECT_FALSE(TryGetContextObject(FCtx, "Missing", wanted));
  EXPECT_EQ(wanted, nullptr);
  EXPECT_FALSE(TryGetContextObject(FCtx, "Params", wanted));  // object entries are not searched
  EXPECT_EQ(wanted, nullptr);

  ASSERT_TRUE(TryGetContextObject(FCtx, "Service", wanted));
  EXPECT_EQ(wanted->Tag(), 5);

  // The GUID form leaves the out value nil on failure, whatever it held.
  void* pv = params;
  EXPECT_FALSE(TryGetContextObject(FCtx, "Service", IQ3XOtherService::IID, &pv));
  EXPECT_EQ(pv, nullptr);
}

// Each bad call must raise EAbort, log a single error line and leave the registries as they were.
// The expected texts carry the argument name, file and line number, and must match what the
// assertions log.
TEST_F(ApplicationContextTest, MissingNamesAndObjectsFailTheirAssertionsAndRegisterNothing) {
  struct TCase {
    std::string Text;
    std::function<void()> Call;
  };
  TObject object;
  IInterfacePtr service = Ptr<IQ3XTestService>(NewService());
  const TCase cases[] = {
      {"on (File: Q3XApplicationContextImpl, Line: 117,", [&] { FCtx->AddContextObject("", &object); }},
      {"o (File: Q3XApplicationContextImpl, Line: 118,",
       [&] { FCtx->AddContextObject("Object", static_cast<TObject*>(nullptr)); }},
      {"in (File: Q3XApplicationContextImpl, Line: 140,", [&] { FCtx->AddContextObject("", service); }},
      {"i (File: Q3XApplicationContextImpl, Line: 141,",
       [&] { FCtx->AddContextObject("Service", IInterfacePtr()); }},
      {"c (File: Q3XApplicationContextObjectUtils, Line: 93,",
       [&] {
         Ptr<IQ3XTestService> out;
         TryGetContextObject(nullptr, "Service", out);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    std::vector<test::TLoggedLine> lines;
    {
      // The capture covers only the call under test, and the lines are copied out before it ends.
      test::TLogCapture log;
      EXPECT_THROW(c.Call(), EAbort);
      lines = log->Lines();
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Level, lvError);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the address that follows varies between runs.
    EXPECT_EQ(lines[0].Text.rfind("[ASSERT] " + c.Text + " Addr: 0x", 0), 0u) << lines[0].Text;
  }
  EXPECT_EQ(FCtx->GetContextObject(""), nullptr);
  EXPECT_EQ(FCtx->GetContextObject("Object"), nullptr);
  EXPECT_EQ(FCtx->GetContextObjectIntf(""), nullptr);
  EXPECT_EQ(FCtx->ToString(), NewStringInterfaceDictionary()->ToString());
}

// Six threads of 200 rounds work on names of their own, which must always succeed, and compete for
// one shared name, which must always be refused. Threads only count mistakes in atomics; the
// expectations run after the join.
TEST_F(ApplicationContextTest, ThreadsRegisterLookUpAndRemoveConcurrently) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 200;
  Ptr<TTestService> shared = NewService(-1);
  FCtx->AddContextObject("Shared", Ptr<IQ3XTestService>(shared));
  std::vector<Ptr<TTestService>> services;
  for (int t = 0; t < kThreads; ++t) services.push_back(NewService(t));
  // Sized in full before the threads start, so the addresses handed to the context stay valid;
  // each thread uses its own row.
  std::vector<std::vector<TObject>> objects(kThreads, std::vector<TObject>(kRounds));
  std::atomic<int> wrong{0};
  std::atomic<int> sharedRefused{0};

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const Ptr<IQ3XTestService> mine = services[static_cast<size_t>(t)];
      for (int i = 0; i < kRounds; ++i) {
        const std::string name = "T" + std::to_string(t) + "-" + std::to_string(i);
        TObject* object = &objects[static_cast<size_t>(t)][static_cast<size_t>(i)];
        // Names such as T2-17 belong to one thread and one round, so a refusal here would mean
        // that the registry had mixed up entries.
        if (!FCtx->AddContextObject(name, object) || !FCtx->AddContextObject(name, mine)) ++wrong;
        Ptr<IQ3XTestService> found;
        if (!TryGetContextObject(FCtx, name, found) || found->Tag() != t) ++wrong;
        if (FCtx->GetContextObject(name) != object) ++wrong;
        // The shared entry must keep tag -1 throughout, although every round of every thread tries
        // to register over it.
        if (!TryGetContextObject(FCtx, "Shared", found) || found->Tag() != -1) ++wrong;
        if (!FCtx->AddContextObject("Shared", mine)) ++sharedRefused;
        FCtx->SetLocalSessionID(t);
        FCtx->SetUserConnectionType(i % 2 ? UserConnectByPinCode : UserConnectByClassicAuth);
        (void)FCtx->UserConnectionType();
        // Writes out the registry now and then while other threads are adding and removing
        // entries.
        if (i % 20 == 0) (void)FCtx->ToString();
        // Even rounds remove their name and odd rounds leave it, so 100 names per thread should
        // remain, 600 in all.
        if (i % 2 == 0 && !FCtx->RemoveContextObject(name)) ++wrong;
      }
    });
  for (auto& th : threads) th.join();

  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(sharedRefused.load(), kThreads * kRounds);
  const TQ3XSessionID last = FCtx->LocalSessionID();
  // Which thread wrote last is not determined, but the value must be one that some thread wrote, 0
  // to 5.
  EXPECT_TRUE(last >= 0 && last < kThreads);
  // What is left: the odd rounds of every thread, each in both forms.
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kRounds; ++i) {
      const std::string name = "T" + std::to_string(t) + "-" + std::to_string(i);
      const bool kept = i % 2 == 1;
      EXPECT_EQ(FCtx->GetContextObject(name) != nullptr, kept) << name;
      EXPECT_EQ(FCtx->GetContextObjectIntf(name) != nullptr, kept) << name;
    }
  // The objects belong to this test: delist them before the context could
  // free them.
  for (int t = 0; t < kThreads; ++t)
    for (int i = 1; i < kRounds; i += 2)
      FCtx->RemoveContextObject("T" + std::to_string(t) + "-" + std::to_string(i));
}

}  // namespace application_context_test
}  // namespace q3x
