// What the store reads back is checked as strictly as what a rule object is
// given: a value another program wrote that no rule or setting can have is
// damage, reported naming the store, the rule and the property, and never
// coerced into a value that it is not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "RawDispatch.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "fwstore/EFirewallFailure.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"

namespace {

constexpr SCODE FileCorrupt = static_cast<SCODE>(0x80070570);

struct BadValue {
  const char* what;
  const char* update;  // SQL that damages the rule named "bad"
  const char* described;  // the end of the description
};

const BadValue BadValues[] = {
    {"protocol beyond 32 bits", "UPDATE rules SET protocol = 9999999999",
     "Protocol is 9999999999; Protocol takes 0 to 255, or 256 for any protocol."},
    {"protocol as text", "UPDATE rules SET protocol = 'abc'", "Protocol is \"abc\"; it takes a whole number."},
    {"protocol as a real number", "UPDATE rules SET protocol = 6.5", "Protocol is 6.5; it takes a whole number."},
    {"protocol out of range", "UPDATE rules SET protocol = 257",
     "Protocol is 257; Protocol takes 0 to 255, or 256 for any protocol."},
    {"direction", "UPDATE rules SET direction = 7", "Direction is 7; Direction takes 1 (in) or 2 (out)."},
    {"action", "UPDATE rules SET action = 5", "Action is 5; Action takes 0 (block) or 1 (allow)."},
    {"no profiles", "UPDATE rules SET profiles = 0",
     "Profiles is 0; Profiles takes a combination of 1 (domain), 2 (private) and 4 (public), or 2147483647 (all)."},
    {"ports under a protocol without ports", "UPDATE rules SET protocol = 1, local_ports = '4000'",
     "LocalPorts is \"4000\"; LocalPorts can be set only when Protocol is TCP (6) or UDP (17); set Protocol first."},
    {"ports that are no ports", "UPDATE rules SET protocol = 6, remote_ports = '80-x'",
     "RemotePorts is \"80-x\"; RemotePorts takes * or a comma-separated list of ports (0-65535) and port ranges "
     "(low-high)."},
    {"a description with a bar", "UPDATE rules SET description = 'a|b'",
     "Description is \"a|b\"; Description may not contain \"|\"."},
    {"an unpaired surrogate", "UPDATE rules SET service_name = CAST(X'730000D8' AS TEXT)",
     "serviceName is text that is not well-formed UTF-16; text must be well-formed, without unpaired surrogates."},
    // Past the units looked at four at a time, and after units above U+8000,
    // where text that may hold a surrogate is looked at unit by unit.
    {"an unpaired surrogate after six letters", "UPDATE rules SET service_name = CAST(X'73007500720073007500720000D8' AS TEXT)",
     "serviceName is text that is not well-formed UTF-16; text must be well-formed, without unpaired surrogates."},
    {"an unpaired surrogate after units above U+8000",
     "UPDATE rules SET service_name = CAST(X'009000900090009000DC6100' AS TEXT)",
     "serviceName is text that is not well-formed UTF-16; text must be well-formed, without unpaired surrogates."},
    {"binary data as text", "UPDATE rules SET grouping = X'0102'",
     "Grouping is binary data (a BLOB); it takes text."},
    {"a flag beyond true", "PRAGMA ignore_check_constraints = ON; UPDATE rules SET enabled = 2",
     "Enabled is 2; it takes 0 (false) or 1 (true)."},
};

void PrintTo(const BadValue& value, std::ostream* out) {
  *out << value.what;
}

class StoredValueTest : public StoreFixture, public ::testing::WithParamInterface<BadValue> {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    const Variant rules = NewRules();
    AddNamedRule(rules, OLESTR("good"));
    AddNamedRule(rules, OLESTR("bad"));
    AddNamedRule(rules, OLESTR("after"));
  }
  std::string Damaged(const std::string& what) const {
    return "The firewall rule store \"" + StorePath() + "\" is damaged: " + what;
  }
};

