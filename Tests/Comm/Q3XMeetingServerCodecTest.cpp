// The loopback meeting server's own codec against the golden bytes of the
// framework: blocks, key stretching and scrambling, fragments, call
// contents, TCP records, the session id packet; and its refusal of
// malformed input. Blocks also cross over to the client's parser.
#include <gtest/gtest.h>

#include "Fixtures/MeetingServer/Q3XMeetingServerCodec.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"
#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"

namespace q3x::meeting_server_codec_test {

using namespace meetingserver;

TEST(MeetingServerCodec, BlocksHaveTheFrameworkLayout) {
  TBlock block;
  block.Kind = 'T';
  block.Seq = 1;
  block.Src = {7, 1310897609};
  block.Dests = {{3, 20}};
  block.Content = {'A'};
  const TWire wire = EncodeBlock(block);
  // Numbers are little-endian: kind 54 ('T'), sequence 01000000, source with the object first
  // (C9B5224E is 1310897609) and then site 07000000, destination count 0100, destination 14000000
  // 03000000 for 3.20, and the content 41.
  EXPECT_EQ(Hex(wire), "5401000000C9B5224E070000000100140000000300000041");
  TBlock back;
  ASSERT_TRUE(DecodeBlock(wire, back));
  EXPECT_EQ(back.Src.Text(), "7.1310897609");
  EXPECT_EQ(back.Dests[0].Text(), "3.20");

  // Malformed blocks: too short, unknown kind, no destination, no room for
  // the destinations and at least one content byte.
  const std::vector<TWire> bad = {
      {},
      FromHex("54010000000000000000000000"),
      FromHex("58"
              "01000000"
              "0000000000000000"
              "0100"
              "0000000000000000"
              "41"),
      FromHex("54"
              "01000000"
              "0000000000000000"
              "0000"
              "41"),
      FromHex("54"
              "01000000"
              "0000000000000000"
              "0100"
              "0000000000000000"),
      FromHex("54"
              "01000000"
              "0000000000000000"
              "0200"
              "0000000000000000"
              "41"),
      FromHex("54"
              "01000000"
              "0000000000000000"
              "FFFF"
              "41"),
  };
  // The smallest acceptable block is 1 + 4 + 8 + 2 + 8 + 1 = 24 bytes. A count of 2 in a block of
  // that size, or FFFF (65535 destinations of 8 bytes), claims more than is there and must be
  // refused before anything is read from it.
  for (const TWire& b : bad) EXPECT_FALSE(DecodeBlock(b, back)) << Hex(b);
}

TEST(MeetingServerCodec, KeysAndScramblingMatchTheClients) {
  struct TCase {
    TWire Start;
    size_t Length;
    std::string Head;
  };
  const TCase cases[] = {
      {{}, 4120, "A947A7EE07BA6AA9"},
      {{'a', 'b', 'c'}, 4123, "09FEA5AF0741D833"},
      {TWire(4096, 0), 4136, "1CEAF73DF40E531D"},
  };
  // The stretched key is longer than its start even for 4096 bytes. The growth is 4120, 4120 and
  // 40 bytes, a multiple of 20 in each case.
  for (const TCase& c : cases) {
    const TWire key = StretchKey(c.Start);
    ASSERT_EQ(key.size(), c.Length);
    EXPECT_EQ(Hex(TWire(key.begin(), key.begin() + 8)), c.Head);
  }
  // Only the part before the @ enters the key, so the host a client uses to reach the meeting
  // makes no difference; "abc@h" below gives this same key.
  EXPECT_EQ(MeetingKey("abc@meet.example.org"), StretchKey({'a', 'b', 'c'}));

  // A block scrambled here is read by the client's parser.
  TBlock block;
  block.Kind = 'f';
  block.Seq = 9;
  block.Src = {0, 118};
  block.Dests = {{5, 1310897612}, {5, 7}};
  block.Content = {1, 2, 3, 4, 5};
  TWire wire = EncodeBlock(block);
  // Scramble works in place, so the clear bytes are copied first for the comparison.
  const TWire clear = wire;
  Scramble(wire, MeetingKey("abc@h"));
  // Kind, sequence and source, 1 + 4 + 8 = 13 bytes, stay readable; what is scrambled starts after
  // them, from the destination count on.
  EXPECT_EQ(TWire(wire.begin(), wire.begin() + 13), TWire(clear.begin(), clear.begin() + 13));
  EXPECT_NE(wire, clear);
  // The client's parser gets a key from the client's own derivation, so this passes only if both
  // derivations and both scramblers agree.
  auto parsed = Make<TQ3XCommDeObfuscatorAndMsgParser>(std::make_shared<TBytes>(wire.begin(), wire.end()),
                                                       CommKeyOfMeetingAddress("abc@h"));
  EXPECT_EQ(parsed->GetMsg()->GetSourceAddress().ToString(), "0.118");
  ASSERT_EQ(parsed->GetDestinations().size(), 2u);
  EXPECT_EQ(parsed->GetDestinations()[1].ToString(), "5.7");
  EXPECT_EQ(parsed->GetMsg()->GetMsg().AsHexString(), "0102030405");
}

TEST(MeetingServerCodec, FragmentsSplitAndJoin) {
  struct TCase {
    size_t Length;
    uint8_t First;
    std::string Markers;  // empty: travels whole
  };
  // Up to 512 bytes travel whole, and 513 already takes two units. 1537 is one byte more than
  // three times 512 and so takes four, three X and a closing Y. The markers follow the case of the
  // message's first byte; the digit 7 gets capitals.
  const TCase cases[] = {{1, 'T', ""},     {512, 'f', ""},    {513, 'T', "XY"},
                         {513, 'f', "xy"}, {1000, '7', "XY"}, {1537, 'I', "XXXY"}};
  for (const TCase& c : cases) {
    TWire msg(c.Length, 0x55);
    msg[0] = c.First;
    const std::vector<TWire> units = SplitFragments(msg);
    TFragmentJoiner joiner;
    std::string markers;
    std::optional<TWire> whole;
    for (const TWire& u : units) {
      if (units.size() > 1) markers += char(u[0]);
      // Each Add overwrites the result, so what is compared after the loop is what the last unit
      // produced.
      whole = joiner.Add(u);
    }
    EXPECT_EQ(markers, c.Markers) << c.Length;
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, msg);
  }
  // A lone last fragment yields its own slice.
  TFragmentJoiner joiner;
  // The closing marker ends a message whether or not anything came before it, and the marker
  // itself is not part of the result.
  const std::optional<TWire> lone = joiner.Add({'y', 1, 2});
  ASSERT_TRUE(lone);
  EXPECT_EQ(*lone, (TWire{1, 2}));
}

