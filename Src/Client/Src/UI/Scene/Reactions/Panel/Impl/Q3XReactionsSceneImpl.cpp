/*
 * Shows five reaction icons and turns a click into a chat text or a toggled hand. The factory
 * checks the scene model, builds view and controller and then calls Initialize, which subscribes
 * to the bus. A click travels from the icon's tag through ReactionClick and the stored procedure
 * to ReactionClicked, reaching the controller by a weak reference. The hand's state is flipped
 * locally at the click and then overwritten by what the bus reports. Finalize leaves the bus
 * again.
 */
#include "Client/Src/UI/Scene/Reactions/Panel/Impl/Q3XReactionsSceneImpl.h"

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

// The icons from left to right, with their left edges: like, laughter,
// heart, applause, then the separator and the hand.
struct TReactionsPanelSlot {
  // Reaction also serves as the index into Layouts and Icons and as the icon's tag; Left decides
  // only where it is drawn.
  TQ3XReactions Reaction;
  float Left;
};
// The first four step by the layout side of 56. They end at 168 + 56 = 224, where the separator of
// width 1 stands, so the hand starts at 225.
constexpr TReactionsPanelSlot kReactionsPanelSlots[] = {
    {rLike, 0}, {rLaugh, 56}, {rHeart, 112}, {rApplaud, 168}, {rHand, 225}};
constexpr float kReactionsSeparatorLeft = 224;
constexpr float kReactionsLayoutSide = 56;
// What is left of the layout's 56 after its padding of 10 on both sides.
constexpr float kReactionsIconSide = 36;

// Hovering an icon draws its margins in by 2 on each side over 0.1 s.
void AddReactionsHoverAnimations(ui::Object* AOwner, ui::Control* AIcon) {
  // One animation drives one property, so each side needs its own. With all four at 2 the icon
  // shrinks from 36 to 32 around its centre.
  for (const char* side : {"Margins.Left", "Margins.Top", "Margins.Right", "Margins.Bottom"}) {
    auto* a = new ui::FloatAnimation(AOwner);
    a->setParent(AIcon);
    a->setPropertyName(side);
    a->setStartValue(0);
    a->setStopValue(2);
    a->setDuration(0.1);
    a->setTrigger("IsMouseOver=true");
    a->setTriggerInverse("IsMouseOver=false");
  }
}

}  // namespace

// ------------------------------------------------------------ TQ3XReactionsFmxSceneView

TQ3XReactionsFmxSceneView::TQ3XReactionsFmxSceneView() : TInterfacedFrame(nullptr) { BuildForm(); }

// The icons' handlers capture this view, and the stored procedure belongs to the controller; both
// are dropped before the members go.
TQ3XReactionsFmxSceneView::~TQ3XReactionsFmxSceneView() {
  for (tile::TSvgImage* icon : Icons)
    if (icon) icon->onClick = nullptr;
  FProc = nullptr;
}

void TQ3XReactionsFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XReactionsFmxSceneView");
  setSize({284, 60});
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("PopupMeetingSceneBackground");
  Background->setPadding({2, 2, 2, 2});
  // The panels share the icons' handler, which ignores them because their sender is not an icon.
  Background->onClick = [this](ui::Control* ASender) { ReactionClick(ASender); };
  ContentPanel = NewControl<ui::Panel>(this, Background, "ContentPanel", Align::Client);
  ContentPanel->setStyleName("transparent_panelstyle");
  ContentPanel->onClick = [this](ui::Control* ASender) { ReactionClick(ASender); };
  Separator = NewControl<ui::Panel>(this, ContentPanel, "Separator", Align::None);
  Separator->setStyleName("separator_panelstyle");
  Separator->setBounds({kReactionsSeparatorLeft, 5, 1, kReactionsLayoutSide - 10});
  Separator->onClick = [this](ui::Control* ASender) { ReactionClick(ASender); };
  for (const TReactionsPanelSlot& slot : kReactionsPanelSlots) {
    // The ordinal, not the position in the loop, is the index: laughter is drawn second but is
    // stored at 3. The arrays hold five entries, so a slot for a reaction beyond rHand would not
    // fit.
    const auto index = static_cast<size_t>(slot.Reaction);
    const std::string name = TQ3XReactionsHelper{slot.Reaction}.ToString(true);
    auto* layout =
        NewControl<ui::Layout>(this, ContentPanel, "ReactionLayout" + std::to_string(index), Align::None);
    layout->setBounds({slot.Left, 0, kReactionsLayoutSide, kReactionsLayoutSide});
    layout->setPadding({10, 10, 10, 10});
    auto* icon = new tile::TSvgImage(this);
    icon->setName("ReactionIcon" + std::to_string(index));
    icon->setParent(layout);
    icon->setAlign(Align::Client);
    icon->setSize({kReactionsIconSide, kReactionsIconSide});
    icon->setHitTest(true);
    icon->setAccessibleName(name);
    icon->setSvg(TQ3XReactionsHelper{slot.Reaction}.ToSvgString());
    icon->setTag(static_cast<int64_t>(slot.Reaction));
    icon->onClick = [this](ui::Control* ASender) { ReactionClick(ASender); };
    AddReactionsHoverAnimations(this, icon);
    Layouts[index] = layout;
    Icons[index] = icon;
  }
}

