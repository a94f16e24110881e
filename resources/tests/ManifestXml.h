// Just enough XML to read an application manifest back: elements with their
// attributes and text, in document order. No entities, DTDs or CDATA: a
// manifest that needs them is not ours, and parsing fails.
#pragma once

#include <map>
#include <string>
#include <vector>

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;  // character data directly inside, trimmed
  std::vector<XmlElement> children;

  std::vector<std::string> ChildNames() const;
  // The attribute's value, or "(absent)" when the element has none of that name.
  std::string Attribute(const std::string& attribute) const;
};

// Parses the document after its XML declaration; throws std::runtime_error.
XmlElement ParseManifestXml(const std::string& document);
