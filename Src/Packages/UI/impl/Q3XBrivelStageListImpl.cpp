/*
 * Implements the video tile, which ties a sub-stage to its root scene and layout values, and the
 * list that holds the tiles. The tile hooks two events of its sub-stage view, windowed change and
 * podium click, updates its own state and passes them on through the event the list gave it in
 * Add. A tile also carries a UID, a 32-bit hash of its unique name. Lookups walk the interface
 * list from the front, and a tile finalizes its stage controller when it is destroyed.
 */
#include "Packages/UI/impl/Q3XBrivelStageListImpl.h"

#include <algorithm>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "UI/Q3XWindowableFmxSubStageView.h"

namespace q3x {

namespace {

// k must be 1 to 31, since a shift by 32 is undefined; the calls below use 4 to 25.
constexpr uint32_t Rot(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// The mixing step of the public lookup3 hash, run between blocks. It relies on unsigned
// wraparound, and each line uses the result of those before it: a changed order or shift changes
// the UID of longer names.
void Mix(uint32_t& a, uint32_t& b, uint32_t& c) {
  a -= c;
  a ^= Rot(c, 4);
  c += b;
  b -= a;
  b ^= Rot(a, 6);
  a += c;
  c -= b;
  c ^= Rot(b, 8);
  b += a;
  a -= c;
  a ^= Rot(c, 16);
  c += b;
  b -= a;
  b ^= Rot(a, 19);
  a += c;
  c -= b;
  c ^= Rot(b, 4);
  b += a;
}

// The closing step of lookup3, which spreads the last block's bits into c, the word that is
// returned.
void Final(uint32_t& a, uint32_t& b, uint32_t& c) {
  c ^= b;
  c -= Rot(b, 14);
  a ^= c;
  a -= Rot(c, 11);
  b ^= a;
  b -= Rot(a, 25);
  c ^= b;
  c -= Rot(b, 16);
  a ^= c;
  a -= Rot(c, 4);
  b ^= a;
  b -= Rot(a, 14);
  c ^= b;
  c -= Rot(b, 24);
}

// Bytes n .. n+3 of k as a little-endian word, the missing ones 0.
uint32_t Word(const uint8_t* k, size_t len) {
  uint32_t w = 0;
  // Bytes 01 02 with len 2 give 0x0201. Building the word by shifts gives the same value on any
  // byte order and needs no aligned key.
  for (size_t i = 0; i < len && i < 4; ++i) w += static_cast<uint32_t>(k[i]) << (8 * i);
  return w;
}

Ptr<IQ3XWindowableFmxSubStageView> SubStageView(const Ptr<IQ3XStageController>& AStageController) {
  return As<IQ3XWindowableFmxSubStageView>(AStageController->GetStageView());
}

}  // namespace

// Computes lookup3's hashlittle over ALength bytes. An empty key reads no memory and returns
// 0xdeadbeef + AInitVal.
uint32_t HashLittle(const void* AKey, size_t ALength, uint32_t AInitVal) {
  const uint8_t* k = static_cast<const uint8_t*>(AKey);
  uint32_t a, b, c;
  a = b = c = 0xdeadbeefu + static_cast<uint32_t>(ALength) + AInitVal;
  // Strictly greater, so a full last block is left for Final: 24 bytes take one round here and
  // leave 12, 25 bytes take two and leave 1.
  while (ALength > 12) {
    a += Word(k, 4);
    b += Word(k + 4, 4);
    c += Word(k + 8, 4);
    Mix(a, b, c);
    ALength -= 12;
    k += 12;
  }
  // The last block of 1 to 12 bytes; nothing left needs no final mix.
  if (ALength == 0) return c;
  // A tail of 5 bytes puts four into a and one into b, and leaves c as it is.
  a += Word(k, std::min<size_t>(ALength, 4));
  if (ALength > 4) b += Word(k + 4, std::min<size_t>(ALength - 4, 4));
  if (ALength > 8) c += Word(k + 8, ALength - 8);
  Final(a, b, c);
  return c;
}

// Hashes the name as UTF-16, low byte first, whatever the machine's byte order: "A" becomes the
// bytes 41 00. Hashing the UTF-8 bytes instead would give other UIDs. Different names can still
// share a UID.
uint32_t BrivelUID(std::string_view AUniqueName) {
  const std::u16string units = Utf8ToUtf16(AUniqueName);
  std::vector<uint8_t> bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t u : units) {
    bytes.push_back(static_cast<uint8_t>(u & 0xff));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  return HashLittle(bytes.data(), bytes.size(), 0);
}

// ---------------------------------------------------------------------------
// TQ3XBrivelStage
// ---------------------------------------------------------------------------

TQ3XBrivelStage::TQ3XBrivelStage(const Ptr<IQ3XStageController>& AStageController,
                                 const Ptr<IQ3XSceneController>& ARootScene, float AAspectRatio,
                                 float AAdditionalHeight, float AImportance, int32_t ASceneID,
                                 const std::string& AUniqueName, TNotifyEvent AWindowedChangeEvent,
                                 bool AButtonsAtTop) {
  Q3X_ASSERT(AStageController != nullptr, "scnn");
  FStageController = AStageController;
  Q3X_ASSERT(ARootScene != nullptr, "scnn");
  FRootScene = ARootScene;
  FAspectRatio = AAspectRatio;
  FAdditionalHeight = AAdditionalHeight;
  FImportance = AImportance;
  FSceneID = ASceneID;
  FUniqueName = AUniqueName;
  FWindowedChangeEvent = std::move(AWindowedChangeEvent);
  FIsToolbar = false;
  FWindowed = false;
  // Taken from the name once, so equal names give equal UIDs.
  FUID = BrivelUID(FUniqueName);
  // Needs FStageController, so it has to follow the assignment above.
  HookSubStageView();
  if (AButtonsAtTop) SubStageView(FStageController)->SetButtonsAtTop();
}

TQ3XBrivelStage::~TQ3XBrivelStage() {
  // The sub-stage view may outlive its controller: it must not call a
  // tile that is gone.
  if (FStageController) {
    if (auto view = Query<IQ3XWindowableFmxSubStageView>(FStageController->GetStageView())) {
      view->SetOnWindowedChange(nullptr);
      view->SetOnPodiumEvent(nullptr);
    }
  }
  // Comes after the unhooking because the view is reached through this controller. Dropping the
  // last reference to a tile therefore also finalizes its sub-stage.
  FinalizeAndNil(FStageController);
  FRootScene = nullptr;
}

// The handlers capture a bare this, which does not keep the tile alive; that is why the destructor
// clears them. Calling it again, as Add does, just sets the same handlers anew.
void TQ3XBrivelStage::HookSubStageView() {
  Ptr<IQ3XWindowableFmxSubStageView> view = SubStageView(FStageController);
  view->SetOnWindowedChange([this](TObject* Sender) { OnWindowedChange(Sender); });
  view->SetOnPodiumEvent([this](TObject* Sender) { OnPodiumButtonClick(Sender); });
}

// Sets the flag and the view's button state together, and raises no event: the caller sees to the
// relayout.
void TQ3XBrivelStage::SetPodium(bool APodium) {
  FPodium = APodium;
  SubStageView(FStageController)->SetPodiumState(APodium);
}

void TQ3XBrivelStage::SetIsToolbar(bool AIsToolbar) {
  FIsToolbar = AIsToolbar;
  SubStageView(FStageController)->SetIsToolbar(AIsToolbar);
}

void TQ3XBrivelStage::AddTag(const std::string& ATag) {
  if (!IsTagged(ATag)) FTags.push_back(ATag);
}

void TQ3XBrivelStage::RemoveTag(const std::string& ATag) {
  auto it =
      std::find_if(FTags.begin(), FTags.end(), [&](const std::string& t) { return SameTextAscii(t, ATag); });
  // One erase is enough, as AddTag never stores a tag equal to a held one.
  if (it != FTags.end()) FTags.erase(it);
}

bool TQ3XBrivelStage::IsTagged(const std::string& ATag) {
  return std::any_of(FTags.begin(), FTags.end(),
                     [&](const std::string& t) { return SameTextAscii(t, ATag); });
}

void TQ3XBrivelStage::ShowButtons() { SubStageView(FStageController)->ShowButtons(); }

void TQ3XBrivelStage::HideButtons() { SubStageView(FStageController)->HideButtons(); }

void TQ3XBrivelStage::OnWindowedChange(TObject*) {
  // The state is read back from the view, not toggled, so a repeated event does no harm.
  FWindowed = SubStageView(FStageController)->IsWindowed();
  if (FWindowedChangeEvent) FWindowedChangeEvent(this);
}

// A click on the tile's own button bypasses the controller's SetPodium, so the event is what tells
// the outside of the change.
void TQ3XBrivelStage::OnPodiumButtonClick(TObject*) {
  SetPodium(!GetPodium());
  if (FWindowedChangeEvent) FWindowedChangeEvent(this);
}

// ---------------------------------------------------------------------------
// TQ3XBrivelStageList
// ---------------------------------------------------------------------------

TQ3XBrivelStageList::TQ3XBrivelStageList(const Ptr<IQ3XInterfaceList>& AInterfaceList) {
  Q3X_ASSERT(AInterfaceList != nullptr, "alnn");
  FInterfaceList = AInterfaceList;
}

Ptr<IQ3XBrivelStage> TQ3XBrivelStageList::CreateStageAndAdd(const Ptr<IQ3XStageController>& AStageController,
                                                            const Ptr<IQ3XSceneController>& ARootScene,
                                                            float AAspectRatio, float AAdditionalHeight,
                                                            int32_t AImportance,
                                                            const std::string& AUniqueName, int32_t ASceneID,
                                                            bool AButtonsAtTop) {
  // The constructor takes the scene id before the name, the reverse of this method. The event is
  // null here because Add sets it.
  Ptr<IQ3XBrivelStage> stage = MakeAs<IQ3XBrivelStage, TQ3XBrivelStage>(
      AStageController, ARootScene, AAspectRatio, AAdditionalHeight, static_cast<float>(AImportance),
      ASceneID, AUniqueName, nullptr, AButtonsAtTop);
  Add(stage);
  return stage;
}

void TQ3XBrivelStageList::Add(const Ptr<IQ3XBrivelStage>& AStage) {
  // HookSubStageView is called on the class, not the interface, so a foreign implementation is
  // refused before anything is changed.
  auto* tile = dynamic_cast<TQ3XBrivelStage*>(AStage.get());
  if (!tile) RaiseIntfCastError();
  AStage->SetWindowedChangeEvent(FWindowedChangeEvent);
  tile->HookSubStageView();
  // The interface list adds an element once; a tile already held keeps its place.
  FInterfaceList->Add(AStage);
}

void TQ3XBrivelStageList::RemoveByRootScene(const Ptr<IQ3XSceneController>& ARootScene) {
  if (Ptr<IQ3XBrivelStage> stage = GetByRootScene(ARootScene)) FInterfaceList->Remove(stage);
}

Ptr<IQ3XBrivelStage> TQ3XBrivelStageList::GetByRootScene(const Ptr<IQ3XSceneController>& ARootScene) {
  const int32_t n = FInterfaceList->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    Ptr<IQ3XBrivelStage> stage = Query<IQ3XBrivelStage>(FInterfaceList->Get(i));
    // SameObject compares identity: two interface pointers to one object can differ in address.
    if (stage && SameObject(stage->GetRootScene(), ARootScene)) return stage;
  }
  return nullptr;
}

// Nil if the element at AIndex is not a tile.
Ptr<IQ3XBrivelStage> TQ3XBrivelStageList::GetByIndex(int32_t AIndex) {
  return Query<IQ3XBrivelStage>(FInterfaceList->Get(AIndex));
}

// Returns the first match, so of two tiles with the same name the one added earlier is found.
Ptr<IQ3XBrivelStage> TQ3XBrivelStageList::GetByUID(uint32_t AUID) {
  const int32_t n = FInterfaceList->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    Ptr<IQ3XBrivelStage> stage = Query<IQ3XBrivelStage>(FInterfaceList->Get(i));
    if (stage && stage->GetUID() == AUID) return stage;
  }
  return nullptr;
}

int32_t TQ3XBrivelStageList::Count() { return FInterfaceList->GetCount(); }

int32_t TQ3XBrivelStageList::CountManaged() {
  int32_t managed = 0;
  const int32_t n = FInterfaceList->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    Ptr<IQ3XBrivelStage> stage = Query<IQ3XBrivelStage>(FInterfaceList->Get(i));
    // A tile that is both windowed and a toolbar is left out once: five tiles, one windowed and
    // one toolbar, give 3.
    if (stage && !stage->IsWindowed() && !stage->IsToolbar()) ++managed;
  }
  return managed;
}

// Tiles that nobody else holds are destroyed here, and their sub-stages finalized with them.
void TQ3XBrivelStageList::Clear() { FInterfaceList->Clear(); }

}  // namespace q3x