TEST(MeetingServerCodec, CallContentsOfTheLogin) {
  // The login call of site 12 with its callback at 12.1310897610.
  const TWire login = TCallWriter(3)
                          .Text("al")
                          .Text("pw")
                          .Text("N")
                          .Byte(0)
                          .ByReference({12, 1310897610}, cAuthenticatorCallbackGuid)
                          .Bytes();
  // After the method number, each text is a character count followed by little-endian UTF-16, so
  // "al" is 02000000 6100 6C00. The callback's length 19000000 is 25: one byte for the form 'a', 8
  // for the address and 16 for the GUID.
  EXPECT_EQ(Hex(login),
            "03000000"
            "02000000"
            "61006C00"
            "02000000"
            "70007700"
            "01000000"
            "4E00"
            "00"
            "19000000"
            "61"
            "CAB5224E0C000000"
            "C0BAA2E37F474E4CA6275DF960BB927B");
  TCallReader reader(login);
  int32_t method = 0;
  std::string l, p, n;
  // Starts at 1 and the call carries 0, though the value is not compared below; the reads must
  // follow the order of the writes, and the first one that fails ends the chain.
  uint8_t force = 1;
  TIface callback;
  ASSERT_TRUE(reader.Method(method) && reader.Text(l) && reader.Text(p) && reader.Text(n) &&
              reader.Byte(force) && reader.Iface(callback));
  EXPECT_EQ(method, 3);
  EXPECT_EQ(l + p + n, "alpwN");
  EXPECT_EQ(callback.Form, 'a');
  EXPECT_EQ(callback.Addr.Text(), "12.1310897610");
  EXPECT_EQ(callback.Guid, cAuthenticatorCallbackGuid);
  // The answers, and the remote call test's texts.
  EXPECT_EQ(Hex(TCallWriter(3).Int32(12).ByContent({0x3F}).Bytes()),
            "03000000"
            "0C000000"
            "06000000"
            "63"
            "01000000"
            "3F");
  EXPECT_EQ(Hex(TCallWriter(4).Byte(5).Bytes()), "0400000005");
  EXPECT_EQ(Hex(TCallWriter(3).Int32(258).Bytes()), "0300000002010000");
  // Text counts characters and Bytes8 counts bytes: both lengths are 2, but the first is followed
  // by four bytes and the second by two.
  EXPECT_EQ(Hex(TCallWriter(4).Text("ab").Bytes8("ab").Bytes()),
            "04000000"
            "02000000"
            "61006200"
            "02000000"
            "6162");
  // 437609 is 0x6AD69, which fills the low half as 69AD0600; site 0 leaves the high half zero.
  EXPECT_EQ(Hex(TCallWriter(3).Int64(MakeCommAddress(0, 437609).Value).Bytes()), "0300000069AD060000000000");
  // Two bytes of UTF-8 become one UTF-16 unit, 00E9, so the count is 1.
  EXPECT_EQ(Hex(TCallWriter(3).Text("\xC3\xA9").Bytes()), "0300000001000000E900");
}

