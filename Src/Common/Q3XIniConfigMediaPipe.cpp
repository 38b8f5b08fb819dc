#include "Common/Q3XIniConfigMediaPipe.h"

#include "Common/Q3XMediaPipeConfig.h"

namespace q3x::IniConfigMediaPipe {

TQ3XIniConfigMediaPipe Default() {
  const TMediaPipeConfig c = TMediaPipeConfig::Create();
  TQ3XIniConfigMediaPipe r;
  c.CopyTo(r);
  // The defaults name the model with its prefix ("mmAuto") and no path.
  r.Model = MediapipeModelName(c.Model);
  r.ResourcePath.clear();
  return r;
}

}  // namespace q3x::IniConfigMediaPipe
