// NotificationStore.xml is read and written whole on every call (the toast
// stack reads it on each activity fetch and writes it after each new
// activity). Measured on a file of 100 servers with 10 users each: one read
// and one write through the store, beside a bare libxml2 parse and save of
// the same file.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Client/Src/impl/Q3XNotificationStoreImpl.h"
#include "Support/Q3XTempDir.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x::notification_bench {

std::string StoreText() {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Servers>\n";
  for (int s = 0; s < 100; ++s) {
    text += "  <Server>\n    <Address>server" + std::to_string(s) + ".example.org</Address>\n    <Logins>\n";
    for (int u = 0; u < 10; ++u)
      text += "      <Login>\n        <Email>user" + std::to_string(u) +
              "@example.org</Email>\n        <Date>1706691600000</Date>\n      </Login>\n";
    text += "    </Logins>\n  </Server>\n";
  }
  return text + "</Servers>\n";
}

void BM_NotificationStoreReadWrite(benchmark::State& state) {
  test::TTempDir dir;
  std::ofstream(dir.File("NotificationStore.xml")) << StoreText();
  Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  infos->SetQMDSAddress("server99.example.org");
  infos->SetEmail("user9@example.org");
  auto store = Make<TQ3XNotificationStore>(infos, dir.Path().string());
  for (auto _ : state) {
    const TDateTime last = store->ReadLastDate();
    store->WriteLastDate(TDateTime(last.Value + 1.0 / 86400000));
  }
}
BENCHMARK(BM_NotificationStoreReadWrite)->Unit(benchmark::kMicrosecond);

void BM_BareLibxml2ParseSave(benchmark::State& state) {
  test::TTempDir dir;
  const std::string path = dir.File("NotificationStore.xml");
  std::ofstream(path) << StoreText();
  for (auto _ : state) {
    xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    xmlSaveFormatFileEnc(path.c_str(), doc, "UTF-8", 1);
    xmlFreeDoc(doc);
  }
}
BENCHMARK(BM_BareLibxml2ParseSave)->Unit(benchmark::kMicrosecond);

}  // namespace q3x::notification_bench
