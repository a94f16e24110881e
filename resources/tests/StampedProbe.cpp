// A program that must fail the reproducibility check: linked with a time
// stamp, and holding the path of the build tree as text. It is only read,
// never run.
#include <cstdio>

int main() { return std::puts(QUORVEX_BUILD_TREE) < 0; }
