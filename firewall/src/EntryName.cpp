#include <algorithm>

#include "base/AsciiCase.h"
#include "firewall/FireWall.h"

// The rule name is what replacing the first match again and again, restarting
// from the first character each time until none is left, makes of the path.
// The passes below give that result in one sweep each:
// - ".exe" cannot overlap itself, so deleting each match as soon as its last
//   character arrives removes exactly what the restart loop removes, including
//   a ".exe" that only forms once an inner one has gone (".ex.exee");
// - the blank that replaces ":\" or "\" can never be part of a new match, so
//   every match is one of the original text's.
namespace {

constexpr OleStringView ExeSuffix = OLESTR(".EXE");

void RemoveExeSuffixes(OleString& text) {
  std::size_t kept = 0;  // text[0, kept) holds no ".exe" in any case
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[kept++] = text[i];
    if (kept >= ExeSuffix.size() &&
        std::equal(ExeSuffix.begin(), ExeSuffix.end(), text.begin() + static_cast<std::ptrdiff_t>(kept - ExeSuffix.size()),
                   [](OLECHAR wanted, OLECHAR c) { return wanted == AsciiUpper(c); }))
      kept -= ExeSuffix.size();
  }
  text.resize(kept);
}

void ReplaceDriveSeparators(OleString& text) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == OLECHAR(':') && i + 1 < text.size() && text[i + 1] == OLECHAR('\\')) {
      text[kept++] = OLECHAR(' ');
      ++i;
    } else {
      text[kept++] = text[i];
    }
  }
  text.resize(kept);
}

}  // namespace

OleString GetEntryName(OleString FullExeName) {
  RemoveExeSuffixes(FullExeName);
  ReplaceDriveSeparators(FullExeName);
  std::replace(FullExeName.begin(), FullExeName.end(), OLECHAR('\\'), OLECHAR(' '));
  return FullExeName;
}
