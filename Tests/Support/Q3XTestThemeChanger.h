// A theme changer for tests of themed views: a "local theme" is a style
// book file that becomes the active style; the listeners are then called in
// the order they were added, with the changer as sender. Listeners are held
// strongly, once each. Remote and debug loads answer tcsUnknownFailed at
// once and change nothing.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIStyleBook.h"
#include "UI/Q3XThemeChanger.h"

namespace q3x::test {

class TTestThemeChanger : public TInterfacedObject, public virtual IQ3XThemeChanger {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThemeChanger)

  void LoadRemoteTheme(const std::string&, const std::string&, const std::string&,
                       const Ptr<IQ3XThemeChangerCallback>& AThemeCallback) override {
    if (AThemeCallback) AThemeCallback->OnThemeChanged(Q3XThemeChangeStatus::tcsUnknownFailed);
  }
  void LoadDebugTheme(const Ptr<IQ3XThemeChangerCallback>& AThemeCallback) override {
    if (AThemeCallback) AThemeCallback->OnThemeChanged(Q3XThemeChangeStatus::tcsUnknownFailed);
  }
  void ResetDefaultTheme() override { LoadLocalTheme("<Default>"); }
  // ALocalPath: a style book file, or "<Default>" for the default book.
  void LoadLocalTheme(const std::string& ALocalPath) override {
    ui::StyleBook book;
    std::string lower = ALocalPath;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const bool loaded =
        lower == "<default>" ? book.loadFromText(ui::DefaultStyleText()) : book.loadFromFile(ALocalPath);
    if (!loaded) return;
    FCurrent = ALocalPath;
    ui::StyleBook::switchTo(book);
    Notify();
  }
  void ReloadCurrentTheme() override { LoadLocalTheme(FCurrent); }
  bool WatermarkPresent() override { return false; }
  std::string WatermarkFilePath() override { return {}; }
  void AddListener(const Ptr<IQ3XThemeChangerListener>& AListener) override {
    if (!AListener || Index(AListener) >= 0) return;
    FListeners.push_back(AListener);
  }
  void RemoveListener(const Ptr<IQ3XThemeChangerListener>& AListener) override {
    const int i = Index(AListener);
    if (i >= 0) FListeners.erase(FListeners.begin() + i);
  }
  void ReleaseListeners() override { FListeners.clear(); }

  size_t ListenerCount() const { return FListeners.size(); }

 private:
  int Index(const Ptr<IQ3XThemeChangerListener>& AListener) const {
    for (size_t i = 0; i < FListeners.size(); ++i)
      if (SameObject(FListeners[i], AListener)) return static_cast<int>(i);
    return -1;
  }
  void Notify() {
    // A copy: a listener may remove itself.
    const std::vector<Ptr<IQ3XThemeChangerListener>> listeners = FListeners;
    const IInterfacePtr self(static_cast<IQ3XThemeChanger*>(this));
    for (const auto& listener : listeners) listener->ThemeChanged(self);
  }

  std::string FCurrent = "<Default>";
  std::vector<Ptr<IQ3XThemeChangerListener>> FListeners;
};

}  // namespace q3x::test
