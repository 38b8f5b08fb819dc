// The gateway data types through the SOAP writer and reader: external
// names, omitted unset elements, every state, the gateway kind's own error
// text and a large owned array.
#include <gtest/gtest.h>

#include <string>

#include "WebServices/Q3XGatewayInfos.h"

namespace q3x::gateway_infos_test {

template <class R>
std::string Write(const R& ARecord) {
  std::string out;
  soap::TQ3XSoapWriter w(out);
  soap::WriteValue(w, "arg0", ARecord);
  return out;
}

template <class R>
R Read(const std::string& AXml) {
  return soap::ReadRecord<R>(soap::ParseXml(AXml));
}

GatewayConfigElement Pair(const std::string& AKey, const std::string& AValue) {
  GatewayConfigElement e;
  e.key.Set(AKey);
  e.value.Set(AValue);
  return e;
}

TEST(GatewayInfos, RoundTripUsesTheExternalNamesAndOmitsUnsetElements) {
  TGatewayInfos g;
  g.config.Set({Pair("sip.host", "a<b"), GatewayConfigElement{}});
  g.gatewayId.Set(5000000000);
  g.type_.Set(GatewayTypeType::PSTN_IN);
  const std::string xml = Write(g);
  EXPECT_EQ(xml,
            "<arg0><config><key>sip.host</key><value>a&lt;b</value></config><config></config>"
            "<gatewayId>5000000000</gatewayId><type>PSTN_IN</type></arg0>");
  const TGatewayInfos back = Read<TGatewayInfos>(xml);
  ASSERT_TRUE(back.config.Value);
  ASSERT_EQ(back.config.Value->size(), 2u);
  EXPECT_EQ(back.config.Value->at(0).value.Get(), "a<b");
  EXPECT_FALSE(back.config.Value->at(1).key.Specified());
  EXPECT_EQ(back.gatewayId.Get(), 5000000000);
  EXPECT_FALSE(back.state.Specified());
  EXPECT_EQ(back.type_.Get(), GatewayTypeType::PSTN_IN);

  GatewayServerInfos s;
  s.serverId.Set("srv-1");
  s.types_.Set({GatewayTypeType::H323_SIP_IN, GatewayTypeType::WEBRTC});
  const std::string serverXml = Write(s);
  EXPECT_EQ(serverXml,
            "<arg0><serverId>srv-1</serverId><types>H323_SIP_IN</types><types>WEBRTC</types></arg0>");
  const GatewayServerInfos serverBack = Read<GatewayServerInfos>(serverXml);
  EXPECT_FALSE(serverBack.infos.Specified());
  EXPECT_EQ(serverBack.serverId.Get(), "srv-1");
  EXPECT_EQ(serverBack.types_.Get(),
            (GatewayTypesType{GatewayTypeType::H323_SIP_IN, GatewayTypeType::WEBRTC}));

  EXPECT_EQ(Write(TGatewayInfos{}), "<arg0></arg0>");
}

TEST(GatewayInfos, EveryStateTravelsByItsName) {
  const char* names[] = {"SCHEDULED", "NEW", "STARTING", "STARTED", "STOPPING", "STOPPED", "FAILED"};
  for (int i = 0; i < 7; ++i) {
    TGatewayInfos g;
    g.state.Set(static_cast<GatewayStateType>(i));
    const std::string xml = Write(g);
    EXPECT_EQ(xml, std::string("<arg0><state>") + names[i] + "</state></arg0>");
    EXPECT_EQ(static_cast<int>(Read<TGatewayInfos>(xml).state.Get()), i) << names[i];
  }
}

TEST(GatewayInfos, AnUnknownGatewayKindIsNamedInTheSchemasOwnWords) {
  try {
    (void)Read<TGatewayInfos>("<r><type>FOO</type></r>");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unkwnown GatewayTypeType: FOO");
  }
  EXPECT_THROW((void)Read<GatewayServerInfos>("<r><types>REC</types><types>rec</types></r>"), Exception);
  EXPECT_EQ(GatewayTypeTypeFromText("SIP_OUT"), GatewayTypeType::SIP_OUT);
  try {
    (void)GatewayTypeTypeFromText("");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unkwnown GatewayTypeType: ");
  }
  // Other enumerations keep the runtime's message.
  try {
    (void)Read<TGatewayInfos>("<r><state>FOO</state></r>");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().find("Unkwnown"), std::string::npos);
  }
}

// The records own their arrays: a large one is read and freed whole
// (LeakSanitizer checks the freeing in the sanitized builds).
TEST(GatewayInfos, ALargeConfigurationArrayIsReadAndFreed) {
  std::string xml = "<r>";
  for (int i = 0; i < 10000; ++i)
    xml += "<infos><key>k" + std::to_string(i) + "</key><value>v</value></infos>";
  xml += "</r>";
  auto s = std::make_unique<GatewayServerInfos>(Read<GatewayServerInfos>(xml));
  ASSERT_EQ(s->infos.Get().size(), 10000u);
  EXPECT_EQ(s->infos.Value->back().key.Get(), "k9999");
  s.reset();
}

}  // namespace q3x::gateway_infos_test
