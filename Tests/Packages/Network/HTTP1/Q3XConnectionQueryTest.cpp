#include <gtest/gtest.h>

#include "Communicator/Q3XWebSocketNetworkClient.h"
#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Network/HTTP1/Q3XProperties2Path.h"
#include "Packages/Network/HTTP1/Q3XTCPMsg.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {
namespace {

Ptr<IQ3XProperties> QueryBag(std::initializer_list<std::pair<const char*, std::string>> AValues) {
  auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
  for (const auto& [name, value] : AValues) bag->SetParam(RawByteString(name), TQ3XVariant(value));
  return bag;
}

struct TPathCase {
  const char* Name;
  Ptr<IQ3XProperties> Params;
  const char* Layer;
  const char* Expected;
};

TEST(ConnectionQuery, PropertiesToPathTable) {
  const TPathCase cases[] = {
      {"empty bag", QueryBag({}), "QUIC", "?transportlayer=QUIC"},
      {"fixed order whatever the filling order",
       QueryBag({{"login", "al"}, {"osversion", "L"}, {"meetingid", "m1"}}), "TCP",
       "?meetingid=m1&login=al&osversion=L&transportlayer=TCP"},
      {"all six names",
       QueryBag({{"osversion", "6"},
                 {"login", "5"},
                 {"contentlength", "4"},
                 {"nickname", "3"},
                 {"meetingid", "2"},
                 {"username", "1"}}),
       "HTTPS",
       "?username=1&meetingid=2&nickname=3&contentlength=4&login=5&osversion=6&transportlayer=HTTPS"},
      {"transport given already", QueryBag({{"transportlayer", "HTTPS"}}), "QUIC",
       "?transportlayer=HTTPS%20=%3E%20QUIC"},
      {"space plus percent, ampersand kept", QueryBag({{"nickname", "a b+c%d&e=f?/"}}), "TCP",
       "?nickname=a%20b%2Bc%25d&e=f?/&transportlayer=TCP"},
      {"the seven escaped signs", QueryBag({{"nickname", "\"#'<>"}}), "TCP",
       "?nickname=%22%23%27%3C%3E&transportlayer=TCP"},
      {"UTF-8 byte by byte", QueryBag({{"nickname", "\xC3\xA9"}}), "TCP",
       "?nickname=%C3%A9&transportlayer=TCP"},
      {"CR LF and control bytes", QueryBag({{"nickname", "x\r\ny\x7F\t"}}), "TCP",
       "?nickname=x%0D%0Ay%7F%09&transportlayer=TCP"},
  };
  for (const TPathCase& c : cases) EXPECT_EQ(PropertiesToPath(c.Params, c.Layer), c.Expected) << c.Name;
}

TEST(ConnectionQuery, WebSocketQueryEscapesAllButUnreserved) {
  EXPECT_EQ(
      WebSocketConnectionQuery(QueryBag({{"meetingid", "42"}, {"nickname", "Ann Lee"}, {"login", "ann"}})),
      "?meetingid=42&nickname=Ann%20Lee&login=ann");
  EXPECT_EQ(WebSocketConnectionQuery(
                QueryBag({{"meetingid", "u@h"}, {"nickname", "a&b=c\r\n"}, {"login", "-._~é"}})),
            "?meetingid=u%40h&nickname=a%26b%3Dc%0D%0A&login=-._~%C3%A9");
  // Absent values give empty ones; the keys stay.
  EXPECT_EQ(WebSocketConnectionQuery(QueryBag({})), "?meetingid=&nickname=&login=");
}

TEST(ConnectionQuery, ArgumentsToProperties) {
  const Ptr<IQ3XProperties> bag =
      ParamsToProperties({"-showquicstats", "quicloglevel=Debug", "a=b=c", "=x", "e=", "q=1", "q=2"});
  const std::pair<const char*, const char*> expected[] = {{"-showquicstats", "-showquicstats"},
                                                          {"quicloglevel", "Debug"},
                                                          {"a", "b=c"},
                                                          {"=x", "x"},
                                                          {"e", ""},
                                                          {"q", "2"}};
  for (const auto& [name, value] : expected) {
    ASSERT_TRUE(bag->ContainsParam(RawByteString(name))) << name;
    EXPECT_EQ(bag->GetParam(RawByteString(name)).ToString(), value) << name;
  }
  EXPECT_EQ(bag->GetParams().size(), std::size(expected));
}

TEST(TcpRecord, WireBytes) {
  EXPECT_EQ(TTCPMsg::NewHello("?a=b").Serialize(),
            (TBytes{0x48, 0x04, 0x00, 0x00, 0x00, '?', 'a', '=', 'b'}));
  EXPECT_EQ(TTCPMsg::NewBye().Serialize(), (TBytes{0x42, 0x42, 0x59, 0x45, 0x21}));
  EXPECT_EQ(TTCPMsg::NewData({7, 8}).Serialize(), (TBytes{0x44, 0x02, 0x00, 0x00, 0x00, 7, 8}));
}

// Reads from a byte string; counts what was asked for.
struct TRecordStream {
  TBytes Bytes;
  size_t Pos = 0;
  size_t Asked = 0;
  TTCPMsg::TReadExactly Reader() {
    return [this](uint8_t* AInto, size_t ACount) {
      Asked += ACount;
      if (Bytes.size() - Pos < ACount) return false;
      std::copy_n(Bytes.begin() + Pos, ACount, AInto);
      Pos += ACount;
      return true;
    };
  }
};

TEST(TcpRecord, DeserializeKindsAndBounds) {
  // An unknown kind is five bytes without body; the next record follows.
  TRecordStream s{{'Z', 9, 0, 0, 0, 'D', 1, 0, 0, 0, 0x55}};
  TTCPMsg msg;
  ASSERT_TRUE(TTCPMsg::Deserialize(s.Reader(), msg));
  EXPECT_EQ(msg.Kind, 'Z');
  EXPECT_TRUE(msg.Data.empty());
  ASSERT_TRUE(TTCPMsg::Deserialize(s.Reader(), msg));
  EXPECT_EQ(msg.Kind, 'D');
  EXPECT_EQ(msg.Data, TBytes{0x55});
  // The end of the stream, also inside a body.
  EXPECT_FALSE(TTCPMsg::Deserialize(s.Reader(), msg));
  TRecordStream cut{{'D', 4, 0, 0, 0, 1, 2}};
  EXPECT_FALSE(TTCPMsg::Deserialize(cut.Reader(), msg));

  // Lengths a peer may not give: refused before the body is read or
  // allocated (the read asks for the header only).
  const uint32_t bad[] = {0xFFFFFFFFu, 0x7FFFFFFFu, uint32_t(cMaxCommMsgSize) + 1};
  for (uint32_t length : bad) {
    TRecordStream h{
        {'H', uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)}};
    EXPECT_THROW(TTCPMsg::Deserialize(h.Reader(), msg), EQ3XTCPMsgBadLength) << length;
    EXPECT_EQ(h.Asked, 5u);
  }
  // Bye keeps its letters; its "length" is no length.
  TRecordStream bye{{0x42, 0x42, 0x59, 0x45, 0x21}};
  ASSERT_TRUE(TTCPMsg::Deserialize(bye.Reader(), msg));
  EXPECT_EQ(msg.Kind, TTCPMsg::cBye);
}

}  // namespace
}  // namespace q3x
