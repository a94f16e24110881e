// A store whose pages are damaged where no change happens to pass: another
// program's (or the disk's) damage in the middle of the file. A change
// through the objects, as Allow makes it, refuses the store and leaves it
// byte for byte as it was.
#include <gtest/gtest.h>

#include <cstdint>

#include "RawDispatch.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "fwstore/EFirewallFailure.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"

namespace {

constexpr std::uint32_t FileCorrupt = 0x80070570u;  // HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT)

class DamagedPageTest : public StoreFixture {
 protected:
  void ExpectAddRefused(const char* name) {
    const Variant rules = NewRules();
    const Variant rule = NewRule();
    SetProperty(rule.get(), OLESTR("Name"), Variant::Text(FromUtf8(name)).get());
    const RawCall call = InvokeByName(*rules.get().pdispVal, OLESTR("Add"), DISPATCH_METHOD, {rule.get()});
    EXPECT_EQ(call.hr, DISP_E_EXCEPTION) << name;
    EXPECT_EQ(static_cast<std::uint32_t>(call.scode), FileCorrupt) << name;
    EXPECT_EQ(ToUtf8(call.description), "The firewall rule store \"" + StorePath() + "\" is corrupted and unreadable.")
        << name;
  }
};

TEST_F(DamagedPageTest, ZeroedMiddlePage_RefusesAddAndTheProfilesAndIsLeftAsItWas) {
  AddNamedRule(NewRules(), OLESTR("rule 1"));
  AddRulesFromOutside(StorePath(), 2);
  const std::string damaged = ZeroMiddlePage(StorePath());

  ExpectAddRefused("new");  // its name goes before every other
  ExpectAddRefused("zzz");  // and after
  try {
    RuleStore(StorePath()).SetCurrentProfileTypes(5);
    ADD_FAILURE() << "the profiles were set";
  } catch (const EFirewallFailure& failure) {
    EXPECT_EQ(static_cast<std::uint32_t>(failure.Code()), FileCorrupt);
  }
  EXPECT_TRUE(FileBytes(StorePath()) == damaged) << "the damaged store was written to";
}

// This process's own change found the store sound; another program changed
// it after that, and the page was damaged meanwhile.
TEST_F(DamagedPageTest, ChangeAfterAnotherProgramChangedTheStore_LooksAtItWholeAgain) {
  AddNamedRule(NewRules(), OLESTR("rule 1"));
  AddRulesFromOutside(StorePath(), 2);
  AddNamedRule(NewRules(), OLESTR("ours, on a sound store"));
  RunSql(StorePath(), "UPDATE rules SET description = 'changed by another program' WHERE name = 'rule 2';");
  const std::string damaged = ZeroMiddlePage(StorePath());

  ExpectAddRefused("zzz");
  EXPECT_TRUE(FileBytes(StorePath()) == damaged) << "the damaged store was written to";
}

// The checks of a sound store pass: a change after the process's own
// changes, and one after another program's.
TEST_F(DamagedPageTest, SoundStore_TakesChangesFromHereAndAfterAnotherProgram) {
  const Variant rules = NewRules();
  AddNamedRule(rules, OLESTR("rule 1"));
  AddRulesFromOutside(StorePath(), 2);
  AddNamedRule(rules, OLESTR("ours 1"));
  AddNamedRule(rules, OLESTR("ours 2"));
  RunSql(StorePath(), "UPDATE rules SET description = 'changed by another program' WHERE name = 'rule 2';");
  AddNamedRule(rules, OLESTR("ours 3"));
  EXPECT_EQ(RuleStore(StorePath()).Count(), 3003);
  EXPECT_TRUE(RuleStore(StorePath()).Damage().empty());
}

}  // namespace
