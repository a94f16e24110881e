// The store's statements: a failure is never lost on the way, neither the
// one a reset hands back nor a row that a command was not meant to yield.
#include <gtest/gtest.h>

#include <cstdint>

#include <sqlite3.h>

#include "Database.h"
#include "SqliteError.h"
#include "Statement.h"

namespace {

class StatementTest : public ::testing::Test {
 protected:
  StatementTest() : database_(Database::Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
    database_.Execute("CREATE TABLE flags (value INTEGER NOT NULL CHECK (value IN (0, 1)))");
  }
  Database database_;
};

// Whoever resets a statement whose step failed hears of the failure again,
// with its code, instead of reusing the statement as if it had run.
TEST_F(StatementTest, Reset_AfterAFailedStep_HandsBackThatFailure) {
  Statement insert(database_, "INSERT INTO flags (value) VALUES (?1)");
  insert.Bind(1, std::int64_t{7});
  EXPECT_THROW(insert.Step(), SqliteError);
  EXPECT_EQ(insert.TryReset() & 0xFF, SQLITE_CONSTRAINT);
}

TEST_F(StatementTest, Reset_AfterARead_LetsTheStatementRunAgain) {
  database_.Execute("INSERT INTO flags (value) VALUES (1)");
  Statement select(database_, "SELECT value FROM flags");
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.TryReset(), SQLITE_OK);
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.ColumnInt64(0), 1);
}

// A statement run as a command that yields a row was meant to be read: its
// row is not dropped in silence.
TEST_F(StatementTest, Run_OfAStatementThatYieldsARow_Throws) {
  database_.Execute("INSERT INTO flags (value) VALUES (0)");
  Statement select(database_, "SELECT value FROM flags");
  try {
    select.Run();
    ADD_FAILURE() << "a row was dropped";
  } catch (const SqliteError& error) {
    EXPECT_EQ(error.Code(), SQLITE_MISUSE);
  }
}

TEST_F(StatementTest, Run_OfACommand_DoesIt) {
  Statement insert(database_, "INSERT INTO flags (value) VALUES (1)");
  insert.Run();
  Statement count(database_, "SELECT count(*) FROM flags");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.ColumnInt64(0), 1);
}

}  // namespace
