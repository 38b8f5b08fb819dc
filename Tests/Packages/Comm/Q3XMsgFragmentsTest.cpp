#include "Packages/Comm/Q3XMsgFragments.h"

#include <gtest/gtest.h>

#include <atomic>

#include "Packages/Comm/Q3XCommTestSupport.h"
#include "Packages/Comm/impl/Q3XMsgCatImpl.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/impl/Q3XBufferImpl.h"

namespace q3x::msg_fragments_test {

TQ3XByteArray Message(size_t ALength, uint8_t AFirst) {
  auto m = std::make_shared<TBytes>(ALength);
  for (size_t i = 0; i < ALength; ++i) (*m)[i] = static_cast<uint8_t>(i * 7 + 3);
  if (ALength > 0) (*m)[0] = AFirst;
  return m;
}

Ptr<TQ3XMsgCat> Cat(Ptr<IQ3XBufferFactory> AFactory = nullptr) {
  return Make<TQ3XMsgCat>(MakeAs<IQ3XLockable, TQ3XLockable>(), std::move(AFactory));
}

TEST(MsgSplitter, CutsIntoMarkedSlices) {
  struct TCase {
    size_t Length;
    uint8_t First;
    std::vector<std::pair<uint8_t, size_t>> Units;  // marker (0: whole message) and slice length
  };
  const TCase cases[] = {
      {0, 'T', {}},
      {1, 'T', {{0, 1}}},
      {512, 'f', {{0, 512}}},
      {513, 'T', {{'X', 512}, {'Y', 1}}},
      {513, 'f', {{'x', 512}, {'y', 1}}},
      {1024, 'r', {{'x', 512}, {'y', 512}}},
      {1000, 'T', {{'X', 512}, {'Y', 488}}},
      {1000, 'f', {{'x', 512}, {'y', 488}}},
      {1000, '7', {{'X', 512}, {'Y', 488}}},
      {1537, 'I', {{'X', 512}, {'X', 512}, {'X', 512}, {'Y', 1}}},
  };
  TQ3XMsgSplitter splitter;
  for (const TCase& c : cases) {
    const TQ3XByteArray msg = Message(c.Length, c.First);
    const TQ3XBytesArray units = splitter.Split(msg);
    ASSERT_EQ(units.size(), c.Units.size()) << c.Length;
    TBytes glued;
    for (size_t i = 0; i < units.size(); ++i) {
      if (c.Units[i].first == 0) {
        EXPECT_EQ(units[i], msg) << "a message that fits travels itself";
        glued = *units[i];
        continue;
      }
      ASSERT_EQ(units[i]->size(), c.Units[i].second + 1);
      EXPECT_EQ((*units[i])[0], c.Units[i].first);
      glued.insert(glued.end(), units[i]->begin() + 1, units[i]->end());
    }
    EXPECT_EQ(glued, *msg);
  }
  splitter.SetMaxMsgSize(4);
  EXPECT_EQ(splitter.Split(Message(9, 'f')).size(), 3u);
  EXPECT_THROW(splitter.SetMaxMsgSize(0), EAbort);
  EXPECT_THROW(splitter.Split(Message(3, 'x')), EAbort);
}

TEST(MsgCat, ReassemblesPerSessionAndPriorityClass) {
  TQ3XMsgSplitter splitter;
  auto cat = Cat();
  cat->AddSession(1);
  const TQ3XByteArray high = Message(1000, 'T'), normal = Message(1300, 'f');
  const TQ3XBytesArray h = splitter.Split(high), n = splitter.Split(normal);
  ASSERT_EQ(h.size(), 2u);
  ASSERT_EQ(n.size(), 3u);
  EXPECT_TRUE(cat->HandleMsg(h[0], 1)->empty());
  EXPECT_TRUE(cat->HandleMsg(n[0], 1)->empty());
  EXPECT_TRUE(cat->HandleMsg(n[1], 1)->empty());
  EXPECT_EQ(*cat->HandleMsg(h[1], 1), *high);
  EXPECT_EQ(*cat->HandleMsg(n[2], 1), *normal);

  // Whole messages pass unchanged, also for an unknown session.
  const TQ3XByteArray whole = Message(20, 'T');
  EXPECT_EQ(cat->HandleMsg(whole, 77), whole);
  EXPECT_TRUE(cat->HandleMsg(std::make_shared<TBytes>(), 1)->empty());
  // Fragments of a session never added, or removed, are dropped.
  EXPECT_TRUE(cat->HandleMsg(h[1], 2)->empty());
  EXPECT_TRUE(cat->HandleMsg(h[0], 1)->empty());
  cat->RemoveSession(1);
  cat->AddSession(1);
  EXPECT_EQ(*cat->HandleMsg(std::make_shared<TBytes>(TBytes{'Y', 5, 6}), 1), (TBytes{5, 6}))
      << "a lone last fragment is its own message; the removed half is gone";
  // Adding again keeps the pending fragments.
  EXPECT_TRUE(cat->HandleMsg(n[0], 1)->empty());
  cat->AddSession(1);
  EXPECT_TRUE(cat->HandleMsg(n[1], 1)->empty());
  EXPECT_EQ(*cat->HandleMsg(n[2], 1), *normal);
  EXPECT_THROW(cat->AddSession(0), EAbort);
  EXPECT_THROW(Make<TQ3XMsgCat>(nullptr, nullptr), EAbort);
}

// A buffer factory that counts the bytes its views copy out.
class TCountingFactory : public TQ3XBufferFactory {
 public:
  class TView : public TQ3XBufferQ3XBytes {
   public:
    TView(TQ3XBytes ABytes, int32_t ABeg, int32_t AEnd, std::atomic<int64_t>& ACopied)
        : TQ3XBufferQ3XBytes(std::move(ABytes), ABeg, AEnd), FCopied(ACopied) {}
    void CopyTo(TBytes& ABytes, int32_t AIndex) override {
      FCopied += GetLength();
      TQ3XBufferQ3XBytes::CopyTo(ABytes, AIndex);
    }

