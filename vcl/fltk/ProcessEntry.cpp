// The process entry of the library on POSIX.
#include "RunProgram.h"

int main() { return RunProgram(); }
