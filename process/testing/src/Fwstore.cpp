#include "process/testing/Fwstore.h"

#include <sstream>

#include <gtest/gtest.h>

namespace {

constexpr char Header[] =
    "Name\tDescription\tApplicationName\tProtocol\tLocalPorts\tDirection\tEnabled\tGrouping\tProfiles\tAction";

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace

const std::string& FwstoreProgram() {
  static const std::string program = QUORVEX_FWSTORE_PROGRAM;
  return program;
}

ChildResult RunFwstore(const std::vector<std::string>& arguments, const ChildOptions& options) {
  std::vector<std::string> argv{FwstoreProgram()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunChild(argv, options);
}

std::vector<std::string> ListedLines(const ChildOptions& options) {
  const ChildResult listed = RunFwstore({"list"}, options);
  EXPECT_EQ(listed.exitStatus, 0) << "fwstore list: " << listed.err;
  std::istringstream in(listed.out);
  std::string line;
  if (std::getline(in, line)) {
    EXPECT_EQ(line, Header);
  }
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<ListedRule> ListedRules(const ChildOptions& options) {
  const std::vector<std::string> columns = Fields(Header);
  std::vector<ListedRule> rules;
  for (const std::string& line : ListedLines(options)) {
    const std::vector<std::string> fields = Fields(line);
    EXPECT_EQ(fields.size(), columns.size()) << line;
    ListedRule rule;
    for (std::size_t i = 0; i < columns.size() && i < fields.size(); ++i) rule[columns[i]] = fields[i];
    rules.push_back(std::move(rule));
  }
  return rules;
}
