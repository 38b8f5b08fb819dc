/*
 * Exercises a session's plain fields and its store of objects, which keeps one object per
 * identifier and owns it. TData counts its live instances in GAliveData, so the second test can
 * tell when the session frees an object and when a refused one still belongs to the caller.
 */
#include "Packages/Utils/Q3XSessions.h"

#include <gtest/gtest.h>

#include "Packages/Utils/Q3XException.h"

namespace q3x {
namespace sessions_test {

int GAliveData = 0;

class TData : public TQ3XThreadObject {
 public:
  explicit TData(int v) : Value(v) { ++GAliveData; }
  ~TData() override { --GAliveData; }
  int Value;
};

TEST(SessionTest, ANewSessionIsBlank) {
  Ptr<IQ3XSession> s = Make<TQ3XSession>();
  EXPECT_EQ(s->GetID(), 0);
  EXPECT_EQ(s->GetLogin(), "");
  EXPECT_EQ(s->GetUserNickname(), "");
  // LockList gives access to the list and must be paired with UnlockList, as on the next line.
  EXPECT_TRUE(s->GetDataList().LockList().empty());
  s->GetDataList().UnlockList();
  s->SetID(42);
  s->SetLogin("ada@example.org");
  s->SetUserNickname("Ada");
  EXPECT_EQ(s->GetID(), 42);
  EXPECT_EQ(s->GetLogin(), "ada@example.org");
  EXPECT_EQ(s->GetUserNickname(), "Ada");
}

TEST(SessionTest, KeepsOneObjectPerIdentifierAndOwnsIt) {
  GAliveData = 0;
  {
    Ptr<IQ3XSession> s = Make<TQ3XSession>();
    auto* x = new TData(1);
    s->SetMyData("video", x);
    auto* y = new TData(2);
    EXPECT_ANY_THROW(s->SetMyData("video", y));
    EXPECT_EQ(s->GetMyData("video"), x) << "the first stays";
    delete y;  // refused: still the caller's

    s->SetMyData("Video", new TData(3));  // letter case makes another identifier
    EXPECT_EQ(static_cast<TData*>(s->GetMyData("Video"))->Value, 3);
    auto* unnamed = new TData(4);
    try {
      s->SetMyData("", unnamed);
      ADD_FAILURE() << "an empty identifier is refused";
    } catch (const EQ3XException& e) {
      EXPECT_EQ(e.Message(), "S = ''");
      delete unnamed;  // refused: still the caller's
    }
    EXPECT_EQ(s->GetMyData("absent"), nullptr);
    s->RemoveMyData("absent");
    s->RemoveMyData("video");
    EXPECT_EQ(s->GetMyData("video"), nullptr);
    // Of the four objects made, two were refused and deleted here and "video" was just removed, so
    // only the one under "Video" is left.
    EXPECT_EQ(GAliveData, 1) << "RemoveMyData frees the object";
  }
  EXPECT_EQ(GAliveData, 0) << "the session frees what is left";
}

}  // namespace sessions_test
}  // namespace q3x
