// A 20-key model read and written through the JSON mapping, beside the same
// work written by hand on nlohmann-json.
#include <benchmark/benchmark.h>

#include "WebServices/RESTCommon.h"

namespace q3x::json_mapping_bench {

class TBenchModel : public TInterfacedObject {
 public:
  std::string FS0, FS1, FS2, FS3, FS4, FS5, FS6, FS7;
  int64_t FI0 = 0, FI1 = 0, FI2 = 0, FI3 = 0, FI4 = 0, FI5 = 0;
  bool FB0 = false, FB1 = false, FB2 = false;
  double FD = 0;
  TNumber FN;
  std::string FOpt;
  static auto JsonFields() {
    return std::tuple{JsonKey("s0", &TBenchModel::FS0),
                      JsonKey("s1", &TBenchModel::FS1),
                      JsonKey("s2", &TBenchModel::FS2),
                      JsonKey("s3", &TBenchModel::FS3),
                      JsonKey("s4", &TBenchModel::FS4),
                      JsonKey("s5", &TBenchModel::FS5),
                      JsonKey("s6", &TBenchModel::FS6),
                      JsonKey("s7", &TBenchModel::FS7),
                      JsonKey("i0", &TBenchModel::FI0),
                      JsonKey("i1", &TBenchModel::FI1),
                      JsonKey("i2", &TBenchModel::FI2),
                      JsonKey("i3", &TBenchModel::FI3),
                      JsonKey("i4", &TBenchModel::FI4),
                      JsonKey("i5", &TBenchModel::FI5),
                      JsonKey("b0", &TBenchModel::FB0),
                      JsonKey("b1", &TBenchModel::FB1),
                      JsonKey("b2", &TBenchModel::FB2),
                      JsonKey("d", &TBenchModel::FD),
                      JsonKey<TNumberConv>("n", &TBenchModel::FN),
                      JsonKey("opt", &TBenchModel::FOpt, jnOptional)};
  }
};

const std::string& BenchText() {
  static const std::string text =
      R"({"s0":"alpha","s1":"beta","s2":"gamma","s3":"delta","s4":"epsilon","s5":"zeta","s6":"eta",)"
      R"("s7":"theta","i0":1,"i1":-22,"i2":333,"i3":4444,"i4":55555,"i5":666666,"b0":true,"b1":false,)"
      R"("b2":true,"d":3.25,"n":12,"opt":"here","ignored":[1,2,3]})";
  return text;
}

void JsonMappingReadWrite(benchmark::State& state) {
  for (auto _ : state) {
    const Ptr<TBenchModel> m = JsonDeserialize<TBenchModel>(BenchText());
    benchmark::DoNotOptimize(JsonSerialize(*m));
  }
}
BENCHMARK(JsonMappingReadWrite);

// The same by hand: parse, look every key up with its checks, write back.
void JsonHandWrittenReadWrite(benchmark::State& state) {
  using M = TBenchModel;
  static const std::pair<const char*, std::string M::*> kStrings[] = {
      {"s0", &M::FS0}, {"s1", &M::FS1}, {"s2", &M::FS2}, {"s3", &M::FS3},
      {"s4", &M::FS4}, {"s5", &M::FS5}, {"s6", &M::FS6}, {"s7", &M::FS7}};
  static const std::pair<const char*, int64_t M::*> kInts[] = {
      {"i0", &M::FI0}, {"i1", &M::FI1}, {"i2", &M::FI2}, {"i3", &M::FI3}, {"i4", &M::FI4}, {"i5", &M::FI5}};
  static const std::pair<const char*, bool M::*> kBools[] = {
      {"b0", &M::FB0}, {"b1", &M::FB1}, {"b2", &M::FB2}};
  for (auto _ : state) {
    const TJson j = TJson::parse(BenchText());
    const Ptr<M> m = Make<M>();
    for (const auto& [k, p] : kStrings) (*m).*p = j.at(k).get<std::string>();
    for (const auto& [k, p] : kInts) (*m).*p = j.at(k).get<int64_t>();
    for (const auto& [k, p] : kBools) (*m).*p = j.at(k).get<bool>();
    m->FD = j.at("d").get<double>();
    m->FN = TNumber(j.at("n").get<int64_t>());
    if (const auto it = j.find("opt"); it != j.end()) m->FOpt = it->get<std::string>();
    TJson out = TJson::object();
    for (const auto& [k, p] : kStrings) out[k] = (*m).*p;
    for (const auto& [k, p] : kInts) out[k] = (*m).*p;
    for (const auto& [k, p] : kBools) out[k] = (*m).*p;
    out["d"] = m->FD;
    out["n"] = m->FN.AsInt64();
    out["opt"] = m->FOpt;
    benchmark::DoNotOptimize(out.dump(-1, ' ', true));
  }
}
BENCHMARK(JsonHandWrittenReadWrite);

}  // namespace q3x::json_mapping_bench
