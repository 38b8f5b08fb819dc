#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XFormTexts.h"
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Client/Src/UI/Scene/ShortCut/impl/Q3XShortCutFmxSceneViewImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Q3XMeetingInfos.h"
#include "WebServices/RESTActivities.h"

namespace q3x {

namespace {

// A logo larger than this is no logo of ours.
constexpr size_t kHomeLogoMaxBytes = 8u << 20;
constexpr int kHomeLogoMaxSide = 4096;
constexpr float kHomeCenteredMaxWidth = 697;
constexpr float kHomeMeetingItemHeight = 123;
// The template of the meeting rows in the program's style file.
constexpr const char* kHomeMeetingItemStyle = "shortcut_listboxitemstyle";

// The form's texts by UI language (English, French, Arabic, Greek, Chinese,
// German, Spanish, Czech, Hungarian); an empty text falls back on English.
const TQ3XFormText kHomeFormTexts[] = {
    {"ButtonScheduleMeeting",
     {"Schedule a meeting", "Planifier une réunion", "", "", "", "Besprechung planen",
      "Programar una reunión", "", ""}},
    {"ButtonContacts",
     {"My contacts", "Mes contacts", "", "", "", "Meine Kontakte", "Mis contactos", "", ""}},
    {"ButtonCreateConversation",
     {"Create a discussion group", "Créer un groupe de discussion", "", "", "", "Diskussionsgruppe erstellen",
      "Crear un grupo de discusión", "", ""}},
    {"ButtonSettings", {"Settings", "Paramètres", "", "", "", "Einstellungen", "Ajustes", "", ""}},
    {"NotificationsLabel",
     {"Notifications", "Notifications", "", "", "", "Benachrichtigungen", "Notificaciones", "", ""}},
    {"ClearNotificationsLabel",
     {"Clear all", "Tout effacer", "", "", "", "Alle löschen", "Borrar todo", "", ""}},
    {"MeetingsLabel", {"Meetings", "Réunions", "", "", "", "Besprechungen", "Reuniones", "", ""}},
};

// A tile's caption wraps inside the tile, centred, and ends in an ellipsis
// when its lines still do not hold it.
void WrapTileCaption(ui::Button& AButton) {
  auto* button = static_cast<GtkWidget*>(AButton.gtkWidget());
  GtkWidget* child = GTK_IS_BIN(button) ? gtk_bin_get_child(GTK_BIN(button)) : nullptr;
  if (!child || !GTK_IS_LABEL(child)) return;
  GtkLabel* label = GTK_LABEL(child);
  gtk_label_set_line_wrap(label, TRUE);
  gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
  gtk_label_set_justify(label, GTK_JUSTIFY_CENTER);
  gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_END);
  gtk_label_set_lines(label, 3);
}

std::string HomeFormText(std::string_view AName, int ALanguage) {
  return FormText(kHomeFormTexts, AName, ALanguage);
}

bool HomeMeetingListsEqual(const Ptr<IQ3XInterfaceList>& A, const Ptr<IQ3XInterfaceList>& B) {
  const int32_t a = A ? A->GetCount() : 0, b = B ? B->GetCount() : 0;
  if (a == 0 && b == 0) return true;
  if (a != b) return false;
  for (int32_t i = 0; i < a; ++i) {
    const Ptr<IQ3XMeetingBaseInfos> l = Query<IQ3XMeetingBaseInfos>(A->Get(i));
    const Ptr<IQ3XMeetingBaseInfos> r = Query<IQ3XMeetingBaseInfos>(B->Get(i));
    if (!l || !r || !l->Equals(r)) return false;
  }
  return true;
}

}  // namespace

std::string HomeCountText(int32_t ACount) { return ACount <= 9 ? std::to_string(ACount) : "+9"; }

// -- grid

