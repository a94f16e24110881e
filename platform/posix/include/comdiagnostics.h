// Counters of the COM runtime that only tests read: they prove that every
// string is freed and every apartment is left. Not part of Windows' surface.
#pragma once

// BSTRs allocated and not yet freed, in the whole process.
long LiveBstrCount() noexcept;

// Successful initialisations (S_OK and S_FALSE alike) of COM or OLE on the
// calling thread not yet balanced by an uninitialise; 0 outside an apartment.
int ApartmentInitCount() noexcept;