   private:
    std::atomic<int64_t>& FCopied;
  };
  Ptr<IQ3XBuffer> CreateBufferFromTQ3XBytes(const TQ3XBytes& ABytes, int32_t ABegPos,
                                            int32_t AEndPos) override {
    return MakeAs<IQ3XBuffer, TView>(ABytes, ABegPos, AEndPos, Copied);
  }
  std::atomic<int64_t> Copied{0};
};

TEST(MsgCat, AMessageOfManyFragmentsIsCopiedOnce) {
  auto factory = Make<TCountingFactory>();
  auto cat = Cat(Ptr<IQ3XBufferFactory>(factory));
  cat->AddSession(3);
  const TQ3XByteArray msg = Message(1 << 20, 'f');
  const TQ3XBytesArray units = TQ3XMsgSplitter().Split(msg);
  ASSERT_EQ(units.size(), 2048u);
  TQ3XByteArray result;
  for (const TQ3XByteArray& u : units) result = cat->HandleMsg(u, 3);
  EXPECT_EQ(*result, *msg);
  EXPECT_EQ(factory->Copied.load(), int64_t(1) << 20) << "each byte copied once, when the last fragment came";
}

TEST(MsgCat, AMessageGrowingPastTheBoundIsDroppedWithOneWarning) {
  test::TLogCapture log;
  auto cat = Cat();
  cat->AddSession(1);
  // 70 MiB of "x" fragments of 64 KiB, all views of one array so the test
  // itself stays small; the reassembler must let go of them past 64 MiB.
  auto fragment = std::make_shared<TBytes>(65536 + 1, uint8_t(7));
  (*fragment)[0] = 'x';
  for (int i = 0; i < 70 * 16; ++i) ASSERT_TRUE(cat->HandleMsg(fragment, 1)->empty());
  EXPECT_EQ(fragment.use_count(), 1) << "no fragment is held past the bound";
  EXPECT_EQ(CountLogLines(log, "dropped: more than 67108864 bytes"), 1);
  // The rest of that message, up to its last fragment, is dropped too.
  EXPECT_TRUE(cat->HandleMsg(std::make_shared<TBytes>(TBytes{'y', 1}), 1)->empty());
  // The next message is reassembled again.
  EXPECT_TRUE(cat->HandleMsg(std::make_shared<TBytes>(TBytes{'x', 1}), 1)->empty());
  EXPECT_EQ(*cat->HandleMsg(std::make_shared<TBytes>(TBytes{'y', 2}), 1), (TBytes{1, 2}));
  EXPECT_EQ(CountLogLines(log, "dropped"), 1);
}

}  // namespace q3x::msg_fragments_test
