// Font faces for FLTK by their Windows names.
#pragma once

#include <string>

#include <FL/Enumerations.H>

// The FLTK font for a face name such as "Tahoma". Looks in fontconfig first,
// then in Wine's font folders (where Debian's fonts-wine keeps its Tahoma,
// outside fontconfig's search path); FL_HELVETICA when neither has the face.
Fl_Font FontForFace(const std::string& face);
