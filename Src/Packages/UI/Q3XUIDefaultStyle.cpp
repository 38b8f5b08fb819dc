// The first style book of the client: every style its views look up, with a
// plain look of our own (light background, dark text, an orange accent).
#include "Packages/UI/Q3XUIStyleBook.h"

namespace q3x::ui {

const char* DefaultStyleText() {
  return R"STYLE(customStyle Vexlo 1
// -- brushes
object Brush
  StyleName = 'link_textbrush'
  Color = xFF2F374B
end
object Brush
  StyleName = 'link_linkbrush'
  Color = xFFED7121
end
object Brush
  StyleName = 'contextual_brush'
  Color = xFF3B445B
end
object Brush
  StyleName = 'onlineStatus_unknown_brush'
  Color = xFFA0A0A0
end
object Brush
  StyleName = 'onlineStatus_online_brush'
  Color = xFF2EB82E
end
object Brush
  StyleName = 'onlineStatus_busy_brush'
  Color = xFFD93025
end
object Brush
  StyleName = 'onlineStatus_away_brush'
  Color = xFFF2A900
end
object Brush
  StyleName = 'onlineStatus_hidden_brush'
  Color = xFF707070
end
object Brush
  StyleName = 'meeting_scheduled_brush'
  Color = xFF3B445B
end
object Brush
  StyleName = 'meeting_disconnected_brush'
  Color = xFFA0A0A0
end
object Brush
  StyleName = 'meeting_connected_brush'
  Color = xFF2EB82E
end
object Brush
  StyleName = 'meeting_stopped_brush'
  Color = xFFD93025
end
object Brush
  StyleName = 'meeting_unavailable_bgbrush'
  Color = xFFE6E6E6
end
object Brush
  StyleName = 'meeting_available_bgbrush'
  Color = xFFFCE3D3
end
object Brush
  StyleName = 'meeting_unavailable_fgbrush'
  Color = xFF707070
end
object Brush
  StyleName = 'meeting_available_fgbrush'
  Color = xFFED7121
end
// -- icon paths (24 x 24)
object Path
  StyleName = 'meeting_light_pathstyle'
  Data.Data = 'M3,6 L15,6 L15,18 L3,18 Z M16,10 L21,7 L21,17 L16,14 Z'
end
object Path
  StyleName = 'phone_light_pathstyle'
  Data.Data = 'M6,3 L10,3 L11,8 L8,10 C9,13 11,15 14,16 L16,13 L21,14 L21,18 C13,19 5,11 6,3 Z'
end
object Path
  StyleName = 'call_end_light_pathstyle'
  Data.Data = 'M2,14 C8,8 16,8 22,14 L19,17 L16,14 L16,12 C13,11 11,11 8,12 L8,14 L5,17 Z'
end
object Path
  StyleName = 'clock_before_light_pathstyle'
  Data.Data = 'M12,2 A10,10 0 1 1 11.9,2 Z M11,6 L11,13 L17,13 L17,11 L13,11 L13,6 Z'
end
object Path
  StyleName = 'icon_chat_light_pathstyle'
  Data.Data = 'M3,4 L21,4 L21,16 L8,16 L3,20 Z'
end
// -- backgrounds and windows
object Panel
  StyleName = 'main_backgroundstyle'
  Fill.Color = xFFF5F5F5
end
object Panel
  StyleName = 'empty_backgroundstyle'
  Fill.Color = x00000000
end
object Panel
  StyleName = 'transparent_background_panelstyle'
  Fill.Color = x00000000
end
object Panel
  StyleName = 'background_popup_panelstyle'
  Fill.Color = x80000000
end
object Panel
  StyleName = 'popup_windowstyle'
  Fill.Color = xFFFFFFFF
  object Label
    StyleName = 'Caption'
    Align = Top
    Height = 24
    Margins.Left = 10
    Margins.Top = 6
    TextSettings.FontColor = xFF2F374B
  end
  object Button
    StyleName = 'CloseButton'
    Align = Right
    Width = 24
    Text = 'x'
  end
  StylesData.Caption = 'Caption.Text'
  StylesData.CloseButton = 'CloseButton.OnClick'
end
// -- the in-scene message box
object Layout
  StyleName = 'message_dialogstyle'
  object Rectangle
    StyleName = 'DialogBox'
    Align = Center
    Width = 400
    Height = 160
    Fill.Color = xFFFFFFFF
    Stroke.Color = xFFC8C8C8
    Stroke.Thickness = 1
    object Layout
      StyleName = 'DialogTitle'
      Align = Top
      Height = 32
      object Panel
        StyleName = 'DialogIcon'
        Align = Left
        Width = 24
        Margins.Left = 8
        Margins.Top = 4
        Margins.Bottom = 4
      end
      object Label
        StyleName = 'DialogCaption'
        Align = Client
        Margins.Left = 8
        TextSettings.FontColor = xFF2F374B
        TextSettings.Font.Size = 14
      end
      object Button
        StyleName = 'CloseButton'
        Align = Right
        Width = 28
        Text = 'x'
      end
    end
    object Layout
      StyleName = 'DialogContent'
      Align = Client
      Margins.Left = 10
      Margins.Right = 10
      Margins.Bottom = 10
      object Layout
        StyleName = 'DialogButtons'
        Align = Bottom
        Height = 28
      end
      object Label
        StyleName = 'DialogMsg'
        Align = Client
        TextSettings.FontColor = xFF303030
      end
    end
  end
  StylesData.Caption = 'DialogCaption.Text'
  StylesData.Message = 'DialogMsg.Text'
  StylesData.CloseButton = 'CloseButton.OnClick'
end
object Panel
  StyleName = 'icon_warn_panelstyle'
  Fill.Color = xFFF2A900
end
object Panel
  StyleName = 'icon_error_panelstyle'
  Fill.Color = xFFD93025
end
object Panel
  StyleName = 'icon_info_panelstyle'
  Fill.Color = xFF3B7DDD
end
object Panel
  StyleName = 'icon_confirm_panelstyle'
  Fill.Color = xFF2EB82E
end
// -- buttons
object Button
  StyleName = 'shellbuttonstyle'
  Fill.Color = xFFE6E6E6
  TextSettings.FontColor = xFF2F374B
  CornerRadius = 3
end
object Button
  StyleName = 'shelldefaultbuttonstyle'
  Fill.Color = xFFED7121
  TextSettings.FontColor = xFFFFFFFF
  CornerRadius = 3
end
object Button
  StyleName = 'validate_buttonstyle_enabled'
  Fill.Color = xFFED7121
  TextSettings.FontColor = xFFFFFFFF
end
object Button
  StyleName = 'validate_buttonstyle_disabled'
  Fill.Color = xFFE6E6E6
  TextSettings.FontColor = xFFA0A0A0
end
object Button
  StyleName = 'send_buttonstyle'
  Fill.Color = x00000000
end
object Button
  StyleName = 'sendfile_buttonstyle'
  Fill.Color = x00000000
end
object Button
  StyleName = 'emoji_buttonstyle'
  Fill.Color = x00000000
end
// -- chat input
object Panel
  StyleName = 'chat_memostyle'
  Fill.Color = xFFFFFFFF
  TextSettings.FontColor = xFF303030
end
object Panel
  StyleName = 'dark_chat_memostyle'
  Fill.Color = xFF2F374B
  TextSettings.FontColor = xFFF5F5F5
end
object Panel
  StyleName = 'chat_Panelstyle'
  Fill.Color = xFFF0F0F0
end
object Panel
  StyleName = 'dark_chat_Panelstyle'
  Fill.Color = xFF3B445B
end
object Label
  StyleName = 'placeholder_labelstyle'
  TextSettings.FontColor = xFFA0A0A0
end
object Panel
  StyleName = 'HtPanelSVGStyle'
  Fill.Color = x00000000
end
// -- list rows: avatar, name, status
object Layout
  StyleName = 'listitem_contactstyle'
  object Rectangle
    StyleName = 'avatar'
    Align = Left
    Width = 32
    Margins.Left = 4
    Margins.Top = 4
    Margins.Bottom = 4
    Fill.Color = xFF3B445B
    object ColorAnimation
      StyleName = 'AnimateRectangle'
      PropertyName = 'Fill.Color'
      StartValue = xFF3B445B
      StopValue = xFFED7121
      Duration = 0.2
      Trigger = 'IsMouseOver=true'
      TriggerInverse = 'IsMouseOver=false'
    end
  end
  object Label
    StyleName = 'name'
    Align = Top
    Height = 20
    Margins.Left = 8
    TextSettings.FontColor = xFF2F374B
  end
  object Label
    StyleName = 'status'
    Align = Client
    Margins.Left = 8
    TextSettings.FontColor = xFF707070
  end
  StylesData.Name = 'name.Text'
  StylesData.Status = 'status.Text'
end
// -- scene kit: tab strip, combo-box entries
object Button
  StyleName = 'horizontal_tab_backgroundstyle'
  Fill.Color = xFFE6E6E6
  TextSettings.FontColor = xFF2F374B
end
object Button
  StyleName = 'horizontal_tab_checked_controlstyle'
  Fill.Color = xFFED7121
  TextSettings.FontColor = xFFFFFFFF
end
object Button
  StyleName = 'horizontal_tab_unchecked_controlstyle'
  Fill.Color = xFFE6E6E6
  TextSettings.FontColor = xFF707070
end
object Layout
  StyleName = 'comboboxItemStyle'
  TextSettings.FontColor = xFF2F374B
  object Label
    StyleName = 'text'
    Align = Client
    Margins.Left = 4
    TextSettings.FontColor = xFF2F374B
  end
end
)STYLE";
}

}  // namespace q3x::ui
