// The body of every process entry of the library: the application object
// exists for exactly the run of the program block, and stays reachable
// while it tears its forms down.
#pragma once

int RunProgram();
