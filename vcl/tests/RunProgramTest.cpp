#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "ApartmentProbe.h"
#include "RunProgram.h"
#include "ShownMessages.h"
#include "vcl/Forms.h"

namespace {

// What this test program's ProgramMain does: set by each test.
std::function<void()> programBlock;

struct EndOfRun {
  int Status;
  std::string Stderr;
};

EndOfRun RunWithBlock(std::function<void()> block) {
  programBlock = std::move(block);
  ShownMessages().clear();
  testing::internal::CaptureStderr();
  const int status = RunProgram();
  return {status, testing::internal::GetCapturedStderr()};
}

class RunningTheProgram : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(ApartmentOpen()) << "a test left an apartment open"; }
  void TearDown() override {
    EXPECT_EQ(Application, nullptr);
    EXPECT_FALSE(ApartmentOpen()) << "the run left its apartment open";
  }
};

TEST_F(RunningTheProgram, EndsWithStatusZeroAndSaysNothingWhenTheBlockReturns) {
  bool ran = false;
  const EndOfRun end = RunWithBlock([&] {
    ASSERT_NE(Application, nullptr);
    Application->Initialize();
    ran = true;
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(end.Status, 0);
  EXPECT_EQ(end.Stderr, "");
  EXPECT_TRUE(ShownMessages().empty());
}

// What escapes CreateForm when the backend cannot make the main window or
// its font, and what the user must be told.
std::error_code WindowFailure() { return std::make_error_code(std::errc::not_enough_memory); }

struct FailureCase {
  const char* Name;
  std::function<void()> Throw;
  std::string Told;
};

const FailureCase Failures[] = {
    {"window", [] { throw std::system_error(WindowFailure(), "CreateWindowExW"); },
     std::system_error(WindowFailure(), "CreateWindowExW").what()},
    {"display", [] { throw std::runtime_error("Cannot open display \":77\""); }, "Cannot open display \":77\""},
    {"anything else", [] { throw 42; }, "Unknown error"},
};

TEST_F(RunningTheProgram, AnErrorEscapingTheBlockIsToldOnStderrAndInABoxAndEndsWithAFailureStatus) {
  for (const FailureCase& c : Failures) {
    SCOPED_TRACE(c.Name);
    const EndOfRun end = RunWithBlock([&] {
      Application->Initialize();
      Application->MainFormOnTaskBar = true;
      c.Throw();
    });
    EXPECT_NE(end.Status, 0);
    EXPECT_EQ(end.Stderr, "vcl_tests: " + c.Told + "\n") << "titled with the program's name";
    EXPECT_EQ(ShownMessages(), std::vector<OleString>{FromUtf8(c.Told)});
    EXPECT_EQ(Application, nullptr);
    EXPECT_FALSE(ApartmentOpen());
  }
}

}  // namespace

void ProgramMain() {
  if (programBlock) programBlock();
}