void TQ3XHomeGrid::Place(ui::Control* AWidget, int AColumn, int AColumnSpan, int ARow, int ARowSpan) {
  AWidget->setAlign(ui::Align::None);
  AWidget->reparent(Layout);
  Cells.erase(
      std::remove_if(Cells.begin(), Cells.end(), [AWidget](const Cell& c) { return c.Widget == AWidget; }),
      Cells.end());
  Cells.push_back({AWidget, AColumn, AColumnSpan, ARow, ARowSpan});
}

void TQ3XHomeGrid::Arrange() {
  auto offsets = [](const std::vector<float>& ATracks, float ATotal) {
    float fixed = 0, shares = 0;
    for (float t : ATracks) (t >= 0 ? fixed : shares) += t >= 0 ? t : -t;
    const float rest = std::max(0.f, ATotal - fixed);
    std::vector<float> at{0};
    for (float t : ATracks) at.push_back(at.back() + (t >= 0 ? t : (shares > 0 ? rest * -t / shares : 0)));
    return at;
  };
  const std::vector<float> x = offsets(Columns, Layout->width());
  const std::vector<float> y = offsets(Rows, Layout->height());
  for (const Cell& c : Cells) {
    if (c.Widget->parentControl() != Layout) continue;
    const size_t c0 = static_cast<size_t>(c.Column), c1 = std::min(x.size() - 1, c0 + c.ColumnSpan);
    const size_t r0 = static_cast<size_t>(c.Row), r1 = std::min(y.size() - 1, r0 + c.RowSpan);
    c.Widget->setBounds({x[c0], y[r0], x[c1] - x[c0], y[r1] - y[r0]});
  }
}

// -- view

TQ3XShortCutFmxSceneView::TQ3XShortCutFmxSceneView(
    ui::Object* AOwner, const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const IQ3XItemListFmxSceneHelperPtr& AMeetingItemListHelper,
    const IQ3XItemListFmxSceneHelperPtr& ANotificationItemListHelper, const std::string& APathToLogo,
    bool ADisableSimplifiedUI)
    : TFinalizableInterfacedFrame(AOwner), FApplicationContext(AApplicationContext) {
  BuildForm();
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  // Not once the controls went before the frame: Translate writes to them.
  FLanguageObserver = FollowUILanguage(FAlive, [this] {
    if (!FControlsGone) Translate();
  });
  Translate();
  Q3X_ASSERT(AMeetingItemListHelper != nullptr, "milh");
  FMeetingItemListHelper = AMeetingItemListHelper;
  Q3X_ASSERT(ANotificationItemListHelper != nullptr, "nilh");
  FNotificationItemListHelper = ANotificationItemListHelper;
  LoadLogo(APathToLogo);
  FDisableSimplifiedUI = ADisableSimplifiedUI;
  FLastScrollTime = 0;
  bool messages = false;
  if (FApplicationContext) {
    const Ptr<IQ3XUserFeaturesManager> features =
        Query<IQ3XUserFeaturesManager>(FApplicationContext->GetContextObjectIntf("FeaturesManager"));
    // Exactly "true": the feature option's value as the server writes it.
    messages = features && features->GetFeatureOption("Messages") == "true";
  }
  ButtonCreateConversation->setEnabled(messages);
  if (const Ptr<IQ3XThemeChanger> changer = GetGlobalThemeChanger()) {
    changer->AddListener(Ptr<IQ3XThemeChangerListener>(static_cast<IQ3XThemeChangerListener*>(this)));
    FThemeListening = true;
  }
  FMeetingListener = Method2ItemClickListener(
      [alive = std::weak_ptr<bool>(FAlive), this](const IInterfacePtr& AData, int32_t) {
        if (const auto a = alive.lock(); a && *a) MeetingClick(AData);
      });
  FNotificationListener = Method2ItemClickListener(
      [alive = std::weak_ptr<bool>(FAlive), this](const IInterfacePtr& AData, int32_t ACode) {
        if (const auto a = alive.lock(); a && *a) NotificationClick(AData, ACode);
      });
  NotificationListBox->OnVScrollbarAtBottomEvent = [this, alive = FAlive](ui::Object*) {
    if (!*alive) return;
    if (const auto controller = Controller()) controller->FetchNotifications();
  };
  ApplyButtonRule();
  UpdateClock();
  FillWelcome();
  BackgroundResize();
}