void TQ3XReactionsFmxSceneView::ReactionClick(ui::Control* ASender) {
  if (!FProc || !dynamic_cast<tile::TSvgImage*>(ASender)) return;
  const int64_t tag = ASender->tag();
  // Ordinals 0 to 4 are the reactions with an icon here; any other tag is dropped before the cast.
  if (tag < 0 || tag > static_cast<int64_t>(rHand)) return;
  // The procedure may drop this view's last holder: keep the callable.
  const TQ3XReactionClickProc proc = FProc;
  proc(static_cast<TQ3XReactions>(tag));
}

// ------------------------------------------------------------ TQ3XReactionsSceneController

TQ3XReactionsSceneController::TQ3XReactionsSceneController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XReactionsSceneView>& AView,
    const Ptr<IQ3XChatManager>& AChatManager, const Ptr<IQ3XInMeetingController>& AInMeetingController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AView != nullptr, "v");
  FView = AView;
  Q3X_ASSERT(AChatManager != nullptr, "cm");
  FChatManager = AChatManager;
  if (AInMeetingController) FInMeetingController = WeakRef(AInMeetingController);
  // The view holds the handler; the controller is reached weakly from it.
  Ptr<IQ3XWeakRef> self = WeakRef(IInterfacePtr(static_cast<IQ3XReactionsSceneController*>(this)));
  FView->SetOnClickReaction([self](TQ3XReactions AReaction) {
    Ptr<IQ3XReactionsSceneController> c;
    if (!WeakRefGetAs(self, c)) return;
    // c keeps the controller alive for the length of the call. The cast holds because the
    // reference was made from an object of this class.
    static_cast<TQ3XReactionsSceneController*>(c.get())->ReactionClicked(AReaction);
  });
}

TQ3XReactionsSceneController::~TQ3XReactionsSceneController() {
  // The view may outlive the controller, so the handler is taken back.
  if (FView) FView->SetOnClickReaction(nullptr);
}

void TQ3XReactionsSceneController::Initialize() {
  FBus = GetBus();
  // Without a bus the popup still works, but FHandRaised then follows its own clicks alone.
  if (FBus) FBus->Subscribe(Ptr<IQ3XBusReceiver>(this), cBusChannel_SendReaction, true);
}

void TQ3XReactionsSceneController::ReactionClicked(TQ3XReactions AReaction) {
  if (IsFinalized()) return;
  switch (AReaction) {
    case rApplaud:
    case rLike:
    case rHeart:
    case rLaugh:
      // The raised form is sent, for instance "<3" for the heart; this popup does not send the
      // withdrawn form.
      FChatManager->SendText(FChatManager->GetLocalNickname(), TQ3XReactionsHelper{AReaction}.ToString(true));
      return;
    case rHand: {
      Ptr<IQ3XInMeetingController> meeting;
      // Returns before FHandRaised is touched, so a click without a meeting does not turn the next
      // one into a lowering.
      if (!FInMeetingController || !WeakRefGetAs(FInMeetingController, meeting)) return;
      const bool raise = !FHandRaised;
      // The bus tells every listener, this controller too, on the main
      // loop; until then a second click must lower what this one raised.
      FHandRaised = raise;
      meeting->RaiseHand(raise);
      return;
    }
    default:
      return;
  }
}

void TQ3XReactionsSceneController::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                      const std::string& ASourceChannel) {
  if (ASourceChannel != cBusChannel_SendReaction) return;
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(APayLoad);
  if (!model) return;
  const Ptr<IQ3XInteger> reaction = Query<IQ3XInteger>(model->GetSceneModel("reaction"));
  const Ptr<IQ3XBoolean> value = Query<IQ3XBoolean>(model->GetSceneModel("reactionValue"));
  // Messages about other reactions, or without both values, leave the hand as it is.
  if (!reaction || !value || reaction->GetValue() != static_cast<int32_t>(rHand)) return;
  FHandRaised = value->GetValue();
}

void TQ3XReactionsSceneController::Finalize() {
  if (IsFinalized()) return;
  // The base class is finalized before the bus is left; the guard above makes a second call do
  // nothing.
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  if (FBus) FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
  FBus.reset();
}

// ------------------------------------------------------------ TQ3XReactionsSceneFactory

Ptr<IQ3XSceneController> TQ3XReactionsSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  auto* viewObject = TInterfacedFrame::Create<TQ3XReactionsFmxSceneView>();
  Ptr<IQ3XReactionsSceneView> view(static_cast<IQ3XReactionsSceneView*>(viewObject));
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  const Ptr<IQ3XSceneModelList> models = Query<IQ3XSceneModelList>(ASceneModel);
  Q3X_ASSERT(models != nullptr, "sm");
  const Ptr<IQ3XChatManager> chat = Query<IQ3XChatManager>(models->GetSceneModel(kReactionsModelChatManager));
  Q3X_ASSERT(chat != nullptr, "cm");
  // May be empty, unlike the chat manager; SetInMeetingController can supply it later.
  const Ptr<IQ3XInMeetingController> meeting =
      Query<IQ3XInMeetingController>(models->GetSceneModel(kReactionsModelInMeetingController));
  auto controller = Make<TQ3XReactionsSceneController>(AStageController, view, chat, meeting);
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
