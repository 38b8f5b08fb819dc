#include "Client/Src/Q3XFirebase.h"

namespace q3x {

void TQ3XFirebase::Connect(const Ptr<IQ3XFirebaseObserver>&) {}

void TQ3XFirebase::Disconnect() {}

bool TQ3XFirebase::IsConnected() { return false; }

}  // namespace q3x
