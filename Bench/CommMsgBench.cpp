// The per-message work of the message framework. Scrambling of 1 KB and
// 64 KB blocks beside memcpy of the same size (the floor of any pass over
// the bytes) and OpenSSL's AES-128-GCM (what real encryption of the block
// would cost); and the whole way of one message (build, scramble,
// unscramble in place, parse) for a 1 KB call and a 50 KB video sample,
// beside two memcpy of the block (the builder's and the parser's copies).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Packages/Comm/impl/Q3XCommMsgImpl.h"
#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"

namespace q3x {
namespace comm_msg_bench {

const TBytes& Key() {
  static const TBytes key = CommKeyOfMeetingAddress("0123456789abcdef@meet.example.org");
  return key;
}

// Nanoseconds per call of AWork, over ACount calls.
template <class TWork>
double NanosPerCall(size_t ACount, TWork&& AWork) {
  const auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < ACount; ++i) AWork();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
         static_cast<double>(ACount);
}

// With "x_memcpy": the time of one scrambling over that of one memcpy of
// the same block, both measured here one after the other.
void BM_Scramble(benchmark::State& state) {
  TBytes block(static_cast<size_t>(state.range(0)), 0x5A);
  for (auto _ : state) {
    XorWithKey(block.data(), block.size(), Key(), 13);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
  TBytes to(block.size());
  constexpr size_t kCalls = 20000;
  const double scramble = NanosPerCall(kCalls, [&] {
    XorWithKey(block.data(), block.size(), Key(), 13);
    benchmark::DoNotOptimize(block.data());
  });
  const double copy = NanosPerCall(kCalls, [&] {
    std::memcpy(to.data(), block.data(), block.size());
    benchmark::DoNotOptimize(to.data());
  });
  state.counters["x_memcpy"] = copy > 0 ? scramble / copy : 0;
}
BENCHMARK(BM_Scramble)->Arg(1024)->Arg(65536);

void BM_ScrambleMemcpy(benchmark::State& state) {
  TBytes from(static_cast<size_t>(state.range(0)), 0x5A), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScrambleMemcpy)->Arg(1024)->Arg(65536);

void BM_ScrambleAes128Gcm(benchmark::State& state) {
  TBytes from(static_cast<size_t>(state.range(0)), 0x5A), to(from.size() + 16);
  const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  uint8_t iv[12] = {};
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    ++iv[0];
    int n = 0, m = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_gcm(), nullptr, key, iv);
    EVP_EncryptUpdate(ctx, to.data(), &n, from.data(), static_cast<int>(from.size()));
    EVP_EncryptFinal_ex(ctx, to.data() + n, &m);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, to.data() + from.size());
    benchmark::DoNotOptimize(to.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScrambleAes128Gcm)->Arg(1024)->Arg(65536);

void BM_MessageRoundTrip(benchmark::State& state) {
  auto builder = Make<TQ3XCommObfuscatorAndMsgBuilder>(
      MakeAs<IQ3XRemoteGatewayMsgBuilder, TQ3XRemoteGatewayMsgBuilder>());
  builder->SetKey(Key());
  Ptr<IQ3XCommReceivedMsg> msg = MakeAs<IQ3XCommReceivedMsg, TQ3XCommReceivedMsg>(
      MakeCommAddress(7, 1310897609),
      TQ3XCommMsg(std::make_shared<TBytes>(static_cast<size_t>(state.range(0)), uint8_t(0x42))));
  const TQ3XCommAddressArray dests{MakeCommAddress(0, 437609)};
  for (auto _ : state) {
    TQ3XCommMsg block = builder->BuildMsg(msg, dests, mpNormal, true);
    TQ3XCommDeObfuscatorAndMsgParser parser(block.AsBytes(), Key());
    benchmark::DoNotOptimize(parser.GetMsg().get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MessageRoundTrip)->Arg(1024)->Arg(50 * 1024);

void BM_MessageTwoMemcpy(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0)) + 23;
  TBytes from(size, 0x42);
  for (auto _ : state) {
    TBytes block(size);
    std::memcpy(block.data(), from.data(), size);
    TBytes content(size);
    std::memcpy(content.data(), block.data(), size);
    benchmark::DoNotOptimize(content.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MessageTwoMemcpy)->Arg(1024)->Arg(50 * 1024);

}  // namespace comm_msg_bench
}  // namespace q3x
