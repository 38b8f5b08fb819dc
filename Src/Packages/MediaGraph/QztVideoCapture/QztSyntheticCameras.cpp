/*
 * Plays made-up cameras described by a text list, so that capture can run without a device.
 * Cameras, Capabilities and Start read and parse the list file again on every call, so an edited
 * list takes effect at the next call and nothing parsed is kept between calls. Start settles size
 * and rate, then hands them by value to one thread, which fills, optionally stamps and delivers
 * pictures until Stop wakes and joins it. The lock guards the stop flag and the thread handle, and
 * is not held while a picture is delivered.
 */
#include "Packages/MediaGraph/QztVideoCapture/QztSyntheticCameras.h"

#include <charconv>
#include <chrono>
#include <fstream>
#include <memory>

#include "Packages/MediaGraph/QztVideoCapture/QztSyntheticPattern.h"

namespace qzt_camera {

namespace {

// Carriage returns count as blanks, so a list with CRLF line ends parses the same.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The first word of s, s then after it.
std::string_view Word(std::string_view& s) {
  s = Trim(s);
  size_t n = 0;
  while (n < s.size() && s[n] != ' ' && s[n] != '\t') ++n;
  std::string_view w = s.substr(0, n);
  s = Trim(s.substr(n));
  return w;
}

// The whole text must be a decimal number within the two bounds: "30fps", " 30" and an empty text
// fail. AOut is written only on success.
bool Number(std::string_view s, int32_t ALow, int32_t AHigh, int32_t& AOut) {
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < ALow || v > AHigh) return false;
  AOut = v;
  return true;
}

// "<W>x<H>" with both sides in 1..cMaxSide.
bool Size(std::string_view s, int32_t& AW, int32_t& AH) {
  // AW may already be written when the height fails, as with "640x0", so callers pass scratch
  // variables or drop the result on false.
  const size_t x = s.find('x');
  return x != std::string_view::npos && Number(s.substr(0, x), 1, cMaxSide, AW) &&
         Number(s.substr(x + 1), 1, cMaxSide, AH);
}

bool HasNul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// Applies one line to the list; text after '#' is dropped. A line that does not parse is skipped
// without an error, and camera settings go to the camera added last.
void ParseLine(std::string_view line, TSyntheticCameraList& AList) {
  const size_t hash = line.find('#');
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  std::string_view rest = line;
  const std::string_view key = Word(rest);
  TSyntheticCamera* last = AList.Cameras.empty() ? nullptr : &AList.Cameras.back();
  int32_t w = 0, h = 0;
  if (key == "camera") {
    const std::string_view id = Word(rest);
    if (id.empty() || id.size() > cMaxTextBytes || rest.size() > cMaxTextBytes || HasNul(id) ||
        HasNul(rest) || AList.Cameras.size() >= cMaxCameras)
      return;
    AList.Cameras.push_back({std::string(id), std::string(rest), {}, false, {}, 0, 0, false});
  } else if (key == "cap" && last && last->Caps.size() < cMaxCapabilities) {
    const std::string_view text = Word(rest);
    // For "cap 640x480@30 interlaced", text is "640x480@30" and at is 7, giving the size 640x480
    // and the rate 30.
    const size_t at = text.find('@');
    TCapability cap;
    if (at == std::string_view::npos || !Size(text.substr(0, at), cap.Width, cap.Height) ||
        !Number(text.substr(at + 1), 0, 1000, cap.FrameRate))
      return;
    const std::string_view flag = Word(rest);
    if (!rest.empty() || (!flag.empty() && flag != "interlaced")) return;
    cap.Interlaced = flag == "interlaced";
    last->Caps.push_back(cap);
  } else if (key == "refuse" && last) {
    const std::string_view what = Word(rest);
    if (!rest.empty()) return;
    if (what == "all")
      last->RefuseAll = true;
    else if (Size(what, w, h) && last->Refused.size() < cMaxCapabilities)
      last->Refused.emplace_back(w, h);
  } else if (key == "deliver" && last) {
    if (Size(Word(rest), w, h) && rest.empty()) {
      last->DeliverWidth = w;
      last->DeliverHeight = h;
    }
  } else if (key == "stamp" && last) {
    if (rest.empty()) last->Stamp = true;
  } else if (key == "count") {
    int32_t n = 0;
    if (Number(Word(rest), -1000, 1000, n) && rest.empty()) {
      AList.HasCount = true;
      AList.Count = n;
    }
  }
}

// The result points into AList and is valid only while that list lives unchanged.
const TSyntheticCamera* Find(const TSyntheticCameraList& AList, const std::string& AId) {
  for (const TSyntheticCamera& c : AList.Cameras)
    if (c.Id == AId) return &c;
  return nullptr;
}

}  // namespace

TSyntheticCameraList ParseCameraList(std::string_view AText) {
  TSyntheticCameraList list;
  if (AText.size() > cMaxListBytes) AText = AText.substr(0, cMaxListBytes);
  while (!AText.empty()) {
    const size_t nl = AText.find('\n');
    ParseLine(AText.substr(0, nl), list);
    if (nl == std::string_view::npos) break;
    AText.remove_prefix(nl + 1);
  }
  return list;
}

