// The fonts shipped with the program and the toolkit's default font.
//
// LoadFonts registers the TrueType files of Res/Fonts/<folder>/ with the
// text rendering (fontconfig, then Pango is told of the change), so the
// style can name their families whether or not the desktop has them.
// SetDefaultFont makes a family the default of every control that names
// none. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// The toolkit's system-font service: what text is drawn with when a control
// names no font.
struct IQ3XSystemFontService : virtual IInterface {
  Q3X_INTERFACE(IQ3XSystemFontService, IInterface, "{3E428298-76C6-4DD8-9941-F3B6D7AEABC1}")
  virtual std::string GetDefaultFontFamilyName() = 0;
  // In the toolkit's units, pixels.
  virtual float GetDefaultFontSize() = 0;
};

class TQ3XDefaultFont : public TInterfacedObject, public IQ3XSystemFontService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSystemFontService)
  explicit TQ3XDefaultFont(std::string AFontName);
  // The name given at creation.
  std::string GetDefaultFontFamilyName() override;
  // Always 12.
  float GetDefaultFontSize() override;

 private:
  std::string FFontName;
};

// Registers every "*.ttf" file lying directly in a direct subfolder of the
// program's font folder (GetFontsDir); files lying in the font folder itself
// are not loaded. Each step is logged at DEBUG; a missing folder or file and
// a font the rendering refuses are logged and skipped.
void LoadFonts();
// The same for the font folder AFontsDir.
void LoadFonts(const std::string& AFontsDir);
// Registers one font file with the text rendering: the number of files
// added, 1, or 0 when it was refused.
int32_t AddCustomFont(const std::string& APath);

// Installs a TQ3XDefaultFont for AFontName as the system-font service
// (replacing the previous one): the toolkit's default font becomes that
// family at 12 pixels. Logs the new family at DEBUG.
void SetDefaultFont(const std::string& AFontName);
// The installed service; nil before the first SetDefaultFont.
Ptr<IQ3XSystemFontService> GetSystemFontService();

}  // namespace q3x
