#include "Packages/Comm/Q3XCommMsg.h"

#include <gtest/gtest.h>

#include <string>

#include "Packages/Comm/impl/Q3XCommMsgImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x::comm_msg_test {

Ptr<IQ3XCommReceivedMsg> Msg(TQ3XCommAddress ASource, const char* AContent) {
  return MakeAs<IQ3XCommReceivedMsg, TQ3XCommReceivedMsg>(ASource, TQ3XCommMsg(RawByteString(AContent)));
}

TQ3XByteArray Block(TBytes ABytes) { return std::make_shared<TBytes>(std::move(ABytes)); }

// The parse error text of a block, or "" when it parses.
std::string ParseError(const TBytes& ABytes) {
  try {
    Make<TQ3XCommMsgParser>(Block(ABytes));
    return "";
  } catch (const Exception& e) {
    return e.Message();
  }
}

TEST(CommMsgBuilder, BlocksCarryTheLayoutAndPerPrioritySequenceNumbers) {
  auto builder = Make<TQ3XRemoteGatewayMsgBuilder>();
  const TQ3XCommAddress src = MakeCommAddress(7, 1310897609);
  const TQ3XCommAddressArray one{MakeCommAddress(3, 20)};
  const TQ3XCommMsg first = builder->BuildMsg(Msg(src, "A"), one, mpHigh, true);
  EXPECT_EQ(*first.AsBytes(), (TBytes{'T', 1, 0, 0,  0, 0xC9, 0xB5, 0x22, 0x4E, 7, 0, 0,
                                      0,   1, 0, 20, 0, 0,    0,    3,    0,    0, 0, 'A'}));
  struct TCase {
    TQ3XMsgPriority Priority;
    bool Reliable;
    uint8_t Kind;
    uint32_t Sequence;
  };
  // One counter per priority, shared by both reliabilities.
  const TCase next[] = {
      {mpNormal, true, 'f', 1}, {mpHigh, true, 'T', 2}, {mpHigh, false, 'I', 3}, {mpNormal, false, 'r', 2}};
  for (const TCase& c : next) {
    const TBytes b = *builder->BuildMsg(Msg(src, "A"), one, c.Priority, c.Reliable).AsBytes();
    EXPECT_EQ(b[0], c.Kind);
    EXPECT_EQ(TQ3XCommMsgParser::ExtractSequenceNumber(b), c.Sequence);
    EXPECT_EQ(TQ3XCommMsgParser::ExtractSourceID(b).Value, src.Value);
  }
}

TEST(CommMsgBuilder, DuplicatesAreWrittenTwiceAndParsedBack) {
  auto builder = Make<TQ3XRemoteGatewayMsgBuilder>();
  const TQ3XCommAddressArray dests{MakeCommAddress(3, 20), MakeCommAddress(3, 20), MakeCommAddress(0, 100)};
  const TQ3XCommMsg block = builder->BuildMsg(Msg(MakeCommAddress(5, 10), "hello"), dests, mpNormal, false);
  EXPECT_EQ(block.Length(), 15 + 8 * 3 + 5);
  TBytes copy = *block.AsBytes();
  auto parser = Make<TQ3XCommMsgParser>(block.AsBytes());
  ASSERT_EQ(parser->GetDestinations().size(), 3u);
  EXPECT_EQ(parser->GetDestinations()[1].ToString(), "3.20");
  EXPECT_EQ(parser->GetDestinations()[2].ToString(), "0.100");
  EXPECT_EQ(parser->GetMsg()->GetSourceAddress().ToString(), "5.10");
  EXPECT_EQ(parser->GetMsg()->GetMsg().AsString(), RawByteString("hello"));
  EXPECT_NE(parser->GetMsg()->GetMsg().AsBytes(), block.AsBytes()) << "the content is a copy";
  EXPECT_EQ(*block.AsBytes(), copy);
}

TEST(CommMsgBuilder, ChecksItsArguments) {
  auto builder = Make<TQ3XRemoteGatewayMsgBuilder>();
  const TQ3XCommAddressArray one{MakeCommAddress(3, 20)};
  EXPECT_THROW(builder->BuildMsg(nullptr, one, mpHigh, true), EAbort);
  EXPECT_THROW(builder->BuildMsg(Msg(MakeCommAddress(5, 1), ""), one, mpHigh, true), EAbort);
  EXPECT_THROW(builder->BuildMsg(Msg(MakeCommAddress(5, 1), "a"), {}, mpHigh, true), EAbort);
  EXPECT_THROW(
      builder->BuildMsg(Msg(MakeCommAddress(5, 1), "a"), TQ3XCommAddressArray(65536, one[0]), mpHigh, true),
      EAbort);
  // The largest list is fine.
  EXPECT_EQ(
      builder->BuildMsg(Msg(MakeCommAddress(5, 1), "a"), TQ3XCommAddressArray(65535, one[0]), mpHigh, true)
          .Length(),
      15 + 8 * 65535 + 1);
  TQ3XCommMsgBuilder raw(3);
  raw.AddToMsg(RawByteString("ab"));
  EXPECT_THROW(raw.ExtractMsg(), EAbort) << "the buffer is not filled";
  raw.AddToMsg(RawByteString("c"));
  EXPECT_EQ(raw.ExtractMsg().AsString(), RawByteString("abc"));
  EXPECT_THROW(raw.AddToMsg(RawByteString("d")), EAbort);
}

