// Text through the objects is kept exactly or refused: a UTF-16 surrogate
// without its partner has no exact form beyond UTF-16, and were it kept as
// U+FFFD, "sur" followed by either half or by U+FFFD itself would be one name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "RawDispatch.h"
#include "StoreFixture.h"
#include "ole/Automation.h"

namespace {

using ::testing::ElementsAre;
using WholeTextTest = StoreFixture;

OleString Sur(unsigned unit) {
  return OleString(OLESTR("sur")) + static_cast<OLECHAR>(unit);
}

// Where text with an unpaired surrogate goes: at the start, in the middle,
// at the end, and a pair in the wrong order.
struct LoneCase {
  const char* what;
  OleString text;
  const char* described;
};

std::vector<LoneCase> LoneSurrogates() {
  const auto unit = [](unsigned u) { return static_cast<OLECHAR>(u); };
  return {
      {"high at the end", Sur(0xD800), "U+D800 after \"sur\""},
      {"low at the end", Sur(0xDC00), "U+DC00 after \"sur\""},
      {"high before a letter", OleString{unit(0xDBFF), OLESTR('x')}, "U+DBFF at its start"},
      {"low after a whole pair", OleString(OLESTR("\U0001F525")) + unit(0xDFFF), "U+DFFF after \"\xF0\x9F\x94\xA5\""},
      {"pair reversed", OleString(OLESTR("ab")) + unit(0xDC00) + unit(0xD800), "U+DC00 after \"ab\""},
  };
}

const OLECHAR* const TextProperties[] = {
    OLESTR("Name"),           OLESTR("Description"),     OLESTR("ApplicationName"), OLESTR("serviceName"),
    OLESTR("LocalAddresses"), OLESTR("RemoteAddresses"), OLESTR("IcmpTypesAndCodes"), OLESTR("InterfaceTypes"),
    OLESTR("Grouping"),
};

TEST_F(WholeTextTest, EveryTextProperty_RefusesAnUnpairedSurrogateAndNamesItself) {
  for (const OLECHAR* property : TextProperties) {
    for (const LoneCase& c : LoneSurrogates()) {
      const Variant rule = NewRule();
      const Variant before = GetProperty(rule.get(), property);
      const Variant value = Variant::Text(c.text);
      const RawCall call = InvokeByName(*rule.get().pdispVal, property, DISPATCH_PROPERTYPUT, {value.get()});
      EXPECT_EQ(call.scode, E_INVALIDARG) << ToUtf8(property) << ", " << c.what;
      EXPECT_EQ(ToUtf8(call.description), "The parameter is incorrect. " + ToUtf8(property) +
                                              " holds an unpaired UTF-16 surrogate (" + c.described +
                                              "); text is kept exactly, so only whole characters are taken.")
          << c.what;
      EXPECT_EQ(VariantToText(GetProperty(rule.get(), property).get()), VariantToText(before.get()))
          << ToUtf8(property) << ", " << c.what;
    }
  }
}

TEST_F(WholeTextTest, LocalPorts_RefusesAnUnpairedSurrogateAsText) {
  const Variant rule = NewRule();
  SetProperty(rule.get(), OLESTR("Protocol"), Variant::Int32(6).get());
  const RawCall call =
      InvokeByName(*rule.get().pdispVal, OLESTR("LocalPorts"), DISPATCH_PROPERTYPUT, {Variant::Text(Sur(0xD800)).get()});
  EXPECT_EQ(call.scode, E_INVALIDARG);
  EXPECT_THAT(ToUtf8(call.description), ::testing::HasSubstr("LocalPorts holds an unpaired UTF-16 surrogate"));
}

TEST_F(WholeTextTest, WholeCharactersBeyondTheBasicPlane_AreKeptExactly) {
  const OleString name = OLESTR("sur\U0001F525\uFFFD\U0010FFFF");
  AddNamedRule(NewRules(), name);
  EXPECT_THAT(EnumeratedNames(), ElementsAre(name));
}

// Of "sur" followed by U+D800, U+DC00 and U+FFFD only the last is a name, and
// neither half finds it or removes it.
TEST_F(WholeTextTest, SurrogateHalves_NeverStandForReplacementCharacter) {
  const Variant rules = NewRules();
  AddNamedRule(rules, Sur(0xFFFD));
  for (unsigned half : {0xD800u, 0xDC00u}) {
    const Variant rule = NewRule();
    EXPECT_EQ(InvokeByName(*rule.get().pdispVal, OLESTR("Name"), DISPATCH_PROPERTYPUT, {Variant::Text(Sur(half)).get()})
                  .scode,
              E_INVALIDARG);
    // The refused name left the rule without one, which Add refuses.
    EXPECT_EQ(InvokeByName(*rules.get().pdispVal, OLESTR("Add"), DISPATCH_METHOD, {rule.get()}).scode, E_INVALIDARG);

    const RawCall removal = InvokeByName(*rules.get().pdispVal, OLESTR("Remove"), DISPATCH_METHOD,
                                         {Variant::Text(Sur(half)).get()});
    EXPECT_EQ(removal.scode, E_INVALIDARG) << std::hex << half;
    EXPECT_THAT(ToUtf8(removal.description),
                ::testing::StartsWith("The parameter is incorrect. The name given to Remove holds an unpaired"));
    const RawCall item =
        InvokeByName(*rules.get().pdispVal, OLESTR("Item"), DISPATCH_METHOD, {Variant::Text(Sur(half)).get()});
    EXPECT_EQ(item.scode, E_INVALIDARG) << std::hex << half;
    EXPECT_THAT(ToUtf8(item.description),
                ::testing::StartsWith("The parameter is incorrect. The name given to Item holds an unpaired"));
  }
  EXPECT_THAT(EnumeratedNames(), ElementsAre(Sur(0xFFFD)));
}

}  // namespace
