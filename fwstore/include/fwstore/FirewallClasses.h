// The firewall's classes as the system registry would hold them:
// "HNetCfg.FwPolicy2" and "HNetCfg.FWRule", with class ids of their own.
#pragma once

#include <oleplatform.h>

// b2b221ea-5284-467b-a075-1a560d8baddc
inline constexpr CLSID CLSID_FwStorePolicy2{0xb2b221ea, 0x5284, 0x467b, {0xa0, 0x75, 0x1a, 0x56, 0x0d, 0x8b, 0xad, 0xdc}};
// 5fad8b1d-b039-4196-8faa-d03da0078f24
inline constexpr CLSID CLSID_FwStoreRule{0x5fad8b1d, 0xb039, 0x4196, {0x8f, 0xaa, 0xd0, 0x3d, 0xa0, 0x07, 0x8f, 0x24}};

// Registers both ProgIDs with CoRegisterClass. A policy made afterwards
// works on the store named by $FWSTORE_PATH at the moment it is made.
HRESULT RegisterFirewallClasses();
