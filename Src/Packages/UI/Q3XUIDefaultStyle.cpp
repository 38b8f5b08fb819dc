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
// -- scene kit: meeting, past-meeting, contact and attendee items
object Path
  StyleName = 'user_plus_light_pathstyle'
  Data.Data = 'M9,4 A4,4 0 1 1 8.9,4 Z M2,20 C2,15 16,15 16,20 Z M18,8 L20,8 L20,11 L23,11 L23,13 L20,13 L20,16 L18,16 L18,13 L15,13 L15,11 L18,11 Z'
end
object Path
  StyleName = 'camera_light_pathstyle'
  Data.Data = 'M2,7 L15,7 L15,17 L2,17 Z M16,10 L22,6 L22,18 L16,14 Z'
end
object Path
  StyleName = 'speaker_pathstyle'
  Data.Data = 'M3,9 L7,9 L12,4 L12,20 L7,15 L3,15 Z M15,8 C17,10 17,14 15,16 L16,17 C19,14 19,10 16,7 Z'
end
object Path
  StyleName = 'user_pathstyle'
  Data.Data = 'M12,3 A4.5,4.5 0 1 1 11.9,3 Z M3,21 C3,14 21,14 21,21 Z'
end
object Path
  StyleName = 'question_pathstyle'
  Data.Data = 'M8,8 C8,3 16,3 16,8 C16,11 13,11 13,14 L11,14 C11,10 14,10 14,8 C14,5 10,5 10,8 Z M11,16 L13,16 L13,18 L11,18 Z'
end
object Path
  StyleName = 'roomip_light_pathstyle'
  Data.Data = 'M2,4 L22,4 L22,16 L2,16 Z M4,6 L4,14 L20,14 L20,6 Z M9,18 L15,18 L16,21 L8,21 Z'
end
object Path
  StyleName = 'fill_user_circle_plus_pathstyle'
  Data.Data = 'M12,2 A10,10 0 1 1 11.9,2 Z M11,7 L11,11 L7,11 L7,13 L11,13 L11,17 L13,17 L13,13 L17,13 L17,11 L13,11 L13,7 Z'
end
object Panel
  StyleName = 'meeting_normal_panelstyle'
  Fill.Color = x00000000
end
object Panel
  StyleName = 'meeting_over_panelstyle'
  Fill.Color = xFFFCEBDD
end
object Panel
  StyleName = 'listboxitem_background_noanim_panelstyle'
  Fill.Color = x00000000
end
object Panel
  StyleName = 'listboxitem_background_panelstyle'
  Fill.Color = x00000000
end
object Panel
  StyleName = 'contact_shortcut_panelstyle'
  Fill.Color = xFFFCEBDD
  object Panel
    StyleName = 'shortcut3'
    Align = Right
    Width = 34
    Margins.Top = 12
    Margins.Bottom = 12
    Margins.Right = 8
    object Path
      StyleName = 'glyph'
      Align = Client
      WrapMode = Fit
      Fill.Color = xFFED7121
    end
  end
  object Panel
    StyleName = 'shortcut2'
    Align = Right
    Width = 34
    Margins.Top = 12
    Margins.Bottom = 12
    Margins.Right = 4
    object Path
      StyleName = 'glyph'
      Align = Client
      WrapMode = Fit
      Fill.Color = xFFED7121
    end
  end
  object Panel
    StyleName = 'shortcut1'
    Align = Right
    Width = 34
    Margins.Top = 12
    Margins.Bottom = 12
    Margins.Right = 4
    object Path
      StyleName = 'glyph'
      Align = Client
      WrapMode = Fit
      Fill.Color = xFFED7121
    end
  end
end
object Panel
  StyleName = 'directory_contact_shortcut_panelstyle'
  Fill.Color = xFFE8F0FA
  object Panel
    StyleName = 'shortcut1'
    Align = Right
    Width = 34
    Margins.Top = 12
    Margins.Bottom = 12
    Margins.Right = 8
    object Path
      StyleName = 'glyph'
      Align = Client
      WrapMode = Fit
      Fill.Color = xFF3B445B
    end
  end
end
object Layout
  StyleName = 'meeting_listboxitemstyle'
  Fill.Color = xFFFFFFFF
  object StyledPanel
    StyleName = 'background'
    Align = Client
    Margins.Left = 4
    Margins.Top = 4
    Margins.Right = 4
    Margins.Bottom = 4
    object Rectangle
      StyleName = 'Started'
      Align = Left
      Width = 6
      Fill.Color = xFFB0B0B0
    end
    object StyledButton
      StyleName = 'shortcut1'
      Align = Right
      Width = 56
      Margins.Top = 33
      Margins.Bottom = 33
      Margins.Right = 12
      object Circle
        StyleName = 'shortcutShape'
        Align = Client
        Fill.Color = xFFB0B0B0
        Stroke.Color = x00000000
      end
      object Path
        StyleName = 'glyph'
        Align = Center
        Width = 28
        Height = 28
        WrapMode = Fit
        Fill.Color = xFFFFFFFF
        Stroke.Color = x00000000
      end
    end
    object Layout
      StyleName = 'texts'
      Align = Client
      Margins.Left = 12
      Margins.Top = 6
      object Label
        StyleName = 'MeetingName'
        Align = Top
        Height = 28
        TextSettings.FontColor = xFF2F374B
      end
      object Label
        StyleName = 'OrganizerName'
        Align = Top
        Height = 24
        TextSettings.FontColor = xFF707070
      end
      object Label
        StyleName = 'StartingDate'
        Align = Top
        Height = 24
        TextSettings.FontColor = xFF2F374B
      end
      object Layout
        StyleName = 'timeRow'
        Align = Top
        Height = 24
        object Circle
          StyleName = 'StartingTimeGlyph'
          Align = Left
          Width = 10
          Margins.Top = 7
          Margins.Bottom = 7
          Margins.Right = 6
          Stroke.Color = x00000000
        end
        object Label
          StyleName = 'StartingTime'
          Align = Client
        end
      end
    end
  end
