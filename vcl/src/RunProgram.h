// The body of every process entry of the library: the application object
// exists for exactly the run of the program block, and stays reachable
// while it tears its forms down.
//
// An error escaping the program block (the main window or its font could not
// be created) is told on stderr, as "<title>: <message>", and in a message
// box where one can still be shown; the status is then non-zero.
#pragma once

int RunProgram() noexcept;
