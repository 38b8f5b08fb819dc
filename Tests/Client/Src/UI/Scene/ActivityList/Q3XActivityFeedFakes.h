// The activity feed for the tests of the lists that show it: message
// activities by minute of the day, pages of them, a feed answer, a read
// notice and a page request held until the test answers it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XWeakRef.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

namespace q3x::activity_feed_test {

using rest_activities::IActivity;
using rest_activities::TActivities;

inline std::string Iso(int AMinute) {
  char text[40];
  snprintf(text, sizeof text, "2026-03-01T%02d:%02d:00.000Z", AMinute / 60, AMinute % 60);
  return text;
}

// A message activity of AEntity in conversation AConversation, created at
// minute AMinute of the day; read when ARead.
inline Ptr<IActivity> Activity(const std::string& AUID, const std::string& AEntity, int AMinute,
                               bool ARead = false, const std::string& ASender = "Eve",
                               int AConversation = 7) {
  return rest_activities::TActivity::Deserialize(
      R"({"activityUID":")" + AUID + R"(","entityUID":")" + AEntity +
      R"(","type":"MESSAGE","creationDatetime":")" + Iso(AMinute) + R"(","readDatetime":)" +
      (ARead ? "\"" + Iso(AMinute + 1) + "\"" : "null") + R"(,"data":{"type":"NEW","conversationId":)" +
      std::to_string(AConversation) +
      R"(,"messageId":1,"conversationName":"c",)"
      R"("sender":{"email":"e@x","fullName":")" +
      ASender + R"("},"message":"hi"}})");
}

// A page: activities a<AFrom> ... of entities e<AFrom> ..., newest first,
// one minute apart from minute 1000 down.
inline TActivities Page(int AFrom, int ACount) {
  TActivities items;
  for (int i = AFrom; i < AFrom + ACount; ++i)
    items.push_back(Activity("a" + std::to_string(i), "e" + std::to_string(i), 1000 - i));
  return items;
}

// An answer of the feed, built from objects.
class TFeed : public TInterfacedObject, public rest_activities::IActivityFeed {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IActivityFeed)
  TFeed(TActivities AItems, TDateTime ARequestDate) : FItems(std::move(AItems)), FRequestDate(ARequestDate) {}
  TDateTime GetRequestDate() override { return FRequestDate; }
  int32_t GetCount() override { return static_cast<int32_t>(FItems.size()); }
  TActivities GetItems() override { return FItems; }

 private:
  TActivities FItems;
  TDateTime FRequestDate;
};

class TReadActivity : public TInterfacedObject, public rest_activities::IReadActivity {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IReadActivity)
  TReadActivity(std::vector<std::string> AEntities, TDateTime ADate)
      : FEntities(std::move(AEntities)), FDate(ADate) {}
  std::vector<std::string> GetEntitiesUID() override { return FEntities; }
  TDateTime GetReadDatetime() override { return FDate; }
  bool IsRead() override { return FDate.Value != 0; }

 private:
  std::vector<std::string> FEntities;
  TDateTime FDate;
};

// A page request held until the test answers it. Operation lists keep their
// operations weakly: the test holds them.
class THeldOperation : public TQ3XWeakInterfacedObject, public IQ3XAsyncServiceOperation {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAsyncServiceOperation)
  THeldOperation(TDateTime ABefore, int32_t ACount, bool AOnlyNotRead = false)
      : Before(ABefore), Count(ACount), OnlyNotRead(AOnlyNotRead) {}
  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>& AObserver) override {
    Observer = AObserver;
    return Ptr<IQ3XAsyncServiceOperation>(this);
  }
  void Unlink() override { Observer.reset(); }
  void Answer(const IInterfacePtr& AAnswer) {
    if (Observer) Observer->Update(AAnswer);
  }
  TDateTime Before;
  int32_t Count;
  bool OnlyNotRead;
  Ptr<IQ3XObserver> Observer;
};

}  // namespace q3x::activity_feed_test