TQ3XShortCutFmxSceneView::~TQ3XShortCutFmxSceneView() {
  *FAlive = false;
  if (!FControlsGone) DetachControls();
  FLanguageObserver.reset();
  FShortCutController.reset();
  FMeetingItemListHelper.reset();
  FNotificationItemListHelper.reset();
}

void TQ3XShortCutFmxSceneView::DetachControls() {
  for (ui::Control* c :
       {static_cast<ui::Control*>(ButtonCall), static_cast<ui::Control*>(ButtonAudioCall),
        static_cast<ui::Control*>(ButtonScheduleMeeting), static_cast<ui::Control*>(ButtonContacts),
        static_cast<ui::Control*>(ButtonCreateConversation), static_cast<ui::Control*>(ButtonSettings),
        static_cast<ui::Control*>(ClearAllLayout)})
    c->onClick = nullptr;
  Background->onResize = nullptr;
  MeetingListBox->onViewportPositionChange = nullptr;
  NotificationListBox->OnVScrollbarAtBottomEvent = nullptr;
  datetimeTimer->setEnabled(false);
  datetimeTimer->setOnTimer(nullptr);
}

void TQ3XShortCutFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XShortCutFmxSceneView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("_shorcutbackground_panelstyle");
  DesktopScrollBox = NewControl<ui::ScrollBox>(this, Background, "DesktopScrollBox", Align::Client);
  DesktopScrollBox->setStyleName("transparent_scrollboxstyle");
  DesktopScrollBoxTopLayout =
      NewControl<ui::Layout>(this, &DesktopScrollBox->content(), "DesktopScrollBoxTopLayout", Align::None);
  DesktopScrollBoxTopLayout->setHeight(kHomeLargeHeight);
  DesktopLargeGridLayout =
      NewControl<ui::Layout>(this, DesktopScrollBoxTopLayout, "DesktopLargeGridLayout", Align::None);
  DesktopLargeGridLayout->setWidth(910);
  DesktopGridLayout =
      NewControl<ui::Layout>(this, DesktopScrollBoxTopLayout, "DesktopGridLayout", Align::None);
  DesktopGridLayout->setWidth(445);
  DesktopGridLayout->setVisible(false);
  FLargeGrid.Layout = DesktopLargeGridLayout;
  FLargeGrid.Columns = {135, 20, 135, 20, 135, 20, 135, 20, 135, 20, 135};
  FLargeGrid.Rows = {20, 135, 20, 135, 20, -100, 20};
  FNarrowGrid.Layout = DesktopGridLayout;
  FNarrowGrid.Columns = {135, 20, 135, 20, 135};
  FNarrowGrid.Rows = {20, 135, 20, 135, 20, 135, 20, -50, 20, -50, 20};

  LogoImageBackground =
      NewControl<ui::Panel>(this, DesktopLargeGridLayout, "LogoImageBackground", Align::None);
  LogoImageBackground->setStyleName("_widget_background");
  LogoImageBackground->setClipChildren(true);
  LogoImage = NewControl<ui::Image>(this, LogoImageBackground, "LogoImage", Align::Left);
  LogoImage->setWidth(305);

  PanelInfos = NewControl<ui::Panel>(this, DesktopLargeGridLayout, "PanelInfos", Align::None);
  PanelInfos->setStyleName("_widget_welcome");
  PanelInfos->setPadding({16, 16, 16, 16});
  // Top-aligned controls stack above the ones made before them: made from
  // the bottom up.
  ServerLabel = NewControl<ui::Label>(this, PanelInfos, "server", Align::Top);
  ServerLabel->setHeight(30);
  ServerLabel->setTrimming(true);
  NameLabel = NewControl<ui::Label>(this, PanelInfos, "name", Align::Top);
  NameLabel->setHeight(30);
  NameLabel->setTrimming(true);
  WelcomeLabel = NewControl<ui::Label>(this, PanelInfos, "welcome", Align::Top);
  WelcomeLabel->setHeight(30);

  PanelClock = NewControl<ui::Panel>(this, DesktopLargeGridLayout, "PanelClock", Align::None);
  PanelClock->setStyleName("_widget_clock");
  PanelClock->setPadding({16, 16, 16, 16});
  DateLabel = NewControl<ui::Label>(this, PanelClock, "date", Align::Top);
  DateLabel->setHeight(30);
  HourLabel = NewControl<ui::Label>(this, PanelClock, "hour", Align::Top);
  HourLabel->setHeight(60);
  HourLabel->setFontSize(32);

  CallLayout = NewControl<ui::Layout>(this, DesktopLargeGridLayout, "CallLayout", Align::None);
  CallLayout->setSize({135, 135});
  ButtonCall = NewControl<ui::Button>(this, CallLayout, "ButtonCall", Align::Top);
  ButtonCall->setHeight(65);
  ButtonCall->setStyleName("_widget_top_button");
  ButtonAudioCall = NewControl<ui::Button>(this, CallLayout, "ButtonAudioCall", Align::Bottom);
  ButtonAudioCall->setHeight(65);
  ButtonAudioCall->setStyleName("_widget_bottom_button");
  auto button = [this](const char* AName) {
    auto* b = NewControl<ui::Button>(this, DesktopLargeGridLayout, AName, ui::Align::None);
    b->setStyleName("_widget_button");
    return b;
  };
  ButtonScheduleMeeting = button("ButtonScheduleMeeting");
  ButtonContacts = button("ButtonContacts");
  ButtonCreateConversation = button("ButtonCreateConversation");
  ButtonSettings = button("ButtonSettings");

  PanelNotifications = NewControl<ui::Panel>(this, DesktopLargeGridLayout, "PanelNotifications", Align::None);
  PanelNotifications->setStyleName("_widget_background");
  PanelNotifications->setPadding({30, 20, 30, 20});
  NotificationTopLayout =
      NewControl<ui::Layout>(this, PanelNotifications, "NotificationTopLayout", Align::Top);
  NotificationTopLayout->setHeight(25);
  NotificationTopLayout->setMargins({0, 0, 0, 20});
  ClearAllLayout = NewControl<ui::Layout>(this, NotificationTopLayout, "ClearAllLayout", Align::Right);
  ClearAllLayout->setWidth(129);
  ClearAllLayout->setHitTest(true);
  ClearNotificationsLabel =
      NewControl<ui::Label>(this, ClearAllLayout, "ClearNotificationsLabel", Align::Client);
  ClearNotificationsLabel->setStyleName("clear_all_labelstyle");
  CrossPath = NewControl<ui::Path>(this, ClearAllLayout, "CrossPath", Align::Right);
  CrossPath->setWidth(10);
  CrossPath->setMargins({5, 0, 0, 0});
  CrossPath->setDataStyleLookup("cross_light_pathstyle");
  // Shown once the list holds a notification.
  ClearNotificationsLabel->setVisible(false);
  CrossPath->setVisible(false);
  NotificationsLabel = NewControl<ui::Label>(this, NotificationTopLayout, "NotificationsLabel", Align::Left);
  NotificationsLabel->setWidth(140);
  NotificationsLabel->setStyleName("h3_d_labelstyle");
  NotificationCountLabel =
      NewControl<ui::Label>(this, NotificationTopLayout, "NotificationCountLabel", Align::Left);
  NotificationCountLabel->setWidth(30);
  NotificationCountLabel->setStyleName("CountCircleLabel");
  NotificationCountLabel->setVisible(false);
  NotificationListBox =
      NewControl<TQ3XPaginedListbox>(this, PanelNotifications, "NotificationListBox", Align::Client);
  NotificationListBox->setStyleName("transparentlistboxstyle");

  PanelMeetings = NewControl<ui::Panel>(this, DesktopLargeGridLayout, "PanelMeetings", Align::None);
  PanelMeetings->setStyleName("_widget_background");
  PanelMeetings->setPadding({30, 20, 30, 20});
  MeetingTopLayout = NewControl<ui::Layout>(this, PanelMeetings, "MeetingTopLayout", Align::Top);
  MeetingTopLayout->setHeight(25);
  MeetingTopLayout->setMargins({0, 0, 0, 20});
  MeetingsLabel = NewControl<ui::Label>(this, MeetingTopLayout, "MeetingsLabel", Align::Left);
  MeetingsLabel->setWidth(140);
  MeetingsLabel->setStyleName("h3_d_labelstyle");
  MeetingCountLabel = NewControl<ui::Label>(this, MeetingTopLayout, "MeetingCountLabel", Align::Left);
  MeetingCountLabel->setWidth(30);
  MeetingCountLabel->setStyleName("CountCircleLabel");
  MeetingCountLabel->setVisible(false);
  MeetingListBox = NewControl<TQ3XPaginedListbox>(this, PanelMeetings, "MeetingListBox", Align::Client);
  MeetingListBox->setStyleName("transparentlistboxstyle");

  // Over the dashboard: the error panel and the waiting animation.
  CenteredLayout = NewControl<ui::Layout>(this, Background, "CenteredLayout", Align::None);
  CenteredLayout->setPadding({20, 0, 20, 0});
  CenteredLayout->setVisible(false);
  errorPanel = NewControl<ui::Panel>(this, CenteredLayout, "errorPanel", Align::Bottom);
  errorPanel->setHeight(57);
  errorPanel->setMargins({3, 3, 3, 3});
  errorPanel->setStyleName("error_panelstyle");
  errorPanel->setVisible(false);
  errorLabel = NewControl<ui::Label>(this, errorPanel, "errorLabel", Align::Client);
  errorLabel->setStyleName("error_labelstyle");
  errorLabel->setWordWrap(true);
  waitingAnimation = NewControl<ui::AniIndicator>(this, CenteredLayout, "waitingAnimation", Align::Client);
  waitingAnimation->setHeight(164);
  waitingAnimation->setAnimating(true);

  datetimeTimer = new ui::Timer(this);
  datetimeTimer->setInterval(1000);
  datetimeTimer->setOnTimer([this, alive = FAlive](ui::Timer*) {
    if (*alive) UpdateClock();
  });
  datetimeTimer->setEnabled(true);

  ButtonCall->onClick = [this](ui::Control*) {
    errorPanel->setVisible(false);
    if (const auto c = Controller()) c->StartMeeting(false);
  };
  ButtonAudioCall->onClick = [this](ui::Control*) {
    errorPanel->setVisible(false);
    if (const auto c = Controller()) c->StartMeeting(true);
  };
  ButtonScheduleMeeting->onClick = [this](ui::Control*) {
    ClickButton(&IQ3XShortCutController::ScheduleMeeting);
  };
  ButtonCreateConversation->onClick = [this](ui::Control*) {
    ClickButton(&IQ3XShortCutController::CreateConversation);
  };
  ButtonSettings->onClick = [this](ui::Control*) { ClickButton(&IQ3XShortCutController::OpenSettings); };
  ButtonContacts->onClick = [this](ui::Control*) { ClickButton(&IQ3XShortCutController::ShowMyContacts); };
  ClearAllLayout->onClick = [this](ui::Control*) {
    if (const auto c = Controller()) c->SetRead({});
  };
  MeetingListBox->onViewportPositionChange = [this](ui::Control*) { FLastScrollTime = GetListBoxTick(); };
  Background->onResize = [this](ui::Control*) { BackgroundResize(); };
  DetachWhenControlsGone(FMXScene, FAlive, [this] {
    DetachControls();
    FControlsGone = true;
  });
}

