// The first style book of the client: every style its views look up, with a
// plain look of our own (light background, dark text, an orange accent).
// Its text is the shipped style file Res/FMXStyle/Vexlo.style, built in.
#include "Packages/UI/Q3XUIStyleBook.h"

namespace q3x::ui {

const char* DefaultStyleText() {
  static const char text[] =
#include "Q3XUIDefaultStyleText.inc"
      ;
  return text;
}

}  // namespace q3x::ui
