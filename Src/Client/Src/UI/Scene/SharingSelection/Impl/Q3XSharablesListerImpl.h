// What the sharing selection panel lists: the whole desktop, each display
// when there are several, and the top-level windows of the X session, each
// as a description with a 240 x 240 thumbnail captured through the X11
// screen capture.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/UI/Scene/SharingSelection/Q3XSharingSelectionContracts.h"
#include "Packages/Utils/Q3XCloneable.h"

namespace q3x {

// The most window entries one list holds: one more than the panel's list
// shows, so that its "too many" tile still appears; the windows beyond are
// neither named nor captured.
inline constexpr int32_t kSharablesMaxWindows = 201;
// A window's name is cut after this many UTF-16 units.
inline constexpr size_t kSharablesMaxNameUnits = 256;

class TQ3XSharingThumbnail : public TInterfacedObject, public IQ3XSharingThumbnail, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSharingThumbnail, IQ3XCloneable)
  explicit TQ3XSharingThumbnail(ui::Bitmap ABitmap) : FBitmap(std::move(ABitmap)) {}
  const ui::Bitmap& GetBitmap() override { return FBitmap; }
  IInterfacePtr Clone() override {
    return IInterfacePtr(MakeAs<IQ3XSharingThumbnail, TQ3XSharingThumbnail>(FBitmap));
  }

 private:
  ui::Bitmap FBitmap;
};

// A new kSharingThumbnailSide square, fully transparent white, with
// ACapture drawn on it opaque, scaled to fit with its aspect ratio kept and
// centred; an empty capture leaves the square empty.
ui::Bitmap MakeSharingThumbnail(const ui::Bitmap& ACapture);

// A window's name as a tile shows it: valid UTF-8, at most
// kSharablesMaxNameUnits UTF-16 units.
std::string SharableWindowName(const char* ANativeName);

class TQ3XSharablesLister : public TInterfacedObject, public IQ3XSharablesLister {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSharablesLister)
  Ptr<IQ3XInterfaceList> GetDesktopList(const Ptr<IQ3XInterfaceList>& ASharingSentList) override;
  Ptr<IQ3XInterfaceList> GetApplicationList(const Ptr<IQ3XInterfaceList>& ASharedApplicationList) override;
};

}  // namespace q3x
