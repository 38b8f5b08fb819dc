// A child program whose standard output and error come through pipes, read
// by the test while it waits for a text or for the child's end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Support/Q3XChildProcess.h"

namespace q3x::test {

// A child whose standard output and error come through pipes.
struct TPipedChild {
  test::TChildProcess Child;
  int Out = -1;
  int Err = -1;
  int In = -1;
  std::string OutText;
  std::string ErrText;

  // AWithInput: the child's standard input is a pipe the test writes to
  // (In); otherwise it is the test's own.
  bool Start(const std::vector<std::string>& AArgs, const std::vector<std::string>& AEnv,
             bool AWithInput = false) {
    int out[2], err[2], in[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return false;
    if (AWithInput && pipe2(in, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (AWithInput) posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    const bool started = Child.Start(AArgs, AEnv, out[1], &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (AWithInput) {
      close(in[0]);
      In = in[1];
    }
    Out = out[0];
    Err = err[0];
    return started;
  }
  // Writes a line to the child's standard input.
  bool WriteLine(const std::string& ALine) {
    const std::string text = ALine + "\n";
    return In >= 0 && write(In, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  // Ends the child's standard input.
  void CloseInput() {
    if (In >= 0) close(In);
    In = -1;
  }
  ~TPipedChild() {
    CloseInput();
    Child.Stop();
    if (Out >= 0) close(Out);
    if (Err >= 0) close(Err);
  }
  // Reads both pipes until the output holds AText or ATimeoutMs pass (or
  // both pipes end); true when it was seen.
  bool WaitForOutput(const std::string& AText, int ATimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    while (OutText.find(AText) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
    return true;
  }
  // Reads both pipes until ADone answers true or ATimeoutMs pass; true when
  // it did. ADone is asked between reads of at most 100 ms.
  template <class F>
  bool WaitUntil(F ADone, int ATimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    while (!ADone()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!ReadSome(100)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }
  // Reads until both pipes end (the child is gone) or ATimeoutMs pass.
  void ReadToEnd(int ATimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    while (std::chrono::steady_clock::now() < deadline && ReadSome(100)) {
    }
  }

 private:
  bool ReadSome(int ATimeoutMs) {
    pollfd fds[2] = {{Out, POLLIN, 0}, {Err, POLLIN, 0}};
    if (Out < 0 && Err < 0) return false;
    if (poll(fds, 2, ATimeoutMs) < 0) return false;
    bool open = false;
    for (int i = 0; i < 2; ++i) {
      int& fd = i == 0 ? Out : Err;
      if (fd < 0) continue;
      if (fds[i].revents & (POLLIN | POLLHUP)) {
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
          close(fd);
          fd = -1;
          continue;
        }
        (i == 0 ? OutText : ErrText).append(buf, static_cast<size_t>(n));
      }
      open = true;
    }
    return open;
  }
};

}  // namespace q3x::test
