/*
 * Checks how the list of QoS listeners hands a result round: in the order of adding, once per
 * entry, and over a copy, so that a listener may change the list while it is being told. The
 * recorders share one journal, which makes the order across them visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Packages/Network/Qos/impl/Q3XQoSAwareListImpl.h"

namespace q3x {
namespace qos_aware_list_test {

class TQoSRecorder : public TInterfacedObject, public IQ3XQoSAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQoSAware)
  explicit TQoSRecorder(std::vector<std::string>& journal, std::string name)
      : FJournal(journal), FName(std::move(name)) {}
  void HandleQoSResults(const TQ3XNetworkFlowAnalysis& up, const TQ3XNetworkFlowAnalysis& down, int32_t cu,
                        int32_t cd) override {
    FJournal.push_back(FName + " " + up.ToString() + " / " + down.ToString() + " " + std::to_string(cu) +
                       " " + std::to_string(cd));
    // Runs after the entry is written, so whatever it does to the list cannot hide this recorder's
    // own line.
    if (Action) Action();
  }
  std::function<void()> Action;

 private:
  std::vector<std::string>& FJournal;
  std::string FName;
};

TEST(QoSAwareListTest, TellsEveryEntryInOrderOnACopy) {
  std::vector<std::string> journal;
  Ptr<IQ3XQoSAwareList> list = Make<TQ3XQoSAwareList>();
  auto a = Make<TQoSRecorder>(journal, "a");
  auto b = Make<TQoSRecorder>(journal, "b");
  list->Add(a);
  list->Add(b);
  list->Add(a);  // told twice
  // Runs twice in the round, once per entry of a. The second time b is already gone, and removing
  // it again must do no harm.
  a->Action = [&] { list->Remove(b); };
  list->NotifyAll({1000, nsOptimal}, {20, nsBad}, 7, 8);
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "a max=1000 state=Optimal / max=20 state=Bad 7 8",
                         "b max=1000 state=Optimal / max=20 state=Bad 7 8",
                         "a max=1000 state=Optimal / max=20 state=Bad 7 8",
                     }))
      << "b, removed during the round, still gets that round's result";
  journal.clear();
  a->Action = nullptr;
  list->NotifyAll({1, nsMedium}, {2, nsMedium}, 0, 0);
  // The two entries of a are left. b's removal counts from this round on.
  EXPECT_EQ(journal.size(), 2u);
  list->Clear();
  list->NotifyAll({1, nsMedium}, {2, nsMedium}, 0, 0);
  // Still 2, because the cleared list told nobody.
  EXPECT_EQ(journal.size(), 2u);
}

}  // namespace qos_aware_list_test
}  // namespace q3x
