// The Wayland capture in a process where the screen-cast library cannot be
// found: nothing beside this program and no copy on the loader's path. It
// prints each warning logged, the size of each picture of two captures
// (three calls, then one) and whether the library got bound.
#include <cstdio>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XLibQztPWCast.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XWaylandScreenCaptureImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace {

using namespace q3x;

class TPrintingLogHook : public TQ3XUtilsLogHook {
 public:
  using TQ3XUtilsLogHook::LogWarning;
  void LogWarning(const TObject*, std::string_view AText) override {
    std::printf("warning: %.*s\n", int(AText.size()), AText.data());
  }
};

void Capture(int ACalls) {
  auto capture = Make<TQ3XWaylandScreenCapture>(nullptr, true, true);
  for (int i = 0; i < ACalls; ++i) {
    ui::Bitmap* picture = capture->CaptureScreen();
    std::printf("picture %d x %d\n", picture->width, picture->height);
  }
  FinalizeIntf(Ptr<IQ3XScreenCapture>(capture));
}

}  // namespace

int main() {
  SetLogHook(Ptr<Q3XUtilsLogHook>(Make<TPrintingLogHook>()));
  Capture(3);
  Capture(1);
  std::printf("bound %d\n", IsPWCastLibraryLoaded() ? 1 : 0);
  SetLogHook(nullptr);
  return 0;
}
