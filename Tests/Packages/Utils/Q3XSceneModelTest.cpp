/*
 * Exercises reference-counted boxes around single values, the larger parameter objects built from
 * such boxes, and a list that stores models by name. The clone tests go through CloneAs, which
 * checks that the result is a new object before the test looks at its contents. Cloning is
 * shallow: inner boxes are compared by identity, not by value. The tests also pin down which
 * settings a clone carries over and which it resets. The list tests cover replacement, exact
 * names, empty names and weak references.
 */
#include "Packages/Utils/Q3XSceneModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace scene_model_test {

// Clone of a box, asked for the box's own interface.
template <Interface I, class P>
Ptr<I> CloneAs(const Ptr<P>& ABox) {
  IInterfacePtr copy = As<IQ3XCloneable>(ABox)->Clone();
  EXPECT_TRUE(Supports<IQ3XCloneable>(copy));
  EXPECT_FALSE(SameObject(copy, ABox));
  return As<I>(copy);
}

TEST(TQ3XSceneModelTest, ValueBoxesCloneToTheirValue) {
  EXPECT_TRUE(CloneAs<IQ3XBoolean>(MakeAs<IQ3XBoolean, TQ3XBoolean>(true))->GetValue());
  EXPECT_FALSE(CloneAs<IQ3XBoolean>(MakeAs<IQ3XBoolean, TQ3XBoolean>(false))->GetValue());
  // The smallest 32-bit value is spelled as a subtraction because 2147483648 does not fit in an
  // int, so negating that literal would give a wider type.
  EXPECT_EQ(CloneAs<IQ3XInteger>(MakeAs<IQ3XInteger, TQ3XInteger>(-2147483647 - 1))->GetValue(),
            -2147483647 - 1);
  // The cast comes before the shift because shifting a 32-bit int by 40 is undefined. A box that
  // narrowed the value to 32 bits would return 0 here.
  EXPECT_EQ(CloneAs<IQ3XInt64>(MakeAs<IQ3XInt64, TQ3XInt64>(int64_t(1) << 40))->GetValue(), int64_t(1) << 40);
  EXPECT_EQ(CloneAs<IQ3XString>(MakeAs<IQ3XString, TQ3XString>("r\xC3\xA9union"))->GetValue(),
            "r\xC3\xA9union");
}

TEST(TQ3XSceneModelTest, TheStringArrayIsSharedNotCopied) {
  TStringDynArray files =
      std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"a", "b"});
  Ptr<IQ3XStringDynArray> box = MakeAs<IQ3XStringDynArray, TQ3XStringDynArray>(files);
  // Comparing two shared pointers compares addresses, so a copied vector with equal strings would
  // fail here.
  EXPECT_EQ(box->GetValue(), files);
  EXPECT_EQ(CloneAs<IQ3XStringDynArray>(box)->GetValue(), files);
  // A null array stays null in the clone and does not turn into an empty array.
  EXPECT_EQ(CloneAs<IQ3XStringDynArray>(MakeAs<IQ3XStringDynArray, TQ3XStringDynArray>(nullptr))->GetValue(),
            nullptr);
}

TEST(TQ3XSceneModelTest, WebResultCloneHoldsTheSameBoxes) {
  Ptr<IQ3XString> url = MakeAs<IQ3XString, TQ3XString>("https://example.test/done");
  Ptr<IQ3XBoolean> ok = MakeAs<IQ3XBoolean, TQ3XBoolean>(true);
  Ptr<IQ3XWebResult> copy = CloneAs<IQ3XWebResult>(MakeAs<IQ3XWebResult, TQ3XWebResult>(url, ok));
  EXPECT_TRUE(SameObject(copy->GetURL(), url));
  EXPECT_TRUE(SameObject(copy->GetSuccess(), ok));
}

TEST(TQ3XSceneModelTest, WebParamCloneResetsHeaderAndSurfMode) {
  Ptr<IQ3XString> title = MakeAs<IQ3XString, TQ3XString>("SSO");
  Ptr<IQ3XString> url = MakeAs<IQ3XString, TQ3XString>("https://example.test/sso");
  Ptr<IQ3XString> script = MakeAs<IQ3XString, TQ3XString>("code()");
  Ptr<IQ3XProperties> bag = NewProperties().Put("k"_rb, 1).FProperties;
  // The one bag passed here is reachable through both GetValue and GetParam. A new object starts
  // with the header on and no callback.
  Ptr<IQ3XWebParam> param = MakeAs<IQ3XWebParam, TQ3XWebParam>(title, url, script, bag, wmgoogle);
  EXPECT_TRUE(param->GetHeader());
  EXPECT_FALSE(param->GetProc());
  EXPECT_EQ(param->GetSurfMode(), wmgoogle);
  EXPECT_TRUE(SameObject(param->GetValue(), bag));
  EXPECT_TRUE(SameObject(param->GetParam(), bag));

  std::string seen;
  param->SetProc([&seen](const std::string& AResult) { seen = AResult; });
  param->SetHeader(false);
  param->SetSurfMode(wmnimbrel);
  EXPECT_FALSE(param->GetHeader());
  EXPECT_EQ(param->GetSurfMode(), wmnimbrel);

  // The source now holds false and wmnimbrel, and it was built with wmgoogle, so true and wmSSO in
  // the clone can only come from a reset, not from a copy.
  Ptr<IQ3XWebParam> copy = CloneAs<IQ3XWebParam>(param);
  EXPECT_TRUE(copy->GetHeader());
  EXPECT_EQ(copy->GetSurfMode(), wmSSO);
  EXPECT_TRUE(SameObject(copy->GetTitle(), title));
  EXPECT_TRUE(SameObject(copy->GetURL(), url));
  EXPECT_TRUE(SameObject(copy->GetScript(), script));
  EXPECT_TRUE(SameObject(copy->GetParam(), bag));
  ASSERT_TRUE(copy->GetProc());
  // The callback writes to the local variable seen, so the text arriving there shows that the
  // clone carries the same callback.
  copy->GetProc()("4/0AbC");
  EXPECT_EQ(seen, "4/0AbC");
}

