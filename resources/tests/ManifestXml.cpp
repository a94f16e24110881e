/*
 * Reads a small part of XML by recursive descent: ParseManifestXml runs a Parser over the text,
 * Document handles what surrounds the root, and Element reads one element and calls itself for
 * each child. The methods share the cursor at_, which only moves forward and is left just past
 * what has been read. Input outside the supported grammar ends in Fail, which throws, so a caller
 * gets a whole tree or an exception.
 */
#include "ManifestXml.h"

#include <stdexcept>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
  std::size_t begin = 0, end = s.size();
  while (begin < end && IsSpace(s[begin])) ++begin;
  while (end > begin && IsSpace(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

class Parser {
 public:
  explicit Parser(const std::string& text) : s_(text) {}

  XmlElement Document() {
    SkipSpace();
    // compare clips its range to what is left of the text, so a text shorter than five characters
    // is merely unequal.
    if (s_.compare(at_, 5, "<?xml") == 0) {
      const auto close = s_.find("?>", at_);
      if (close == std::string::npos) Fail("unterminated XML declaration");
      at_ = close + 2;
    }
    SkipSpace();
    XmlElement root = Element();
    SkipSpace();
    if (at_ != s_.size()) Fail("content after the root element");
    return root;
  }

 private:
  // The offset is the cursor's, not always that of the offending character: for a rejected
  // attribute value it is where the value begins.
  [[noreturn]] void Fail(const char* what) const {
    throw std::runtime_error(std::string(what) + " at offset " + std::to_string(at_));
  }
  void SkipSpace() {
    while (at_ < s_.size() && IsSpace(s_[at_])) ++at_;
  }
  void Expect(char c) {
    if (at_ >= s_.size() || s_[at_] != c) Fail("unexpected character");
    ++at_;
  }
  // Stops only at white space or one of = > / <, so a colon is kept and a prefixed name such as
  // a:b comes back whole.
  std::string Name() {
    const auto begin = at_;
    while (at_ < s_.size() && !IsSpace(s_[at_]) && s_[at_] != '=' && s_[at_] != '>' &&
           s_[at_] != '/' && s_[at_] != '<')
      ++at_;
    if (at_ == begin) Fail("name expected");
    return s_.substr(begin, at_ - begin);
  }
  XmlElement Element() {
    Expect('<');
    XmlElement element;
    element.name = Name();
    for (;;) {
      SkipSpace();
      if (at_ >= s_.size()) Fail("unterminated start tag");
      if (s_[at_] == '/') {
        ++at_;
        Expect('>');
        return element;
      }
      if (s_[at_] == '>') {
        ++at_;
        break;
      }
      std::string attribute = Name();
      SkipSpace();
      Expect('=');
      SkipSpace();
      if (at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\'')) Fail("quoted value expected");
      const char quote = s_[at_++];
      // Only the quote that opened the value closes it, so the other kind may stand inside: 'x"y'
      // gives x"y.
      const auto close = s_.find(quote, at_);
      if (close == std::string::npos) Fail("unterminated attribute value");
      const std::string value = s_.substr(at_, close - at_);
      if (value.find_first_of("&<") != std::string::npos) Fail("markup inside attribute value");
      // emplace keeps the first entry and reports false when the name is already there, which is
      // how a repetition is noticed.
      if (!element.attributes.emplace(attribute, value).second) Fail("repeated attribute");
      at_ = close + 1;
    }
    std::string text;
    for (;;) {
      // Text before, between and after children is joined and trimmed only at its ends:
      // <a>x<b/>y</a> gives the text xy and one child, b.
      const auto open = s_.find('<', at_);
      if (open == std::string::npos) Fail("unterminated element");
      text += s_.substr(at_, open - at_);
      at_ = open;
      if (s_.compare(at_, 2, "</") == 0) {
        at_ += 2;
        if (Name() != element.name) Fail("mismatched end tag");
        SkipSpace();
        Expect('>');
        break;
      }
      if (s_.compare(at_, 2, "<!") == 0 || s_.compare(at_, 2, "<?") == 0)
        Fail("comments, declarations and processing instructions are not expected");
      // The call begins at the child's '<' and returns with the cursor past its end, where the
      // search for the next '<' resumes.
      element.children.push_back(Element());
    }
    if (text.find('&') != std::string::npos) Fail("entity references are not expected");
    element.text = Trim(text);
    return element;
  }

  // A reference, not a copy: the text must outlive the parser, as it does within the single
  // expression of ParseManifestXml.
  const std::string& s_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<std::string> XmlElement::ChildNames() const {
  std::vector<std::string> names;
  for (const auto& child : children) names.push_back(child.name);
  return names;
}

std::string XmlElement::Attribute(const std::string& attribute) const {
  const auto found = attributes.find(attribute);
  return found == attributes.end() ? "(absent)" : found->second;
}

XmlElement ParseManifestXml(const std::string& document) { return Parser(document).Document(); }