// The walk hands out the rules before the damage, then fails the Next that
// would pass it, as for a damaged page; Item fails on the rule itself.
TEST_P(StoredValueTest, IsDamageNamingTheStoreTheRuleAndTheProperty) {
  RunSql(StorePath(), std::string(GetParam().update) + " WHERE name = 'bad';");
  const std::string description = Damaged("rule 2 (\"bad\") holds a value no rule can have: ") + GetParam().described;

  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(NewRules().get());
  ASSERT_TRUE(enumerator);
  Variant rule;
  ASSERT_TRUE(NextElement(*enumerator.get(), rule));
  EXPECT_EQ(VariantToText(GetProperty(rule.get(), OLESTR("Name")).get()), OLESTR("good"));
  ULONG fetched = 0;
  EXPECT_EQ(enumerator->Next(1, rule.put(), &fetched), FileCorrupt);
  EXPECT_EQ(enumerator->Next(1, rule.put(), &fetched), FileCorrupt);

  const Variant name = Variant::Text(OLESTR("bad"));
  const RawCall item = InvokeByName(*NewRules().get().pdispVal, OLESTR("Item"), DISPATCH_METHOD, {name.get()});
  EXPECT_EQ(item.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(item.scode, FileCorrupt);
  EXPECT_EQ(ToUtf8(item.description), description);

  // SQLite's own check may find the same row against the table's constraints.
  EXPECT_THAT(RuleStore(StorePath()).Damage(), ::testing::Contains(FromUtf8(description)));
}

INSTANTIATE_TEST_SUITE_P(Values, StoredValueTest, ::testing::ValuesIn(BadValues), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

struct BadSetting {
  const char* stored;
  const char* shown;
};

class StoredSettingTest : public StoreFixture, public ::testing::WithParamInterface<BadSetting> {};

// A store whose settings are damaged refuses every read and every change but
// the one that sets them anew, before it changes anything.
TEST_P(StoredSettingTest, RefusesEveryReadAndChangeButSettingItAnew) {
  AddNamedRule(NewRules(), OLESTR("x"));
  RunSql(StorePath(),
         std::string("UPDATE settings SET value = ") + GetParam().stored + " WHERE key = 'CurrentProfileTypes';"
         " INSERT OR IGNORE INTO settings VALUES ('CurrentProfileTypes', " + GetParam().stored + ");");
  const std::string original = FileBytes(StorePath());
  const std::string description = "The firewall rule store \"" + StorePath() +
                                  "\" is damaged: its setting CurrentProfileTypes is " + GetParam().shown +
                                  "; CurrentProfileTypes takes a combination of 1 (domain), 2 (private) and 4 (public).";

  std::vector<std::pair<const char*, RawCall>> calls = CallEveryCollectionMember();
  calls.emplace_back("CurrentProfileTypes",
                     InvokeByName(*NewPolicy().get().pdispVal, OLESTR("CurrentProfileTypes"), DISPATCH_PROPERTYGET));
  for (const auto& [operation, call] : calls) {
    EXPECT_EQ(call.hr, DISP_E_EXCEPTION) << operation;
    EXPECT_EQ(call.scode, FileCorrupt) << operation;
    EXPECT_EQ(ToUtf8(call.description), description) << operation;
  }
  EXPECT_EQ(FileBytes(StorePath()), original);
  EXPECT_EQ(RuleStore(StorePath()).Damage(), std::vector<OleString>{FromUtf8(description)});

  RuleStore(StorePath()).SetCurrentProfileTypes(4);
  EXPECT_EQ(RuleStore(StorePath()).CurrentProfileTypes(), 4);
  EXPECT_EQ(EnumeratedNames(), std::vector<OleString>{OLESTR("x")});
}

INSTANTIATE_TEST_SUITE_P(Settings, StoredSettingTest,
                         ::testing::Values(BadSetting{"0", "0"}, BadSetting{"8", "8"}, BadSetting{"-1", "-1"},
                                           BadSetting{"2147483647", "2147483647"},
                                           BadSetting{"9999999999", "9999999999"}, BadSetting{"'abc'", "\"abc\""},
                                           BadSetting{"2.5", "2.5"}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

using StoreDamageTest = StoreFixture;

TEST_F(StoreDamageTest, SoundStore_HasNoDamage) {
  EXPECT_TRUE(RuleStore(StorePath()).Damage().empty()) << "a store not yet made";
  AddNamedRule(NewRules(), OLESTR("x"));
  RuleStore(StorePath()).SetCurrentProfileTypes(5);
  EXPECT_TRUE(RuleStore(StorePath()).Damage().empty());
}

}  // namespace
