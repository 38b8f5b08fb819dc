#include "Common/Media/Device/impl/Q3XVideoDeviceEnumeratorImpl.h"

#include <cstring>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XVideoDeviceEnumerator::TQ3XVideoDeviceEnumerator(Ptr<IQztVideoCapture> AQztVideoCapture)
    : FQztVideoCapture(std::move(AQztVideoCapture)) {
  Q3X_ASSERT(FQztVideoCapture != nullptr, "vc");
}

IQ3XDictionaryPtr<std::string, std::string> TQ3XVideoDeviceEnumerator::GetVideoInputDeviceNames() {
  IQ3XDictionaryPtr<std::string, std::string> map = NewUStrUStrMap(true);
  const int32_t count = FQztVideoCapture->NumberOfDevices();
  if (count < 0) {
    LogHook()->LogError(this, "%s: NumberOfDevices failed %d", {ClassName(), count});
    return map;
  }
  for (int32_t i = 0; i < count; ++i) {
    char name[QZT_VIDEO_CAPTURE_NAME_SIZE] = {};
    char id[QZT_VIDEO_CAPTURE_NAME_SIZE] = {};
    if (FQztVideoCapture->GetDeviceName(i, name, sizeof name, id, sizeof id, nullptr, 0) != 0) continue;
    // A library that fills a buffer to the end still ends inside it.
    const std::string nameText(name, strnlen(name, sizeof name));
    const std::string idText(id, strnlen(id, sizeof id));
    if (idText.empty() || nameText.empty()) continue;
    if (map->ContainsKey(idText)) {
      LogHook()->LogWarning(this, "%s: duplicate id=%s name=%s; Skipping", {ClassName(), idText, nameText});
      continue;
    }
    map->Add(idText, nameText);
  }
  return map;
}

bool TQ3XVideoDeviceEnumerator::HasInputDeviceID() { return GetVideoInputDeviceNames()->GetCount() > 0; }

Ptr<IQ3XVideoDeviceEnumerator> CreateVideoDeviceEnumerator() {
  return MakeAs<IQ3XVideoDeviceEnumerator, TQ3XVideoDeviceEnumerator>(CreateQztVideoCapture());
}

}  // namespace q3x