TEST(MeetingServerCodec, CallReadersStopAtTheEnd) {
  struct TCase {
    std::string Hex;
    char Kind;  // t text, b bytes, i interface, q int64
  };
  const TCase cases[] = {
      {"", 'q'},
      {"01020304050607", 'q'},
      {"FFFFFF7F", 't'},
      {"FFFFFFFF", 't'},
      {"0200000061", 't'},
      {"FFFFFF7F61", 'b'},
      {"0500000061", 'i'},
      {"00000000", 'i'},
      {"19000000610000", 'i'},
      {"0600000063FFFFFFFF00", 'i'},
      {"050000007A01020304", 'i'},
      {"0800000061010203040506070809", 'i'},
  };
  // The lengths are the point here: FFFFFF7F is 2147483647, FFFFFFFF is -1 when read as signed,
  // and 02000000 promises two characters, four bytes, where one byte follows. The interface cases
  // also cover an empty argument, an unknown form byte and a reference too short for its address
  // and GUID. A reader has to return false for each without reading past the data.
  for (const TCase& c : cases) {
    const TWire data = FromHex(c.Hex);
    TCallReader reader(data);
    std::string s;
    int64_t q;
    TIface iface;
    const bool ok = c.Kind == 't'   ? reader.Text(s)
                    : c.Kind == 'b' ? reader.Bytes8(s)
                    : c.Kind == 'q' ? reader.Int64(q)
                                    : reader.Iface(iface);
    EXPECT_FALSE(ok) << c.Hex;
  }
}

TEST(MeetingServerCodec, RecordsPacketsAndQueries) {
  EXPECT_EQ(Hex(TcpBye()), "4242594521");
  const std::string q = "?a=b";
  // A record is its kind, a four-byte little-endian length and the payload: 48 for 'H', 04000000,
  // then the four characters.
  EXPECT_EQ(Hex(TcpRecord('H', TWire(q.begin(), q.end()))), "48040000003F613D62");
  // Digits in little-endian UTF-16, the form the test client's Receive turns back into its site.
  EXPECT_EQ(Hex(SessionIdPacket(12)), "31003200");
  // The value ends at the next &, and %40 is decoded to @. An incomplete escape such as %4 is left
  // as it stands, and a name must match as a whole, so xmeetingid does not answer for meetingid.
  EXPECT_EQ(QueryValue("?username=x&meetingid=abc%40h&nickname=N", "meetingid"), "abc@h");
  EXPECT_EQ(QueryValue("?meetingid=a%4", "meetingid"), "a%4");
  EXPECT_EQ(QueryValue("?xmeetingid=1", "meetingid"), "");
  EXPECT_EQ(GuidText(GuidBytes(cRegistryListenerGuid).data()), cRegistryListenerGuid);
  // The whole 127 range counts as loopback, but only as an IPv4 address in digits: the name
  // localhost and the IPv6 form are refused.
  for (const char* host : {"127.0.0.1", "127.255.0.9"}) EXPECT_TRUE(IsLoopbackHost(host)) << host;
  for (const char* host : {"0.0.0.0", "128.0.0.1", "localhost", "::1", ""})
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
  // The front end applies the same check in its constructor, so an address that would listen on
  // every interface throws instead of opening a port.
  EXPECT_THROW(TMeetingServerTcpFrontEnd(std::make_shared<TMeetingServer>(), "0.0.0.0", 0),
               std::runtime_error);
}

}  // namespace q3x::meeting_server_codec_test
