#include "ole/testing/Apartment.h"

#include "ole/Errors.h"

ComApartment::ComApartment() { OleCheck(CoInitialize(nullptr)); }

ComApartment::~ComApartment() { CoUninitialize(); }
