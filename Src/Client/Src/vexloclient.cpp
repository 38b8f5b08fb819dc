// Program entry of vexloclient. For now it starts the foundation and stops
// it again; the application shell takes over from here later.
#include "Common/Q3XFoundation.h"

int main(int argc, char** argv) {
  q3x::FoundationInitialize(argc, argv);
  q3x::FoundationFinalize();
  return 0;
}
