#include "UI/Q3XStylesHelper.h"

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUITextLayout.h"

namespace q3x {

ui::AlphaColor OnlineStatusGlyphColor(EOnlineStatusDisplayType AType) {
  switch (AType) {
    case EOnlineStatusDisplayType::osdtONLINE:
      return 0xFF189D3D;
    case EOnlineStatusDisplayType::osdtBUSY:
      return 0xFFE82B4D;
    case EOnlineStatusDisplayType::osdtAWAY:
      return 0xFFF29C64;
    case EOnlineStatusDisplayType::osdtUNKNOWN:
    case EOnlineStatusDisplayType::osdtHIDDEN:
      break;
  }
  return 0xFFC7C7CA;
}

EOnlineStatusDisplayType TQ3XStylesHelper::GetOnlineStatusDisplayType(UserOnlineStatusType Value) {
  switch (Value) {
    case UserOnlineStatusType::UNKNOWN:
      return EOnlineStatusDisplayType::osdtUNKNOWN;
    case UserOnlineStatusType::OFFLINE:
    case UserOnlineStatusType::FORCE_OFFLINE:
      return EOnlineStatusDisplayType::osdtHIDDEN;
    case UserOnlineStatusType::AWAY:
    case UserOnlineStatusType::FORCE_AWAY:
      return EOnlineStatusDisplayType::osdtAWAY;
    case UserOnlineStatusType::ONLINE:
      return EOnlineStatusDisplayType::osdtONLINE;
    case UserOnlineStatusType::BUSY:
      return EOnlineStatusDisplayType::osdtBUSY;
  }
  return EOnlineStatusDisplayType::osdtUNKNOWN;
}

EMeetingStateDisplayType TQ3XStylesHelper::GetMeetingStateDisplayType(MeetingState Value,
                                                                      const TIsConnectedCallback& ACallback) {
  switch (Value) {
    case MeetingState::SCHEDULED:
      return EMeetingStateDisplayType::mdtSCHEDULED;
    case MeetingState::STARTED:
      return ACallback && ACallback() ? EMeetingStateDisplayType::mdtCONNECTED
                                      : EMeetingStateDisplayType::mdtDISCONNECTED;
    case MeetingState::WAITING_TO_END:
    case MeetingState::STOPPED:
      return EMeetingStateDisplayType::mdtSTOPPED;
  }
  return EMeetingStateDisplayType::mdtSTOPPED;
}

ui::AlphaColor TQ3XStylesHelper::GetOnlineStatusBrushColor(UserOnlineStatusType Value) {
  return GetBrushColor(OnlineStatusBrushStyles[static_cast<size_t>(GetOnlineStatusDisplayType(Value))]);
}

double TQ3XStylesHelper::GetControlWidth(ui::Control* AControl, int AFontSize, ui::FontStyles AFonStyle) {
  // Labels are the controls with text settings and a caption; a styled
  // button's caption is drawn by its style's part "text", whose look the
  // measure leaves as it is.
  auto* label = dynamic_cast<ui::Label*>(AControl);
  if (!label) {
    auto* button = dynamic_cast<ui::StyledButton*>(AControl);
    if (!button || button->text().empty()) return 0;
    ui::Label* part = button->findStyleResource<ui::Label>("text");
    ui::TextFont font;
    font.family = part ? part->fontFamily() : ui::TextLayout::defaultFontFamily();
    font.size = AFontSize != -1 ? static_cast<float>(AFontSize) : (part ? part->fontSize() : 0.f);
    font.bold = (AFonStyle & ui::fsBold) != 0;
    font.italic = (AFonStyle & ui::fsItalic) != 0;
    ui::TextLayout layout;
    layout.setFont(font);
    layout.setText(button->text());
    return layout.textWidth();
  }
  if (AFontSize != -1) label->setFontSize(static_cast<float>(AFontSize));
  label->setFontStyle(AFonStyle);
  ui::TextLayout layout;
  ui::TextFont font;
  font.family = label->fontFamily();
  font.size = label->fontSize();
  font.bold = (AFonStyle & ui::fsBold) != 0;
  font.italic = (AFonStyle & ui::fsItalic) != 0;
  layout.setFont(font);
  layout.setText(label->text());
  return layout.textWidth();
}

}  // namespace q3x
