// A second program changing the store, for the tests that run several at
// once or kill one in the middle of a change.
//   fwstore_test_writer churn PREFIX ADDS REMOVES
//     adds rules "PREFIX 0" .. "PREFIX ADDS-1", then removes the first REMOVES
//   fwstore_test_writer loop PREFIX
//     adds rules until killed, writing the number added so far after each Add
#include <cstdio>
#include <iostream>
#include <string>

#include <unistd.h>

#include "ole/Automation.h"
#include "ole/Errors.h"
#include "ole/testing/Apartment.h"

namespace {

OleString RuleName(const std::string& prefix, int index) {
  return FromUtf8(prefix + " " + std::to_string(index));
}

void Add(const Variant& rules, const OleString& name) {
  const Variant rule = CreateOleObject(OLESTR("HNetCfg.FWRule"));
  SetProperty(rule.get(), OLESTR("Name"), Variant::Text(name).get());
  SetProperty(rule.get(), OLESTR("Protocol"), Variant::Int32(6).get());
  SetProperty(rule.get(), OLESTR("LocalPorts"), Variant::Int32(4000).get());
  SetProperty(rule.get(), OLESTR("Enabled"), Variant::Bool(true).get());
  CallMethod(rules.get(), OLESTR("Add"), {rule.get()});
}

int Run(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  const std::string prefix = argc > 2 ? argv[2] : "";
  const Variant policy = CreateOleObject(OLESTR("HNetCfg.FwPolicy2"));
  const Variant rules = GetProperty(policy.get(), OLESTR("Rules"));
  if (mode == "churn" && argc == 5) {
    const int adds = std::stoi(argv[3]);
    const int removes = std::stoi(argv[4]);
    for (int i = 0; i < adds; ++i) Add(rules, RuleName(prefix, i));
    for (int i = 0; i < removes; ++i) CallMethod(rules.get(), OLESTR("Remove"), {Variant::Text(RuleName(prefix, i)).get()});
    return 0;
  }
  if (mode == "loop" && argc == 3) {
    for (int i = 0;; ++i) {
      Add(rules, RuleName(prefix, i));
      // Unbuffered, so that what the parent reads is exactly what was done.
      const std::string done = std::to_string(i + 1) + "\n";
      if (::write(1, done.data(), done.size()) < 0) return 1;
    }
  }
  std::cerr << "usage: fwstore_test_writer churn PREFIX ADDS REMOVES | loop PREFIX\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const ComApartment apartment;
    return Run(argc, argv);
  } catch (const Exception& error) {
    std::cerr << error.ClassName() << ": " << error.what() << '\n';
  }
  return 1;
}