void TQ3XShortCutFmxSceneView::Translate() {
  const int language = LangDispatcher() ? LangDispatcher()->ActiveLanguage() : 1;
  for (ui::Button* b : {ButtonScheduleMeeting, ButtonContacts, ButtonCreateConversation, ButtonSettings}) {
    b->setText(HomeFormText(b->name(), language));
    WrapTileCaption(*b);
  }
  for (ui::Label* l : {NotificationsLabel, ClearNotificationsLabel, MeetingsLabel})
    l->setText(HomeFormText(l->name(), language));
  ButtonCall->setText(GetRSText("RS_CALL_START_CAPTION"));
  ButtonAudioCall->setText(GetRSText("RS_AUDIOCALL_START_CAPTION"));
  FillWelcome();
  UpdateClock();
}

void TQ3XShortCutFmxSceneView::LoadLogo(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  if (!in) {
    LogHook()->LogFatal(this, "Shortcut logo file not found: " + APath);
    return;
  }
  std::string bytes;
  bytes.resize(kHomeLogoMaxBytes + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  ui::Bitmap bitmap;
  if (bytes.size() <= kHomeLogoMaxBytes &&
      ui::Bitmap::loadFromData(bytes, bitmap, kHomeLogoMaxSide, kHomeLogoMaxSide))
    LogoImage->setBitmap(bitmap);
}

void TQ3XShortCutFmxSceneView::ThemeChanged(const IInterfacePtr&) {
  if (!*FAlive || FControlsGone) return;
  std::ifstream probe(TQ3XPathManager::LogoFile, std::ios::binary);
  if (probe) LoadLogo(TQ3XPathManager::LogoFile);
}

void TQ3XShortCutFmxSceneView::SetShortCutController(const Ptr<IQ3XShortCutController>& AController) {
  Q3X_ASSERT(AController != nullptr, "c");
  FShortCutController = AController ? WeakRef(AController) : nullptr;
}

Ptr<IQ3XShortCutController> TQ3XShortCutFmxSceneView::Controller() {
  Ptr<IQ3XShortCutController> controller;
  WeakRefGetAs(FShortCutController, controller);
  return controller;
}

void TQ3XShortCutFmxSceneView::ClickButton(void (IQ3XShortCutController::*AAction)()) {
  errorPanel->setVisible(false);
  if (const auto c = Controller()) ((*c).*AAction)();
}

void TQ3XShortCutFmxSceneView::ApplyButtonRule() {
  const bool on = FIsScheduleButtonsEnabled && FSceneState == TQ3XShortCutSceneState::megssActive;
  for (ui::Button* b : {ButtonScheduleMeeting, ButtonCall, ButtonAudioCall}) b->setEnabled(on);
}

void TQ3XShortCutFmxSceneView::EnableScheduleButtons(bool AValue) {
  FIsScheduleButtonsEnabled = AValue;
  ApplyButtonRule();
}

void TQ3XShortCutFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  CenteredLayout->bringToFront();
  CenteredLayout->setVisible(true);
  errorLabel->setText(AErrorMessage);
  errorPanel->setVisible(!AErrorMessage.empty());
}

