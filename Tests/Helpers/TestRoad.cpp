// The client program along a road of the UI tests, in a process of its own
// (the test program has its own foundation, keyring store and threads,
// which a forked child would inherit half-alive):
//
//   vexlo_test_road --road <name> --report <file> [--address <host:port>]
//                   [--trust <folder>] [client arguments]
//
// The roads: "newcomer" (the private server's address, "Sign in", the
// login, "Sign in", the password, "Sign in", then "mainScene"),
// "remembered" (the same with Remember me), "unaided" ("mainScene" with
// nothing typed), "connect-switch" (the address, then the connect switch
// shown), "held-version" (the address, then the window closed while
// the version call waits; the program must end by itself), "pin-too-early"
// and "pin-invalid" (the address, "Join with a meeting code", the meeting ID
// typed over the three fields and the PIN, Enter, then the lookup's error
// shown), "web-view-open" (the web view scene pushed over the server
// selection on a blank page; once its web process runs, the window is
// closed and the program must end by itself), "pin-link" (started with a
// meeting link holding a meeting ID, a PIN and a guest's request: "Private
// server", "Connection", then the meeting connection service asked to
// connect; the connector's connected event, then an unwanted drop; its
// service's calls are written to the standard output as "road calls: …"),
// "pin-main" (the same link: "mainPINScene" with "inMeetingScene" in its
// sub-stage, written out as "road pin scene: …", then two pops asked of
// the sub-stage in one turn and the scene below shown again, "road pin
// leave: …"), "pin-main-close" (the same, then the main window closed; the
// program must end by itself),
// "pin-wait-close" (the same link; the connector asked to connect and left
// waiting, then the main window closed; the program must end by itself),
// "pin-guest" (the same link without a request: the meeting setup shown in
// a second connection host), "guest-request" (that link's guest named in
// the meeting setup, waiting for the organizer, then connecting),
// "guest-rejected" (the same, until the rejection closes the waiting scene),
// "guest-wait-close" (the same, the main window closed while it waits),
// "signed-in-request" (a meeting link's user signs in, sends a join request
// and closes the waiting scene), "main-scene" (the newcomer's road, then the
// main scene at 1024 x 640 and 600 x 640, the menu opened by the hamburger
// button, the tabs shown written out as "road tabs: …", a click on the
// Meetings tab and two on Settings), "main-caption" (the newcomer's
// road, then "M1" joined by the main scene and the connector's connected
// event, then a normal end: the main window's title at each step written
// out as "road caption <moment>: …"; "pin-link" writes its guest's title
// the same way once connected), "main-meeting" (the newcomer's road,
// then "M1" joined by the main scene, the connector's connected event and
// its three disconnections written out as "road disconnections: …", and
// the menu's Logout button clicked), "main-scene-close" (the newcomer's road, then the main window closed
// through the window manager; the program must end by itself), "themed"
// (the address of a server that publishes a theme, checked with the key of
// --theme-key; the connect switch in the theme's look, then back to the
// server selection in the default look; "road theme: …" lines on the
// standard output tell the logo and style files at each step),
// "outgoing-call" (the newcomer's road, then a call to the contact Bob from
// his contact scene: the call screen's callees written out, "Hang up" once
// a file "hang-up" appears in the folder of VEXLO_ROAD_SIGNALS, Bob called
// again once "call-again" appears, then the connector's calls written out
// and the call's meeting joined),
// "outgoing-call-close" (the same call, then the main window closed once
// "close" appears; the program must end by itself),
// "outgoing-call-no-answer" (the same call, shots at widths 700 and 720,
// "road no answer: …" once the screen says no one answered, "Call again"
// once "call-again" appears, then the window closed once "close" appears),
// "outgoing-call-elsewhere" (the newcomer's road in the meeting "M1",
// then the same call; once Bob answered, the main sub-stage when the call's
// connection began, "road elsewhere: …"),
// "main-clicks" (the newcomer's road, then the meeting list's "Past" and
// "Upcoming" tabs clicked ten times each and the video background scene
// opened from the settings and left by Previous ten times, every click once
// and followed by its effect; "road past: n" and "road background previous:
// n" lines tell each round), "main-counters" (the newcomer's road, then the main scene's badges, the
// user's status set to offline, two calls declined by deep links and an
// authentication error on the bus that signs the user out),
// "qvm" (the address of a server that needs another client build: the
// download line, then the host hidden while the build runs; the build is
// let go on by a file "go" beside it, and the server selection shows
// again), "qvm-sigterm" (the same up to the hidden host, then the build
// told to hang and SIGTERM sent to this program, which must end by
// itself). --update-key and --update-signs name the signature check's key
// and built-in signatures.
// The standard
// output is the client's log; the report file gets "ok", "ok end-ms=N" or
// what the road waited for when it failed. --trust names the folder of the
// test CA that the secure layers trust besides the system's.
//
// With VEXLO_TEST_CLOCK_RATE=N in its environment it takes no road: it is
// the client program on a clock N times as fast.
#include <gdk/gdkkeysyms.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Program/Q3XClientProgram.h"
#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/Q3XMeetingConnectionDoubles.h"
#include "Client/Src/Q3XPlaceholderSceneFactory.h"
#include "Client/Src/Q3XUIModalityManager.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingController.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainPINSceneControllerImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainSceneControllerImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionScenesImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XGdprPolicySceneImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XVexloVersionManagerImpl.h"
#include "Client/Src/UI/Scene/WaitingForUserActivation/Impl/Q3XWaitingForUserActivationImpl.h"
#include "Client/Src/UI/Scene/WaitingForUserActivationRetro/Impl/Q3XWaitingForUserActivationRetroImpl.h"
#include "Client/Src/UI/Scene/Web/Impl/Q3XWebControllerImpl.h"
#include "Client/Src/impl/Q3XCommFrameworkClientFactoryImpl.h"
#include "Client/Src/impl/Q3XMeetingConnectorImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/Network/Qos/Q3XCPUManager.h"
#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Support/Q3XFastClock.h"
#include "Support/Q3XInProcessClient.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/RESTQCL.h"
#include "WebServices/impl/RESTQCLImpl.h"
#include "WebServices/impl/RESTUserRegistrationImpl.h"

