// Tells whether the calling thread is inside a COM apartment, through COM's
// own answers, so that the same test runs over Windows and the stand-in.
#pragma once

// CoInitialize answers S_FALSE inside an apartment and S_OK outside one; the
// probe undoes its own call at once, leaving the count as it found it.
bool ApartmentOpen();
