// A bare shared-memory grab of the root window (XShmGetImage into one
// segment), the obvious alternative the screen capture benchmarks stand
// beside. Includers include it after their own headers, as it brings Xlib.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <string>

namespace q3x::bench {

class TXShmGrab {
 public:
  // Ready() false when the display cannot be opened or offers no MIT-SHM.
  TXShmGrab(const std::string& ADisplay, int AWidth, int AHeight) {
    FDisplay = ADisplay.empty() ? nullptr : XOpenDisplay(ADisplay.c_str());
    if (!FDisplay || !XShmQueryExtension(FDisplay)) return;
    const int screen = DefaultScreen(FDisplay);
    FImage = XShmCreateImage(FDisplay, DefaultVisual(FDisplay, screen), DefaultDepth(FDisplay, screen),
                             ZPixmap, nullptr, &FInfo, AWidth, AHeight);
    FInfo.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(FImage->bytes_per_line) * AHeight, IPC_CREAT | 0600);
    FInfo.shmaddr = FImage->data = static_cast<char*>(shmat(FInfo.shmid, nullptr, 0));
    XShmAttach(FDisplay, &FInfo);
    XSync(FDisplay, False);
    shmctl(FInfo.shmid, IPC_RMID, nullptr);
  }
  ~TXShmGrab() {
    if (FImage) {
      XShmDetach(FDisplay, &FInfo);
      XDestroyImage(FImage);
      shmdt(FInfo.shmaddr);
    }
    if (FDisplay) XCloseDisplay(FDisplay);
  }
  TXShmGrab(const TXShmGrab&) = delete;
  TXShmGrab& operator=(const TXShmGrab&) = delete;

  bool Ready() const { return FImage != nullptr; }
  // One grab of the area at the top left; its pixels.
  const char* Grab() {
    XShmGetImage(FDisplay, RootWindow(FDisplay, DefaultScreen(FDisplay)), FImage, 0, 0, AllPlanes);
    return FImage->data;
  }

 private:
  Display* FDisplay = nullptr;
  XShmSegmentInfo FInfo{};
  XImage* FImage = nullptr;
};

}  // namespace q3x::bench
