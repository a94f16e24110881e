#include "FakeFireWall.h"

#include "firewall/ErrorDisplay.h"
#include "firewall/FireWall.h"

FakeFireWallState& FakeFireWall() {
  static FakeFireWallState state;
  return state;
}

void ResetFakeFireWall() { FakeFireWall() = FakeFireWallState{}; }

namespace {

std::string Logged(const char* what, const OleString& path) {
  std::string call = what + (" " + ToUtf8(path));
  FakeFireWall().calls.push_back(call);
  return call;
}

bool Change(const char* what, const OleString& path) {
  const std::string call = Logged(what, path);
  auto& state = FakeFireWall();
  if (state.failingChanges.count(path)) {
    state.errorsShown.push_back(call);
    return false;
  }
  if (std::string(what) == "remove")
    state.rules.erase(path);
  else
    state.rules[path] = what;
  return true;
}

}  // namespace

RuleLookup FindSuiteRule(OleString FullExeName) {
  const std::string call = Logged("find", FullExeName);
  auto& state = FakeFireWall();
  if (state.storeUnreadable) {
    state.errorsShown.push_back(call);
    return RuleLookup::Failed;
  }
  return state.rules.count(FullExeName) ? RuleLookup::Found : RuleLookup::NotFound;
}

bool AddApplicationRuleToFirewall(OleString FullExeName) { return Change("allow", FullExeName); }
bool AddApplicationBlockedRuleToFirewall(OleString FullExeName) { return Change("block", FullExeName); }
bool RemoveApplicationRuleFromFirewall(OleString FullExeName) { return Change("remove", FullExeName); }

// The batches show a program directory they could not tell through the
// module's own box.
void ShowCaughtError() noexcept { FakeFireWall().errorsShown.push_back("program directory"); }
