#include "UI/Q3XSceneRouting.h"

namespace q3x {

namespace {
// The process-wide instance, main thread only.
Ptr<IQ3XSceneRouting>& SceneRoutingVar() {
  static Ptr<IQ3XSceneRouting>* v = new Ptr<IQ3XSceneRouting>;
  return *v;
}
}  // namespace

Ptr<IQ3XSceneRouting> SceneRouting() { return SceneRoutingVar(); }
void SetSceneRouting(const Ptr<IQ3XSceneRouting>& ARouting) { SceneRoutingVar() = ARouting; }

}  // namespace q3x