namespace {

namespace drv = q3x::ui::test;
namespace test = q3x::test;
using TContext = q3x::Ptr<q3x::IQ3XApplicationContext>;

test::TRoadAction Shot(const std::string& AName) {
  return [AName](const TContext& C, q3x::ui::Control&) { test::SaveMainStageShot(C, AName); };
}

// Once the main scene's view shows, a shot of the main stage.
void ShotOfTheMainScene(test::TClientRoad& ARoad, const std::string& AName) {
  ARoad.Await("the main scene's view shown", test::Shown("MenuButton"), Shot(AName));
}

// The server selection, up to "Private server" chosen.
void ChooseThePrivateServer(test::TClientRoad& ARoad, const std::string& AShots) {
  ARoad
      .Await("the private server button", test::Shown("privateServerRdBtn"),
             [AShots](const TContext& C, q3x::ui::Control&) {
               test::SaveMainStageShot(C, AShots + "-server-selection");
             })
      .Await("the private server chosen", [](const TContext& C) -> q3x::ui::Control* {
        auto* radio = dynamic_cast<q3x::ui::RadioButton*>(test::FindShown(C, "privateServerRdBtn"));
        if (radio && !radio->isChecked()) drv::Click(*radio);
        return radio && radio->isChecked() ? radio : nullptr;
      });
}

// The server selection, up to the address typed and Enter pressed.
void TypeTheServer(test::TClientRoad& ARoad, const std::string& AAddress, const std::string& AShots) {
  ChooseThePrivateServer(ARoad, AShots);
  ARoad.Await("the server address box, enabled", test::ShownAndEnabled("serverAddressTxtBox"),
              [AAddress](const TContext&, q3x::ui::Control& box) {
                test::TypeInto(box, AAddress);
                drv::Key(GDK_KEY_Return);
              });
}

// What a click leads to (AThen); while it does not show, the button (AButton,
// found shown and standing still) is clicked again, three seconds apart: a
// click that came as the window was being placed or restacked is lost.
test::TRoadCheck ClickedUntil(test::TRoadCheck AButton, test::TRoadCheck AThen) {
  auto last = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
  return [AButton, AThen, last](const TContext& C) -> q3x::ui::Control* {
    if (q3x::ui::Control* then = AThen(C)) return then;
    if (std::chrono::steady_clock::now() - *last > std::chrono::seconds(3))
      if (q3x::ui::Control* button = AButton(C)) {
        *last = std::chrono::steady_clock::now();
        drv::Click(*button);
      }
    return nullptr;
  };
}

void SignInWithAPassword(test::TClientRoad& road, bool ARemember, bool AMainSceneShot = true);

test::TClientRoad NewcomerRoad(const std::string& AAddress, bool ARemember) {
  test::TClientRoad road;
  TypeTheServer(road, AAddress, "sign-in");
  SignInWithAPassword(road, ARemember);
  return road;
}

// From the connect switch to the main scene: the login, the password, the
// remember-me choice; then, unless another scene is to cover it, a shot of
// the main scene's view.
void SignInWithAPassword(test::TClientRoad& road, bool ARemember, bool AMainSceneShot) {
  road.Await("the connect switch's \"Sign in\"", test::Shown("LoginAccessButton", "ConnectSwitchFrame"),
             [](const TContext& C, q3x::ui::Control& button) {
               test::SaveMainStageShot(C, "sign-in-connect-switch");
               drv::Click(button);
             })
      .Await("the login box of the sign-in choice",
             ClickedUntil(test::Shown("LoginAccessButton", "ConnectSwitchFrame"),
                          test::Shown("LoginEdit", "AuthSelectionFrame")),
             [](const TContext&, q3x::ui::Control& login) { test::TypeInto(login, "demo@vexlo.invalid"); })
      .Await("the sign-in choice's \"Sign in\", enabled",
             test::ShownAndEnabled("LoginBtn", "AuthSelectionFrame"),
             [](const TContext& C, q3x::ui::Control& button) {
               test::SaveMainStageShot(C, "sign-in-choice");
               drv::Click(button);
             })
      .Await("the password box", test::Shown("PwdEdit", "AuthenticateFrame"),
             [](const TContext&, q3x::ui::Control& password) { test::TypeInto(password, "demo"); });
  // Remember me shows the configuration's last choice: the road sets it.
  road.Await(ARemember ? "Remember me, checked" : "Remember me, cleared",
             [ARemember](const TContext& C) -> q3x::ui::Control* {
               auto* box =
                   dynamic_cast<q3x::ui::CheckBox*>(test::FindShown(C, "RememberCkBox", "AuthenticateFrame"));
               if (box && box->isChecked() != ARemember) drv::Click(*box);
               return box && box->isChecked() == ARemember ? box : nullptr;
             });
  road.Await("the password's \"Sign in\", enabled", test::ShownAndEnabled("LoginBtn", "AuthenticateFrame"),
             [](const TContext& C, q3x::ui::Control& button) {
               test::SaveMainStageShot(C, "sign-in-password");
               drv::Click(button);
             })
      .Await("\"mainScene\" on the main stage", test::SceneOnTop("mainScene"));
  if (AMainSceneShot) ShotOfTheMainScene(road, "sign-in-main-scene");
}

// A server with a theme: its connect switch, then back to the server
// selection.
test::TClientRoad ThemedRoad(const std::string& AAddress, const std::string& AKeyFile) {
  test::TClientRoad road;
  // The default logo, worn before the server's theme.
  auto defaultLogo = std::make_shared<std::string>();
  road.Await("the server selection, for the theme key", test::Shown("privateServerRdBtn"),
             [AKeyFile, defaultLogo](const TContext&, q3x::ui::Control&) {
               q3x::TQ3XPathManager::CAPubKeyFile = AKeyFile;
               *defaultLogo = q3x::TQ3XPathManager::LogoFile;
             });
  TypeTheServer(road, AAddress, "theme");
  road.Await("the connect switch in the theme's look", test::Shown("LoginAccessButton", "ConnectSwitchFrame"),
             [](const TContext& C, q3x::ui::Control&) {
               test::SaveMainStageShot(C, "theme-connect-switch");
               std::printf("road theme: connect logo=%s style=%s\n", q3x::TQ3XPathManager::LogoFile.c_str(),
                           q3x::TQ3XPathManager::StyleFile.c_str());
             })
      .Await("the back button", test::Shown("BackButton", "ConnectionHostFrame"),
             [](const TContext&, q3x::ui::Control& back) { drv::Click(back); })
      // The selection's controls show as its scene comes in; the default
      // look returns once the scene is the current one, after the
      // transition, when it is activated.
      .Await(
          "the server selection again, activated",
          [defaultLogo](const TContext& C) -> q3x::ui::Control* {
            return q3x::TQ3XPathManager::LogoFile == *defaultLogo ? test::Shown("privateServerRdBtn")(C)
                                                                  : nullptr;
          },
          [](const TContext& C, q3x::ui::Control&) {
            test::SaveMainStageShot(C, "theme-server-selection-again");
            std::printf("road theme: back logo=%s style=%s\n", q3x::TQ3XPathManager::LogoFile.c_str(),
                        q3x::TQ3XPathManager::StyleFile.c_str());
          });
  return road;
}

// The real main scene's controller, once it is the current one.
q3x::TQ3XMainSceneController* MainScene() {
  return dynamic_cast<q3x::TQ3XMainSceneController*>(q3x::GetMainSceneController().get());
}

// A control of the main scene's view, shown (the only scene of the main
// stage then).
test::TRoadCheck InMainScene(const std::string& AName) { return test::Shown(AName); }

// The main window resized to AWidth × AHeight through the window manager;
// done once the main scene's background has that size.
void ResizeTheMainWindow(test::TClientRoad& ARoad, int AWidth, int AHeight, const std::string& AShot) {
  ARoad
      .Await("the main window asked for " + std::to_string(AWidth) + " x " + std::to_string(AHeight),
             InMainScene("MainPanel"),
             [AWidth, AHeight](const TContext& C, q3x::ui::Control&) {
               q3x::ui::Form* form = test::MainStageForm(C);
               form->setBounds(form->left(), form->top(), AWidth, AHeight);
             })
      .Await(
          "the main scene at " + std::to_string(AWidth) + " x " + std::to_string(AHeight),
          [AWidth, AHeight](const TContext& C) -> q3x::ui::Control* {
            q3x::ui::Control* bg = InMainScene("MainPanel")(C);
            return bg && int(bg->width()) == AWidth && int(bg->height()) == AHeight ? bg : nullptr;
          },
          [AShot](const TContext& C, q3x::ui::Control&) { test::SaveMainStageShot(C, AShot); });
}

// Signed in, the home scene on "mainScene > Main": once its meeting list is
// filled, the meetings' names in list order and the welcome panel's texts;
// shots at 1280 x 800 and 900 x 700.
test::TClientRoad HomeSceneRoad(const std::string& AAddress) {
  test::TClientRoad road = NewcomerRoad(AAddress, false);
  road.Await(
      "\"shortCutScene\" with its meetings",
      [](const TContext& C) -> q3x::ui::Control* {
        auto* main = MainScene();
        if (!main || main->SubStageMain()->GetLastSceneName() != "shortCutScene") return nullptr;
        // The dashboard sits in a scroll box's content: looked up through it.
        q3x::ui::Form* form = test::MainStageForm(C);
        auto* list =
            form ? dynamic_cast<q3x::ui::ListBox*>(drv::FindNamed(*form, "MeetingListBox")) : nullptr;
        return list && list->visible() && list->count() > 0 ? list : nullptr;
      },
      [](const TContext& C, q3x::ui::Control& AList) {
        auto& list = static_cast<q3x::ui::ListBox&>(AList);
        std::string names;
        for (int i = 0; i < list.count(); ++i) {
          auto* name = list.item(i)->findStyleResource<q3x::ui::Label>("MeetingName");
          names += std::string(i ? "|" : "") + (name ? name->text() : "?");
        }
        auto text = [&C](const char* AName) {
          auto* label = dynamic_cast<q3x::ui::Label*>(drv::FindNamed(*test::MainStageForm(C), AName));
          return label ? label->text() : std::string("?");
        };
        std::printf("road home: meetings=%s welcome=%s name=%s server=%s\n", names.c_str(),
                    text("welcome").c_str(), text("name").c_str(), text("server").c_str());
        std::fflush(stdout);
      });
  ResizeTheMainWindow(road, 1280, 800, "home-scene-1280x800");
  ResizeTheMainWindow(road, 900, 700, "home-scene-900x700");
  return road;
}

// Signed in, the main scene at two sizes, the menu opened, its tabs found,
// the meetings list chosen by a click and the settings opened and closed.
test::TClientRoad MainSceneRoad(const std::string& AAddress) {
  test::TClientRoad road = NewcomerRoad(AAddress, false);
  ResizeTheMainWindow(road, 1024, 640, "main-scene-1024x640");
  ResizeTheMainWindow(road, 600, 640, "main-scene-600x640");
  ResizeTheMainWindow(road, 1024, 640, "main-scene-again-1024x640");
  road.Await("the hamburger button", InMainScene("MenuButton"),
             [](const TContext& C, q3x::ui::Control& button) {
               auto* main = MainScene();
               std::printf("road stages: menu=%s main=%s\n",
                           main ? main->SubStageMenu()->GetLastSceneName().c_str() : "?",
                           main ? main->SubStageMain()->GetLastSceneName().c_str() : "?");
               drv::Click(button);
             })
      .Await(
          "the Meetings tab, the column shown down to Logout",
          [](const TContext& C) -> q3x::ui::Control* {
            return InMainScene("LogOutButton")(C) ? InMainScene("MeetingsTabRadioButton")(C) : nullptr;
          },
          [](const TContext& C, q3x::ui::Control& tab) {
            std::string shown;
            for (const char* name :
                 {"ActivityFeedTabRadioButton", "ContactsTabRadiobutton", "MeetingsTabRadioButton",
                  "MessagesTabRadioButton", "WorkspacesTabRadioButton", "OnlineStatusTabRadioButton",
                  "SetupButton", "LogOutButton"})
              if (auto* c = dynamic_cast<q3x::ui::Control*>(drv::FindNamed(*test::MainStageForm(C), name));
                  c && c->visible())
                shown += std::string(shown.empty() ? "" : " ") + name;
            std::printf("road tabs: %s\n", shown.c_str());
            std::fflush(stdout);
            test::SaveMainStageShot(C, "main-scene-menu-open");
            drv::Click(tab);
          })
      .Await(
          "\"meetingListScene\" on \"mainScene > Menu\"",
          [](const TContext& C) -> q3x::ui::Control* {
            auto* main = MainScene();
            return main && main->SubStageMenu()->GetLastSceneName() == "meetingListScene"
                       ? InMainScene("SetupButton")(C)
                       : nullptr;
          },
          [](const TContext&, q3x::ui::Control& setup) { drv::Click(setup); })
      .Await(
          "\"settingsScene\" on \"mainScene > Main\"",
          [](const TContext& C) -> q3x::ui::Control* {
            auto* main = MainScene();
            if (main && main->SubStageMain()->GetLastSceneName() == "settingsScene")
              return InMainScene("MainPanel")(C);
            // A click that came while the list's transition ran is clicked
            // again, a second apart (a push shows at once).
            static auto last = std::chrono::steady_clock::now();
            if (std::chrono::steady_clock::now() - last > std::chrono::seconds(1))
              if (q3x::ui::Control* setup = InMainScene("SetupButton")(C)) {
                last = std::chrono::steady_clock::now();
                drv::Click(*setup);
              }
            return nullptr;
          },
          // The settings hide the menu and its button: the second Settings
          // comes from the controller, as the window's navigation asks it.
          [](const TContext& C, q3x::ui::Control&) {
            test::SaveMainStageShot(C, "main-scene-settings");
            MainScene()->ShowSettings();
          })
      .Await("\"settingsScene\" popped again", [](const TContext& C) -> q3x::ui::Control* {
        auto* main = MainScene();
        if (!main || main->SubStageMain()->GetLastSceneName() != "shortCutScene") return nullptr;
        std::printf("road settings: pushed and popped\n");
        std::fflush(stdout);
        return InMainScene("MainPanel")(C);
      });
  return road;
}

// A radio button of the main window named AName, once it is checked.
test::TRoadCheck CheckedRadio(const std::string& AName) {
  return [AName](const TContext& C) -> q3x::ui::Control* {
    auto* radio = dynamic_cast<q3x::ui::RadioButton*>(test::FindVisible(C, AName));
    return radio && radio->isChecked() ? radio : nullptr;
  };
}

// The control AName of the main window once ASceneName is the top scene of
// "mainScene > Main" (AMain) or "mainScene > Menu".
test::TRoadCheck OnSubStage(bool AMain, const std::string& ASceneName, const std::string& AName,
                            const std::string& AFrame = {}) {
  return [=](const TContext& C) -> q3x::ui::Control* {
    auto* main = MainScene();
    if (!main) return nullptr;
    const std::string top =
        AMain ? main->SubStageMain()->GetLastSceneName() : main->SubStageMenu()->GetLastSceneName();
    return top == ASceneName ? test::Shown(AName, AFrame)(C) : nullptr;
  };
}

// How long the effect of one click may take: a click is made once and never
// again, so a lost one never has its effect; a taken one has it at once
// (the pop, the checked tab) even on a busy machine, well within this.
constexpr int kClickEffectMs = 20000;

// Signed in, clicks in the composed main window, each once and each followed
// by what it must do (a lost click fails the road): the
// meeting list's "Past" and "Upcoming" tabs ten times each, then the video
// background scene opened from the settings and left by Previous ten times.
test::TClientRoad MainClicksRoad(const std::string& AAddress) {
  test::TClientRoad road = NewcomerRoad(AAddress, false);
  const auto click = [](const TContext&, q3x::ui::Control& AControl) { drv::Click(AControl); };
  road.Await("the hamburger button", InMainScene("MenuButton"), click)
      .Await(
          "the Meetings tab",
          [](const TContext& C) -> q3x::ui::Control* {
            return InMainScene("LogOutButton")(C) ? InMainScene("MeetingsTabRadioButton")(C) : nullptr;
          },
          click)
      .Await("the meeting list's \"Upcoming\" tab", OnSubStage(false, "meetingListScene", "ScheduledTab"));
  for (int round = 1; round <= 10; ++round) {
    const std::string n = std::to_string(round);
    road.Await("\"Past\", round " + n, test::Shown("HistoryTab"), click)
        .Await(
            "\"Past\" checked by its one click, round " + n, CheckedRadio("HistoryTab"),
            [n](const TContext& C, q3x::ui::Control&) {
              std::printf("road past: %s\n", n.c_str());
              std::fflush(stdout);
              if (n == "1") test::SaveMainStageShot(C, "main-clicks-past");
            },
            kClickEffectMs)
        .Await("\"Upcoming\", round " + n, test::Shown("ScheduledTab"), click)
        .Await("\"Upcoming\" checked by its one click, round " + n, CheckedRadio("ScheduledTab"), {},
               kClickEffectMs);
  }
  road.Await("Settings", InMainScene("SetupButton"), click)
      .Await(
          "\"settingsScene\" on \"mainScene > Main\"",
          [](const TContext& C) -> q3x::ui::Control* {
            auto* main = MainScene();
            return main && main->SubStageMain()->GetLastSceneName() == "settingsScene"
                       ? InMainScene("MainPanel")(C)
                       : nullptr;
          },
          [](const TContext& C, q3x::ui::Control&) {
            // The Media tab, when the settings show tabs.
            if (q3x::ui::Control* media = test::FindVisible(C, "MediaTab", "TQ3XSettingsFmxSceneView"))
              drv::Click(*media);
          });
  for (int round = 1; round <= 10; ++round) {
    const std::string n = std::to_string(round);
    road.Await("the virtual background button, round " + n,
               OnSubStage(true, "settingsScene", "ButtonVirtualBackground", "TQ3XSettingsFmxSceneView"),
               click)
        .Await(
            "the background scene after one click, round " + n,
            [](const TContext& C) -> q3x::ui::Control* {
              auto* main = MainScene();
              return main && main->SubStageMain()->GetLastSceneName() == "settingsBackGroundScene"
                         ? test::FindVisible(C, "MainPanel")
                         : nullptr;
            },
            {}, kClickEffectMs)
        .Await(
            "the background scene's Previous, round " + n,
            OnSubStage(true, "settingsBackGroundScene", "PrevButton", "TQ3XSettingsBackGroundFmxSceneView"),
            [n](const TContext& C, q3x::ui::Control& APrevious) {
              if (n == "1") test::SaveMainStageShot(C, "main-clicks-background");
              drv::Click(APrevious);
            })
        // The pop is asked by the click itself: the scene's name changes at
        // once, whatever the transition after it takes on a busy machine.
        .Await(
            "the settings again after one Previous, round " + n,
            [](const TContext& C) -> q3x::ui::Control* {
              auto* main = MainScene();
              return main && main->SubStageMain()->GetLastSceneName() == "settingsScene"
                         ? test::FindVisible(C, "MainPanel")
                         : nullptr;
            },
            [n](const TContext&, q3x::ui::Control&) {
              std::printf("road background previous: %s\n", n.c_str());
              std::fflush(stdout);
            },
            kClickEffectMs);
  }
  return road;
}

// The badge of a tab of the main scene's view: its count, or "" hidden.
std::string Badge(const char* ATab) {
  auto* main = MainScene();
  auto* view = main ? dynamic_cast<q3x::TQ3XMainFmxSceneView*>(main->GetSceneView().get()) : nullptr;
  if (!view) return "?";
  q3x::ui::StyledButton* tab = std::string_view(ATab) == "activity"   ? view->ActivityFeedTabRadioButton
                               : std::string_view(ATab) == "messages" ? view->MessagesTabRadioButton
                               : std::string_view(ATab) == "meetings" ? view->MeetingsTabRadioButton
                                                                      : view->ContactsTabRadiobutton;
  return tab ? q3x::TQ3XMainFmxSceneView::BadgeText(tab) : "?";
}

// Signed in, the badges filled by the server's lists and the pushed
// activity figures; then the user's own status set to offline, two calls
// declined by deep links (the test's route of the server writes a line
// into $HOME/declined for each), and an authentication error on the bus
// that signs the user out.
test::TClientRoad MainCountersRoad(const std::string& AAddress) {
  test::TClientRoad road = NewcomerRoad(AAddress, false);
  road.Await(
          "the badges: +9 activities, 3 messages, 1 meeting, no contacts",
          [](const TContext& C) -> q3x::ui::Control* {
            if (Badge("activity") != "+9" || Badge("messages") != "3" || Badge("meetings") != "1" ||
                Badge("contacts") != "")
              return nullptr;
            return InMainScene("MainPanel")(C);
          },
          [](const TContext& C, q3x::ui::Control&) {
            test::SaveMainStageShot(C, "main-counters-badges-menu-closed");
          })
      // A step of its own: the button is clicked once it stands still (the
      // badges' layout may just have moved it), never skipped.
      .Await("the hamburger button", InMainScene("MenuButton"),
             [](const TContext&, q3x::ui::Control& menu) { drv::Click(menu); })
      .Await("the menu open, its tabs shown down to Logout", InMainScene("LogOutButton"),
             [](const TContext& C, q3x::ui::Control&) {
               test::SaveMainStageShot(C, "main-counters-badges");
               MainScene()->SetMyOnlineStatus(q3x::UserOnlineStatusType::OFFLINE);
               std::printf("road status: %d\n", static_cast<int>(MainScene()->GetMyOnlineStatus()));
               for (const char* action : {"rejectCall:4294967297", "rejectCall:3000000000", "Rejectcall:2"})
                 std::printf("road action %s: %s\n", action,
                             MainScene()->ExecuteAction(action) ? "true" : "false");
               std::fflush(stdout);
             })
      .Await(
          "both declines at the server",
          [](const TContext& C) -> q3x::ui::Control* {
            const char* home = getenv("HOME");
            std::ifstream in(std::string(home ? home : "") + "/declined");
            int lines = 0;
            for (std::string line; std::getline(in, line);) ++lines;
            return lines == 2 ? InMainScene("MainPanel")(C) : nullptr;
          },
          [](const TContext& C, q3x::ui::Control&) {
            auto bus = q3x::Query<q3x::IQ3XBus>(C->GetContextObjectIntf(q3x::cCtxInternalAppBus));
            bus->Send(
                "Ws.AuthError",
                q3x::IInterfacePtr(q3x::Make<q3x::TQ3XString>(std::string("Bad token\r\nINFO forged"))));
          })
      .Await("the sign-in road's scene again", test::SceneOnTop("connectionHostScene"),
             [](const TContext&, q3x::ui::Control&) {
               std::printf("road logged out: main scene %s\n",
                           q3x::GetMainSceneController() ? "still set" : "gone");
               std::fflush(stdout);
             });
  return road;
}

// A field of the PIN form once it has the keyboard focus.
test::TRoadCheck Focused(const std::string& AName) {
  return [AName](const TContext& C) -> q3x::ui::Control* {
    q3x::ui::Control* c = test::FindShown(C, AName, "ConnectByPinFrame");
    return c && c->isFocused() ? c : nullptr;
  };
}

test::TClientRoad PinRoad(const std::string& AAddress, const std::string& AError) {
  test::TClientRoad road;
  TypeTheServer(road, AAddress, "pin");
  road.Await("the connect switch's \"Join with a meeting code\"",
             test::Shown("PinCodeAccessButton", "ConnectSwitchFrame"),
             [](const TContext&, q3x::ui::Control& button) { drv::Click(button); })
      .Await("the first meeting ID field, focused", Focused("EditMeetingID1"),
             [](const TContext& C, q3x::ui::Control&) {
               test::SaveMainStageShot(C, "pin-form");
               drv::Type("123");
             })
      .Await("the second meeting ID field, focused", Focused("EditMeetingID2"),
             [](const TContext&, q3x::ui::Control&) { drv::Type("456"); })
      .Await("the third meeting ID field, focused", Focused("EditMeetingID3"),
             [](const TContext&, q3x::ui::Control&) { drv::Type("7890"); })
      .Await("the PIN field, focused", Focused("EditPIN"),
             [](const TContext&, q3x::ui::Control&) {
               drv::Type("4242");
               drv::Key(GDK_KEY_Return);
             })
      .Await("the lookup's error \"" + AError + "\"", test::LabelShown(AError),
             [](const TContext& C, q3x::ui::Control&) { test::SaveMainStageShot(C, "pin-error"); });
  return road;
}

test::TClientRoad HeldVersionRoad(const std::string& AAddress) {
  test::TClientRoad road;
  TypeTheServer(road, AAddress, "held-version");
  road.Await("the waiting animation of the version call",
             test::Shown("waitingAnimation", "ServerSelectionFrame"),
             [](const TContext& C, q3x::ui::Control&) {
               const char* display = getenv("DISPLAY");
               test::SaveMainStageShot(C, "held-version-waiting");
               test::RequestWindowClose(display ? display : "", test::MainStageTitle(C));
             })
      .ThenItEndsWithin(30000);
  return road;
}

// The folder of the unpacked build of version 17.1.12 in the cache.
std::filesystem::path QvmBuildFolder() {
  const char* home = getenv("HOME");
  return std::filesystem::path(home ? home : "") / ".cache/vexloclient/Versions/17.1.12/vexloclient";
}

// The main window, hidden while a started build runs.
q3x::ui::Control* WhileTheHostIsHidden(const TContext& C) {
  q3x::ui::Form* form = test::MainStageForm(C);
  if (!form || form->visible() || !std::filesystem::exists(QvmBuildFolder() / "argv.log")) return nullptr;
  return test::SceneOnTop("connectionHostScene")(C);
}

// A server that needs another client build: downloaded, unpacked and run
// while the host hides.
test::TClientRoad QvmRoad(const std::string& AAddress, bool ASigterm) {
  test::TClientRoad road;
  TypeTheServer(road, AAddress, "qvm");
  road.Await("the download line", test::Shown("DownloadLabel", "ServerSelectionFrame"),
             [](const TContext& C, q3x::ui::Control&) { test::SaveMainStageShot(C, "qvm-download"); });
  if (ASigterm) {
    road.Await("the host hidden while the build runs", WhileTheHostIsHidden,
               [](const TContext&, q3x::ui::Control&) {
                 std::ofstream(QvmBuildFolder() / "hang") << "1";
                 std::ofstream(QvmBuildFolder() / "go") << "1";
                 std::printf("road qvm: SIGTERM\n");
                 std::fflush(stdout);
                 kill(getpid(), SIGTERM);
               })
        .ThenItEndsWithin(60000);
    return road;
  }
  road.Await("the host hidden while the build runs", WhileTheHostIsHidden,
             [](const TContext&, q3x::ui::Control&) {
               std::printf("road qvm: hidden while the build runs\n");
               std::fflush(stdout);
               std::ofstream(QvmBuildFolder() / "go") << "1";
             })
      .Await(
          "the server selection shown again",
          [](const TContext& C) -> q3x::ui::Control* {
            // The connect state: the server form without the error panel.
            q3x::ui::Form* form = test::MainStageForm(C);
            q3x::ui::Control* ok = test::FindShown(C, "okBtn", "ServerSelectionFrame");
            const bool error = test::FindVisible(C, "ErrorPanel", "ServerSelectionFrame") != nullptr;
            return form && form->visible() && !error ? ok : nullptr;
          },
          [](const TContext& C, q3x::ui::Control&) {
            test::SaveMainStageShot(C, "qvm-back");
            std::printf("road qvm: back in the server selection's connect state\n");
            std::fflush(stdout);
          });
  return road;
}

// The web engine's processes this program started.
int OwnWebProcesses() {
  int n = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, comm, state;
    long parent = 0;
    if (stat >> pid >> comm >> state >> parent && parent == getpid() &&
        comm.find("WebKit") != std::string::npos)
      ++n;
  }
  return n;
}

