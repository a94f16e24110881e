#include "Fonts.h"

#include <array>
#include <filesystem>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "base/AsciiCase.h"
#include <FL/Fl.H>

#include "FontConfigOwners.h"

namespace {

// Wine's own font folders: Debian's package, then a build installed by hand.
constexpr std::array<const char*, 2> WineFontFolders{"/usr/share/wine/fonts", "/usr/local/share/wine/fonts"};

const FcChar8* Text(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

// Whether fontconfig knows a font of exactly this family; a match by
// substitution (what FcFontMatch would give) does not count.
bool HasFamily(const std::string& face) {
  const FcPatternOwner pattern(FcPatternCreate());
  const FcObjectSetOwner objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  if (!pattern.get() || !objects.get()) return false;
  FcPatternAddString(pattern.get(), FC_FAMILY, Text(face));
  const FcFontSetOwner fonts(FcFontList(nullptr, pattern.get(), objects.get()));
  return fonts.get() && fonts.get()->nfont > 0;
}

// Adds to the application's fonts the faces among `files` whose family is
// `face`, and only those: a folder's other faces (Wine's "System", "Symbol",
// "Courier") must not take the place of the system's own.
void AddFaceFromFiles(const std::string& face, const std::vector<std::string>& files) {
  const FcFontSetOwner scanned(FcFontSetCreate());
  const FcStrSetOwner subfolders(FcStrSetCreate());
  if (!scanned.get() || !subfolders.get()) return;
  for (const std::string& file : files) FcFileScan(scanned.get(), subfolders.get(), nullptr, nullptr, Text(file), FcTrue);
  for (int i = 0; i < scanned.get()->nfont; ++i) {
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    if (FcPatternGetString(scanned.get()->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
    if (FcPatternGetString(scanned.get()->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    if (FcStrCmpIgnoreCase(family, Text(face)) == 0) FcConfigAppFontAddFile(nullptr, file);
  }
}

std::string LowerAscii(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

// The folder's files, those named after the face first ("tahoma.ttf",
// "tahomabd.ttf"): scanning only them is what keeps start-up quick, since
// reading every font of the folder costs more than the rest of it.
std::pair<std::vector<std::string>, std::vector<std::string>> FilesOf(const std::string& face, const char* folder) {
  std::string prefix;
  for (char c : LowerAscii(face))
    if (c != ' ') prefix += c;
  std::vector<std::string> named, others;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    const std::string name = entry.path().filename().string();
    (LowerAscii(name).rfind(prefix, 0) == 0 ? named : others).push_back(entry.path().string());
  }
  return {named, others};
}

bool MakeFaceAvailable(const std::string& face) {
  if (!FcInit()) return false;
  if (HasFamily(face)) return true;
  for (const char* folder : WineFontFolders) {
    auto [named, others] = FilesOf(face, folder);
    AddFaceFromFiles(face, named);
    if (HasFamily(face)) return true;
    AddFaceFromFiles(face, others);  // a face whose files are named otherwise
    if (HasFamily(face)) return true;
  }
  return false;
}

}  // namespace

Fl_Font FontForFace(const std::string& face) {
  static std::map<std::string, Fl_Font> known;
  if (const auto found = known.find(face); found != known.end()) return found->second;

  Fl_Font font = FL_HELVETICA;
  if (!face.empty() && MakeFaceAvailable(face)) {
    static int nextFree = FL_FREE_FONT;
    font = static_cast<Fl_Font>(nextFree++);
    // A leading blank asks FLTK's Xft layer for the regular style.
    static std::map<std::string, std::string> names;  // FLTK keeps the pointer
    Fl::set_font(font, names.emplace(face, " " + face).first->second.c_str());
  }
  known.emplace(face, font);
  return font;
}
