// The sign-up form's address check (the pattern through PCRE2's JIT beside
// its interpreter, on ordinary addresses and on an adversarial local part
// that runs into the step limit), and the sign-up's credential with its
// keyring write beside a bare libscrypt call and `secret-tool store`.
// The keyring cases need an unlocked keyring on the session bus (they are
// skipped without one).
#include <benchmark/benchmark.h>
#include <libscrypt.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Signup/Impl/Q3XSignupSceneControllerImpl.h"
#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"

extern char** environ;

namespace q3x {
namespace signup_bench {

const std::vector<std::string>& Addresses() {
  static const std::vector<std::string> addresses = {
      "a@b.co", "Ann <a@b.co>", "\"a b\"@x.io", "a@[192.168.0.1]", "a@b", "a@b.c1", ".a@b.co",
  };
  return addresses;
}

std::string Adversarial() {
  std::string local;
  while (local.size() < 1024) local += "a ";
  return local + "!@b.c1";
}

void BM_SignupEmailJit(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& a : Addresses()) benchmark::DoNotOptimize(IsValidSignupEmail(a));
}
BENCHMARK(BM_SignupEmailJit);

void BM_SignupEmailInterpreter(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& a : Addresses()) benchmark::DoNotOptimize(IsValidSignupEmailInterpreted(a));
}
BENCHMARK(BM_SignupEmailInterpreter);

void BM_SignupEmailAdversarialJit(benchmark::State& state) {
  const std::string text = Adversarial();
  for (auto _ : state) benchmark::DoNotOptimize(IsValidSignupEmail(text));
}
BENCHMARK(BM_SignupEmailAdversarialJit)->Unit(benchmark::kMicrosecond);

void BM_SignupEmailAdversarialInterpreter(benchmark::State& state) {
  const std::string text = Adversarial();
  for (auto _ : state) benchmark::DoNotOptimize(IsValidSignupEmailInterpreted(text));
}
BENCHMARK(BM_SignupEmailAdversarialInterpreter)->Unit(benchmark::kMicrosecond);

bool HasSessionBus() { return getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr; }

// The sign-up's credential, stored in the keyring as the form does.
void BM_SignupCredentialAndKeyring(benchmark::State& state) {
  if (!HasSessionBus()) {
    state.SkipWithError("no session bus with a keyring");
    return;
  }
  Ptr<IQ3XSecurePasswordStore> store = CreateSecurePasswordStore();
  const TQ3XSecureString password(std::string("Abcd efg"));
  for (auto _ : state) {
    const TQ3XSecureString credential = HashPasswordScryptSha1("bench@vexlo.invalid", password);
    const TQ3XSecureString reference =
        store->EncodePassword(GetWalletLogin("bench@vexlo.invalid", "https://localhost/"), credential);
    if (!IsKeyringReference(reference)) {
      state.SkipWithError("the keyring refused the credential");
      return;
    }
    benchmark::DoNotOptimize(reference);
  }
}
BENCHMARK(BM_SignupCredentialAndKeyring)->Unit(benchmark::kMillisecond);

// A bare libscrypt call with the same parameters, then `secret-tool store`
// of its result.
void BM_BareScryptAndSecretTool(benchmark::State& state) {
  if (!HasSessionBus()) {
    state.SkipWithError("no session bus with a keyring");
    return;
  }
  const std::string digest = "b1b3773a05c0ed0176787a4f1574ff0075f7521e";
  const std::string salt = "bench@vexlo.invalid";
  uint8_t out[32];
  for (auto _ : state) {
    libscrypt_scrypt(reinterpret_cast<const uint8_t*>(digest.data()), digest.size(),
                     reinterpret_cast<const uint8_t*>(salt.data()), salt.size(), 16384, 8, 1, out,
                     sizeof out);
    int in[2];
    if (pipe(in) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    char tool[] = "secret-tool", store[] = "store", label[] = "--label=vexlo bench", key[] = "account",
         value[] = "bare-bench@vexlo.invalid";
    char* argv[] = {tool, store, label, key, value, nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "secret-tool", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    (void)!write(in[1], out, sizeof out);
    close(in[1]);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("secret-tool store failed");
      return;
    }
  }
}
BENCHMARK(BM_BareScryptAndSecretTool)->Unit(benchmark::kMillisecond);

}  // namespace signup_bench
}  // namespace q3x
