#pragma once

#include <string>

// Exit statuses of fwstore.
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1;  // the firewall refused or failed; the reason is on stderr
inline constexpr int ExitUsage = 2;   // the command line was wrong

extern const std::string UsageText;
// Where a usage error sends the user.
inline constexpr char UsageHint[] = "fwstore --help says how to use it";

// A wrong command line: one line on stderr, the message and UsageHint.
class EUsage {
 public:
  explicit EUsage(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};