void TQ3XShortCutFmxSceneView::SetState(TQ3XShortCutSceneState ASceneState) {
  FSceneState = ASceneState;
  const bool waiting = ASceneState == TQ3XShortCutSceneState::megssWaiting;
  waitingAnimation->setVisible(waiting);
  waitingAnimation->setAnimating(waiting);
  ApplyButtonRule();
}

void TQ3XShortCutFmxSceneView::UpdateMeetingList(const Ptr<IQ3XInterfaceList>& AMeetingList) {
  if (!AMeetingList) {
    FLastMeetingList.reset();
    return;
  }
  Ptr<IQ3XInterfaceList> shown = AMeetingList;
  if (const Ptr<IQ3XCloneable> cloneable = Query<IQ3XCloneable>(AMeetingList)) {
    if (HomeMeetingListsEqual(AMeetingList, FLastMeetingList)) {
      RestyleMeetings();
      return;
    }
    FLastMeetingList = Query<IQ3XInterfaceList>(cloneable->Clone());
    if (FLastMeetingList) shown = FLastMeetingList;
  } else {
    FLastMeetingList.reset();
  }
  FMeetingItemListHelper->UpdateList(MeetingListBox, shown, nullptr, "", FMeetingListener);
  RestyleMeetings();
  int32_t started = 0;
  for (int32_t i = 0; i < shown->GetCount(); ++i)
    if (const Ptr<IQ3XMeetingListingInfos> m = Query<IQ3XMeetingListingInfos>(shown->Get(i)))
      if (m->GetStarted()) ++started;
  MeetingCountLabel->setText(HomeCountText(started));
  MeetingCountLabel->setVisible(started > 0);
}

