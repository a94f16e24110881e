// A failing SQLite call, with the (extended) result code it came from and
// what the system said (errno) when the failure was the file's, so the store
// can tell a busy file from a corrupt one from a forbidden one from a
// read-only file system.
#pragma once

#include <stdexcept>
#include <string>

class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& message, int systemError = 0)
      : std::runtime_error(message), code_(code), systemError_(systemError) {}
  int Code() const noexcept { return code_; }
  int PrimaryCode() const noexcept { return code_ & 0xFF; }
  // errno of the file operation that failed; 0 when none did.
  int SystemError() const noexcept { return systemError_; }

 private:
  int code_;
  int systemError_;
};
