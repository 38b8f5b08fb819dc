// Base classes of objects reachable through the message framework. For now
// they carry the finalizable scheme (leak tracking, finalize count checked
// at destruction); the remote-call side is added with the framework.
#pragma once

#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

class TQ3XRemotableObject : public TQ3XWeakInterfacedObject {};

class TQ3XFinalizableRemotableObject : public TQ3XFinalizableOf<TQ3XRemotableObject> {};

// A finalizable remotable object that is also told of user sessions.
class TQ3XUserFinalizableRemotableObject : public TQ3XFinalizableRemotableObject {};

}  // namespace q3x