void TQ3XShortCutFmxSceneView::RestyleMeetings() {
  if (!FMeetingItemListHelper) return;
  for (int i = 0; i < MeetingListBox->count(); ++i)
    MeetingListBox->item(i)->setHeight(kHomeMeetingItemHeight);
  FMeetingItemListHelper->ApplyStyle2Items(MeetingListBox, kHomeMeetingItemStyle);
}

void TQ3XShortCutFmxSceneView::UpdateNotificationList(const Ptr<IQ3XInterfaceList>& AActionList,
                                                      TQ3XItemListOperation AOperation, int32_t AIndex) {
  if (!AActionList) return;
  FNotificationItemListHelper->UpdatePaginedList(NotificationListBox, AOperation, AIndex, AActionList,
                                                 nullptr, FNotificationListener);
  const int32_t n = NotificationListBox->count();
  ClearNotificationsLabel->setVisible(n > 0);
  CrossPath->setVisible(n > 0);
  UpdateUnreadNotificationsCount(n);
}

void TQ3XShortCutFmxSceneView::UpdateUnreadNotificationsCount(int32_t ACount) {
  NotificationCountLabel->setText(HomeCountText(ACount));
  NotificationCountLabel->setVisible(ACount > 0);
}

void TQ3XShortCutFmxSceneView::SetUserName(const std::string& AFirstName, const std::string& ALastName) {
  FFirstName = AFirstName;
  FLastName = ALastName;
  FillWelcome();
}