end
object Layout
  StyleName = 'meetingHistory_listboxitemstyle'
  Fill.Color = xFFFFFFFF
  object Panel
    StyleName = 'Background'
    Align = Client
    Margins.Left = 4
    Margins.Top = 4
    Margins.Right = 4
    Margins.Bottom = 4
    object Layout
      StyleName = 'RecordingLayout'
      Align = Bottom
      Height = 40
      object Button
        StyleName = 'Recording'
        Align = Left
        Width = 200
        Margins.Left = 12
        Margins.Bottom = 8
        Fill.Color = xFFED7121
        TextSettings.FontColor = xFFFFFFFF
        CornerRadius = 4
      end
    end
    object Layout
      StyleName = 'texts'
      Align = Client
      Margins.Left = 12
      Margins.Top = 6
      object Label
        StyleName = 'MeetingName'
        Align = Top
        Height = 28
        TextSettings.FontColor = xFF2F374B
      end
      object Label
        StyleName = 'OrganizerName'
        Align = Top
        Height = 24
        TextSettings.FontColor = xFF707070
      end
      object Label
        StyleName = 'StartingDate'
        Align = Top
        Height = 24
        TextSettings.FontColor = xFF2F374B
      end
      object Label
        StyleName = 'StartingTime'
        Align = Top
        Height = 24
        TextSettings.FontColor = xFF2F374B
      end
    end
  end
end
object Layout
  StyleName = 'delimiter_listboxitemstyle'
  Fill.Color = xFFEFEFEF
  object Label
    StyleName = 'text'
    Align = Client
    Margins.Left = 12
    TextSettings.FontColor = xFF707070
  end
end
object Layout
  StyleName = 'contact_listboxitemstyle_border'
  Fill.Color = xFFFFFFFF
  object StyledPanel
    StyleName = 'Background'
    Align = Client
    Margins.Bottom = 1
    object Layout
      StyleName = 'Status'
      Align = Left
      Width = 48
      object Layout
        StyleName = 'onlinestatus'
        Align = Client
        Margins.Left = 10
        Margins.Top = 14
        Margins.Right = 8
        Margins.Bottom = 14
        object Path
          StyleName = 'glyph'
          Align = Client
          WrapMode = Fit
          Stroke.Color = x00000000
        end
      end
    end
    object Layout
      StyleName = 'texts'
      Align = Client
      Margins.Top = 6
      object Label
        StyleName = 'ContactName'
        Align = Top
        Height = 26
        TextSettings.FontColor = xFF2F374B
      end
      object Label
        StyleName = 'Email'
        Align = Client
        TextSettings.FontColor = xFF707070
      end
    end
  end
end
object Layout
  StyleName = 'contact_selected_withmoderator_listboxitemstyle_border'
  Fill.Color = xFFFFFFFF
  object Panel
    StyleName = 'Background'
    Align = Client
    Margins.Bottom = 1
    object Button
      StyleName = 'DeleteButton'
      Align = Right
      Width = 28
      Margins.Top = 15
      Margins.Bottom = 15
      Margins.Right = 8
      Text = 'x'
      Fill.Color = xFFE6E6E6
      CornerRadius = 4
    end
    object CheckBox
      StyleName = 'ModeratorCheck'
      Align = Right
      Width = 24
      Margins.Top = 17
      Margins.Bottom = 17
    end
    object Layout
      StyleName = 'texts'
      Align = Client
      Margins.Left = 12
      Margins.Top = 6
      object Label
        StyleName = 'ContactName'
        Align = Top
        Height = 26
        TextSettings.FontColor = xFF2F374B
      end
      object Label
        StyleName = 'Email'
        Align = Client
        TextSettings.FontColor = xFF707070
      end
    end
  end
end
object Layout
  StyleName = 'attendee_withmoderator_listboxitemstyle'
  Fill.Color = xFFFFFFFF
  object Panel
    StyleName = 'Background'
    Align = Client
    Margins.Bottom = 1
    object CheckBox
      StyleName = 'ModeratorCheck'
      Align = Right
      Width = 24
      Margins.Top = 17
      Margins.Bottom = 17
      Margins.Right = 12
    end
    object Layout
      StyleName = 'texts'
      Align = Client
      Margins.Left = 12
      Margins.Top = 6
      object Label
        StyleName = 'ContactName'
        Align = Top
        Height = 26
        TextSettings.FontColor = xFF2F374B
      end
      object Label
        StyleName = 'Email'
        Align = Client
        TextSettings.FontColor = xFF707070
      end
    end
  end
end
)STYLE";
}

}  // namespace q3x::ui