test::TClientRoad WebViewOpenRoad() {
  test::TClientRoad road;
  road.Await("the server selection", test::Shown("privateServerRdBtn"),
             [](const TContext& C, q3x::ui::Control&) {
               auto stage = q3x::Query<q3x::IQ3XStageController>(
                   C->GetContextObjectIntf(q3x::cCtxMainStageController));
               auto text = [](const std::string& AText) {
                 return q3x::MakeAs<q3x::IQ3XString, q3x::TQ3XString>(AText);
               };
               stage->PushScene("webViewScene",
                                q3x::MakeAs<q3x::IQ3XWebParam, q3x::TQ3XWebParam>(
                                    text("Sign in"), text("about:blank"), text(""), nullptr,
                                    q3x::Q3XWebViewSurfModeCst::wmSSO),
                                false);
             })
      .Await(
          "the web view scene with its web process",
          [](const TContext& C) -> q3x::ui::Control* {
            return OwnWebProcesses() > 0 ? test::SceneOnTop("webViewScene")(C) : nullptr;
          },
          [](const TContext& C, q3x::ui::Control&) {
            const char* display = getenv("DISPLAY");
            test::SaveMainStageShot(C, "web-view-open");
            test::RequestWindowClose(display ? display : "", test::MainStageTitle(C));
          })
      .ThenItEndsWithin(30000);
  return road;
}

// The program's meeting connection service and connector, with
// communicators that connect nowhere: the road raises their events.
q3x::Ptr<q3x::IQ3XMeetingConnectionService> ConnectionService(const TContext& C) {
  return q3x::Query<q3x::IQ3XMeetingConnectionService>(
      C->GetContextObjectIntf(q3x::cCtxMeetingConnectionService));
}

q3x::Ptr<q3x::test::TScriptedCommunicatorFactory>& RoadCommunicators() {
  static q3x::Ptr<q3x::test::TScriptedCommunicatorFactory> factory;
  return factory;
}

q3x::TQ3XMeetingConnector* Connector(const TContext& C) {
  q3x::Ptr<q3x::IQ3XMeetingConnectionService> service = ConnectionService(C);
  auto* connector =
      service ? dynamic_cast<q3x::TQ3XMeetingConnector*>(service->GetMeetingConnector().get()) : nullptr;
  if (connector && !RoadCommunicators()) {
    RoadCommunicators() = q3x::Make<q3x::test::TScriptedCommunicatorFactory>();
    connector->SetCommunicatorFactory(q3x::Ptr<q3x::IQ3XClientCommunicatorFactory>(RoadCommunicators()));
  }
  return connector;
}

// "Connect(<meeting id>@<server>, <PIN length>) <meeting name>, call=<0|1>"
// for each connection the connector was asked for, in order.
std::vector<std::string>& RoadCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// Notes the connections asked for since the last look.
void CollectCalls(const TContext& C) {
  static size_t seen = 0;
  q3x::TQ3XMeetingConnector* connector = Connector(C);
  if (!connector) return;
  q3x::Ptr<q3x::IQ3XMeetingConnectionService> service = ConnectionService(C);
  for (; seen < RoadCommunicators()->Made.size(); ++seen)
    RoadCalls().push_back("Connect(" + connector->CurrentMeetingId() + ", " +
                          std::to_string(connector->CurrentPinId().size()) + ") " +
                          service->GetMeetingName() + ", call=" + (service->GetIsCall() ? "1" : "0"));
}

void PrintCalls(const TContext& C) {
  CollectCalls(C);
  std::string calls;
  for (const std::string& call : RoadCalls()) calls += (calls.empty() ? "" : "; ") + call;
  // The PIN itself never reaches the output: only whether the link's one
  // was handed on.
  q3x::TQ3XMeetingConnector* connector = Connector(C);
  std::printf("road calls: %s; the link's PIN handed on: %s\n", calls.c_str(),
              connector && connector->CurrentPinId() == "4242" ? "yes" : "no");
  std::fflush(stdout);
}

// The meeting the road's connections join: site 1 of an in-process meeting
// server, whose framework's objects go into the program's context as the
// meeting session publishes them, so that the meeting scene builds. It stays
// until the program has ended (WithdrawRoadMeeting).
class TRoadQoS final : public q3x::TInterfacedObject,
                       public q3x::IQ3XBandwidthManager,
                       public q3x::IQ3XQoSAwareList {
 public:
  Q3X_IMPLEMENTS(q3x::TInterfacedObject, q3x::IQ3XBandwidthManager, q3x::IQ3XQoSAwareList)
  void Add(const q3x::Ptr<q3x::IQ3XBandwidthConsumer>&, q3x::TQ3XBandwidthDirection) override {}
  void Remove(const q3x::Ptr<q3x::IQ3XBandwidthConsumer>&) override {}
  uint32_t GetMaxBw(q3x::TQ3XBandwidthDirection) override { return 0; }
  void SetMaxBw(q3x::TQ3XBandwidthDirection, uint32_t) override {}
  void Add(const q3x::Ptr<q3x::IQ3XQoSAware>&) override {}
  void Remove(const q3x::Ptr<q3x::IQ3XQoSAware>&) override {}
  void Clear() override {}
  void NotifyAll(const q3x::TQ3XNetworkFlowAnalysis&, const q3x::TQ3XNetworkFlowAnalysis&, int32_t,
                 int32_t) override {}
};

struct TRoadMeeting {
  std::shared_ptr<q3x::meetingserver::TMeetingServer> Server;
  std::unique_ptr<test::TMediaSite> Site;
  q3x::Ptr<q3x::TQ3XCommFrameworkDependantClient> Dependant;
  TContext Context;
};

TRoadMeeting& RoadMeeting() {
  static TRoadMeeting meeting;
  return meeting;
}

// The site logs in as ALogin under ANickname into the meeting of
// AMeetingId, as the connection's communicator was asked to.
void PublishRoadMeeting(const TContext& C, const std::string& AMeetingId = "media@h",
                        const std::string& ALogin = "al", const std::string& ANickname = "N") {
  TRoadMeeting& m = RoadMeeting();
  if (m.Site) return;
  m.Server = std::make_shared<q3x::meetingserver::TMeetingServer>();
  m.Site = std::make_unique<test::TMediaSite>(m.Server, 1, AMeetingId);
  m.Site->Client->Nickname = ANickname;
  if (!m.Site->Join(ALogin)) return;
  m.Context = C;
  const q3x::Ptr<q3x::IQ3XCommFramework> framework(m.Site->Client->framework);
  C->SetLocalSessionID(1);
  C->AddContextObject(q3x::cCtxCommFrameWork, q3x::IInterfacePtr(framework));
  C->AddContextObject(q3x::cCtxQoSManager,
                      q3x::IInterfacePtr(q3x::MakeAs<q3x::IQ3XBandwidthManager, TRoadQoS>()));
  C->AddContextObject(q3x::cCtxCPUManager,
                      q3x::IInterfacePtr(q3x::MakeAs<q3x::IQ3XCPUManager, q3x::TQ3XCPUManager>()));
  m.Dependant = q3x::Make<q3x::TQ3XCommFrameworkDependantClient>(C);
  m.Dependant->CommStarted(framework, 1);
}

void WithdrawRoadMeeting() {
  TRoadMeeting& m = RoadMeeting();
  if (m.Dependant) m.Dependant->CommEnded();
  m.Dependant = nullptr;
  if (m.Context)
    for (const char* name : {q3x::cCtxCommFrameWork, q3x::cCtxQoSManager, q3x::cCtxCPUManager})
      m.Context->RemoveContextObject(name);
  m.Context = nullptr;
  if (m.Site) m.Site->Leave();
  m.Site.reset();
  m.Server.reset();
}

// The current attempt connected, or ended with AKind.
void RaiseConnected(const TContext& C) {
  if (!Connector(C) || RoadCommunicators()->Made.empty()) return;
  PublishRoadMeeting(C);
  RoadCommunicators()->Last().RaiseConnected();
}

// The current attempt connected into the meeting its communicator was
// asked for, with the login and nickname it was given: the meeting
// server's records of that site's arrival, "attach …" and
// "AuthenticateUser(…)" (the password by its length only), joined by "; ".
std::string RaiseConnectedIntoTheAskedMeeting(const TContext& C) {
  if (!Connector(C) || RoadCommunicators()->Made.empty()) return "no connection asked";
  const q3x::test::TScriptedCommunicator& asked = RoadCommunicators()->Last();
  PublishRoadMeeting(C, asked.MeetingId, asked.Login, asked.NickName);
  RoadCommunicators()->Last().RaiseConnected();
  std::string arrival;
  if (RoadMeeting().Server)
    for (const std::string& line : RoadMeeting().Server->Calls())
      if (line.starts_with("attach ") || line.find("AuthenticateUser(") != std::string::npos)
        arrival += (arrival.empty() ? "" : "; ") + line;
  return arrival;
}

void RaiseDisconnected(const TContext& C, q3x::TQ3XDisconnectionKind AKind) {
  q3x::TQ3XMeetingConnector* connector = Connector(C);
  if (!connector || RoadCommunicators()->Made.empty()) return;
  switch (AKind) {
    case q3x::TQ3XDisconnectionKind::StopMeeting:
      connector->StopMeeting();
      break;
    case q3x::TQ3XDisconnectionKind::NormalDisconnection:
      RoadCommunicators()->Last().RaiseDisconnected("");
      break;
    case q3x::TQ3XDisconnectionKind::UnWantedDisconnection:
      RoadCommunicators()->Last().RaiseDisconnected(q3x::cDisconnectionUnwanted);
      break;
  }
}

// Whether the connector was asked for at least ACount connections.
bool AskedToConnect(const TContext& C, size_t ACount = 1) {
  CollectCalls(C);
  return RoadCalls().size() >= ACount;
}