TEST(CommMsgParser, RejectsMalformedBlocksWithTheWholeBlockInTheText) {
  const TBytes src{1, 0, 0, 0, 5, 0, 0, 0};  // 5.1
  auto make = [&](uint8_t AKind, TBytes ASource, uint16_t ACount, TBytes ARest) {
    TBytes b{AKind, 9, 0, 0, 0};
    b.insert(b.end(), ASource.begin(), ASource.end());
    b.push_back(static_cast<uint8_t>(ACount));
    b.push_back(static_cast<uint8_t>(ACount >> 8));
    b.insert(b.end(), ARest.begin(), ARest.end());
    return b;
  };
  const TBytes dst{20, 0, 0, 0, 3, 0, 0, 0};
  TBytes badDst{0, 0, 0, 0, 3, 0, 0, 0};
  badDst.push_back('z');
  TBytes okRest = dst;
  okRest.push_back('z');

  EXPECT_EQ(ParseError({}), "Bad header: ");
  EXPECT_EQ(ParseError({'x', 'a', 'b'}), "Bad header: xab");
  for (uint8_t marker : {'x', 'y', 'X', 'Y'}) EXPECT_EQ(ParseError({marker}).rfind("Bad header: ", 0), 0u);
  EXPECT_EQ(
      ParseError(make('T', {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 1, okRest)).rfind("Invalid src -1.1: T", 0),
      0u);
  const TBytes noContent = make('T', src, 1, dst);
  ASSERT_EQ(noContent.size(), 23u);
  EXPECT_EQ(ParseError(noContent), "Bad nb dest 1: " + std::string(noContent.begin(), noContent.end()));
  EXPECT_EQ(ParseError(make('f', src, 0, okRest)).rfind("Bad nb dest 0: f", 0), 0u);
  EXPECT_EQ(ParseError(make('r', src, 1, badDst)).rfind("Invalid dst 3.0: r", 0), 0u);
  EXPECT_EQ(ParseError(make('I', src, 1, okRest)), "");

  // A block of 1 to 14 bytes that starts with a kind byte stops at the
  // source or at the count.
  const TBytes full = make('T', src, 1, okRest);
  for (size_t n = 1; n <= 14; ++n) {
    try {
      Make<TQ3XCommMsgParser>(Block(TBytes(full.begin(), full.begin() + n)));
      ADD_FAILURE() << n;
    } catch (const EAssertionFailed& e) {
      EXPECT_STREQ(e.what(), "not enough data") << n;
    }
  }
}

TEST(CommMsgParser, ExtractorsOnRawBlocks) {
  TQ3XMsgPriority priority = mpHigh;
  bool reliable = true;
  EXPECT_FALSE(TQ3XCommMsgParser::IsCommMsg({'x', 1, 2}, priority, reliable));
  EXPECT_TRUE(priority == mpHigh && reliable) << "left untouched";
  EXPECT_FALSE(TQ3XCommMsgParser::IsCommMsg({}, priority, reliable));
  EXPECT_TRUE(TQ3XCommMsgParser::IsCommMsg({'r'}, priority, reliable));
  EXPECT_TRUE(priority == mpNormal && !reliable);
  EXPECT_EQ(TQ3XCommMsgParser::ExtractSequenceNumber({'x', 1, 2, 3, 4, 5, 6}), 0u);
  EXPECT_EQ(TQ3XCommMsgParser::ExtractSourceID({'x', 1, 2, 3, 4, 5, 6}).Value, -1);
  EXPECT_EQ(TQ3XCommMsgParser::ExtractSequenceNumber({'T', 0xFF, 0xFF, 0xFF, 0xFF, 0}), 4294967295u);
  EXPECT_THROW(TQ3XCommMsgParser::ExtractSequenceNumber({'T', 1, 0, 0, 0}), EAbort);
  EXPECT_THROW(TQ3XCommMsgParser::ExtractSourceID(TBytes{'T', 1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0}), EAbort);
}

}  // namespace q3x::comm_msg_test