void TQ3XShortCutFmxSceneView::SetMiscInfo(const std::string& AServerName) {
  FServerName = AServerName;
  FillWelcome();
}

void TQ3XShortCutFmxSceneView::FillWelcome() {
  // Names and the server name are plain text.
  ServerLabel->setText(FServerName);
  WelcomeLabel->setText(GetRSText("RSWelcome"));
  NameLabel->setText(FFirstName + " " + FLastName);
}

void TQ3XShortCutFmxSceneView::UpdateClock() {
  const TDateTime now = Now();
  HourLabel->setText(FormatDateTime("hh:mm", now));
  DateLabel->setText(FormatDateTime(GetRSText("RSDateFormat"), now));
}

void TQ3XShortCutFmxSceneView::MeetingClick(const IInterfacePtr& AItemData) {
  Q3X_ASSERT(AItemData != nullptr, "d");
  if (!AItemData || ListBoxScrolledRecently(FLastScrollTime)) return;
  const auto controller = Controller();
  const Ptr<IQ3XMeetingListingInfos> meeting = Query<IQ3XMeetingListingInfos>(AItemData);
  if (!controller || !meeting) return;
  if (meeting->GetStarted())
    controller->ConnectToMeeting(meeting->GetUniqueMeetingId());
  else
    controller->ShowMeetingInfos(static_cast<uint32_t>(meeting->GetMeetingId()));
}