TEST(TQ3XSceneModelTest, ModalParamsCloneDropsTheCustomFileDialog) {
  Ptr<IQ3XString> input = MakeAs<IQ3XString, TQ3XString>("in");
  Ptr<IQ3XString> output = MakeAs<IQ3XString, TQ3XString>("out");
  Ptr<IQ3XString> dialog = MakeAs<IQ3XString, TQ3XString>("dialog");
  int calls = 0;
  // The callback adds 10 for a successful result and 1 otherwise, so the final total of 10 means
  // one call that saw success.
  Ptr<IQ3XModalParams> params = MakeAs<IQ3XModalParams, TQ3XModalParams>(
      IInterfacePtr(input),
      [&calls](const Ptr<IQ3XModalParams>& AParams) { calls += AParams->GetSuccess() ? 10 : 1; });
  EXPECT_FALSE(params->GetParamOut());
  EXPECT_FALSE(params->GetSuccess());
  EXPECT_FALSE(params->GetCustomFileDialog());

  params->SetParamOut(IInterfacePtr(output));
  params->SetScuccess(true);
  params->SetCustomFileDialog(IInterfacePtr(dialog));
  EXPECT_TRUE(SameObject(params->GetCustomFileDialog(), dialog));

  Ptr<IQ3XModalParams> copy = CloneAs<IQ3XModalParams>(params);
  EXPECT_TRUE(SameObject(copy->GetParamIn(), input));
  EXPECT_TRUE(SameObject(copy->GetParamOut(), output));
  EXPECT_TRUE(copy->GetSuccess());
  EXPECT_FALSE(copy->GetCustomFileDialog());
  copy->GetCallback()(copy);
  EXPECT_EQ(calls, 10);

  // The clone has its own callback slot: clearing the original's leaves the clone's in place.
  params->SetCallback(nullptr);
  EXPECT_FALSE(params->GetCallback());
  EXPECT_TRUE(copy->GetCallback());
}

TEST(TQ3XSceneModelTest, ListStoresOneModelPerExactName) {
  Ptr<IQ3XSceneModelList> list = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  Ptr<IQ3XBoolean> first = MakeAs<IQ3XBoolean, TQ3XBoolean>(false);
  Ptr<IQ3XBoolean> second = MakeAs<IQ3XBoolean, TQ3XBoolean>(true);
  list->AddSceneModel("PrevPossible", IInterfacePtr(first));
  list->AddSceneModel("PrevPossible", IInterfacePtr(second));
  // Looking up a name stored with a null model gives null, the same answer as for a name that was
  // not added.
  list->AddSceneModel("ConnectInfos", nullptr);
  EXPECT_TRUE(SameObject(list->GetSceneModel("PrevPossible"), second));
  EXPECT_TRUE(As<IQ3XBoolean>(list->GetSceneModel("PrevPossible"))->GetValue());
  EXPECT_FALSE(list->GetSceneModel("prevpossible"));
  EXPECT_FALSE(list->GetSceneModel("ConnectInfos"));
  EXPECT_FALSE(list->GetSceneModel("MeetingEditingInfos"));
  // AddRef returns the new count: one for first plus one for this call makes 2. A list that still
  // held the replaced model would give 3. The Release below balances the extra reference.
  EXPECT_EQ(first->AddRef(), 2);  // only this test holds the replaced model
  first->Release();
}

TEST(TQ3XSceneModelTest, ListRefusesEmptyNames) {
  test::TLogCapture log;
  Ptr<IQ3XSceneModelList> list = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  EXPECT_THROW(list->AddSceneModel("", MakeAs<IQ3XBoolean, TQ3XBoolean>(true)), EAbort);
  EXPECT_THROW(list->GetSceneModel(""), EAbort);
  ASSERT_EQ(log->Lines().size(), 2u);
  // rfind with position 0 matches only at the start of the text, so this is a prefix test that
  // leaves the logged line number open. Adding logs smn2 and looking up logs smn1.
  EXPECT_EQ(log->Lines()[0].Text.rfind("[ASSERT] smn2 (File: Q3XSceneModelListImpl, Line: ", 0), 0u)
      << log->Lines()[0].Text;
  EXPECT_EQ(log->Lines()[1].Text.rfind("[ASSERT] smn1 (File: Q3XSceneModelListImpl, Line: ", 0), 0u)
      << log->Lines()[1].Text;
}

TEST(TQ3XSceneModelTest, ListCanBeHeldWeakly) {
  Ptr<IQ3XSceneModelList> list = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  Ptr<IQ3XWeakRef> weak = WeakRef(list);
  ASSERT_TRUE(weak);
  EXPECT_TRUE(weak->GetAs<IQ3XSceneModelList>());
  // This drops the only strong reference, so the weak one must stop yielding the list.
  list = nullptr;
  EXPECT_FALSE(weak->GetAs<IQ3XSceneModelList>());
}

}  // namespace scene_model_test
}  // namespace q3x