// The server of the launch link confirmed: "Private server", then
// "Connection".
void ConfirmTheLinksServer(test::TClientRoad& ARoad, const std::string& AShots) {
  ChooseThePrivateServer(ARoad, AShots);
  ARoad.Await("\"Connection\", enabled", test::ShownAndEnabled("okBtn", "ServerSelectionFrame"),
              [](const TContext&, q3x::ui::Control& button) { drv::Click(button); });
}

// The meeting connection service asked its connector to connect.
q3x::ui::Control* ConnectAsked(const TContext& C) {
  return AskedToConnect(C) ? test::SceneOnTop(test::MainStageTopScene(C))(C) : nullptr;
}

test::TClientRoad PinLinkRoad() {
  test::TClientRoad road;
  ConfirmTheLinksServer(road, "pin-link");
  road.Await("the meeting connection service asked to connect", ConnectAsked,
             [](const TContext& C, q3x::ui::Control&) {
               PrintCalls(C);
               RaiseConnected(C);
             })
      .Await("\"mainPINScene\" on the main stage", test::SceneOnTop("mainPINScene"),
             [](const TContext& C, q3x::ui::Control&) {
               test::SaveMainStageShot(C, "pin-link-main-pin-scene");
               // A guest's window keeps the plain title.
               std::printf("road caption in meeting: %s\n", test::MainStageTitle(C).c_str());
               std::fflush(stdout);
               RaiseDisconnected(C, q3x::TQ3XDisconnectionKind::UnWantedDisconnection);
             })
      .Await(
          "\"meetingDisconnectionScene\" on the main stage", test::SceneOnTop("meetingDisconnectionScene"),
          [](const TContext& C, q3x::ui::Control&) { test::SaveMainStageShot(C, "pin-link-disconnection"); })
      .Await(
          "the disconnection scene's first retry",
          [](const TContext& C) -> q3x::ui::Control* {
            return AskedToConnect(C, 2) ? test::SceneOnTop("meetingDisconnectionScene")(C) : nullptr;
          },
          [](const TContext& C, q3x::ui::Control&) { PrintCalls(C); });
  return road;
}

// The link's PIN join connected: "mainPINScene" on the main stage with
// "inMeetingScene" in its sub-stage. Its facts go to the standard output as
// "road pin scene: …".
void ThePinMainSceneShown(test::TClientRoad& ARoad, const std::string& AShots) {
  ConfirmTheLinksServer(ARoad, AShots);
  ARoad
      .Await("the meeting connection service asked to connect", ConnectAsked,
             [](const TContext& C, q3x::ui::Control&) { RaiseConnected(C); })
      .Await(
          "\"mainPINScene\" showing \"inMeetingScene\"",
          [](const TContext& C) -> q3x::ui::Control* {
            // Once the push's slide has ended: the scene's frame at the
            // window's left edge.
            q3x::ui::Control* frame = test::FindShown(C, "SceneLayout");
            if (!test::SceneOnTop("mainPINScene")(C) || !frame || frame->absoluteRect().x != 0)
              return nullptr;
            return test::Shown("ToolbarPanel")(C);
          },
          [AShots](const TContext& C, q3x::ui::Control&) {
            auto stage =
                q3x::Query<q3x::IQ3XStageController>(C->GetContextObjectIntf(q3x::cCtxMainStageController));
            auto* scene = dynamic_cast<q3x::TQ3XMainPINSceneController*>(stage->GetLastScene().get());
            q3x::Ptr<q3x::IQ3XStageController> sub = scene ? scene->GetSubStageController() : nullptr;
            const bool built =
                q3x::Query<q3x::IQ3XInMeetingController>(sub ? sub->GetLastScene() : nullptr) != nullptr;
            std::string shown;
            for (const char* name : {"MenuButton", "ContactsTabRadiobutton", "MeetingsTabRadioButton",
                                     "LogOutButton", "ButtonSettingPinCodeMode"})
              if (test::FindVisible(C, name)) shown += std::string(shown.empty() ? "" : ", ") + name;
            std::printf("road pin scene: sub-stage %s (%d), meeting scene: %s, shown buttons: [%s]\n",
                        sub ? sub->GetLastSceneName().c_str() : "none", sub ? sub->GetStackCount() : 0,
                        built ? "yes" : "no", shown.c_str());
            std::fflush(stdout);
            test::SaveMainStageShot(C, AShots + "-main-pin-scene");
          });
}

// "mainPINScene" shown, then two pops asked of its sub-stage in one turn
// (it holds one scene: each is a request to leave the stage). The scene
// leaves on a later turn, once: "road pin leave: …".
test::TClientRoad PinMainRoad() {
  test::TClientRoad road;
  ThePinMainSceneShown(road, "pin-main");
  road.Await("\"mainPINScene\", to leave", test::SceneOnTop("mainPINScene"),
             [](const TContext& C, q3x::ui::Control&) {
               auto stage = q3x::Query<q3x::IQ3XStageController>(
                   C->GetContextObjectIntf(q3x::cCtxMainStageController));
               auto* scene = dynamic_cast<q3x::TQ3XMainPINSceneController*>(stage->GetLastScene().get());
               const int before = stage->GetStackCount();
               scene->GetSubStageController()->PopScene();
               scene->GetSubStageController()->PopScene();
               std::printf("road pin leave: in the turn %s on top of %d\n", stage->GetLastSceneName().c_str(),
                           before);
               std::fflush(stdout);
             })
      .Await("the scene below shown again", test::SceneOnTop("connectionHostScene"),
             [](const TContext& C, q3x::ui::Control&) { test::SaveMainStageShot(C, "pin-main-left"); })
      // A later check: the turns since then popped nothing more.
      .Await("the scene below still shown", test::SceneOnTop("connectionHostScene"),
             [](const TContext& C, q3x::ui::Control&) {
               auto stage = q3x::Query<q3x::IQ3XStageController>(
                   C->GetContextObjectIntf(q3x::cCtxMainStageController));
               std::printf("road pin leave: then %s with %d scenes\n", stage->GetLastSceneName().c_str(),
                           stage->GetStackCount());
               std::fflush(stdout);
             });
  return road;
}

// "mainPINScene" shown, then the main window closed through the window
// manager: the program must end by itself.
test::TClientRoad PinMainCloseRoad() {
  test::TClientRoad road;
  ThePinMainSceneShown(road, "pin-main-close");
  road.Await("\"mainPINScene\", to close", test::SceneOnTop("mainPINScene"),
             [](const TContext& C, q3x::ui::Control&) {
               const char* display = getenv("DISPLAY");
               test::RequestWindowClose(display ? display : "", test::MainStageTitle(C));
             })
      .ThenItEndsWithin(30000);
  return road;
}

// The link's join asked of the connector, whose connection never answers;
// then the main window closed through the window manager: the program must
// end by itself, without waiting for the connection.
test::TClientRoad PinWaitCloseRoad() {
  test::TClientRoad road;
  ConfirmTheLinksServer(road, "pin-wait-close");
  road.Await("the meeting connection service asked to connect", ConnectAsked,
             [](const TContext& C, q3x::ui::Control&) {
               const char* display = getenv("DISPLAY");
               test::RequestWindowClose(display ? display : "", test::MainStageTitle(C));
             })
      .ThenItEndsWithin(30000);
  return road;
}

// A guest without a request: the meeting setup in a second connection
// host over the first one.
test::TClientRoad PinGuestRoad() {
  test::TClientRoad road;
  ConfirmTheLinksServer(road, "pin-guest");
  road.Await(
      "\"meetingSetupScene\" in a second \"connectionHostScene\"",
      [](const TContext& C) -> q3x::ui::Control* {
        auto stage =
            q3x::Query<q3x::IQ3XStageController>(C->GetContextObjectIntf(q3x::cCtxMainStageController));
        if (!stage || stage->GetLastSceneName() != "connectionHostScene" ||
            stage->GetBehindSceneName() != "connectionHostScene")
          return nullptr;
        return test::Shown("VertScrollBox", "TQ3XMeetingSetupFmxSceneView")(C);
      },
      [](const TContext& C, q3x::ui::Control&) {
        test::SaveMainStageShot(C, "pin-guest-meeting-setup");
        PrintCalls(C);
      });
  return road;
}

// The same link's guest asks to join: the meeting setup's name (typed as a
// paste would put it, the keyboard driver types ASCII only) and its join
// button, then the waiting scene while the server holds the request
// pending. AEnd: "approved" (the road ends once the guest connects),
// "rejected" (once the waiting scene has gone) or "close" (the main window
// closed while the guest waits; the program must end by itself).
test::TClientRoad GuestRequestRoad(const std::string& AEnd) {
  test::TClientRoad road;
  ConfirmTheLinksServer(road, "guest-request");
  road.Await(
          "the meeting setup's name box", test::Shown("nicknameEdit", "TQ3XMeetingSetupFmxSceneView"),
          [](const TContext& C, q3x::ui::Control& box) {
            if (auto* edit = dynamic_cast<q3x::ui::Edit*>(&box)) edit->setText("  Zo\xC3\xAB  ");
            // The dialogue is spoken too, as a gateway's PIN process
            // asks: the waiting scene's prompts play.
            if (auto modalities =
                    q3x::Query<q3x::IQ3XUIModalityManager>(C->GetContextObjectIntf(q3x::cCtxModalityManager)))
              modalities->SetUIModality({q3x::TQ3XUIModality::uimVision, q3x::TQ3XUIModality::uimAudition});
          })
      .Await("the meeting setup's join button",
             test::ShownAndEnabled("OkButton", "TQ3XMeetingSetupFmxSceneView"),
             [](const TContext& C, q3x::ui::Control& button) {
               test::SaveMainStageShot(C, "guest-request-meeting-setup");
               drv::Click(button);
             })
      .Await(
          "\"Please wait\" of the waiting scene",
          [](const TContext& C) -> q3x::ui::Control* {
            q3x::ui::Control* layout =
                test::Shown("AnonymousLayout", "WaitingForMeetingParticipationFrame")(C);
            return layout && test::LabelShown("Please wait")(C) && test::LabelShown("Weekly")(C) ? layout
                                                                                                 : nullptr;
          },
          [AEnd](const TContext& C, q3x::ui::Control&) {
            test::SaveMainStageShot(C, "guest-request-waiting");
            if (AEnd != "close") return;
            const char* display = getenv("DISPLAY");
            test::RequestWindowClose(display ? display : "", test::MainStageTitle(C));
          });
  if (AEnd == "approved") {
    road.Await("the meeting connection service asked to connect", ConnectAsked,
               [](const TContext& C, q3x::ui::Control&) {
                 test::SaveMainStageShot(C, "guest-request-approved");
                 PrintCalls(C);
               });
  } else if (AEnd == "rejected") {
    road.Await("the waiting scene gone",
               test::Gone("AnonymousLayout", "WaitingForMeetingParticipationFrame"));
  } else {
    road.ThenItEndsWithin(30000);
  }
  return road;
}

// Started with a meeting link, the user signs in: the main scene asks the
// server for the user's place in the meeting and, as the user is none of
// its attendees, shows the join request with the meeting; "Send a request"
// sends it, "Close this window" closes the waiting scene.
test::TClientRoad SignedInRequestRoad() {
  test::TClientRoad road;
  ConfirmTheLinksServer(road, "signed-in-request");
  SignInWithAPassword(road, false, false);
  road.Await(
          "\"Send a request\" with the meeting panel",
          [](const TContext& C) -> q3x::ui::Control* {
            q3x::ui::Control* send =
                test::ShownAndEnabled("SendButton", "AskForMeetingParticipationFrame")(C);
            return send && test::Shown("MeetingInfosPanel", "AskForMeetingParticipationFrame")(C) ? send
                                                                                                  : nullptr;
          },
          [](const TContext& C, q3x::ui::Control& button) {
            test::SaveMainStageShot(C, "signed-in-request-ask");
            drv::Click(button);
          })
      .Await(
          "\"Your request has been sent\" and \"Close this window\"",
          [](const TContext& C) -> q3x::ui::Control* {
            q3x::ui::Control* close =
                test::ShownAndEnabled("CloseButton", "WaitingForMeetingParticipationFrame")(C);
            return close && test::LabelShown("Your request has been sent")(C) ? close : nullptr;
          },
          [](const TContext& C, q3x::ui::Control& button) {
            test::SaveMainStageShot(C, "signed-in-request-sent");
            drv::Click(button);
          })
      .Await("the waiting scene closed", [](const TContext& C) -> q3x::ui::Control* {
        return test::Gone("RegisteredLayout", "WaitingForMeetingParticipationFrame")(C)
                   ? test::SceneOnTop("mainScene")(C)
                   : nullptr;
      });
  return road;
}

// Counts the answers of the periodic list it observes.
class TAnswerCounter final : public q3x::TInterfacedObject, public q3x::IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(q3x::TInterfacedObject, q3x::IQ3XObserver)
  void Update(const q3x::IInterfacePtr&) override { ++Answers; }
  int Answers = 0;
};

// Signed in with AutoAnswer on: the main scene's notifier joins the started
// meeting of the list by itself, once, however often the list comes again.
test::TClientRoad AutoAnswerRoad(const std::string& AAddress) {
  test::TClientRoad road = NewcomerRoad(AAddress, false);
  auto counter = q3x::Make<TAnswerCounter>();
  auto meetings = [](const TContext& C) {
    auto qmds = q3x::Query<q3x::IQ3XQMDSComMgr>(C->GetContextObjectIntf(q3x::cCtxQMDSComMgr));
    return qmds ? qmds->GetPeriodicOp_GetMyMeetingsToAttend() : nullptr;
  };
  road.Await(
          "the meeting connection service asked to connect by the main scene",
          [](const TContext& C) -> q3x::ui::Control* {
            return AskedToConnect(C) ? InMainScene("MainPanel")(C) : nullptr;
          },
          [counter, meetings](const TContext& C, q3x::ui::Control&) {
            auto op = meetings(C);
            op->AddObserver(q3x::Ptr<q3x::IQ3XObserver>(counter.get()), false);
            op->Refresh();
          })
      .Await(
          "two more answers of the meetings list",
          [counter, meetings](const TContext& C) -> q3x::ui::Control* {
            // One refresh at a time: the next once the last one answered.
            static int asked = 1;
            if (counter->Answers >= 2) return InMainScene("MainPanel")(C);
            if (counter->Answers == asked) {
              ++asked;
              meetings(C)->Refresh();
            }
            return nullptr;
          },
          [counter, meetings](const TContext& C, q3x::ui::Control&) {
            meetings(C)->RemoveObserver(q3x::Ptr<q3x::IQ3XObserver>(counter.get()));
            PrintCalls(C);
          });
  return road;
}

