// Runs the screen-cast library's PipeWire stream consumer in a process of its
// own against the daemon of XDG_RUNTIME_DIR, as the host would: connect,
// start the loop, read frames on this thread as they are announced, stop.
// Prints one line per distinct log message ("log <kind> <text>"), one per
// frame read ("frame <counter> <width> <height> <pattern frame> <pixels off
// the pattern>"), and at the end the counters of every announced frame
// ("images 1 2 3 ...") and "stopped <ms>".
//
//   --node N          the producer's node
//   --fd default|socket|N
//                     connect with descriptor 0 (the default daemon), with
//                     a unix socket connected to the daemon, or with N
//   --size WxH        the requested size (0x0)
//   --frames K        frames to read before stopping (10)
//   --looping 0|1     set Looping; each frame is then read plain, with the
//                     cursor and plain again ("plain <off before> <off
//                     after>", the frame line for the read with the cursor)
//   --origin X,Y      where the frames start in the pattern (a crop)
//   --wait-ms T       stop after T ms at the latest (20000)
//   --until TEXT      stop once a log message holds TEXT (not after K frames)
//   --stop-early      stop right after connecting, twice
//   --second          create and release one object first
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Fixtures/Q3XPWCastPattern.h"
#include "QztPWCast/Q3XPipewireClient.h"

using namespace qztpwcast;
using q3x::test::PatternMismatches;

namespace {

std::mutex GLock;
std::condition_variable GAnnounced;
std::set<std::string> GLogged;
std::vector<int32_t> GImages;
std::string GUntil;
bool GUntilSeen = false;

void PrintLog(void*, const void*, TLogKind AKind, std::string_view AMessage) {
  std::lock_guard<std::mutex> lock(GLock);
  std::string line = "log " + std::to_string(int(AKind)) + " " + std::string(AMessage);
  if (!GUntil.empty() && line.find(GUntil) != std::string::npos) {
    GUntilSeen = true;
    GAnnounced.notify_all();
  }
  if (GLogged.insert(line).second) std::printf("%s\n", line.c_str());
}

void ImageAvailable(void*, const void*, const uint8_t*, int32_t AIdx, int32_t, int32_t) {
  std::lock_guard<std::mutex> lock(GLock);
  GImages.push_back(AIdx);
  GAnnounced.notify_all();
}

void CursorChanged(void*, const void*, const uint8_t*, int32_t AX, int32_t AY, int32_t AWidth,
                   int32_t AHeight) {
  static bool printed = false;
  if (!printed) std::printf("cursor %d %d %d %d\n", AX, AY, AWidth, AHeight);
  printed = true;
}

int DaemonSocket() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s/pipewire-0", runtime ? runtime : "");
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int32_t node = 0, width = 0, height = 0, frames = 10, waitMs = 20000;
  uint32_t originX = 0, originY = 0;
  int givenFd = 0;
  bool socketFd = false, looping = false, stopEarly = false, second = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (option == "--stop-early") {
      stopEarly = true;
      continue;
    }
    if (option == "--second") {
      second = true;
      continue;
    }
    ++i;
    if (option == "--node") node = std::atoi(value);
    if (option == "--fd") {
      socketFd = std::string(value) == "socket";
      if (!socketFd && std::string(value) != "default") givenFd = std::atoi(value);
    }
    if (option == "--size") std::sscanf(value, "%dx%d", &width, &height);
    if (option == "--frames") frames = std::atoi(value);
    if (option == "--looping") looping = std::string(value) == "1";
    if (option == "--origin") std::sscanf(value, "%u,%u", &originX, &originY);
    if (option == "--wait-ms") waitMs = std::atoi(value);
    if (option == "--until") GUntil = value;
  }
  if (second) {
    TPipeWireScreenCapture first;
  }

  TPipeWireScreenCapture capture;
  capture.OnLog = {PrintLog, nullptr};
  capture.LogLevel = lkDebug;
  capture.OnImageAvailable = {ImageAvailable, nullptr};
  capture.OnCursorPosChange = {CursorChanged, nullptr};
  const int fd = socketFd ? DaemonSocket() : givenFd;
  std::printf("connected %d\n", capture.ConnectStream(node, fd, width, height));
  if (socketFd && fd >= 0) close(fd);  // the capture holds a duplicate
  capture.Looping = looping;
  capture.StartLoop();

  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(waitMs);
  int read = 0;
  size_t seen = 0;
  TCaptureFrame frame;
  while (!stopEarly) {
    {
      std::unique_lock<std::mutex> lock(GLock);
      const bool done = GUntil.empty() ? read >= frames : GUntilSeen;
      if (done || !GAnnounced.wait_until(lock, deadline, [&] { return GImages.size() > seen || GUntilSeen; }))
        break;
      seen = GImages.size();
    }
    if (read >= frames) continue;
    int32_t idx = 0, w = 0, h = 0;
    if (!capture.GetFrameSize(idx, w, h)) continue;
    if (!looping) {
      if (!capture.GetFrame(frame)) continue;
      uint32_t n = 0;
      const size_t off =
          PatternMismatches(frame.Pixels.data(), frame.Size.Width, frame.Size.Height, originX, originY, &n);
      std::printf("frame %d %d %d %u %zu\n", frame.Counter, w, h, n, off);
    } else {
      // The same frame read plain, with the cursor, and plain again: the
      // pattern's frame number comes from the plain read (the cursor may
      // cover the pixel that carries it).
      capture.Looping = false;
      TCaptureFrame before, after;
      capture.GetFrame(before);
      capture.Looping = true;
      capture.GetFrame(frame);
      capture.Looping = false;
      capture.GetFrame(after);
      capture.Looping = true;
      if (before.Counter != frame.Counter || after.Counter != frame.Counter) continue;
      uint32_t n = 0;
      const size_t plain = PatternMismatches(before.Pixels.data(), before.Size.Width, before.Size.Height,
                                             originX, originY, &n);
      size_t off = 0;
      for (uint32_t y = 0; y < frame.Size.Height; ++y)
        for (uint32_t x = 0; x < frame.Size.Width; ++x)
          if ((frame.Pixels[size_t(y) * frame.Size.Width + x] ^
               q3x::test::PatternPixel(n, originX + x, originY + y)) &
              0x00FFFFFF)
            ++off;
      std::printf("frame %d %d %d %u %zu\n", frame.Counter, w, h, n, off);
      std::printf(
          "plain %zu %zu\n", plain,
          PatternMismatches(after.Pixels.data(), after.Size.Width, after.Size.Height, originX, originY));
    }
    ++read;
  }
  const auto stopStart = std::chrono::steady_clock::now();
  capture.StopCapture();
  capture.StopCapture();
  const auto stopMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopStart)
          .count();
  std::string images = "images";
  {
    std::lock_guard<std::mutex> lock(GLock);
    for (int32_t i : GImages) images += " " + std::to_string(i);
  }
  std::printf("%s\n", images.c_str());
  std::printf("stopped %lld\n", static_cast<long long>(stopMs));
  return 0;
}
