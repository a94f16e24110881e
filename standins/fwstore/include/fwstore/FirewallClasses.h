// The firewall's classes: "HNetCfg.FwPolicy2" and "HNetCfg.FWRule", with
// class ids of their own. How they are made creatable by ProgID differs by
// target: on POSIX they are registered in the stand-in's class table when a
// program starts (posix/StaticRegistration.cpp); on Windows fwstore.dll is
// their in-process server, registered only in test Wine prefixes.
#pragma once

#include <oleplatform.h>

// b2b221ea-5284-467b-a075-1a560d8baddc
inline constexpr CLSID CLSID_FwStorePolicy2{0xb2b221ea, 0x5284, 0x467b, {0xa0, 0x75, 0x1a, 0x56, 0x0d, 0x8b, 0xad, 0xdc}};
// 5fad8b1d-b039-4196-8faa-d03da0078f24
inline constexpr CLSID CLSID_FwStoreRule{0x5fad8b1d, 0xb039, 0x4196, {0x8f, 0xaa, 0xd0, 0x3d, 0xa0, 0x07, 0x8f, 0x24}};

inline constexpr OLECHAR FwPolicy2ProgId[] = OLESTR("HNetCfg.FwPolicy2");
inline constexpr OLECHAR FwRuleProgId[] = OLESTR("HNetCfg.FWRule");

// A new object of either class with one reference, handed out as the
// interface asked for, as a class factory makes it. A policy works on the
// store named by FWSTORE_PATH at the moment it is made. Any other class id:
// E_INVALIDARG (a server answers for its own classes before it gets here).
HRESULT CreateFirewallObject(REFCLSID clsid, REFIID riid, void** object) noexcept;

// How many of the firewall's objects (policies, rule collections, rules,
// enumerators) exist in this module, so that a server can tell when it may
// be unloaded and a test that nothing was left behind.
long LiveFirewallObjects() noexcept;