// Whether the meeting window on top of the main sub-stage has been
// activated, once its slide ended (its toolbar then follows the pointer);
// with AMenuClosed, with the side menu away (the toolbar at the left).
bool MeetingWindowActivated(bool AMenuClosed = true) {
  q3x::TQ3XMainSceneController* main = MainScene();
  const q3x::Ptr<q3x::IQ3XSceneController> top = main ? main->SubStageMain()->GetLastScene() : nullptr;
  auto* view = top ? dynamic_cast<q3x::TQ3XInMeetingView*>(top->GetSceneView().get()) : nullptr;
  return view && view->TimerMouse && view->TimerMouse->enabled() && view->ToolbarPanel &&
         (!AMenuClosed || view->ToolbarPanel->absoluteRect().x == 0);
}

// The main sub-stage's top scene and its number of scenes, "name (n)".
std::string MainSubStage() {
  q3x::TQ3XMainSceneController* main = MainScene();
  if (!main) return "?";
  const q3x::Ptr<q3x::IQ3XStageController>& stack = main->SubStageMain();
  return stack->GetLastSceneName() + " (" + std::to_string(stack->GetStackCount()) + ")";
}

// Signed in, the main scene joins "M1" through the router (the meeting
// setup skipped, as the user's option says), follows the connector's
// events, and the user logs out by the Logout button of the menu.
// The main scene joins "M1" through the router (the meeting setup skipped,
// as the user's option says); the connector's connected event follows.
void JoinM1FromTheMainScene(test::TClientRoad& ARoad) {
  ARoad
      .Await("the main scene, to join \"M1\"", InMainScene("MenuButton"),
             [](const TContext&, q3x::ui::Control&) {
               if (q3x::Ptr<q3x::IQ3XClientConfig> config = q3x::ClientConfig())
                 config->SetDontShowMeetingWizard(true);
               MainScene()->ConnectToMeeting("M1");
             })
      .Await(
          "the meeting connection service asked to connect at once",
          [](const TContext& C) -> q3x::ui::Control* {
            return AskedToConnect(C) ? InMainScene("MainPanel")(C) : nullptr;
          },
          [](const TContext& C, q3x::ui::Control&) {
            PrintCalls(C);
            RaiseConnected(C);
          });
}

test::TClientRoad MainMeetingRoad(const std::string& AAddress) {
  test::TClientRoad road = NewcomerRoad(AAddress, false);
  JoinM1FromTheMainScene(road);
  road.Await(
          "\"inMeetingScene\" on \"mainScene > Main\"",
          [](const TContext& C) -> q3x::ui::Control* {
            // The meeting window activated: its slide has ended.
            return MainSubStage() == "inMeetingScene (1)" && MeetingWindowActivated()
                       ? InMainScene("MenuButton")(C)
                       : nullptr;
          },
          [](const TContext& C, q3x::ui::Control&) {
            test::SaveMainStageShot(C, "main-meeting-in-meeting");
            std::string table;
            for (auto kind :
                 {q3x::TQ3XDisconnectionKind::StopMeeting, q3x::TQ3XDisconnectionKind::NormalDisconnection}) {
              RaiseDisconnected(C, kind);
              table += MainSubStage() + "; ";
              RaiseConnected(C);
            }
            RaiseDisconnected(C, q3x::TQ3XDisconnectionKind::UnWantedDisconnection);
            table += MainSubStage();
            std::printf("road disconnections: %s\n", table.c_str());
            std::fflush(stdout);
          })
      .Await(
          "\"meetingDisconnectionScene\" shown",
          [](const TContext& C) -> q3x::ui::Control* {
            return MainSubStage() == "meetingDisconnectionScene (1)" ? InMainScene("MainPanel")(C) : nullptr;
          },
          [](const TContext& C, q3x::ui::Control&) {
            test::SaveMainStageShot(C, "main-meeting-disconnection");
          })
      .Await("the hamburger button", InMainScene("MenuButton"),
             [](const TContext&, q3x::ui::Control& button) { drv::Click(button); })
      .Await(
          "the Logout button, enabled",
          [](const TContext& C) -> q3x::ui::Control* {
            if (q3x::ui::Control* logout = test::ShownAndEnabled("LogOutButton")(C)) return logout;
            // A click that came while the notice's transition ran is
            // clicked again, two seconds apart, and only while the menu is
            // closed: a menu still opening is left to open.
            static auto last = std::chrono::steady_clock::now();
            if (test::FindVisible(C, "MenuPanel")) return nullptr;
            if (std::chrono::steady_clock::now() - last > std::chrono::seconds(2))
              if (q3x::ui::Control* menu = InMainScene("MenuButton")(C)) {
                last = std::chrono::steady_clock::now();
                drv::Click(*menu);
              }
            return nullptr;
          },
          [](const TContext&, q3x::ui::Control& button) { drv::Click(button); })
      .Await("the sign-in road's scene again", test::SceneOnTop("connectionHostScene"),
             [](const TContext& C, q3x::ui::Control&) {
               test::SaveMainStageShot(C, "main-meeting-logged-out");
               auto infos = q3x::Query<q3x::IQ3XConnectInfos>(C->GetContextObjectIntf(q3x::cCtxConnectInfos));
               auto rest = infos ? infos->GetREST() : nullptr;
               std::printf("road logged out: main scene %s; password %s; tokens %s\n",
                           q3x::GetMainSceneController() ? "still set" : "gone",
                           infos && infos->GetPassword().IsEmpty() ? "none" : "kept",
                           rest && rest->GetTokens() ? "kept" : "none");
               std::fflush(stdout);
             });
  return road;
}

// Signed in, the main scene joins "M1" through the router; the main
// window's title is written out as "road caption <moment>: …" before the
// join, once the connected meeting's information changed it, and once the
// meeting ended.
test::TClientRoad MainCaptionRoad(const std::string& AAddress) {
  test::TClientRoad road = NewcomerRoad(AAddress, false);
  auto printCaption = [](const TContext& C, const char* AMoment) {
    std::printf("road caption %s: %s\n", AMoment, test::MainStageTitle(C).c_str());
    std::fflush(stdout);
  };
  // The plain title, as the start left it.
  static std::string plain;
  road.Await("the main scene, to join \"M1\"", InMainScene("MenuButton"),
             [printCaption](const TContext& C, q3x::ui::Control&) {
               plain = test::MainStageTitle(C);
               printCaption(C, "before");
               if (q3x::Ptr<q3x::IQ3XClientConfig> config = q3x::ClientConfig())
                 config->SetDontShowMeetingWizard(true);
               MainScene()->ConnectToMeeting("M1");
             })
      .Await(
          "the meeting connection service asked to connect",
          [](const TContext& C) -> q3x::ui::Control* {
            return AskedToConnect(C) ? InMainScene("MainPanel")(C) : nullptr;
          },
          [](const TContext& C, q3x::ui::Control&) { RaiseConnected(C); })
      .Await(
          "the main window's title naming the meeting",
          [](const TContext& C) -> q3x::ui::Control* {
            return test::MainStageTitle(C) != plain ? InMainScene("MainPanel")(C) : nullptr;
          },
          [printCaption](const TContext& C, q3x::ui::Control&) {
            printCaption(C, "in meeting");
            RaiseDisconnected(C, q3x::TQ3XDisconnectionKind::NormalDisconnection);
          })
      .Await(
          "the plain title again",
          [](const TContext& C) -> q3x::ui::Control* {
            return test::MainStageTitle(C) == plain ? InMainScene("MainPanel")(C) : nullptr;
          },
          [printCaption](const TContext& C, q3x::ui::Control&) { printCaption(C, "after"); });
  return road;
}

// Signed in, the main window closed through the window manager while the
// main scene shows: the program must end by itself.
test::TClientRoad MainSceneCloseRoad(const std::string& AAddress) {
  test::TClientRoad road = NewcomerRoad(AAddress, false);
  road.Await("the main scene, to close", InMainScene("MenuButton"),
             [](const TContext& C, q3x::ui::Control&) {
               const char* display = getenv("DISPLAY");
               test::RequestWindowClose(display ? display : "", test::MainStageTitle(C));
             })
      .ThenItEndsWithin(30000);
  return road;
}

// The main stage's root once the test program made the file AName in the
// folder of VEXLO_ROAD_SIGNALS: the test tells the road when to go on
// (after the rings it heard, say).
test::TRoadCheck Signalled(const std::string& AName) {
  const char* dir = std::getenv("VEXLO_ROAD_SIGNALS");
  const std::string file = std::string(dir ? dir : ".") + "/" + AName;
  return [file](const TContext& C) -> q3x::ui::Control* {
    return std::filesystem::exists(file) ? test::SceneOnTop(test::MainStageTopScene(C))(C) : nullptr;
  };
}

// Tells the test program something: the file AName in the folder of
// VEXLO_ROAD_SIGNALS.
void SignalTheTest(const std::string& AName) {
  const char* dir = std::getenv("VEXLO_ROAD_SIGNALS");
  std::ofstream(std::string(dir ? dir : ".") + "/" + AName) << "\n";
}

// The outgoing call screen on "mainScene > Main", once its callees are
// listed.
q3x::ui::Control* CallScreenWithCallees(const TContext& C) {
  auto* main = MainScene();
  if (!main || main->SubStageMain()->GetLastSceneName() != "waitingForCalleesScene") return nullptr;
  auto* list = dynamic_cast<q3x::ui::ListBox*>(test::FindShown(C, "CalleeListBox"));
  return list && list->count() > 0 ? list : nullptr;
}

// The waits of the test for the rings: generous, the sign-in before them
// included.
constexpr int kSignalMs = 200000;

// The main window closed through the window manager once the test made the
// file "close"; the program must then end by itself.
void CloseOnTheTestsWord(test::TClientRoad& ARoad) {
  ARoad
      .Await(
          "the test's word to close the window", Signalled("close"),
          [](const TContext& C, q3x::ui::Control&) {
            const char* display = getenv("DISPLAY");
            test::RequestWindowClose(display ? display : "", test::MainStageTitle(C));
          },
          kSignalMs)
      .ThenItEndsWithin(30000);
}

// Bob called from his contact scene, up to the call screen with its
// callees ("road callees: …"; the file "call-screen" tells the test), or
// without AToTheCallScreen up to the click on "Video call".
void CallBob(test::TClientRoad& road, bool AToTheCallScreen = true) {
  const auto click = [](const TContext&, q3x::ui::Control& AControl) { drv::Click(AControl); };
  // The contacts are on the menu: while they do not show, the hamburger
  // button opens it, three seconds apart (a click that came as the window
  // was being placed is lost; the menu shown is never clicked closed).
  auto last = std::make_shared<std::chrono::steady_clock::time_point>();
  road.Await(
          "Bob in the contact list",
          [last](const TContext& C) -> q3x::ui::Control* {
            auto* list = dynamic_cast<q3x::ui::ListBox*>(test::FindShown(C, "ContactListBox"));
            if (list && list->count() > 0) return list->item(0);
            if (!test::FindVisible(C, "ContactListBox") &&
                std::chrono::steady_clock::now() - *last > std::chrono::seconds(3))
              if (q3x::ui::Control* menu = InMainScene("MenuButton")(C)) {
                *last = std::chrono::steady_clock::now();
                drv::Click(*menu);
              }
            return nullptr;
          },
          [](const TContext&, q3x::ui::Control& AItem) {
            // On his name, left of the row's shortcut buttons.
            drv::ClickAt(AItem.localToScreen({40, AItem.height() / 2}));
          })
      .Await("Bob's \"Video call\"", test::ShownAndEnabled("callBtn"), click);
  if (!AToTheCallScreen) return;
  road.Await("the call screen with its callees", &CallScreenWithCallees,
             [](const TContext& C, q3x::ui::Control& AList) {
               auto& list = static_cast<q3x::ui::ListBox&>(AList);
               std::string callees;
               for (int i = 0; i < list.count(); ++i) {
                 auto* email = list.item(i)->findStyleResource<q3x::ui::Label>("Email");
                 callees += std::string(i ? "|" : "") + (email ? email->text() : "?");
               }
               std::printf("road callees: %s\n", callees.c_str());
               std::fflush(stdout);
               test::SaveMainStageShot(C, "outgoing-call-ringing");
               SignalTheTest("call-screen");
             });
}

