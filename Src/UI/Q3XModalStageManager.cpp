#include "UI/Q3XModalStageManager.h"

namespace q3x {

namespace {
// The process-wide instance, main thread only.
Ptr<IQ3XModalStageManager>& ModalStageManagerVar() {
  static Ptr<IQ3XModalStageManager>* v = new Ptr<IQ3XModalStageManager>;
  return *v;
}
}  // namespace

Ptr<IQ3XModalStageManager> ModalStageManager() { return ModalStageManagerVar(); }
void SetModalStageManager(const Ptr<IQ3XModalStageManager>& AManager) { ModalStageManagerVar() = AManager; }

}  // namespace q3x
