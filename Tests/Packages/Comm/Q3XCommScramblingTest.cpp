#include "Packages/Comm/Q3XCommScrambling.h"

#include <gtest/gtest.h>

#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"

namespace q3x::comm_scrambling_test {

TBytes Key(size_t ALength) {
  TBytes k(ALength);
  for (size_t i = 0; i < ALength; ++i) k[i] = static_cast<uint8_t>(i * 31 + 1);
  return k;
}

Ptr<IQ3XCommReceivedMsg> Msg(const RawByteString& AContent) {
  return MakeAs<IQ3XCommReceivedMsg, TQ3XCommReceivedMsg>(MakeCommAddress(7, 1000), TQ3XCommMsg(AContent));
}

const TQ3XCommAddressArray kDests{MakeCommAddress(3, 20), MakeCommAddress(0, 100)};

TEST(CommScrambling, ScramblesFromByteThirteenWithTheKeyCountedFromZero) {
  const RawByteString content(std::string(300, 'q'));
  const TBytes plain =
      *Make<TQ3XRemoteGatewayMsgBuilder>()->BuildMsg(Msg(content), kDests, mpHigh, true).AsBytes();
  for (size_t keyLength : {size_t(0), size_t(20), size_t(4120)}) {
    const TBytes key = Key(keyLength);
    auto builder = Make<TQ3XCommObfuscatorAndMsgBuilder>(
        MakeAs<IQ3XRemoteGatewayMsgBuilder, TQ3XRemoteGatewayMsgBuilder>());
    builder->SetKey(key);
    const TQ3XCommMsg scrambled = builder->BuildMsg(Msg(content), kDests, mpHigh, true);
    const TBytes& s = *scrambled.AsBytes();
    ASSERT_EQ(s.size(), plain.size());
    for (size_t i = 0; i < s.size(); ++i) {
      const uint8_t expected = i < 13 || key.empty() ? plain[i] : plain[i] ^ key[i % key.size()];
      ASSERT_EQ(s[i], expected) << "byte " << i << " key " << keyLength;
    }
    if (keyLength > 13) {
      EXPECT_EQ(s[13], plain[13] ^ key[13]) << "not key byte 0";
    }

    auto parser = Make<TQ3XCommDeObfuscatorAndMsgParser>(scrambled.AsBytes(), key);
    EXPECT_EQ(*scrambled.AsBytes(), plain) << "unscrambled in the caller's array";
    EXPECT_EQ(parser->GetMsg()->GetMsg().AsString(), content);
    EXPECT_EQ(parser->GetDestinations().size(), 2u);
  }
}

TEST(CommScrambling, EncrypterAndDecrypterAreOneTransform) {
  auto enc = Make<TQ3XXorEncrypter>();
  auto dec = Make<TQ3XXorDecrypter>();
  TBytes buffer(100, 0x55);
  enc->Encrypt(buffer);
  EXPECT_EQ(buffer, TBytes(100, 0x55)) << "no key, no change";
  enc->SetKey(Key(7));
  dec->SetKey(Key(7));
  enc->Encrypt(buffer);
  EXPECT_EQ(buffer[8], 0x55 ^ Key(7)[1]);
  dec->Decrypt(buffer);
  EXPECT_EQ(buffer, TBytes(100, 0x55));
}

// Every byte from the start position on is XORed with the key byte of its
// position, for starts, lengths and keys on either side of the transform's
// steps of several bytes and of the key's end.
TEST(CommScrambling, EveryByteIsXoredWithTheKeyByteOfItsPosition) {
  for (const size_t keyLength : {1, 7, 33, 4120})
    for (const size_t length : {0, 13, 31, 32, 33, 95, 4133, 9000})
      for (const size_t from : {0, 5, 13}) {
        TBytes buffer(length);
        for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<uint8_t>(i * 7 + 3);
        const TBytes key = Key(keyLength);
        TBytes expected = buffer;
        for (size_t i = from; i < length; ++i) expected[i] ^= key[i % keyLength];
        XorWithKey(buffer.data(), buffer.size(), key, from);
        ASSERT_EQ(buffer, expected) << "key " << keyLength << " length " << length << " from " << from;
      }
}

TEST(CommScrambling, AShortBlockIsLeftAsItIsAndRejected) {
  auto block = std::make_shared<TBytes>(TBytes{'T', 1, 2, 3, 4});
  EXPECT_THROW(Make<TQ3XCommDeObfuscatorAndMsgParser>(block, Key(4096)), EAssertionFailed);
  EXPECT_EQ(*block, (TBytes{'T', 1, 2, 3, 4}));
  EXPECT_THROW(Make<TQ3XCommObfuscatorAndMsgBuilder>(nullptr), EAbort);
}

TEST(CommScrambling, KeyStretching) {
  // Reference values from an independent implementation of the rounds.
  struct TCase {
    TBytes Start;
    size_t Length;
    TBytes Head;
  };
  const TCase cases[] = {
      {{}, 4120, {0xa9, 0x47, 0xa7, 0xee, 0x07, 0xba, 0x6a, 0xa9}},
      {{'a', 'b', 'c'}, 4123, {0x09, 0xfe, 0xa5, 0xaf, 0x07, 0x41, 0xd8, 0x33}},
      {TBytes(4096, 0), 4136, {0x1c, 0xea, 0xf7, 0x3d, 0xf4, 0x0e, 0x53, 0x1d}},
  };
  for (const TCase& c : cases) {
    TBytes key = c.Start;
    StretchCommKey(key);
    ASSERT_EQ(key.size(), c.Length);
    EXPECT_EQ(TBytes(key.begin(), key.begin() + 8), c.Head);
  }
  TBytes abc{'a', 'b', 'c'};
  StretchCommKey(abc);
  EXPECT_EQ(CommKeyOfMeetingAddress("abc@meet.example.org"), abc);
  EXPECT_EQ(CommKeyOfMeetingAddress("abc"), abc);
}

}  // namespace q3x::comm_scrambling_test
