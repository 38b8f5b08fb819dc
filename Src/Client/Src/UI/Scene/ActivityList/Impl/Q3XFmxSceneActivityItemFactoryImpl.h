// How an activity is shown: one styled control built from
// "_activity_listboxitemstyle", laid out for its place (home notification
// list, activity feed, notification popup), with its texts, kind glyph,
// two action buttons reporting action codes, the unread marker and the
// relative time. TQ3XFmxSceneActivityItemFactory makes list items of it
// (one program-wide timer keeps every item's time current);
// TQ3XFmxActivityControlFactory gives the look to controls other code owns
// (one timer per factory).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XListBoxItemFactoryAlive.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/RESTActivities.h"

namespace q3x {

inline constexpr const char* kActivityItemStyle = "_activity_listboxitemstyle";
// The codes of the style's own buttons: the notifications' delete (the
// notification stack marks the activity read and closes its popup) and the
// feed's submenu.
inline constexpr int32_t kActivityRowDeleteControl = 4;
inline constexpr int32_t kActivityRowMenuControl = 3;
inline constexpr uint32_t kActivityTimeRefreshInterval = 1000;
// Texts longer than this many UTF-16 units are cut before they reach a
// label (which ellipsizes what does not fit anyway).
inline constexpr size_t kActivityTextMaxUnits = 1024;

float ActivityItemHeight(TQ3XActivityUse AUse);
// The relative time of an activity created AElapsedMs ago (or ahead).
std::string ActivityRelativeTimeText(int64_t AElapsedMs);

class TQ3XFmxActivityItemFactory : public TFinalizableInterfacedObject {
 public:
  Q3X_CLASS_NAME(TQ3XFmxActivityItemFactory)
  TQ3XFmxActivityItemFactory(TQ3XActivityUse AUse, const Ptr<IQ3XConnectInfos>& AConnectInfos);
  // Releases the click listener.
  void Finalize() override;
  // Fills Sender from its attached activity; leaves it as it is without an
  // activity or without the whole style.
  void ApplyActivityStyle(ui::Control* Sender);
  // Writes the relative time of the attached activity into "Time".
  static void UpdateActivityTime(ui::StyledControl* AControl);
  // Hands (the button's activity, its tag) to the click listener.
  void StyleButtonClick(ui::Control* Sender);
  TQ3XActivityUse Use() const { return FUse; }

 protected:
  TQ3XActivityUse FUse;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  IQ3XFmxSceneItemClickListenerPtr FClickListener;
};

class TQ3XFmxSceneActivityItemFactory : public TQ3XFmxActivityItemFactory, public IQ3XFmxSceneItemFactory {
 public:
  Q3X_IMPLEMENTS(TQ3XFmxActivityItemFactory, IQ3XFmxSceneItemFactory)
  TQ3XFmxSceneActivityItemFactory(TQ3XActivityUse AUse, const Ptr<IQ3XConnectInfos>& AConnectInfos)
      : TQ3XFmxActivityItemFactory(AUse, AConnectInfos) {}

  // The list item of an activity; every live one is refreshed by one
  // program-wide timer, started with the first item.
  class TListBoxItemActivity : public TListBoxItemFactoryAlive {
   public:
    TListBoxItemActivity(ui::Object* AOwner, const IQ3XFmxSceneItemFactoryPtr& Factory);
    ~TListBoxItemActivity() override;
  };

  Q3X_SCENE_ITEM_FACTORY_ROWS;
  std::string CreateHtmlItem(const IInterfacePtr& AItemInfos, const Ptr<ICrossElement>& AHtmlItemTemplate,
                             const std::string& ABaseElementId, bool AIsEnabled,
                             TCrossProcParamList& AProcParamList) override;
  void CreateTooMuchItem(ui::ListBox*) override {}
  void RemoveAndFinalizeItem(ui::ListBoxItem* AItem) override;

  // What the program-wide timer does at each tick.
  static void RefreshAllItemTimes();
  static size_t LiveItemCount();
  // The program-wide timer; null before the first item.
  static ui::Timer* ItemTimer();
};

class TQ3XFmxActivityControlFactory : public TQ3XFmxActivityItemFactory, public IQ3XFmxStyledControlFactory {
 public:
  Q3X_IMPLEMENTS(TQ3XFmxActivityItemFactory, IQ3XFmxStyledControlFactory)
  TQ3XFmxActivityControlFactory(TQ3XActivityUse AUse, const Ptr<IQ3XConnectInfos>& AConnectInfos);
  ~TQ3XFmxActivityControlFactory() override;

  // Registers AStyledControl (a control added twice is registered twice)
  // and gives it the activity look; a registration also ends when the
  // control is destroyed.
  void AddControl(ui::StyledControl* AStyledControl, const IInterfacePtr& AItemInfos,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled) override;
  // Ends the first registration of AStyledControl.
  void RemoveControl(ui::StyledControl* AStyledControl) override;
  // Also stops the refreshing.
  void Finalize() override;
  // What the timer does at each tick.
  void RefreshControlTimes();
  ui::Timer* Timer() const { return FTimer.get(); }
  // The registrations of controls still alive.
  size_t ControlCount() const;

 private:
  std::unique_ptr<ui::Timer> FTimer;
  std::vector<ui::WeakRef<ui::StyledControl>> FItems;
};

}  // namespace q3x
