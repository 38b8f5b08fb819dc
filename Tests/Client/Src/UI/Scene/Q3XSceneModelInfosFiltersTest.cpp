// The pass-through filters: every model matches and Sort hands back the very
// list; the meeting filter refuses a model that is no meeting.
#include <gtest/gtest.h>

#include "Client/Src/UI/Scene/Q3XSceneModelInfosFilters.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x::scene_model_infos_filters_test {

// Runs both filters through their common interface over a real list, then gives them models that
// are not meetings. Sort returns the pointer it was given, so whoever changes the result changes
// the source list too. The filters differ in MatchFilter, where only one of them depends on the
// model's type.
TEST(SceneModelInfosFiltersTest, PassThroughKeepsTheVeryListAndMatchesAll) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  const IInterfacePtr second = MakeAs<IQ3XMeetingBaseInfos, TQ3XMeetingBaseInfos>();
  const IInterfacePtr first = MakeAs<IQ3XMeetingBaseInfos, TQ3XMeetingBaseInfos>();
  list->Add(second);
  list->Add(first);
  const Ptr<IQ3XSceneModelInfosFilter> filters[] = {
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>(),
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XCurrentSceneModelInfosFilter>()};
  for (const auto& filter : filters) {
    const Ptr<IQ3XInterfaceList> sorted = filter->Sort(list);
    EXPECT_EQ(sorted.get(), list.get());
    ASSERT_EQ(sorted->GetCount(), 2);
    EXPECT_EQ(sorted->Get(0), second);
    // The last text is UTF-8 with an accented capital; it matches like the empty one.
    for (const char* text : {"", "anything", "\xC3\x89MILE"}) EXPECT_TRUE(filter->MatchFilter(first, text));
  }
}

TEST(SceneModelInfosFiltersTest, MeetingFilterRefusesOtherModels) {
  const IInterfacePtr user = MakeAs<IQ3XUserInfos, TQ3XUserInfos>();
  const auto dummy = MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>();
  const auto current = MakeAs<IQ3XSceneModelInfosFilter, TQ3XCurrentSceneModelInfosFilter>();
  EXPECT_TRUE(dummy->MatchFilter(user, "x"));
  // The dummy filter needs no model at all, so even null matches.
  EXPECT_TRUE(dummy->MatchFilter(nullptr, "x"));
  // A wrong model or null throws instead of returning false, so callers must pass this filter
  // meetings only.
  EXPECT_ANY_THROW(current->MatchFilter(user, "x"));
  EXPECT_ANY_THROW(current->MatchFilter(nullptr, "x"));
}

}  // namespace q3x::scene_model_infos_filters_test
