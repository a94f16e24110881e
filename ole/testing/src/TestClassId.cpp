#include "ole/testing/ClassRegistration.h"

CLSID TestClassId(std::uint32_t n) {
  CLSID id{};
  id.Data1 = 0x51A7E570u;
  id.Data2 = 0x0000;
  id.Data3 = 0x4000;
  id.Data4[0] = 0x80;
  id.Data4[4] = static_cast<std::uint8_t>(n >> 24);
  id.Data4[5] = static_cast<std::uint8_t>(n >> 16);
  id.Data4[6] = static_cast<std::uint8_t>(n >> 8);
  id.Data4[7] = static_cast<std::uint8_t>(n);
  return id;
}
