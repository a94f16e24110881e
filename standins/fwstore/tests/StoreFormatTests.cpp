// The file format a store is written in: the schema text SQLite keeps in
// every store file, made from the rule table, and a store written in that
// format by another build (as SQL alone writes it) read back whole.
#include <gtest/gtest.h>

#include <string>

#include "SqliteFile.h"
#include "StoreFixture.h"
#include "StoreSchema.h"
#include "fwstore/RuleStore.h"

namespace {

// Format 1, as every store written in it keeps it.
constexpr char RulesTableOfFormat1[] =
    "CREATE TABLE rules ( seq INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, description TEXT, application_name TEXT,"
    " service_name TEXT, grouping TEXT, local_ports TEXT, remote_ports TEXT, local_addresses TEXT, remote_addresses"
    " TEXT, icmp_types_and_codes TEXT, interface_types TEXT, protocol INTEGER NOT NULL, direction INTEGER NOT NULL,"
    " action INTEGER NOT NULL, profiles INTEGER NOT NULL, enabled INTEGER NOT NULL CHECK (enabled IN (0, 1)),"
    " edge_traversal INTEGER NOT NULL CHECK (edge_traversal IN (0, 1)))";
// Kept apart from the rules table so that the table's text can be compared alone. That text has no
// closing semicolon, because SQLite stores the statement without one; whoever joins the two has to
// add it.
constexpr char SchemaOfFormat1[] =
    "CREATE INDEX rules_by_name ON rules (name);"
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
    "PRAGMA application_id = 1366705783; PRAGMA user_version = 1; PRAGMA encoding = 'UTF-16le';";

class StoreFormatTest : public StoreFixture {};

// Setting the profile types is what makes the store's file, which does not exist yet. SQLite keeps
// the column text as it was written, so even a changed space in the generated statement fails the
// comparison.
TEST_F(StoreFormatTest, ANewStoreKeepsTheSchemaTextOfItsFormat) {
  ASSERT_EQ(StoreFormatVersion, 1) << "a new format has a schema text of its own";
  RuleStore(StorePath()).SetCurrentProfileTypes(2);
  EXPECT_EQ(QuerySql(StorePath(), "SELECT sql FROM sqlite_schema WHERE name = 'rules'"), RulesTableOfFormat1);
}

TEST_F(StoreFormatTest, AStoreWrittenInItsFormatElsewhereIsReadAndChanged) {
  // The encoding has to come first: SQLite ignores a change of it once the database has been
  // created, and the tables that follow create it.
  RunSql(StorePath(), std::string("PRAGMA encoding = 'UTF-16le';") + RulesTableOfFormat1 + ";" + SchemaOfFormat1 +
                          "INSERT INTO rules (name, description, application_name, service_name, grouping,"
                          " local_ports, remote_ports, local_addresses, remote_addresses, icmp_types_and_codes,"
                          " interface_types, protocol, direction, action, profiles, enabled, edge_traversal)"
                          " VALUES ('written elsewhere', 'd', NULL, 's', 'g', '80', '*', '10.0.0.1', '*', '', 'All',"
                          " 6, 2, 0, 4, 1, 1);");
  RuleStore store(StorePath());
  RuleValues rule = RuleValues::Defaults();
  rule.Text(RuleText::Name) = OleString(OLESTR("added here"));
  // Adding through the same store shows that the foreign file can be changed as well as read. The
  // new rule comes second in Rules(), after the row inserted above.
  store.Add(rule);

  const std::vector<RuleValues> rules = store.Rules();
  ASSERT_EQ(rules.size(), 2u);
  // Remote ports and addresses '*', ICMP text '' and interface types 'All' are not set below, so
  // the comparison also requires them to equal the defaults.
  RuleValues expected = RuleValues::Defaults();
  expected.Text(RuleText::Name) = OleString(OLESTR("written elsewhere"));
  expected.Text(RuleText::Description) = OleString(OLESTR("d"));
  // NULL has to come back as no value at all, which is distinct from the empty text in the ICMP
  // column.
  expected.Text(RuleText::ApplicationName).reset();
  expected.Text(RuleText::ServiceName) = OleString(OLESTR("s"));
  expected.Text(RuleText::Grouping) = OleString(OLESTR("g"));
  expected.Text(RuleText::LocalPorts) = OleString(OLESTR("80"));
  expected.Text(RuleText::LocalAddresses) = OleString(OLESTR("10.0.0.1"));
  expected.Number(RuleNumber::Protocol) = 6;
  expected.Number(RuleNumber::Direction) = 2;
  expected.Number(RuleNumber::Action) = 0;
  expected.Number(RuleNumber::Profiles) = 4;
  expected.Flag(RuleFlag::Enabled) = true;
  expected.Flag(RuleFlag::EdgeTraversal) = true;
  EXPECT_EQ(rules[0], expected);
  EXPECT_EQ(rules[1], rule);
  // A file made by SQL alone, then changed by the store, must not be reported as damaged.
  EXPECT_TRUE(store.Damage().empty());
}

}  // namespace
