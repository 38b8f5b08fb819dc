// The JSON mapping of the REST data objects beside bare nlohmann-json:
// decoding a 1000-feature answer and a 300-item cloud-storage listing, and
// writing an account body.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "WebServices/impl/RESTNimbrelImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace {

// Keys run from feature.0 to feature.999 and each value is one quoted digit, as i % 7 stays within
// 0 to 6: entry 10 is {"key":"feature.10","value":"3"}. The comma goes before each entry but the
// first, so the array has no trailing comma.
std::string RestBenchFeaturesBody() {
  std::string body = R"({"features":[)";
  for (int i = 0; i < 1000; ++i) {
    if (i) body += ',';
    body += R"({"key":"feature.)" + std::to_string(i) + R"(","value":")" + std::to_string(i % 7) + R"("})";
  }
  return body + "]}";
}

// The body is built before the loop, which keeps its string work out of the timing. The decoded
// answer leaves scope in each iteration, so releasing it is timed together with the decoding.
void BM_RestDecodeUserFeatures(benchmark::State& state) {
  const std::string body = RestBenchFeaturesBody();
  for (auto _ : state) {
    auto answer = q3x::JX2Decode<q3x::rest::TUserFeaturesDto>(body);
    benchmark::DoNotOptimize(answer->Getfeatures()->Count());
  }
  // Total input bytes, from which the library reports a rate. The nlohmann benchmark below uses
  // the same body and formula, so the two rates compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_RestDecodeUserFeatures);

void BM_RestNlohmannParseUserFeatures(benchmark::State& state) {
  const std::string body = RestBenchFeaturesBody();
  for (auto _ : state) {
    auto j = nlohmann::ordered_json::parse(body);
    benchmark::DoNotOptimize(j["features"].size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_RestNlohmannParseUserFeatures);

// A folder listing as the cloud storage answers it, 300 items.
std::string RestBenchListingBody() {
  // The dollar sign is part of the key, though the accessor is Getcollection. With another key
  // here, j["$collection"] in the nlohmann benchmark would insert a null and report size 0 instead
  // of failing.
  std::string body = R"({"$collection":[)";
  for (int i = 0; i < 300; ++i) {
    if (i) body += ',';
    // Neighbouring raw literals join at compile time, so + is needed only around the numbers. The
    // size grows by 1000000 per item, from 0 to 299000000 for item 299.
    body +=
        R"({"id":"item-)" + std::to_string(i) + R"(","name":"file )" + std::to_string(i) +
        R"(.pdf","creationDate":"2026-01-02T03:04:05Z","lastModificationDate":"2026-01-03T03:04:05Z",)"
        R"("contentType":"application/pdf","ownerId":"o1","creatorId":"o1","isDir":false,"isInfected":false,)"
        R"("isComplete":true,"isOwnedByMe":true,"isFavorite":false,"isMine":true,"size":)" +
        std::to_string(1000000LL * i) +
        R"(,"memoCount":0,"permissions":["READ","WRITE"],"actions":["SHARE"],)"
        R"("allowedSharingTypes":["LINK"],"creator":{"type":"USER","uuid":"u1"}})";
  }
  return body + "]}";
}

void BM_RestDecodeCloudListing(benchmark::State& state) {
  const std::string body = RestBenchListingBody();
  for (auto _ : state) {
    auto answer = q3x::JX2Decode<q3x::rest::TNBItems>(body);
    benchmark::DoNotOptimize(answer->Getcollection()->Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_RestDecodeCloudListing);

void BM_RestNlohmannParseCloudListing(benchmark::State& state) {
  const std::string body = RestBenchListingBody();
  for (auto _ : state) {
    auto j = nlohmann::ordered_json::parse(body);
    benchmark::DoNotOptimize(j["$collection"].size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_RestNlohmannParseCloudListing);

// Keep these members, their values and their order in step with BM_RestNlohmannDumpSignUpUser;
// otherwise the two writers would be timed on different content.
q3x::Ptr<q3x::rest::ISignUpUserDto> RestBenchSignUp() {
  auto o = q3x::MakeAs<q3x::rest::ISignUpUserDto, q3x::rest::TSignUpUserDto>();
  o->Setemail("ann.lee@example.com");
  o->Setpassword(q3x::TQ3XSecureString("scryptsha1:0123456789abcdef0123456789abcdef"));
  o->SetorBuildFirstname("Linux");
  o->SetphoneNumber("");
  o->Setlastname("Lee");
  o->Settimezone("Europe/Paris");
  o->Setcompany("");
  o->Setfirstname("Ann");
  o->Setlanguage("en");
  o->SetorBuildLastname("Debian GNU/Linux 12 (bookworm)");
  return o;
}

void BM_RestWriteSignUpUser(benchmark::State& state) {
  const q3x::Ptr<q3x::IJX2> o(RestBenchSignUp());
  for (auto _ : state) benchmark::DoNotOptimize(q3x::JX2ToJSON(o));
}
BENCHMARK(BM_RestWriteSignUpUser);

// The tree is filled once before the loop, so only dump() is timed, just as BM_RestWriteSignUpUser
// starts from a finished object. ordered_json writes the keys in the order they are added here.
void BM_RestNlohmannDumpSignUpUser(benchmark::State& state) {
  nlohmann::ordered_json j;
  j["email"] = "ann.lee@example.com";
  j["password"] = "scryptsha1:0123456789abcdef0123456789abcdef";
  j["orBuildFirstname"] = "Linux";
  j["phoneNumber"] = "";
  j["lastname"] = "Lee";
  j["timezone"] = "Europe/Paris";
  j["company"] = "";
  j["firstname"] = "Ann";
  j["language"] = "en";
  j["orBuildLastname"] = "Debian GNU/Linux 12 (bookworm)";
  for (auto _ : state) benchmark::DoNotOptimize(j.dump());
}
BENCHMARK(BM_RestNlohmannDumpSignUpUser);

}  // namespace
