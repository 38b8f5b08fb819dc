// The object tree of the view layer: a name, a style name, ordered children
// with their parent, an owner with the components it owns, a signal when the
// object is destroyed, weak references and an interface tag.
//
// Destroying an object destroys its children and its owned components first;
// a child whose life follows its references and that is still referenced
// only leaves the tree.
// Objects are created and destroyed on the main thread; Object::Release
// destroys one from any thread (off the main thread it is queued there).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"

namespace q3x::ui {

class Object;

namespace object_detail {
struct Life {
  Object* object;
};
}  // namespace object_detail

// A reference that does not keep its object alive and reads null once the
// object is destroyed. Main thread only.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* AObject);  // NOLINT: converts like a pointer
  T* get() const { return FLife && FLife->object ? static_cast<T*>(FLife->object) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  std::shared_ptr<object_detail::Life> FLife;
};

class Object : public TObject {
 public:
  using DestroyedHandler = std::function<void(Object*)>;

  explicit Object(Object* AOwner = nullptr);
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Destroys AObject now on the main thread, else queues its destruction
  // there; a queued destruction is skipped when AObject is gone by then.
  static void Release(Object* AObject);

  const std::string& name() const { return FName; }
  virtual void setName(const std::string& AName) { FName = AName; }
  const std::string& styleName() const { return FStyleName; }
  virtual void setStyleName(const std::string& AStyleName) { FStyleName = AStyleName; }
  std::string className() const { return ClassName(); }

  // Children in z-order (the first is at the back).
  Object* parent() const { return FParent; }
  const std::vector<Object*>& children() const { return FChildren; }
  size_t childCount() const { return FChildren.size(); }
  // Moves the object under AParent (appended, in front), or out of the tree
  // with null. Subclasses place the child (a control joins its parent's
  // layout); a live subtree moves as it is.
  void setParent(Object* AParent);
  void addObject(Object* AChild) { AChild->setParent(this); }

  Object* owner() const { return FOwner; }
  const std::vector<Object*>& components() const { return FComponents; }
  // Leaves the owner's components: the owner no longer destroys it.
  void leaveOwner();

  // Called once, at the start of the destruction, with the object.
  uint64_t onDestroyed(DestroyedHandler AHandler);
  void removeDestroyedHandler(uint64_t AId);

  const Ptr<IInterface>& tagIntf() const { return FTagIntf; }
  void setTagIntf(const Ptr<IInterface>& ATag) { FTagIntf = ATag; }
  int64_t tag() const { return FTag; }
  void setTag(int64_t ATag) { FTag = ATag; }

  // The first object below this one (depth-first, children in order) whose
  // style name is exactly AStyleName; null when none.
  Object* findStyled(const std::string& AStyleName) const;
  // The same by name.
  Object* findByName(const std::string& AName) const;

  std::shared_ptr<object_detail::Life> life() const { return FLife; }

 protected:
  // True when the object's life follows its reference count and something
  // still refers to it: its parent then unparents it instead of destroying it.
  virtual bool heldByReferences() const;
  // A child joined or left (AChild's parent is already set / cleared).
  virtual void childAdded(Object* AChild);
  virtual void childRemoved(Object* AChild);
  // The parent is about to change from the current one to ANewParent.
  virtual void parentChanging(Object* ANewParent);
  // The first step of destruction: the destroyed handlers, then the
  // children and owned components. Subclasses whose children need their
  // whole parent call it first in their destructor; later calls do nothing.
  void destroyContents();
  // Moves the object to the end of its parent's children (in front).
  void moveToFront();

 private:
  std::string FName;
  std::string FStyleName;
  Object* FParent = nullptr;
  std::vector<Object*> FChildren;
  Object* FOwner = nullptr;
  std::vector<Object*> FComponents;
  std::vector<std::pair<uint64_t, DestroyedHandler>> FDestroyedHandlers;
  uint64_t FNextHandlerId = 1;
  Ptr<IInterface> FTagIntf;
  int64_t FTag = 0;
  std::shared_ptr<object_detail::Life> FLife;
};

template <class T>
WeakRef<T>::WeakRef(T* AObject) : FLife(AObject ? AObject->life() : nullptr) {}

}  // namespace q3x::ui
