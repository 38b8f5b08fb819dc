// What the settings scene needs of the theme switch, as far as it uses it:
// the theme switch lists the themes.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XTheme : virtual IInterface {
  Q3X_INTERFACE(IQ3XTheme, IInterface, "{5B8E1F36-D249-4A7C-B0E5-3C6F9A2D1E48}")
  virtual std::string GetName() = 0;
  virtual std::string GetColorShemePath() = 0;
};

struct IQ3XThemeSwitch;

struct IQ3XThemeListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XThemeListener, IInterface, "{C2F4A8D1-6E37-4B95-8A0C-7D1E3B5F9C26}")
  virtual void ItemsChanged(const Ptr<IQ3XThemeSwitch>& AThemeSwitch) = 0;
  virtual void SelectedChanged(const Ptr<IQ3XTheme>& ATheme) = 0;
};

// The list of available themes (context object "ThemeSwitch").
struct IQ3XThemeSwitch : virtual IInterface {
  Q3X_INTERFACE(IQ3XThemeSwitch, IInterface, "{9E3B7C25-4A1D-4F68-B2E9-0C5D8A6F3B17}")
  virtual std::string GetColorShemeParentPath() = 0;
  virtual int32_t GetItemsCount() = 0;
  virtual Ptr<IQ3XTheme> GetItem(int32_t AIndex) = 0;
  // The current theme; nil for the built-in one.
  virtual Ptr<IQ3XTheme> GetSelected() = 0;
  // Makes ATheme (nil: the built-in one) current when it differs.
  virtual void SetSelected(const Ptr<IQ3XTheme>& ATheme) = 0;
  virtual void AddListener(const Ptr<IQ3XThemeListener>& AListener) = 0;
  virtual void RemoveListener(const Ptr<IQ3XThemeListener>& AListener) = 0;
};

}  // namespace q3x
