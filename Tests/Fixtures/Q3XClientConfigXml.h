// The parts of a client's Config.xml after its server list, as a version
// 2.0 client writes them: no proxy, the conferencing defaults, the skin with
// the language of configuration index ALanguage (the language's ordinal
// less one: 0 is English), the notification sound on. For the tests and the
// demo, which give the client a profile of their own.
#pragma once

#include <string>

namespace q3x::test {

inline std::string ClientConfigXmlTail(int ALanguage) {
  const std::string head = R"(  <Proxy>
    <UseSystemConfig>false</UseSystemConfig>
    <UseProxy>false</UseProxy>
    <UseConfigScript>false</UseConfigScript>
    <ConfigScript/>
    <ProxyHost/>
    <ProxyPort>0</ProxyPort>
    <ProxyUser/>
    <ProxyPwd/>
  </Proxy>
  <Conferencing>
    <VideoDevice/>
    <AudioDevice/>
    <SpeakerDevice/>
    <ConfSendAudio>true</ConfSendAudio>
    <ConfSendVideo>true</ConfSendVideo>
    <VideoQuality>1</VideoQuality>
    <Denoise>true</Denoise>
    <AEC>true</AEC>
    <AutoStart>false</AutoStart>
    <ToolbarAtBottom>true</ToolbarAtBottom>
  </Conferencing>
  <SkinLang>
    <SkinName>Modern</SkinName>
    <Language>)";
  const std::string tail = R"(</Language>
  </SkinLang>
  <x3D>
    <TexComp>4</TexComp>
    <CadSpeed>0</CadSpeed>
    <CompatibilityMode>false</CompatibilityMode>
  </x3D>
  <Notification>
    <Sound>true</Sound>
  </Notification>
  <GUIOptions>{}</GUIOptions>
  <InstallUUID>{5E1A0C2B-0000-4000-8000-0000000000D0}</InstallUUID>
</Config>
)";
  return head + std::to_string(ALanguage) + tail;
}

}  // namespace q3x::test
