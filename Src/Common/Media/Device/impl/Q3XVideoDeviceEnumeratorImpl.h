// The camera list over one camera object: the cameras whose name and id
// can be read and are not empty, the first of two with the same id.
#pragma once

#include "Common/Media/Device/Q3XDeviceEnumerator.h"
#include "Packages/MediaGraph/Q3XVideoCapture.h"

namespace q3x {

class TQ3XVideoDeviceEnumerator : public TInterfacedObject, public IQ3XVideoDeviceEnumerator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVideoDeviceEnumerator)
  // Assertion "vc" without a camera object.
  explicit TQ3XVideoDeviceEnumerator(Ptr<IQztVideoCapture> AQztVideoCapture);
  IQ3XDictionaryPtr<std::string, std::string> GetVideoInputDeviceNames() override;
  bool HasInputDeviceID() override;

 private:
  Ptr<IQztVideoCapture> FQztVideoCapture;
};

}  // namespace q3x
