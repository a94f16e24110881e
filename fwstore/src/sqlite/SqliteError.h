// A failing SQLite call, with the (extended) result code it came from, so
// the store can tell a busy file from a corrupt one from a forbidden one.
#pragma once

#include <stdexcept>
#include <string>

class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int Code() const noexcept { return code_; }
  int PrimaryCode() const noexcept { return code_ & 0xFF; }

 private:
  int code_;
};
