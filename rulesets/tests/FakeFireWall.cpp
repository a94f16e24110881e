#include "FakeFireWall.h"

#include <memory>

#include "firewall/FireWall.h"

FakeFireWallState& FakeFireWall() {
  static FakeFireWallState state;
  return state;
}

void ResetFakeFireWall() { FakeFireWall() = FakeFireWallState{}; }

namespace {

void Log(const char* what, const OleString& path) { FakeFireWall().calls.push_back(what + (" " + ToUtf8(path))); }

bool Change(const char* what, const OleString& path) {
  Log(what, path);
  auto& state = FakeFireWall();
  if (state.failingChanges.count(path)) {
    state.shownErrors.push_back(OLESTR("EOleException Access is denied 80070005"));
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
  Log("find", FullExeName);
  auto& state = FakeFireWall();
  RuleLookup lookup;
  if (state.storeUnreadable) {
    lookup.Result = RuleLookup::Outcome::StoreUnreadable;
    lookup.Error = std::make_shared<EOleSysError>(OLESTR("The file or directory is corrupted and unreadable"),
                                                  static_cast<HRESULT>(0x80070570u));
  } else {
    lookup.Result = state.rules.count(FullExeName) ? RuleLookup::Outcome::Found : RuleLookup::Outcome::NotFound;
  }
  return lookup;
}

bool AddApplicationRuleToFirewall(OleString FullExeName) { return Change("allow", FullExeName); }
bool AddApplicationBlockedRuleToFirewall(OleString FullExeName) { return Change("block", FullExeName); }
bool RemoveApplicationRuleFromFirewall(OleString FullExeName) { return Change("remove", FullExeName); }

void ShowFirewallError(const Exception& error) {
  FakeFireWall().shownErrors.push_back(OleString(FromUtf8(error.ClassName())) + OLESTR(":") + error.Message());
}
