/*
 * Exercises a shared owning pointer and an in-place byte reversal. Copies of the pointer go
 * through one common guard, so giving up the object through one copy affects the others too.
 * TTracked counts its destructions, which shows when the object is freed and by whom.
 */
#include "Packages/Utils/Q3XSmartPtr.h"

#include <gtest/gtest.h>

#include <memory>

#include "Packages/Utils/Q3XSwap.h"

namespace q3x {
namespace smart_ptr_test {

// The counter is held by reference because it must still be readable after the object is
// destroyed.
struct TTracked {
  explicit TTracked(int& deaths) : FDeaths(deaths) {}
  ~TTracked() { ++FDeaths; }
  int Value = 7;
  int& FDeaths;
};

TEST(SmartPtrTest, CopiesShareOneGuardAndTheLastFreesTheObject) {
  int deaths = 0;
  {
    SmartPtr<TTracked> a(new TTracked(deaths));
    {
      SmartPtr<TTracked> b = a;
      EXPECT_EQ(static_cast<TTracked*>(b), static_cast<TTracked*>(a));
      EXPECT_EQ(b->Value, 7);
    }
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(SmartPtrTest, DroppedObjectIsNotFreed) {
  int deaths = 0;
  TTracked* raw = nullptr;
  {
    SmartPtr<TTracked> a(new TTracked(deaths));
    SmartPtr<TTracked> b = a;
    raw = a.Drop();
    EXPECT_EQ(static_cast<TTracked*>(b), nullptr);  // the shared guard gave it up
  }
  EXPECT_EQ(deaths, 0);
  // After Drop the caller is responsible for the object, so a unique_ptr takes it and frees it
  // exactly once.
  std::unique_ptr<TTracked> owner(raw);
  owner.reset();
  EXPECT_EQ(deaths, 1);

  SmartPtr<TTracked> empty;
  EXPECT_EQ(static_cast<TTracked*>(empty), nullptr);
  EXPECT_EQ(empty.Drop(), nullptr);
  SmartPtr<TTracked> overNull(nullptr);
  EXPECT_EQ(static_cast<TTracked*>(overNull), nullptr);
}

TEST(SwapTest, ReversesBytesInPlace) {
  uint8_t eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
  TQ3XSwap::ReverseBytes(eight, sizeof eight);
  const uint8_t reversed[] = {8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(0, memcmp(eight, reversed, 8));
  uint8_t three[] = {1, 2, 3};
  TQ3XSwap::ReverseBytes(three, 3);
  EXPECT_EQ(three[0], 3);
  // With an odd length the middle byte stays where it is.
  EXPECT_EQ(three[1], 2);
  EXPECT_EQ(three[2], 1);
  uint8_t one = 9;
  TQ3XSwap::ReverseBytes(&one, 1);
  TQ3XSwap::ReverseBytes(nullptr, 0);
  EXPECT_EQ(one, 9);
  // A whole value turns from little-endian to big-endian.
  uint64_t v = 0x0102030405060708ull;
  TQ3XSwap::ReverseBytes(&v, sizeof v);
  EXPECT_EQ(v, 0x0807060504030201ull);
}

}  // namespace smart_ptr_test
}  // namespace q3x