bool TSyntheticBackend::Read(TSyntheticCameraList& AOut) {
  std::ifstream in(FListPath, std::ios::binary);
  if (!in) return false;
  // The one extra byte tells a list of exactly the limit, which is accepted, from a longer one,
  // which fails the read.
  std::string text(cMaxListBytes + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  const size_t got = size_t(in.gcount());
  if (got > cMaxListBytes) return false;
  text.resize(got);
  AOut = ParseCameraList(text);
  return true;
}

int32_t TSyntheticBackend::Cameras(std::vector<TCameraInfo>& AOut) {
  TSyntheticCameraList list;
  if (!Read(list)) return -1;
  AOut.clear();
  for (const TSyntheticCamera& c : list.Cameras) AOut.push_back({c.Id, c.Name});
  // A "count" line replaces the returned number only: with two cameras and "count -1" the result
  // is -1 while AOut still holds both.
  return list.HasCount ? list.Count : int32_t(AOut.size());
}

bool TSyntheticBackend::Capabilities(const std::string& AId, std::vector<TCapability>& AOut) {
  TSyntheticCameraList list;
  if (!Read(list)) return false;
  const TSyntheticCamera* c = Find(list, AId);
  if (!c) return false;
  AOut = c->Caps;
  return true;
}

int32_t TSyntheticBackend::Start(const std::string& AId, int32_t AWidth, int32_t AHeight, int32_t AFrameRate,
                                 QztVideoCaptureCallback ACallback, void* AData) {
  // Comes before the checks, so even a failing Start ends the running capture. It also leaves
  // FThread empty; assigning to a joinable std::thread would terminate the program.
  Stop();
  TSyntheticCameraList list;
  if (!ACallback || !Read(list)) return -1;
  const TSyntheticCamera* c = Find(list, AId);
  if (!c || c->Caps.empty() || AWidth < 0 || AHeight < 0 || AWidth > cMaxSide || AHeight > cMaxSide)
    return -1;
  int32_t w = AWidth, h = AHeight, rate = AFrameRate;
  // One zero side is enough to replace both. With a first capability of 1280x720 at 15, a request
  // of 0, 0, 0 runs at 1280x720 and 15, while 0, 0, 60 keeps the rate 60.
  if (w == 0 || h == 0) {
    // The library's own choice: the first capability.
    w = c->Caps.front().Width;
    h = c->Caps.front().Height;
    if (rate < 1) rate = c->Caps.front().FrameRate;
  }
  // Refusals are matched against the requested or chosen size, before a "deliver" size replaces
  // it.
  if (c->RefuseAll) return -2;
  for (const auto& [rw, rh] : c->Refused)
    if (rw == w && rh == h) return -2;
  // Run divides by the rate, so it must be at least 1 here.
  if (rate < 1) rate = 30;
  if (c->DeliverWidth > 0) {
    w = c->DeliverWidth;
    h = c->DeliverHeight;
  }
  std::lock_guard g(FLock);
  FStopping = false;
  // Copied because c points into the local list, which is gone once Start returns.
  const bool stamp = c->Stamp;
  FThread =
      std::thread([this, w, h, rate, stamp, ACallback, AData] { Run(w, h, rate, stamp, ACallback, AData); });
  return 0;
}

// Moves the thread out under the lock but joins outside it, because Run needs the lock to see the
// flag and would otherwise never end. Must not be called from the picture callback, where the
// thread would join itself.
void TSyntheticBackend::Stop() {
  std::thread t;
  {
    std::lock_guard g(FLock);
    FStopping = true;
    t = std::move(FThread);
  }
  FWake.notify_all();
  if (t.joinable()) t.join();
}

void TSyntheticBackend::Run(int32_t AWidth, int32_t AHeight, int32_t AFrameRate, bool AStamp,
                            QztVideoCaptureCallback ACallback, void* AData) {
  const size_t ySize = size_t(AWidth) * size_t(AHeight);
  // Chroma sides round up for odd sizes: 5x3 gives 15 luma bytes and 3 * 2 = 6 for each chroma
  // plane.
  const size_t cSize = size_t((AWidth + 1) / 2) * size_t((AHeight + 1) / 2);
  std::unique_ptr<uint8_t[]> planes(new uint8_t[ySize + 2 * cSize]);
  const auto period = std::chrono::microseconds(1000000 / AFrameRate);
  auto next = std::chrono::steady_clock::now();
  for (uint32_t counter = 0;; ++counter) {
    {
      std::unique_lock l(FLock);
      // True only when stopping; reaching the deadline gives false and a picture is made. The
      // first deadline is the current time, so the first picture comes at once.
      if (FWake.wait_until(l, next, [this] { return FStopping; })) return;
    }
    FillSyntheticPicture(counter, AWidth, AHeight, planes.get(), planes.get() + ySize,
                         planes.get() + ySize + cSize);
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    if (AStamp)
      StampSyntheticPicture(counter, ms, AWidth, AHeight, planes.get(), planes.get() + ySize,
                            planes.get() + ySize + cSize);
    ACallback(AWidth, AHeight, planes.get(), planes.get() + ySize, planes.get() + ySize + cSize,
              int32_t(ySize), int32_t(cSize), int32_t(cSize), ms, AData);
    // Counted from the previous deadline, not from now, so callback time does not add up as drift;
    // after a slow callback the late pictures follow without waiting.
    next += period;
  }
}

}  // namespace qzt_camera
