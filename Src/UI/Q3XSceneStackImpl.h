/*
 * A scene stack over a shared interface list: pushing appends, popping takes the last item, and
 * each entry is queried back to a scene controller on its way out.
 */
#pragma once

#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneStack.h"

namespace q3x {

class TQ3XSceneStack : public TInterfacedObject, public IQ3XSceneStack {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneStack)
  TQ3XSceneStack();
  void Push(const Ptr<IQ3XSceneController>& ASceneController) override;
  Ptr<IQ3XSceneController> Pop() override;
  int32_t Count() override;
  Ptr<IQ3XSceneController> GetItem(int32_t AIndex) override;
  void SetDebugName(const std::string& AName) override;
  const std::string& DebugName() const { return FName; }

 private:
  Ptr<IQ3XInterfaceList> FList;  // bottom of the stack first
  // Read through DebugName; it has no effect on the stack.
  std::string FName;
};

}  // namespace q3x
