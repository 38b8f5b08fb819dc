// The process-wide view toolkit: the one instance of TQ3XStylesHelper that
// every view calls. UIFrameworkInitialize makes it, with the pointer-over
// tracking of list shortcut items, before any view exists;
// UIFrameworkShutdown frees both.
//
// Beyond the toolkit it colours presence and meeting states from named
// brushes of the active style, sizes controls to their captions, makes the
// themed SVG icons, and keeps the theme changer through which views follow
// theme changes (nil until the UI composition root installs it).
#pragma once

#include <functional>
#include <string>

#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XSVGComponent.h"
#include "UI/Q3XThemeChanger.h"
#include "WebServices/Q3XMeetingInfos.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

enum class EOnlineStatusDisplayType { osdtUNKNOWN, osdtONLINE, osdtBUSY, osdtAWAY, osdtHIDDEN };
enum class EMeetingStateDisplayType { mdtSCHEDULED, mdtDISCONNECTED, mdtCONNECTED, mdtSTOPPED };

// Whether the local user is connected to the meeting in question.
using TIsConnectedCallback = std::function<bool()>;

// The style names list items pick by display type (index: the enumeration's
// value; false before true for the Boolean tables).
inline constexpr const char* OnlineStatusBrushStyles[] = {
    "onlineStatus_unknown_brush", "onlineStatus_online_brush", "onlineStatus_busy_brush",
    "onlineStatus_away_brush", "onlineStatus_hidden_brush"};
inline constexpr const char* MeetingStateBrushStyles[] = {"meeting_scheduled_brush",
                                                          "meeting_disconnected_brush",
                                                          "meeting_connected_brush", "meeting_stopped_brush"};
inline constexpr const char* MeetingStatePathStyles[] = {"meeting_light_pathstyle", "phone_light_pathstyle",
                                                         "call_end_light_pathstyle",
                                                         "clock_before_light_pathstyle"};
inline constexpr const char* MeetingAvailabilityBgBrushStyles[] = {"meeting_unavailable_bgbrush",
                                                                   "meeting_available_bgbrush"};
inline constexpr const char* MeetingAvailabilityFgBrushStyles[] = {"meeting_unavailable_fgbrush",
                                                                   "meeting_available_fgbrush"};

struct IQ3XOnlineStatusFMXHelper : virtual IQ3XFMXHelper {
  Q3X_INTERFACE(IQ3XOnlineStatusFMXHelper, IQ3XFMXHelper, "{E3A94C17-6B2D-4F85-A0D3-8C5F1B7E2D96}")
  virtual EOnlineStatusDisplayType GetOnlineStatusDisplayType(UserOnlineStatusType Value) = 0;
  // ACallback runs only for STARTED, at most once.
  virtual EMeetingStateDisplayType GetMeetingStateDisplayType(MeetingState Value,
                                                              const TIsConnectedCallback& ACallback) = 0;
  // The colour of the brush of the value's display type.
  virtual ui::AlphaColor GetOnlineStatusBrushColor(UserOnlineStatusType Value) = 0;
};

class TQ3XStylesHelper : public TQ3XFMXHelper, public virtual IQ3XOnlineStatusFMXHelper {
 public:
  Q3X_IMPLEMENTS(TQ3XFMXHelper, IQ3XOnlineStatusFMXHelper)

  EOnlineStatusDisplayType GetOnlineStatusDisplayType(UserOnlineStatusType Value) override;
  EMeetingStateDisplayType GetMeetingStateDisplayType(MeetingState Value,
                                                      const TIsConnectedCallback& ACallback) override;
  ui::AlphaColor GetOnlineStatusBrushColor(UserOnlineStatusType Value) override;

  // A new themed icon showing the drawing AFragmentName of the container
  // page on the colour of ABrushName, placed in AParent with AAlign. A
  // brush the style lacks gives a clear background; a fragment the page
  // lacks gives an empty drawing.
  Ptr<IQ3XSVGComponent> CreateSVGComponent(const std::string& AFragmentName, const std::string& ABrushName,
                                           ui::Object* AParent, ui::Align AAlign);
  // The width AControl's caption needs in its font at AFontSize (points;
  // -1 keeps the control's size) and AFonStyle, measured on an offscreen
  // surface. The control keeps the size and style given. 0, and the control
  // left as it is, for a control without text settings and caption.
  double GetControlWidth(ui::Control* AControl, int AFontSize, ui::FontStyles AFonStyle);

  const Ptr<IQ3XThemeChanger>& GetThemeChanger() const { return FThemeChanger; }
  void SetThemeChanger(const Ptr<IQ3XThemeChanger>& Value) { FThemeChanger = Value; }

  // The container page's layout, made and loaded at the first request.
  Ptr<ICrossLayout> SVGContainer();

 private:
  Ptr<IQ3XThemeChanger> FThemeChanger;
};

// Nil before UIFrameworkInitialize and after UIFrameworkShutdown.
TQ3XStylesHelper* GlobalStylesHelper();

// The program-wide theme changer shared with styled views, kept by the
// global styles helper (nil while there is none).
void SetGlobalThemeChanger(const Ptr<IQ3XThemeChanger>& AThemeChanger);
Ptr<IQ3XThemeChanger> GetGlobalThemeChanger();

// Starts the UI framework's process-wide parts (main thread, once, before
// the first view). A second call does nothing.
// The colour of the presence glyph of a display type (ARGB).
ui::AlphaColor OnlineStatusGlyphColor(EOnlineStatusDisplayType AType);

void UIFrameworkInitialize();

namespace detail {
// Frees what UIFrameworkInitialize made (called by UIFrameworkShutdown).
void FinalizeStylesHelper();
}  // namespace detail

}  // namespace q3x
