// What the controlling viewer sends to the sharer's input performer: the
// bytes are one "MouseAndKeyboard" sample, performed on a desktop that only
// records what it is asked, with control granted. A refused event or the
// bag's read error is a fine outcome; a point outside the shared area, a
// button other than the three, or an escaped exception other than the
// bag reader's is not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XRemoteInput.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace {

using namespace q3x;

constexpr int32_t cWidth = 1920, cHeight = 1080, cLeft = 100, cTop = 50;

class TRecordingDesktop : public TInterfacedObject, public IQ3XSystemInputUtil {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSystemInputUtil)
  uint32_t GetLastInputTime() override { return 1; }
  bool GetMousePos(int32_t& AX, int32_t& AY) override {
    AX = cLeft + 10;
    AY = cTop + 10;
    return true;
  }
  bool MouseMove(int32_t AX, int32_t AY) override {
    if (AX < cLeft || AX >= cLeft + cWidth || AY < cTop || AY >= cTop + cHeight) abort();
    return true;
  }
  bool MouseInput(ui::MouseButton AButton, bool) override {
    if (int(AButton) < 0 || int(AButton) > 2) abort();
    return true;
  }
  bool MouseWheel(int32_t) override { return true; }
  bool KeyboardInput(uint16_t, char16_t, ui::ShiftState, bool) override { return true; }
  void ReleaseHeldKeys() override {}
};

class TGrantedControl : public TInterfacedObject, public IQ3XInputControl {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputControl)
  void SetRemoteControlEnabled(bool) override {}
  bool HasLocalUserTakenControl() override { return false; }
  void UpdateInputData() override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetLogHook(nullptr);
  InstallAssertionHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static const Ptr<IQ3XInputPerformer> performer = [] {
    auto p = Make<TQ3XInputPerformer>(MakeAs<IQ3XInputMediaFilterUtil, TQ3XInputMediaFilterUtil>(),
                                      MakeAs<IQ3XSystemInputUtil, TRecordingDesktop>(),
                                      MakeAs<IQ3XInputControl, TGrantedControl>());
    p->UpdateSharedAreaData(cWidth, cHeight, cLeft, cTop);
    return Ptr<IQ3XInputPerformer>(p);
  }();
  if (ASize == 0 || ASize > 65536) return 0;  // a sample holds at least one byte
  Ptr<IQ3XMediaSample> sample = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(ASize), 0, 0, 1);
  for (size_t i = 0; i < ASize; ++i) sample->Buffer()[i] = AData[i];
  try {
    performer->Receive(sample);
  } catch (const EReadError&) {
  } catch (const EAbort&) {  // the bag reader's check of a blank name
  }
  return 0;
}
