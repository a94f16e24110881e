// Tests that take the machine's command lock, or watch programs take it,
// keep what they make there to their own run: a mount namespace of the test
// process's own, with an empty /run laid out as the system's (root's
// folder, and the lock folder every user may write). The programs they start
// inherit it, so that neither another run of the tests nor a Quorvex of the
// machine's own ever meets them.
#pragma once

// Called once, before the test program starts a thread (a process of several
// threads cannot leave the namespace it shares with them). Whether it could:
// only root may, and only where the system allows mount namespaces.
bool KeepMachineWidePlacesToThisRun();
// What the call above answered.
bool MachineWidePlacesAreThisRunsOwn();