void TQ3XShortCutFmxSceneView::NotificationClick(const IInterfacePtr& AItemData, int32_t AClickedControl) {
  if (!Query<rest_activities::IActivity>(AItemData)) return;
  const auto controller = Controller();
  if (!controller) return;
  if (AClickedControl == kHomeNotificationDeleteControl)
    controller->SetRead({AItemData});
  else
    controller->ClickOnItem(AItemData, AClickedControl);
}

void TQ3XShortCutFmxSceneView::PlaceWidgets(TQ3XHomeGrid& AGrid, bool ANarrow) {
  struct TPlace {
    ui::Control* Widget;
    int Large[3];
    int Narrow[3];  // a column of -1: not on the narrow grid
  };
  const TPlace places[] = {
      {LogoImageBackground, {0, 5, 1}, {0, 5, 1}},   {PanelInfos, {6, 3, 1}, {0, 3, 3}},
      {ButtonSettings, {10, 1, 1}, {-1, 0, 0}},      {PanelClock, {0, 3, 3}, {-1, 0, 0}},
      {ButtonContacts, {4, 1, 3}, {4, 1, 3}},        {CallLayout, {6, 1, 3}, {0, 1, 5}},
      {ButtonScheduleMeeting, {8, 1, 3}, {2, 1, 5}}, {ButtonCreateConversation, {10, 1, 3}, {4, 1, 5}},
      {PanelNotifications, {0, 5, 5}, {0, 5, 7}},    {PanelMeetings, {6, 5, 5}, {0, 5, 9}},
  };
  for (const TPlace& p : places) {
    const int* at = ANarrow ? p.Narrow : p.Large;
    if (at[0] < 0) continue;
    AGrid.Place(p.Widget, at[0], at[1], at[2], 1);
  }
}

void TQ3XShortCutFmxSceneView::BackgroundResize() {
  if (!*FAlive || FControlsGone) return;
  const float width = Background->width(), height = Background->height();
  CenteredLayout->setBounds({std::max(0.f, (width - std::min(width, kHomeCenteredMaxWidth)) / 2), 0,
                             std::min(width, kHomeCenteredMaxWidth), height});
  RestyleMeetings();
  DesktopScrollBox->setVisible(true);
  DesktopScrollBox->beginUpdate();
  const bool narrow = !FDisableSimplifiedUI && width < kHomeNarrowWidth;
  TQ3XHomeGrid& grid = narrow ? FNarrowGrid : FLargeGrid;
  if (narrow) {
    // What the narrow grid does not place stays on the hidden large one.
    PlaceWidgets(FLargeGrid, false);
    PlaceWidgets(FNarrowGrid, true);
  } else {
    PlaceWidgets(FLargeGrid, false);
  }
  DesktopGridLayout->setVisible(narrow);
  DesktopLargeGridLayout->setVisible(!narrow);
  const float range = narrow ? kHomeNarrowHeight : kHomeLargeHeight;
  DesktopScrollBoxTopLayout->setBounds({0, 0, width, std::max(height, range)});
  grid.Layout->setBounds({std::max(0.f, (width - grid.Layout->width()) / 2), 0, grid.Layout->width(),
                          DesktopScrollBoxTopLayout->height()});
  FLargeGrid.Arrange();
  FNarrowGrid.Arrange();
  DesktopScrollBox->endUpdate();
  DesktopScrollBox->updateContentBounds();
}

void TQ3XShortCutFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  if (FThemeListening) {
    FThemeListening = false;
    if (const Ptr<IQ3XThemeChanger> changer = GetGlobalThemeChanger())
      changer->RemoveListener(Ptr<IQ3XThemeChangerListener>(static_cast<IQ3XThemeChangerListener*>(this)));
  }
  FinalizeIntf(FMeetingItemListHelper);
  FinalizeIntf(FNotificationItemListHelper);
  FShortCutController.reset();
  if (!FControlsGone) {
    datetimeTimer->setEnabled(false);
    datetimeTimer->setOnTimer(nullptr);
  }
}

}  // namespace q3x