// Signed in, Bob called from his contact scene: the call screen with its
// callees ("road callees: …"; the file "call-screen" tells the test). Then
// either the main window is closed while
// it rings (AClose; the program must end by itself), or "Hang up" is
// clicked, the screen leaves ("road hung up: <scene below>"), Bob is called
// again and, once he answered, the connector is asked to join the call
// ("road calls: …"), which connects into the call's meeting ("road call
// meeting: …", the meeting server's records of the arrival) and shows its
// meeting window ("road call scene: …"); the call then ends, and the home
// scene shows again.
test::TClientRoad OutgoingCallRoad(const std::string& AAddress, bool AClose, bool ANoAnswer = false) {
  test::TClientRoad road = NewcomerRoad(AAddress, false);
  const auto click = [](const TContext&, q3x::ui::Control& AControl) { drv::Click(AControl); };
  CallBob(road);
  if (ANoAnswer) {
    // The call screen at the two widths around its narrow layout; then the
    // meeting gone from the server's list: "No one answered your call"
    // with "Call again", which calls Bob again once the test heard the
    // silence; the ringing screen back, then the window closed.
    ResizeTheMainWindow(road, 700, 700, "outgoing-call-700");
    ResizeTheMainWindow(road, 720, 700, "outgoing-call-720");
    road.Await("the call screen after its shots", &CallScreenWithCallees,
               [](const TContext&, q3x::ui::Control&) { SignalTheTest("shots"); });
    const auto text = [](const TContext& C, const char* AName) {
      q3x::ui::Control* control = test::FindVisible(C, AName);
      if (auto* label = dynamic_cast<q3x::ui::Label*>(control)) return label->text();
      if (auto* button = dynamic_cast<q3x::ui::Button*>(control)) return button->text();
      return std::string();
    };
    road.Await(
            "\"No one answered your call\"",
            [text](const TContext& C) -> q3x::ui::Control* {
              return text(C, "UserMsgLabel") == "No one answered your call" &&
                             test::FindVisible(C, "previousBtn")
                         ? test::FindVisible(C, "HangUpButton")
                         : nullptr;
            },
            [text](const TContext& C, q3x::ui::Control&) {
              std::printf("road no answer: %s|%s\n", text(C, "UserMsgLabel").c_str(),
                          text(C, "HangUpButton").c_str());
              std::fflush(stdout);
              test::SaveMainStageShot(C, "outgoing-call-no-answer");
              SignalTheTest("no-answer");
            },
            kSignalMs)
        .Await(
            "the test's word to call again",
            [](const TContext& C) -> q3x::ui::Control* {
              return Signalled("call-again")(C) ? test::FindVisible(C, "HangUpButton") : nullptr;
            },
            click, kSignalMs)
        .Await(
            "the call screen ringing again",
            [text](const TContext& C) -> q3x::ui::Control* {
              return text(C, "HangUpButton") == "Hang up" && !test::FindVisible(C, "previousBtn")
                         ? CallScreenWithCallees(C)
                         : nullptr;
            },
            [](const TContext&, q3x::ui::Control&) { SignalTheTest("ringing-again"); });
    CloseOnTheTestsWord(road);
    return road;
  }
  if (AClose) {
    CloseOnTheTestsWord(road);
    return road;
  }
  road.Await(
          "the test's word to hang up",
          [](const TContext& C) -> q3x::ui::Control* {
            return Signalled("hang-up")(C) ? CallScreenWithCallees(C) : nullptr;
          },
          [](const TContext& C, q3x::ui::Control&) {
            if (q3x::ui::Control* button = test::FindVisible(C, "HangUpButton")) drv::Click(*button);
          },
          kSignalMs)
      .Await(
          "the call screen gone after \"Hang up\"",
          [](const TContext& C) -> q3x::ui::Control* {
            auto* main = MainScene();
            if (!main || main->SubStageMain()->GetLastSceneName() == "waitingForCalleesScene") return nullptr;
            return test::ShownAndEnabled("callBtn")(C);
          },
          [](const TContext&, q3x::ui::Control&) {
            std::printf("road hung up: %s\n", MainScene()->SubStageMain()->GetLastSceneName().c_str());
            std::fflush(stdout);
          })
      .Await(
          "the test's word to call again",
          [](const TContext& C) -> q3x::ui::Control* {
            return Signalled("call-again")(C) ? test::ShownAndEnabled("callBtn")(C) : nullptr;
          },
          click, kSignalMs)
      .Await(
          "the connector asked to join the answered call",
          [](const TContext& C) -> q3x::ui::Control* {
            return AskedToConnect(C) ? test::SceneOnTop(test::MainStageTopScene(C))(C) : nullptr;
          },
          [](const TContext& C, q3x::ui::Control&) {
            PrintCalls(C);
            std::printf("road call meeting: %s\n", RaiseConnectedIntoTheAskedMeeting(C).c_str());
            std::fflush(stdout);
          })
      .Await(
          "the call's meeting window on \"mainScene > Main\"",
          [](const TContext& C) -> q3x::ui::Control* {
            // The contact's page stays on the side menu, docked beside it.
            return MainSubStage().starts_with("inMeetingScene (") && MeetingWindowActivated(false)
                       ? InMainScene("MenuButton")(C)
                       : nullptr;
          },
          [](const TContext& C, q3x::ui::Control&) {
            std::printf("road call scene: %s\n", MainSubStage().c_str());
            std::fflush(stdout);
            test::SaveMainStageShot(C, "outgoing-call-joined");
            // The call ends; the program then ends from the home scene.
            RaiseDisconnected(C, q3x::TQ3XDisconnectionKind::StopMeeting);
          })
      .Await("the home scene after the call", [](const TContext& C) -> q3x::ui::Control* {
        return MainSubStage() == "shortCutScene (1)" ? InMainScene("MenuButton")(C) : nullptr;
      });
  return road;
}

// Records the main stage's top scene and the main sub-stage, "<top> >
// <sub-stage>", as they were when the meeting connection service began its
// next connection.
// The service keeps its observers weakly.
class TSubStageAtConnecting final : public q3x::TQ3XWeakInterfacedObject, public q3x::IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(q3x::TQ3XWeakInterfacedObject, q3x::IQ3XObserver)
  explicit TSubStageAtConnecting(TContext AContext) : FContext(std::move(AContext)) {}
  void Update(const q3x::IInterfacePtr& AObservable) override {
    const auto service = q3x::Query<q3x::IQ3XMeetingConnectionService>(AObservable);
    if (service && service->GetConnecting() && Seen.empty())
      Seen = test::MainStageTopScene(FContext) + " > " + MainSubStage();
  }
  std::string Seen;

 private:
  TContext FContext;
};

// Signed in and in the meeting "M1", the user calls Bob, who answers: the
// home scene replaces the meeting and the call screen before the
// connection to the call begins ("road elsewhere: <main stage's top> >
// <main sub-stage> at that moment"), then the connector's calls.
test::TClientRoad OutgoingCallElsewhereRoad(const std::string& AAddress) {
  test::TClientRoad road = NewcomerRoad(AAddress, false);
  auto atConnecting = std::make_shared<q3x::Ptr<TSubStageAtConnecting>>();
  JoinM1FromTheMainScene(road);
  road.Await(
      "\"M1\"'s meeting window on \"mainScene > Main\", watched",
      [](const TContext& C) -> q3x::ui::Control* {
        return MainSubStage() == "inMeetingScene (1)" && MeetingWindowActivated()
                   ? InMainScene("MenuButton")(C)
                   : nullptr;
      },
      [atConnecting](const TContext& C, q3x::ui::Control&) {
        *atConnecting = q3x::Make<TSubStageAtConnecting>(C);
        ConnectionService(C)->RegisterObserver(q3x::Ptr<q3x::IQ3XObserver>(*atConnecting));
      });
  // Bob answers at once: the call screen may be gone before a step sees it.
  CallBob(road, false);
  road.Await(
      "the connector asked to join the answered call",
      [](const TContext& C) -> q3x::ui::Control* {
        return AskedToConnect(C, 2) ? test::SceneOnTop(test::MainStageTopScene(C))(C) : nullptr;
      },
      [atConnecting](const TContext& C, q3x::ui::Control&) {
        ConnectionService(C)->UnregisterObserver(q3x::Ptr<q3x::IQ3XObserver>(*atConnecting));
        // The stage as the connection began when the service told it, and
        // as it is now that the connector has been asked.
        std::printf("road elsewhere: %s; asked: %s > %s\n", (*atConnecting)->Seen.c_str(),
                    test::MainStageTopScene(C).c_str(), MainSubStage().c_str());
        *atConnecting = nullptr;
        std::fflush(stdout);
        PrintCalls(C);
        test::SaveMainStageShot(C, "outgoing-call-elsewhere");
      });
  return road;
}

}  // namespace

// -- the other ways to sign in ---------------------------------------------------

// The pre-login stage (the connection host's sub-stage).
q3x::Ptr<q3x::IQ3XStageController> PreLoginStage(const TContext& C) {
  return q3x::Query<q3x::IQ3XStageController>(
      C->GetContextObjectIntf(q3x::cCtxServerSelectionStageController));
}

std::string PreLoginTop(const TContext& C) {
  q3x::Ptr<q3x::IQ3XStageController> stage = PreLoginStage(C);
  return stage ? stage->GetLastSceneName() : std::string();
}

test::TRoadCheck PreLoginOnTop(std::vector<std::string> AScenes) {
  return [AScenes](const TContext& C) -> q3x::ui::Control* {
    const std::string top = PreLoginTop(C);
    for (const std::string& s : AScenes)
      if (s == top) return test::SceneOnTop(test::MainStageTopScene(C))(C);
    return nullptr;
  };
}

q3x::Ptr<q3x::IQ3XConnectInfos> RoadConnectInfos(const TContext& C) {
  return q3x::Query<q3x::IQ3XConnectInfos>(C->GetContextObjectIntf(q3x::cCtxConnectInfos));
}

std::string ErrorShown(const TContext& C, const std::string& AFrame) {
  auto* label = dynamic_cast<q3x::ui::Label*>(test::FindVisible(C, "Errorlabel", AFrame));
  return label ? label->text() : std::string();
}

// The server typed, then the sign-in choice's login box.
void UpToTheSignInChoice(test::TClientRoad& ARoad, const std::string& AAddress, const std::string& AShots) {
  TypeTheServer(ARoad, AAddress, AShots);
  ARoad
      .Await("the connect switch's \"Sign in\"", test::Shown("LoginAccessButton", "ConnectSwitchFrame"),
             [](const TContext&, q3x::ui::Control& button) { drv::Click(button); })
      .Await("the login box of the sign-in choice",
             ClickedUntil(test::Shown("LoginAccessButton", "ConnectSwitchFrame"),
                          test::Shown("LoginEdit", "AuthSelectionFrame")));
}

// Writes out the activation scene's model: "road activation: scene=…
// mode=… login=… password=empty|set".
void PrintActivation(const TContext& C) {
  q3x::Ptr<q3x::IQ3XStageController> stage = PreLoginStage(C);
  q3x::Ptr<q3x::IQ3XPlaceholderScene> scene =
      stage ? q3x::Query<q3x::IQ3XPlaceholderScene>(stage->GetLastScene()) : nullptr;
  q3x::Ptr<q3x::IQ3XWaitingForUserActivationSceneInfos> infos =
      scene ? q3x::Query<q3x::IQ3XWaitingForUserActivationSceneInfos>(scene->GetSceneModel()) : nullptr;
  q3x::Ptr<q3x::IQ3XWaitingForUserActivationRetroSceneInfos> retro =
      scene ? q3x::Query<q3x::IQ3XWaitingForUserActivationRetroSceneInfos>(scene->GetSceneModel()) : nullptr;
  // The built activation scenes hand out their models themselves.
  if (auto otp = stage ? q3x::Query<q3x::IQ3XWaitingForUserActivationSceneController>(stage->GetLastScene())
                       : nullptr)
    infos = otp->GetSceneInfos();
  if (auto older =
          stage ? q3x::Query<q3x::IQ3XWaitingForUserActivationRetroSceneController>(stage->GetLastScene())
                : nullptr)
    retro = older->GetSceneInfos();
  std::printf("road activation: scene=%s mode=%s login=%s password=%s\n", PreLoginTop(C).c_str(),
              infos ? (infos->GetMode() == q3x::smLogin ? "login" : "signup") : "none",
              infos   ? infos->GetSignupEmail().c_str()
              : retro ? retro->GetSignupEmail().c_str()
                      : "",
              (infos   ? infos->GetSignupPassword()
               : retro ? retro->GetSignupPassword()
                       : q3x::TQ3XSecureString())
                      .IsEmpty()
                  ? "empty"
                  : "set");
  std::fflush(stdout);
}

// "alice", then the code button once it shows: the activation scene, or the
// refusal on the sign-in choice.
test::TClientRoad OtpRoad(const std::string& AAddress) {
  test::TClientRoad road;
  UpToTheSignInChoice(road, AAddress, "otp");
  road.Await("the login box, empty", test::Shown("LoginEdit", "AuthSelectionFrame"),
             [](const TContext& C, q3x::ui::Control& login) {
               std::printf("road otp button before typing: %s\n",
                           test::FindVisible(C, "LoginOTPBtn", "AuthSelectionFrame") ? "shown" : "hidden");
               test::TypeInto(login, "alice");
             })
      .Await("the code button", test::ShownAndEnabled("LoginOTPBtn", "AuthSelectionFrame"),
             [](const TContext& C, q3x::ui::Control& button) {
               test::SaveMainStageShot(C, "otp-sign-in-choice");
               drv::Click(button);
             })
      .Await(
          "the activation scene or the refusal",
          [](const TContext& C) -> q3x::ui::Control* {
            if (!ErrorShown(C, "AuthSelectionFrame").empty()) return test::FindShown(C, "Errorlabel");
            return PreLoginOnTop({"waitingForUserActivationScene", "waitingForUserActivationRetroScene"})(C);
          },
          [](const TContext& C, q3x::ui::Control&) {
            const std::string error = ErrorShown(C, "AuthSelectionFrame");
            if (!error.empty()) {
              std::printf("road otp refused: %s\n", error.c_str());
              test::SaveMainStageShot(C, "otp-refused");
            } else {
              PrintActivation(C);
            }
          });
  return road;
}

// "alice" and a password signed in with; then the place the sign-in leads to.
void SignInAsAlice(test::TClientRoad& ARoad, const std::string& AAddress, const std::string& APassword,
                   const std::string& AShots) {
  UpToTheSignInChoice(ARoad, AAddress, AShots);
  ARoad
      .Await("the login box", test::Shown("LoginEdit", "AuthSelectionFrame"),
             [](const TContext&, q3x::ui::Control& login) { test::TypeInto(login, "alice"); })
      .Await("the sign-in choice's \"Sign in\"", test::ShownAndEnabled("LoginBtn", "AuthSelectionFrame"),
             [](const TContext&, q3x::ui::Control& button) { drv::Click(button); })
      .Await(
          "the password box", test::Shown("PwdEdit", "AuthenticateFrame"),
          [APassword](const TContext&, q3x::ui::Control& password) { test::TypeInto(password, APassword); })
      .Await("the password's \"Sign in\", enabled", test::ShownAndEnabled("LoginBtn", "AuthenticateFrame"),
             [](const TContext&, q3x::ui::Control& button) { drv::Click(button); });
}

// A refused password asks for a captcha: its picture, the message and the
// emptied password written out, then the captcha typed with the password.
test::TClientRoad CaptchaRoad(const std::string& AAddress, bool AThenSignIn) {
  test::TClientRoad road;
  SignInAsAlice(road, AAddress, "wrong", "captcha");
  road.Await(
      "the captcha answered",
      [](const TContext& C) -> q3x::ui::Control* {
        q3x::Ptr<q3x::IQ3XConnectInfos> ci = RoadConnectInfos(C);
        if (!ci || ci->GetChallenge().empty() || ErrorShown(C, "AuthenticateFrame").empty()) return nullptr;
        // A captcha area made visible is awaited on the screen too.
        q3x::ui::Control* password = test::FindShown(C, "PwdEdit", "AuthenticateFrame");
        q3x::ui::Control* form = password ? password->parentControl() : nullptr;
        auto* area = form ? drv::Find<q3x::ui::Control>(*form, "CaptchaLayout") : nullptr;
        if (!area || (area->visible() && !test::FindShown(C, "CaptchaLayout", "AuthenticateFrame")))
          return nullptr;
        return password;
      },
      [](const TContext& C, q3x::ui::Control&) {
        auto* password = dynamic_cast<q3x::ui::Edit*>(test::FindShown(C, "PwdEdit", "AuthenticateFrame"));
        std::printf("road captcha: shown=%s message=%s password=%s\n",
                    test::FindVisible(C, "CaptchaLayout", "AuthenticateFrame") ? "yes" : "no",
                    ErrorShown(C, "AuthenticateFrame").c_str(),
                    password && password->text().empty() ? "empty" : "kept");
        std::fflush(stdout);
        test::SaveMainStageShot(C, "captcha-shown");
      });
  if (!AThenSignIn) return road;
  road.Await("the captcha box", test::Shown("CaptchaEdit", "AuthenticateFrame"),
             [](const TContext&, q3x::ui::Control& box) { test::TypeInto(box, "XY"); })
      .Await("the password box again", test::Shown("PwdEdit", "AuthenticateFrame"),
             [](const TContext&, q3x::ui::Control& password) { test::TypeInto(password, "demo"); })
      .Await("the password's \"Sign in\" again", test::ShownAndEnabled("LoginBtn", "AuthenticateFrame"),
             [](const TContext&, q3x::ui::Control& button) { drv::Click(button); })
      .Await("\"mainScene\" on the main stage", test::SceneOnTop("mainScene"));
  return road;
}

