#include "Packages/UI/Q3XUIObject.h"

#include <algorithm>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x::ui {

Object::Object(Object* AOwner) : FLife(std::make_shared<object_detail::Life>(object_detail::Life{this})) {
  if (AOwner) {
    FOwner = AOwner;
    AOwner->FComponents.push_back(this);
  }
}

void Object::destroyContents() {
  // The handlers see the object whole (its children still there).
  auto handlers = std::move(FDestroyedHandlers);
  FDestroyedHandlers.clear();
  for (auto& h : handlers) RunAsMainThreadEntry([&] { h.second(this); });
  // A child whose life follows its reference count and that is still
  // referenced leaves the tree instead: its last release destroys it.
  while (!FChildren.empty()) {
    Object* child = FChildren.back();
    if (child->heldByReferences())
      child->setParent(nullptr);
    else
      delete child;
  }
  while (!FComponents.empty()) delete FComponents.back();
}

Object::~Object() {
  Q3X_ASSERT_NOTHROW(IsMainThread(), "Object destroyed off the main thread");
  destroyContents();
  if (FParent) {
    // Not through setParent: the subclass part is gone already.
    auto& siblings = FParent->FChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    FParent->childRemoved(this);
    FParent = nullptr;
  }
  if (FOwner) {
    auto& owned = FOwner->FComponents;
    owned.erase(std::remove(owned.begin(), owned.end(), this), owned.end());
  }
  FLife->object = nullptr;
}

void Object::Release(Object* AObject) {
  if (!AObject) return;
  if (IsMainThread()) {
    delete AObject;
    return;
  }
  ForceQueue([AObject, life = AObject->life()] {
    if (life->object) delete AObject;
  });
}

void Object::leaveOwner() {
  if (!FOwner) return;
  std::erase(FOwner->FComponents, this);
  FOwner = nullptr;
}

void Object::setParent(Object* AParent) {
  if (AParent == FParent) return;
  for (Object* p = AParent; p; p = p->FParent)
    if (p == this) return;  // never under itself
  parentChanging(AParent);
  if (Object* old = FParent) {
    old->FChildren.erase(std::remove(old->FChildren.begin(), old->FChildren.end(), this),
                         old->FChildren.end());
    FParent = nullptr;
    old->childRemoved(this);
  }
  if (AParent) {
    FParent = AParent;
    AParent->FChildren.push_back(this);
    AParent->childAdded(this);
  }
}

void Object::moveToFront() {
  if (!FParent) return;
  auto& siblings = FParent->FChildren;
  std::erase(siblings, this);
  siblings.push_back(this);
}

uint64_t Object::onDestroyed(DestroyedHandler AHandler) {
  const uint64_t id = FNextHandlerId++;
  FDestroyedHandlers.emplace_back(id, std::move(AHandler));
  return id;
}

void Object::removeDestroyedHandler(uint64_t AId) {
  std::erase_if(FDestroyedHandlers, [AId](const auto& h) { return h.first == AId; });
}

Object* Object::findStyled(const std::string& AStyleName) const {
  for (Object* c : FChildren) {
    if (c->FStyleName == AStyleName) return c;
    if (Object* found = c->findStyled(AStyleName)) return found;
  }
  return nullptr;
}

Object* Object::findByName(const std::string& AName) const {
  for (Object* c : FChildren) {
    if (c->FName == AName) return c;
    if (Object* found = c->findByName(AName)) return found;
  }
  return nullptr;
}

bool Object::heldByReferences() const { return false; }
void Object::childAdded(Object*) {}
void Object::childRemoved(Object*) {}
void Object::parentChanging(Object*) {}

}  // namespace q3x::ui
