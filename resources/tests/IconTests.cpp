/*
 * Checks the icon stored in the target executable, from the group directory down to single pixels.
 * The fixture maps the executable, reads the group and follows the identifier in its one entry to
 * the image resource. Tests of the image first assert its exact size, because they then index the
 * header, colour rows and mask at fixed offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "ExecutableResources.h"
#include "TargetExecutable.h"

namespace {

const auto IconType = MAKEINTRESOURCEW(3);
const auto GroupIconType = MAKEINTRESOURCEW(14);
constexpr int IconSize = 32;
constexpr std::size_t HeaderBytes = 40;
// 32 * 32 * 4 = 4096 bytes of colour. With the 40-byte header and the 128-byte mask an image takes
// 4264 bytes.
constexpr std::size_t ColourBytes = IconSize * IconSize * 4;
constexpr std::size_t MaskBytes = IconSize * 4;  // 1 bit a pixel, rows padded to 4 bytes

// Reads `width` bytes, at most four, as a little-endian number, starting from the highest: 34 12
// gives 0x12, then 0x1234. Reading past the end throws, through at().
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
  return v;
}

// One entry of the icon group (GRPICONDIRENTRY).
struct GroupEntry {
  unsigned width, height, colours, reserved, planes, bitCount;
  std::uint32_t bytes;
  // Identifier of the icon resource that holds this entry's image.
  WORD id;
};

class Icon : public testing::Test {
 protected:
  std::vector<std::uint8_t> Group() const {
    return resources_.Bytes(GroupIconType, L"MAINICON", EnglishUnitedStates);
  }
  GroupEntry OnlyEntry() const {
    const auto group = Group();
    // A 6-byte directory header and one 14-byte entry. The size is tested first, so the fixed
    // offsets below stay inside the vector.
    if (group.size() != 6 + 14 || Le(group, 0, 2) != 0 || Le(group, 2, 2) != 1 ||
        Le(group, 4, 2) != 1)
      throw std::runtime_error("the icon group does not hold exactly one image");
    return {group[6], group[7], group[8], group[9], Le(group, 10, 2), Le(group, 12, 2),
            Le(group, 14, 4), static_cast<WORD>(Le(group, 18, 2))};
  }
  std::vector<std::uint8_t> Image() const {
    return resources_.Bytes(IconType, MAKEINTRESOURCEW(OnlyEntry().id), EnglishUnitedStates);
  }

  ExecutableResources resources_{TargetExecutable()};
};

TEST_F(Icon, IsOneGroupNamedMainIconInUsEnglish) {
  EXPECT_EQ(resources_.Names(GroupIconType), std::vector<std::wstring>{L"MAINICON"});
  EXPECT_EQ(resources_.Languages(GroupIconType, L"MAINICON"),
            std::vector<WORD>{EnglishUnitedStates});
}

TEST_F(Icon, GroupHoldsOnly32By32At32Bits) {
  const auto group = Group();
  ASSERT_GE(group.size(), 6u);
  EXPECT_EQ(Le(group, 0, 2), 0u);  // reserved
  EXPECT_EQ(Le(group, 2, 2), 1u);  // icon, not cursor
  // Must hold before OnlyEntry is called, which throws for any other count.
  ASSERT_EQ(Le(group, 4, 2), 1u) << "images in the group";
  const GroupEntry entry = OnlyEntry();
  EXPECT_EQ(entry.width, 32u);
  EXPECT_EQ(entry.height, 32u);
  // Zero stands for no palette, as fits 32-bit colour.
  EXPECT_EQ(entry.colours, 0u);
  EXPECT_EQ(entry.reserved, 0u);
  EXPECT_EQ(entry.planes, 1u);
  EXPECT_EQ(entry.bitCount, 32u);
  EXPECT_EQ(entry.bytes, HeaderBytes + ColourBytes + MaskBytes);
}

TEST_F(Icon, ImageIsTheGroupsOnlyImageInUsEnglish) {
  const WORD id = OnlyEntry().id;
  // Names writes numeric identifiers with a leading "#", so the expected name is built the same
  // way.
  EXPECT_EQ(resources_.Names(IconType), std::vector<std::wstring>{L"#" + std::to_wstring(id)});
  EXPECT_EQ(resources_.Languages(IconType, MAKEINTRESOURCEW(id)),
            std::vector<WORD>{EnglishUnitedStates});
  EXPECT_EQ(Image().size(), OnlyEntry().bytes);
}

TEST_F(Icon, ImageIsAnUncompressed32BitBitmapWithItsMask) {
  const auto image = Image();
  ASSERT_EQ(image.size(), HeaderBytes + ColourBytes + MaskBytes);
  EXPECT_EQ(Le(image, 0, 4), HeaderBytes);                         // BITMAPINFOHEADER
  EXPECT_EQ(static_cast<std::int32_t>(Le(image, 4, 4)), IconSize);     // width
  // An icon's bitmap header counts the colour rows and the mask rows together: 64 for a picture 32
  // high.
  EXPECT_EQ(static_cast<std::int32_t>(Le(image, 8, 4)), 2 * IconSize); // colour and mask
  EXPECT_EQ(Le(image, 12, 2), 1u);                                  // planes
  EXPECT_EQ(Le(image, 14, 2), 32u);                                 // bits per pixel
  EXPECT_EQ(Le(image, 16, 4), 0u);                                  // BI_RGB
}

TEST_F(Icon, EveryPixelIsOpaque) {
  const auto image = Image();
  ASSERT_EQ(image.size(), HeaderBytes + ColourBytes + MaskBytes);
  int translucent = 0;
  // Pixels are stored blue, green, red, alpha, so the first alpha byte is at 43 and the last at
  // 4135, just before the mask.
  for (std::size_t at = HeaderBytes + 3; at < HeaderBytes + ColourBytes; at += 4)
    if (image[at] != 0xFF) ++translucent;
  EXPECT_EQ(translucent, 0);
}

TEST_F(Icon, MaskIsEmpty) {
  const auto image = Image();
  ASSERT_EQ(image.size(), HeaderBytes + ColourBytes + MaskBytes);
  // A set mask bit would mark a pixel as transparent; all zeros leave the whole square drawn.
  EXPECT_TRUE(std::all_of(image.begin() + HeaderBytes + ColourBytes, image.end(),
                          [](std::uint8_t b) { return b == 0; }));
}

TEST_F(Icon, PictureIsNotOneFlatColour) {
  // A blank or single-colour square would pass every structural check above.
  const auto image = Image();
  ASSERT_EQ(image.size(), HeaderBytes + ColourBytes + MaskBytes);
  std::vector<std::uint32_t> colours;
  // Three bytes leave alpha out, so pixels that differ only in opacity count as one colour.
  for (std::size_t at = HeaderBytes; at < HeaderBytes + ColourBytes; at += 4)
    colours.push_back(Le(image, at, 3));
  // std::unique drops only neighbouring duplicates, hence the sort before it.
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_GT(colours.size(), 4u);
}

}  // namespace