// The single sign-on button opens the web view scene; its procedure is
// called as the page's script would: with nothing, then twice with a code.
test::TClientRoad SsoRoad(const std::string& AAddress) {
  test::TClientRoad road;
  TypeTheServer(road, AAddress, "sso");
  road.Await("the connect switch's \"Sign in\"", test::Shown("LoginAccessButton", "ConnectSwitchFrame"),
             [](const TContext&, q3x::ui::Control& button) { drv::Click(button); })
      .Await("the single sign-on button",
             ClickedUntil(test::Shown("LoginAccessButton", "ConnectSwitchFrame"),
                          test::Shown("SsoBtn", "AuthSelectionFrame")),
             [](const TContext& C, q3x::ui::Control& button) {
               test::SaveMainStageShot(C, "sso-sign-in-choice");
               drv::Click(button);
             })
      .Await("the web view scene", PreLoginOnTop({"webViewScene"}), [](const TContext& C, q3x::ui::Control&) {
        auto* web = dynamic_cast<q3x::TWebController*>(PreLoginStage(C)->GetLastScene().get());
        q3x::Ptr<q3x::IQ3XWebParam> p = web ? web->GetWebParam() : nullptr;
        if (!p) return;
        std::printf("road sso: title=%s url=%s mode=%d header=%d\n", p->GetTitle()->GetValue().c_str(),
                    p->GetURL()->GetValue().c_str(), static_cast<int>(p->GetSurfMode()),
                    p->GetHeader() ? 1 : 0);
        p->GetProc()("");
        std::printf("road sso after an empty code: %s\n", PreLoginTop(C).c_str());
        std::fflush(stdout);
        p->GetProc()("AUTHCODE");
        p->GetProc()("AUTHCODE2");
      });
  road.Await("\"mainScene\" on the main stage", test::SceneOnTop("mainScene"));
  return road;
}

// The code accepted by the activation scene (the road stands in for it):
// the session tokens in the connect infos, then "authenticateScene" told
// that the user is signed in and asked to be remembered.
test::TClientRoad ReadyLoggedInRoad(const std::string& AAddress) {
  test::TClientRoad road = OtpRoad(AAddress);
  road.Steps.back().Act = [](const TContext& C, q3x::ui::Control&) {
    PrintActivation(C);
    q3x::Ptr<q3x::IQ3XConnectInfos> ci = RoadConnectInfos(C);
    auto tokens = q3x::MakeAs<q3x::rest::IUserToken, q3x::rest::TUserToken>();
    tokens->SetsessionToken(q3x::TValue(std::string("S1")));
    tokens->SetsessionTokenExpiryDelay(q3x::TValue(3600));
    tokens->SetrefreshToken(q3x::TValue(std::string("F1")));
    tokens->SetrefreshTokenExpiryDelay(q3x::TValue(86400));
    tokens->SetrememberMeToken(q3x::TValue(std::string("R1")));
    ci->GetREST()->Lock();
    ci->GetREST()->SetTokens(tokens);
    ci->GetREST()->Unlock();
    PreLoginStage(C)->PushScene(
        "authenticateScene",
        q3x::IInterfacePtr(q3x::MakeAs<q3x::IQ3XAuthenticateSceneInfos, q3x::TQ3XAuthenticateSceneInfos>(
            ci, q3x::aaaAlreadyLoggedIn, true)),
        true);
  };
  road.Await("\"mainScene\" on the main stage", test::SceneOnTop("mainScene"));
  return road;
}

// A refused sign-in leaves an error for the sign-in choice: its message.
test::TClientRoad ChoiceErrorRoad() {
  test::TClientRoad road;
  road.Await(
      "the sign-in choice's message",
      [](const TContext& C) -> q3x::ui::Control* {
        return ErrorShown(C, "AuthSelectionFrame").empty() ? nullptr : test::FindShown(C, "Errorlabel");
      },
      [](const TContext& C, q3x::ui::Control&) {
        std::printf("road choice error: %s\n", ErrorShown(C, "AuthSelectionFrame").c_str());
        std::fflush(stdout);
        test::SaveMainStageShot(C, "choice-error");
      });
  return road;
}

// The privacy policy pushed as the sign-up form does, with a login set;
// its text, its link, then a click on the link inside the text.
test::TClientRoad PrivacyRoad(const std::string& AAddress) {
  test::TClientRoad road;
  TypeTheServer(road, AAddress, "privacy");
  road.Await("the connect switch", test::Shown("LoginAccessButton", "ConnectSwitchFrame"),
             [](const TContext& C, q3x::ui::Control&) {
               RoadConnectInfos(C)->SetLogin("alice");
               PreLoginStage(C)->PushScene(q3x::kGdprPolicySceneName,
                                           q3x::IInterfacePtr(q3x::Make<q3x::TQ3XBoolean>(true)), true);
             });
  auto panel = [](const TContext& C) -> q3x::ui::HtmlView* {
    auto* p = dynamic_cast<q3x::ui::HtmlView*>(test::FindShown(C, "GdprPolicyPanel", "GdprPolicyFrame"));
    return p && p->document() && p->engineLoaded() ? p : nullptr;
  };
  // The links' rectangles as the engine laid them out: l2 and l3 (a script
  // and a file address) are clicked first, l1 (a web address) last.
  auto rects = std::make_shared<std::vector<std::pair<bool, q3x::ui::RectF>>>(3);
  auto asked = std::make_shared<bool>(false);
  road.Await(
      "the policy text shown",
      [panel, rects, asked](const TContext& C) -> q3x::ui::Control* {
        q3x::ui::HtmlView* p = panel(C);
        uint64_t xid = 0;
        if (!p || !p->document()->findById("l1", xid)) return nullptr;
        if (!*asked) {
          *asked = true;
          const char* ids[] = {"l2", "l3", "l1"};
          for (size_t i = 0; i < 3; ++i)
            if (p->document()->findById(ids[i], xid))
              p->queryElementRect(q3x::ui::HtmlElement(p->document(), xid),
                                  [rects, i](bool AShown, q3x::ui::RectF R) {
                                    (*rects)[i] = {AShown, R};
                                  });
        }
        return (*rects)[2].first ? p : nullptr;
      },
      [rects](const TContext& C, q3x::ui::Control& p) {
        auto& view = static_cast<q3x::ui::HtmlView&>(p);
        uint64_t xid = 0;
        // The privacy link's line, as the view set it.
        auto* link = view.parentControl()
                         ? drv::Find<q3x::ui::Control>(*view.parentControl(), "PrivacyLayout")
                         : nullptr;
        std::printf("road privacy: link=%s text=%s\n", link && link->visible() ? "shown" : "hidden",
                    view.document()->findById("p1", xid) ? "shown" : "missing");
        std::fflush(stdout);
        test::SaveMainStageShot(C, "privacy-policy");
        for (const auto& [shown, r] : *rects)
          if (shown) drv::ClickAt(view.localToScreen({r.x + 4, r.y + r.height / 2}));
      });
  // The desktop's opener of the test notes the addresses it was given in
  // the file VEXLO_ROAD_OPENED names.
  road.Await("the web link handed to the desktop's opener", [panel](const TContext& C) -> q3x::ui::Control* {
    const char* file = getenv("VEXLO_ROAD_OPENED");
    std::ifstream in(file ? file : "");
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("https:")) return panel(C);
    return nullptr;
  });
  return road;
}

// -- the onboarding roads --------------------------------------------------------

// The pre-login stage's two top scenes: "<behind> > <top>".
std::string PreLoginStack(const TContext& C) {
  q3x::Ptr<q3x::IQ3XStageController> stage = PreLoginStage(C);
  return stage ? stage->GetBehindSceneName() + " > " + stage->GetLastSceneName() : std::string();
}

// The sign-in choice once an activation put it on the pre-login stage: on
// top, or under the password sign-in its remembered password opened.
q3x::ui::Control* SignInChoiceAfterActivation(const TContext& C) {
  q3x::Ptr<q3x::IQ3XStageController> stage = PreLoginStage(C);
  if (!stage) return nullptr;
  const bool top = stage->GetLastSceneName() == "authSelectionScene";
  const bool under =
      stage->GetLastSceneName() == "authenticateScene" && stage->GetBehindSceneName() == "authSelectionScene";
  return top || under ? test::SceneOnTop(test::MainStageTopScene(C))(C) : nullptr;
}

// "stack=<the sign-in choice's place from the bottom> connectSwitch=yes|no".
std::string SignInChoicePlace(const TContext& C) {
  q3x::Ptr<q3x::IQ3XStageController> stage = PreLoginStage(C);
  if (!stage) return "no stage";
  const int place = stage->GetStackCount() - (stage->GetLastSceneName() == "authSelectionScene" ? 0 : 1);
  return "stack=" + std::to_string(place) +
         " connectSwitch=" + (stage->IsSceneExists("connectSwitchScene") ? "yes" : "no");
}

// The sign-up form, usable once the server's constraints arrived.
q3x::ui::Control* SignupFormUsable(const TContext& C) {
  q3x::ui::Control* box = test::FindShown(C, "VertScrollBox", "SignupFrame");
  return box && box->enabled() && test::FindShown(C, "emailEdit", "SignupFrame") ? box : nullptr;
}

void FillTheSignupForm(const TContext& C, const std::string& AEmail, const std::string& AFirst,
                       const std::string& APassword) {
  for (const auto& [name, text] : {std::pair<const char*, std::string>{"emailEdit", AEmail},
                                   {"firstnameEdit", AFirst},
                                   {"lastnameEdit", "Lee"},
                                   {"passwordEdit", APassword}})
    if (auto* edit = dynamic_cast<q3x::ui::Edit*>(test::FindShown(C, name, "SignupFrame")))
      edit->setText(text);
  if (auto* error = dynamic_cast<q3x::ui::Label*>(test::FindShown(C, "Errorlabel", "SignupFrame")))
    error->setText("");
}

// The connect switch's "Create an account", then the form's checks: each
// case's message printed ("road signup check: <e-mail> -> <message>"),
// then a sign-up that passes them; up to the activation scene.
test::TClientRoad SignupRoad(const std::string& AAddress) {
  test::TClientRoad road;
  TypeTheServer(road, AAddress, "signup");
  road.Await("the connect switch's \"Create an account\"", test::Shown("signupButton", "ConnectSwitchFrame"),
             [](const TContext&, q3x::ui::Control& button) { drv::Click(button); })
      .Await("the sign-up form, usable",
             ClickedUntil(test::Shown("signupButton", "ConnectSwitchFrame"), &SignupFormUsable),
             [](const TContext& C, q3x::ui::Control&) { test::SaveMainStageShot(C, "signup-form"); });
  struct TCheck {
    const char* Email;
    const char* First;
    const char* Password;
  };
  static const TCheck checks[] = {
      {"", "", "Abcdefg!"},
      {"a@b", "Ann", "Abcdefg!"},
      {"a@b.c1", "Ann", "Abcdefg!"},
      {".a@b.co", "Ann", "Abcdefg!"},
      {"Ann <a@b.co>", "Ann", "Abcdef!"},
      {"\"a b\"@x.io", "Ann", "Abcdef!"},
      {"a@b.co", "Ann", "Abcdef!"},
      {"a@b.co", "Ann", "abcdefg!"},
      {"a@b.co", "Ann", "Abcdefgh"},
      {"a@b.co", "Ann",
       "\xF0\x9F\x98\x80"
       "Abcde"},
  };
  for (const TCheck& c : checks) {
    const std::string email = c.Email, first = c.First, password = c.Password;
    road.Await("the form for " + email, &SignupFormUsable,
               [email, first, password](const TContext& C, q3x::ui::Control&) {
                 FillTheSignupForm(C, email, first, password);
                 if (auto* b = test::FindShown(C, "SignupBtn", "SignupFrame")) drv::Click(*b);
               })
        .Await("the message for " + email,
               ClickedUntil(test::Shown("SignupBtn", "SignupFrame"),
                            [](const TContext& C) -> q3x::ui::Control* {
                              return ErrorShown(C, "SignupFrame").empty() ? nullptr
                                                                          : test::FindShown(C, "Errorlabel");
                            }),
               [email](const TContext& C, q3x::ui::Control&) {
                 std::printf("road signup check: %s -> %s\n", email.c_str(),
                             ErrorShown(C, "SignupFrame").c_str());
                 std::fflush(stdout);
               });
  }
  road.Await("the form, filled right", &SignupFormUsable,
             [](const TContext& C, q3x::ui::Control&) {
               FillTheSignupForm(C, "New.User@vexlo.invalid", "Ann", "Abcd efg");
               test::SaveMainStageShot(C, "signup-filled");
               if (auto* b = test::FindShown(C, "SignupBtn", "SignupFrame")) drv::Click(*b);
             })
      .Await("the activation scene",
             PreLoginOnTop({"waitingForUserActivationScene", "waitingForUserActivationRetroScene"}),
             [](const TContext& C, q3x::ui::Control&) {
               PrintActivation(C);
               test::SaveMainStageShot(C, "signup-" + PreLoginTop(C));
             });
  return road;
}

// The code field of the activation scene.
q3x::ui::Edit* CodeField(const TContext& C) {
  return dynamic_cast<q3x::ui::Edit*>(test::FindShown(C, "EditOtp", "WaitingForUserActivationFrame"));
}

