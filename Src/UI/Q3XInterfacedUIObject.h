// Reference counting for objects of the view layer (windows and frames):
// their lifetime follows their interface references, and the last release
// destroys them on the main thread.
//
// The count is 1 while the constructors run, so references taken during
// construction cannot destroy the object; Create then leaves a fresh object
// at 0 until its first reference is taken (an object never referenced stays
// alive). The top bit (0x80000000) marks an object under destruction, so a
// release during its destruction does not destroy it again. The count is
// the only owner: an owner given to the constructor does not destroy it, and
// a parent going first while the object is still referenced only takes it
// out of the tree.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "Packages/UI/Q3XUIObject.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

namespace interfaced_ui_detail {
inline constexpr int32_t kDestroyingFlag = INT32_MIN;  // 0x80000000
// Logs the main-thread assertion with ATag directly followed by the class name.
void AssertDestroyedOnMainThread(const char* ATag, const std::string& AClassName) noexcept;
// Raises EInvalidPointer ("Invalid pointer operation").
[[noreturn]] void RaiseInvalidPointer();
// Logs the invalid-pointer error for an object freed while referenced.
void LogFreedWhileReferenced(const std::string& AClassName) noexcept;
}  // namespace interfaced_ui_detail

// Base is a class of the view layer (derived from ui::Object); ATag names the
// class in the destruction assertion ("TInterfacedForm.Destroy").
template <class Base>
class TQ3XInterfacedUIObject : public Base, public virtual IInterface {
 public:
  template <class... A>
  explicit TQ3XInterfacedUIObject(A&&... AArgs) : Base(std::forward<A>(AArgs)...) {
    this->leaveOwner();
  }
  ~TQ3XInterfacedUIObject() override {
    if ((FRefCount.load() & 0x7FFFFFFF) != 0)
      interfaced_ui_detail::LogFreedWhileReferenced(this->ClassName());
  }

  // Creates a T (count 0 once made). Creation belongs to the main thread
  // (assertion "c").
  template <class T, class... A>
  static T* Create(A&&... AArgs) {
    Q3X_ASSERT(IsMainThread(), "c");
    T* obj = new T(std::forward<A>(AArgs)...);
    static_cast<TQ3XInterfacedUIObject*>(obj)->AfterConstruction();
    return obj;
  }

  HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
    if (iid == IInterface::IID) {
      *obj = static_cast<IInterface*>(this);
      AddRef();
      return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  int32_t AddRef() noexcept override { return FRefCount.fetch_add(1) + 1; }
  int32_t Release() noexcept override {
    const int32_t count = FRefCount.fetch_sub(1) - 1;
    if (count == 0) {
      // Marks the object as under destruction, unless another reference was
      // taken meanwhile.
      int32_t expected = 0;
      while (!FRefCount.compare_exchange_weak(expected, interfaced_ui_detail::kDestroyingFlag))
        if (expected != 0) return count;
      DestroyObject();
    }
    return count;
  }
  // The count proper (without the destruction mark).
  int32_t RefCount() const noexcept { return FRefCount.load() & 0x7FFFFFFF; }
  bool Destroying() const noexcept { return (FRefCount.load() & interfaced_ui_detail::kDestroyingFlag) != 0; }

  // Destroys the object, as freeing it does: the invalid-pointer error when
  // it is still referenced (or already going). The mark is set before
  // BeforeDestruction, so a reference taken and dropped there does not
  // destroy the object a second time. Off the main thread it goes as after
  // the last release there.
  void Free() {
    int32_t expected = 0;
    if (!FRefCount.compare_exchange_strong(expected, interfaced_ui_detail::kDestroyingFlag))
      interfaced_ui_detail::RaiseInvalidPointer();
    try {
      BeforeDestruction();
    } catch (...) {
      FRefCount.fetch_and(0x7FFFFFFF);
      throw;
    }
    HandOverDestruction();
  }

 protected:
  bool heldByReferences() const override { return RefCount() != 0; }
  // What Create does once the constructors are done.
  virtual void AfterConstruction() { FRefCount.fetch_sub(1); }
  // Runs before the destructors, with the whole object.
  virtual void BeforeDestruction() {
    if (RefCount() != 0) interfaced_ui_detail::RaiseInvalidPointer();
  }
  virtual const char* DestroyTag() const = 0;

 private:
  void DestroyObject() noexcept {
    try {
      BeforeDestruction();
    } catch (...) {
      // The last release cannot fail: the object goes all the same.
    }
    HandOverDestruction();
  }
  // Widgets go on the main thread only: from another thread the destruction
  // is logged and handed over there (BeforeDestruction has run on the
  // releasing thread). The queued destruction is skipped when the object
  // went first with its parent.
  void HandOverDestruction() noexcept {
    if (!IsMainThread()) interfaced_ui_detail::AssertDestroyedOnMainThread(DestroyTag(), this->ClassName());
    ui::Object::Release(this);
  }

  std::atomic<int32_t> FRefCount{1};
};

}  // namespace q3x
