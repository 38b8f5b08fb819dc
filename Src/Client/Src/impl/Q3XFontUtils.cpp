#include "Client/Src/Q3XFontUtils.h"

#include <fontconfig/fontconfig.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <filesystem>
#include <system_error>

#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace font_utils_detail {

Ptr<IQ3XSystemFontService>& ServiceVar() {
  static auto* service = new Ptr<IQ3XSystemFontService>();
  return *service;
}

void LogFontDebug(const std::string& AText) { LogHook()->LogDebug(nullptr, AText); }

void LoadFontFile(const std::string& APath) {
  std::error_code ec;
  if (!std::filesystem::exists(APath, ec)) {
    LogFontDebug("Font path is incorrect: " + APath);
    return;
  }
  if (AddCustomFont(APath) >= 1)
    LogFontDebug("Fmux Font loaded successfully: " + APath);
  else
    LogFontDebug("Fmux failed to load font: " + APath);
}

// The toolkit's default font: GTK's font setting, which the CSS root style
// and the view layer's text measures read. The size is absolute ("12px"),
// the unit the style's sizes are in, not points.
void ApplyDefaultFont(IQ3XSystemFontService& AService) {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, AService.GetDefaultFontFamilyName().c_str());
  pango_font_description_set_absolute_size(font, AService.GetDefaultFontSize() * PANGO_SCALE);
  // Written by Pango, so that any family name reads back as one family.
  gchar* name = pango_font_description_to_string(font);
  g_object_set(settings, "gtk-font-name", name, nullptr);
  g_free(name);
  pango_font_description_free(font);
}

}  // namespace font_utils_detail

TQ3XDefaultFont::TQ3XDefaultFont(std::string AFontName) : FFontName(std::move(AFontName)) {}

std::string TQ3XDefaultFont::GetDefaultFontFamilyName() { return FFontName; }

float TQ3XDefaultFont::GetDefaultFontSize() { return 12.0f; }

void LoadFonts() { LoadFonts(GetFontsDir()); }

void LoadFonts(const std::string& AFontsDir) {
  namespace fs = std::filesystem;
  using font_utils_detail::LogFontDebug;
  std::error_code ec;
  if (!fs::is_directory(AFontsDir, ec)) {
    LogFontDebug("Fonts path is incorrect: " + AFontsDir);
    return;
  }
  // One folder per family; files lying in the font folder itself are left.
  for (const fs::directory_entry& folder : fs::directory_iterator(AFontsDir, ec)) {
    if (!folder.is_directory(ec)) continue;
    LogFontDebug("Found font folder: " + folder.path().string());
    std::error_code fileError;
    for (const fs::directory_entry& file : fs::directory_iterator(folder.path(), fileError)) {
      // Files only: fontconfig would load a whole folder named "*.ttf".
      if (file.path().extension() != ".ttf" || file.is_directory(fileError)) continue;
      LogFontDebug("Found font file: " + file.path().string());
      font_utils_detail::LoadFontFile(file.path().string());
    }
  }
}

int32_t AddCustomFont(const std::string& APath) {
  if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(APath.c_str())))
    return 0;
  // Pango keeps the font list it read: it reads it again with the new font.
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
  return 1;
}

void SetDefaultFont(const std::string& AFontName) {
  Ptr<IQ3XSystemFontService> service = MakeAs<IQ3XSystemFontService, TQ3XDefaultFont>(AFontName);
  font_utils_detail::ServiceVar() = service;
  font_utils_detail::ApplyDefaultFont(*service);
  font_utils_detail::LogFontDebug("New default font familly is: " + service->GetDefaultFontFamilyName());
}

Ptr<IQ3XSystemFontService> GetSystemFontService() { return font_utils_detail::ServiceVar(); }

}  // namespace q3x