// The sign-up, then its code: letters typed are refused and OK waits for
// six digits; a wrong code shows the message; the right one, sent by Enter,
// leads to the sign-in choice above the connect switch.
test::TClientRoad SignupCodeRoad(const std::string& AAddress) {
  test::TClientRoad road = SignupRoad(AAddress);
  road.Await(
          "the code field", [](const TContext& C) -> q3x::ui::Control* { return CodeField(C); },
          [](const TContext& C, q3x::ui::Control& field) {
            test::TypeInto(field, "12a34");
            auto* ok = test::FindVisible(C, "OKButton", "WaitingForUserActivationFrame");
            auto& edit = dynamic_cast<q3x::ui::Edit&>(field);
            std::printf("road code field: text=%s max=%d ok=%s remember=%s\n", edit.text().c_str(),
                        edit.maxLength(), ok && ok->enabled() ? "enabled" : "disabled",
                        test::FindVisible(C, "RememberMeCheckBox") ? "shown" : "hidden");
            std::fflush(stdout);
            test::TypeInto(field, "246802");
          })
      .Await("OK, enabled", test::ShownAndEnabled("OKButton", "WaitingForUserActivationFrame"),
             [](const TContext&, q3x::ui::Control& ok) { drv::Click(ok); })
      .Await(
          "the wrong code's message",
          [](const TContext& C) -> q3x::ui::Control* {
            return ErrorShown(C, "WaitingForUserActivationFrame").empty() ? nullptr
                                                                          : test::FindShown(C, "Errorlabel");
          },
          [](const TContext& C, q3x::ui::Control&) {
            std::printf("road code refused: %s\n", ErrorShown(C, "WaitingForUserActivationFrame").c_str());
            std::fflush(stdout);
            test::SaveMainStageShot(C, "signup-code-refused");
            // Typed into through the keyboard focus: where the field
            // stands (the message may have moved it) does not matter.
            if (auto* field = dynamic_cast<q3x::ui::Edit*>(
                    test::FindVisible(C, "EditOtp", "WaitingForUserActivationFrame"))) {
              test::TypeInto(*field, "123456");
              drv::Key(GDK_KEY_Return);
            }
          })
      .Await("the sign-in choice after the activation", &SignInChoiceAfterActivation,
             [](const TContext& C, q3x::ui::Control&) {
               std::printf("road activated: %s\n", SignInChoicePlace(C).c_str());
               std::fflush(stdout);
             });
  return road;
}

// The sign-up on an older server: the resend link and "Continue", each
// clicked twice.
test::TClientRoad SignupRetroRoad(const std::string& AAddress) {
  test::TClientRoad road = SignupRoad(AAddress);
  road.Await("the resend link",
             test::ShownAndEnabled("LabelRelanceMail", "WaitingForUserActivationRetroFrame"),
             [](const TContext&, q3x::ui::Control& link) {
               drv::Click(link);
               drv::Click(link);
             })
      .Await("\"Continue\"", test::ShownAndEnabled("OKButton", "WaitingForUserActivationRetroFrame"),
             [](const TContext&, q3x::ui::Control& ok) {
               drv::Click(ok);
               drv::Click(ok);
             })
      .Await("the sign-in choice after \"Continue\"", &SignInChoiceAfterActivation,
             [](const TContext& C, q3x::ui::Control&) {
               std::printf("road continued: %s\n", SignInChoicePlace(C).c_str());
               std::fflush(stdout);
             });
  return road;
}

// The activation announced by the push channel's event, for the e-mail in
// other letter case: first on a channel named in other case and for
// another address, which change nothing.
test::TClientRoad SignupPushedRoad(const std::string& AAddress) {
  test::TClientRoad road = SignupRoad(AAddress);
  // Once shown, the scene has stored the sign-up's credentials.
  road.Await("the activation scene shown, for the push",
             test::Shown("HtLabelHeader", "WaitingForUserActivationFrame"),
             [](const TContext& C, q3x::ui::Control&) {
               auto bus = q3x::Query<q3x::IQ3XBus>(C->GetContextObjectIntf(q3x::cCtxInternalAppBus));
               auto mine =
                   q3x::TQ3XJSonUserActivationResult::Deserialize(R"({"email":"NEW.USER@VEXLO.INVALID"})");
               auto other =
                   q3x::TQ3XJSonUserActivationResult::Deserialize(R"({"email":"other@vexlo.invalid"})");
               bus->Send("useractivation", q3x::IInterfacePtr(mine));
               bus->Send("UserActivation", q3x::IInterfacePtr(other));
               // Both are delivered on the main thread before this one.
               q3x::ForceQueue([bus, mine, C] {
                 std::printf("road pushed before: %s\n", PreLoginTop(C).c_str());
                 std::fflush(stdout);
                 bus->Send("UserActivation", q3x::IInterfacePtr(mine));
               });
             })
      .Await("the sign-in choice after the push", &SignInChoiceAfterActivation,
             [](const TContext& C, q3x::ui::Control&) {
               std::printf("road activated: %s\n", SignInChoicePlace(C).c_str());
               std::fflush(stdout);
             });
  return road;
}

// A code sign-in refused for a missing captcha: the captcha shows; the
// typed captcha and the code again sign in.
test::TClientRoad OtpCaptchaRoad(const std::string& AAddress) {
  test::TClientRoad road = OtpRoad(AAddress);
  // The code is typed again, three seconds apart, while the refusal does
  // not show: keys that came as the scene was sliding in are lost.
  auto last = std::make_shared<std::chrono::steady_clock::time_point>();
  road.Await("the remember-me box", test::Shown("RememberMeCheckBox", "WaitingForUserActivationFrame"),
             [](const TContext&, q3x::ui::Control&) {
               std::printf("road otp remember: shown\n");
               std::fflush(stdout);
             })
      .Await(
          "the captcha with the refusal's message",
          [last](const TContext& C) -> q3x::ui::Control* {
            if (!ErrorShown(C, "WaitingForUserActivationFrame").empty())
              return test::FindShown(C, "CaptchaEdit", "WaitingForUserActivationFrame");
            if (std::chrono::steady_clock::now() - *last > std::chrono::seconds(3))
              if (q3x::ui::Edit* field = CodeField(C)) {
                *last = std::chrono::steady_clock::now();
                test::TypeInto(*field, "123456");
                drv::Key(GDK_KEY_Return);
              }
            return nullptr;
          },
          [](const TContext& C, q3x::ui::Control& captcha) {
            std::printf("road otp captcha: %s\n", ErrorShown(C, "WaitingForUserActivationFrame").c_str());
            std::fflush(stdout);
            test::SaveMainStageShot(C, "otp-captcha");
            test::TypeInto(captcha, "XY");
            drv::Key(GDK_KEY_Return);
          })
      .Await(
          "the password sign-in, finishing",
          [](const TContext& C) -> q3x::ui::Control* {
            if (test::MainStageTopScene(C) == "mainScene") return test::SceneOnTop("mainScene")(C);
            return PreLoginOnTop({"authenticateScene"})(C);
          },
          [](const TContext& C, q3x::ui::Control&) {
            std::printf("road otp signed in: %s\n",
                        test::MainStageTopScene(C) == "mainScene" ? "mainScene" : PreLoginStack(C).c_str());
            std::fflush(stdout);
          });
  return road;
}

// The onboarding roads; false for another name.
bool OnboardingRoad(const std::string& ARoad, const std::string& AAddress, test::TClientRoad& ASteps) {
  if (ARoad == "signup") {
    ASteps = SignupRoad(AAddress);
  } else if (ARoad == "signup-code") {
    ASteps = SignupCodeRoad(AAddress);
  } else if (ARoad == "signup-retro") {
    ASteps = SignupRetroRoad(AAddress);
  } else if (ARoad == "signup-pushed") {
    ASteps = SignupPushedRoad(AAddress);
  } else if (ARoad == "otp-captcha") {
    ASteps = OtpCaptchaRoad(AAddress);
  } else {
    return false;
  }
  return true;
}

// The roads of the other ways to sign in; false for another name.
bool OtherSignInRoad(const std::string& ARoad, const std::string& AAddress, test::TClientRoad& ASteps) {
  if (ARoad == "otp") {
    ASteps = OtpRoad(AAddress);
  } else if (ARoad == "captcha" || ARoad == "captcha-too-big") {
    ASteps = CaptchaRoad(AAddress, ARoad == "captcha");
  } else if (ARoad == "sso") {
    ASteps = SsoRoad(AAddress);
  } else if (ARoad == "ready-logged-in") {
    ASteps = ReadyLoggedInRoad(AAddress);
  } else if (ARoad == "choice-error") {
    ASteps = ChoiceErrorRoad();
  } else if (ARoad == "disabled") {
    ASteps = test::TClientRoad();
    SignInAsAlice(ASteps, AAddress, "demo", "disabled");
    ASteps.Await("the activation scene",
                 PreLoginOnTop({"waitingForUserActivationScene", "waitingForUserActivationRetroScene"}),
                 [](const TContext& C, q3x::ui::Control&) { PrintActivation(C); });
  } else if (ARoad == "privacy") {
    ASteps = PrivacyRoad(AAddress);
  } else if (OnboardingRoad(ARoad, AAddress, ASteps)) {
  } else {
    return false;
  }
  return true;
}

int main(int argc, char** argv) {
  // With VEXLO_TEST_CLOCK_RATE=N: no road, but the client program itself,
  // start-up and teardown as its own entry runs them, on a clock N times as
  // fast (the tests of its timed dialogues, which run in real time there).
  if (const char* rate = std::getenv("VEXLO_TEST_CLOCK_RATE")) {
    q3x::SetClock(q3x::Ptr<q3x::IQ3XClock>(q3x::Make<test::TFastClock>(std::atoll(rate))));
    return q3x::RunClientProgram(argc, argv);
  }
  std::string road, report, address, trust, themeKey, updateKey, updateSigns;
  std::vector<std::string> args{argc > 0 ? argv[0] : "vexlo_test_road"};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--road" && i + 1 < argc)
      road = argv[++i];
    else if (a == "--report" && i + 1 < argc)
      report = argv[++i];
    else if (a == "--address" && i + 1 < argc)
      address = argv[++i];
    else if (a == "--trust" && i + 1 < argc)
      trust = argv[++i];
    else if (a == "--theme-key" && i + 1 < argc)
      themeKey = argv[++i];
    else if (a == "--update-key" && i + 1 < argc)
      updateKey = argv[++i];
    else if (a == "--update-signs" && i + 1 < argc)
      updateSigns = argv[++i];
    else
      args.push_back(a);
  }
  test::TClientRoad steps;
  if (road == "newcomer" || road == "remembered") {
    steps = NewcomerRoad(address, road == "remembered");
  } else if (road == "home-scene") {
    steps = HomeSceneRoad(address);
  } else if (road == "main-scene") {
    steps = MainSceneRoad(address);
  } else if (road == "main-clicks") {
    steps = MainClicksRoad(address);
  } else if (road == "auto-answer") {
    steps = AutoAnswerRoad(address);
  } else if (road == "main-caption") {
    steps = MainCaptionRoad(address);
  } else if (road == "main-meeting") {
    steps = MainMeetingRoad(address);
  } else if (road == "main-counters") {
    steps = MainCountersRoad(address);
  } else if (road == "main-scene-close") {
    steps = MainSceneCloseRoad(address);
  } else if (road == "outgoing-call" || road == "outgoing-call-close") {
    steps = OutgoingCallRoad(address, road == "outgoing-call-close");
  } else if (road == "outgoing-call-no-answer") {
    steps = OutgoingCallRoad(address, false, true);
  } else if (road == "outgoing-call-elsewhere") {
    steps = OutgoingCallElsewhereRoad(address);
  } else if (road == "themed") {
    steps = ThemedRoad(address, themeKey);
  } else if (road == "unaided") {
    steps.Await("\"mainScene\" with nothing typed", test::SceneOnTop("mainScene"));
    ShotOfTheMainScene(steps, "sign-in-unaided");
  } else if (road == "pin-too-early") {
    steps = PinRoad(address, "Too early, the attendee request cannot be created yet");
  } else if (road == "pin-invalid") {
    steps = PinRoad(address, "Invalid meeting ID / PIN code");
  } else if (road == "connect-switch") {
    TypeTheServer(steps, address, "connect-switch");
    steps.Await("the connect switch", test::Shown("LoginAccessButton", "ConnectSwitchFrame"),
                [](const TContext& C, q3x::ui::Control&) { test::SaveMainStageShot(C, "connect-switch"); });
  } else if (road == "held-version") {
    steps = HeldVersionRoad(address);
  } else if (road == "qvm" || road == "qvm-sigterm") {
    steps = QvmRoad(address, road == "qvm-sigterm");
  } else if (road == "pin-link") {
    steps = PinLinkRoad();
  } else if (road == "pin-main") {
    steps = PinMainRoad();
  } else if (road == "pin-main-close") {
    steps = PinMainCloseRoad();
  } else if (road == "pin-wait-close") {
    steps = PinWaitCloseRoad();
  } else if (road == "pin-guest") {
    steps = PinGuestRoad();
  } else if (road == "guest-request" || road == "guest-rejected" || road == "guest-wait-close") {
    steps = GuestRequestRoad(road == "guest-request"    ? "approved"
                             : road == "guest-rejected" ? "rejected"
                                                        : "close");
  } else if (road == "signed-in-request") {
    steps = SignedInRequestRoad();
  } else if (OtherSignInRoad(road, address, steps)) {
  } else if (road == "web-view-open") {
    steps = WebViewOpenRoad();
  } else if (road == "audio-objects") {
    // The first scene once the start-up published the audio and device
    // objects; the road then ends the program.
    steps.Await(
        "the first scene with the audio objects",
        [](const TContext& C) -> q3x::ui::Control* {
          for (const char* name :
               {q3x::cCtxDeviceManager, q3x::cCtxAudioDeviceManagerNameEnumerator,
                q3x::cCtxVoEPlayDeviceSelector, q3x::cCtxAudioVideoConfig, q3x::cCtxDeviceCadencer})
            if (!C->GetContextObjectIntf(name)) return nullptr;
          return test::SceneOnTop("connectionHostScene")(C);
        },
        [](const TContext&, q3x::ui::Control&) {
          std::printf("road audio objects published\n");
          std::fflush(stdout);
        });
  } else {
    std::fprintf(stderr, "vexlo_test_road: unknown road \"%s\"\n", road.c_str());
    return 2;
  }
  // Before anything may connect, the connector's communicators become the
  // road's own.
  steps.Steps.insert(steps.Steps.begin(),
                     test::TRoadStep{"the road's communicators",
                                     [](const TContext& C) -> q3x::ui::Control* {
                                       return Connector(C) ? test::SceneOnTop(test::MainStageTopScene(C))(C)
                                                           : nullptr;
                                     },
                                     {},
                                     60000});
  if (!trust.empty()) QztTLSSetTrustFolder(trust.c_str());
  q3x::TQ3XVexloVersionManagerBase::UpdatePubKeyFile = updateKey;
  q3x::TQ3XVexloVersionManagerBase::UpdateSignsFile = updateSigns;
  const test::TRoadOutcome outcome = test::RunClientInProcess(args, steps, road);
  WithdrawRoadMeeting();
  std::fflush(stdout);
  std::ofstream(report) << outcome.Report()
                        << (outcome.EndMs >= 0 ? " end-ms=" + std::to_string(outcome.EndMs) : std::string());
  return outcome.Done && outcome.Failure.empty() ? 0 : 1;
}
