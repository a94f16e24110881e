// The raw tree of a version resource (VS_VERSIONINFO and its StringFileInfo
// and VarFileInfo blocks), walked node by node. VerQueryValueW answers single
// questions; only the raw tree shows which entries exist and in what order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct VersionNode {
  std::wstring key;
  bool isText = false;
  std::vector<std::uint8_t> value;  // raw value bytes
  std::vector<VersionNode> children;

  // The value of a text node, up to its terminating NUL.
  std::wstring Text() const;
  std::vector<std::wstring> ChildKeys() const;
  // The only child with this key; throws std::runtime_error if there is none or several.
  const VersionNode& Child(const std::wstring& key) const;
};

// Throws std::runtime_error on a malformed tree.
VersionNode ParseVersionInfo(std::span<const std::uint8_t> resource);
