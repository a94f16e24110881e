/*
 * Turns the bytes of a version resource into a tree whose nodes own copies of their keys and
 * values. ParseNode reads a node's three header words, its key and its value, then calls itself
 * for each child until the node's length is used up. Offsets count from the start of the whole
 * resource, because alignment is relative to it. Lengths that do not fit throw std::runtime_error.
 */
#include "VersionInfoTree.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Every node, value and child starts on a 32-bit boundary of the resource.
std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

// Words are little-endian: the bytes 09 04 give 0x0409.
std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at + 2 > bytes.size()) throw std::runtime_error("version resource truncated");
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

VersionNode ParseNode(std::span<const std::uint8_t> resource, std::size_t start) {
  const std::size_t length = Word(resource, start);
  const std::size_t valueLength = Word(resource, start + 2);
  const std::uint16_t type = Word(resource, start + 4);
  const std::size_t end = start + length;
  // The header alone takes 6 bytes, so a smaller length cannot be right; the child loop also
  // relies on this minimum to move forward.
  if (length < 6 || end > resource.size() || type > 1)
    throw std::runtime_error("malformed version resource node");

  VersionNode node;
  node.isText = type == 1;
  std::size_t at = start + 6;
  for (;;) {
    if (at + 2 > end) throw std::runtime_error("unterminated version resource key");
    const auto c = static_cast<wchar_t>(Word(resource, at));
    at += 2;
    if (c == L'\0') break;
    node.key.push_back(c);
  }
  at = Align4(at);
  // A text value's length counts UTF-16 units, a binary one bytes.
  const std::size_t valueBytes = node.isText ? valueLength * 2 : valueLength;
  if (at + valueBytes > end) throw std::runtime_error("version resource value overruns its node");
  node.value.assign(resource.begin() + at, resource.begin() + at + valueBytes);
  at = Align4(at + valueBytes);
  while (at < end) {
    VersionNode child = ParseNode(resource, at);
    // Steps by the child's own length and then over the padding: a child at 40 with length 30 ends
    // at 70, and the next starts at 72.
    at = Align4(at + Word(resource, at));
    node.children.push_back(std::move(child));
  }
  return node;
}

}  // namespace

// Reads the bytes in pairs; an odd last byte is left out, and a value without a NUL is taken to
// its end.
std::wstring VersionNode::Text() const {
  std::wstring text;
  for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
    const auto c = static_cast<wchar_t>(value[i] | (value[i + 1] << 8));
    if (c == L'\0') break;
    text.push_back(c);
  }
  return text;
}

std::vector<std::wstring> VersionNode::ChildKeys() const {
  std::vector<std::wstring> keys;
  for (const auto& child : children) keys.push_back(child.key);
  return keys;
}

const VersionNode& VersionNode::Child(const std::wstring& wanted) const {
  const auto count = std::count_if(children.begin(), children.end(),
                                   [&](const VersionNode& c) { return c.key == wanted; });
  // Counting first makes a duplicate key an error instead of silently choosing the first match.
  // The reference returned points into this node's children and lasts no longer than they do.
  if (count != 1) throw std::runtime_error("version node has no single child of that key");
  return *std::find_if(children.begin(), children.end(),
                       [&](const VersionNode& c) { return c.key == wanted; });
}

VersionNode ParseVersionInfo(std::span<const std::uint8_t> resource) {
  return ParseNode(resource, 0);
}
