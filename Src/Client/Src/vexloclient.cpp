// Program entry of vexloclient.
#include "Client/Src/Program/Q3XClientProgram.h"

int main(int argc, char** argv) { return q3x::RunClientProgram(argc, argv); }
