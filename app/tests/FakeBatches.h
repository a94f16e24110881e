// Batches with scripted results, in place of the rulesets library: each call
// is logged with whether the COM apartment was open while it ran.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "base/Utf16.h"

enum class Batch { Remove, AddAllow, AddBlock };

struct BatchCall {
  Batch Which;
  bool ApartmentOpen;
  bool operator==(const BatchCall&) const = default;
};

struct BatchScript {
  bool RemoveResult = true;
  bool AddAllowResult = true;
  bool AddBlockResult = true;
  std::optional<Batch> Throws;  // this batch raises instead of answering
  // A batch that fails (or raises) first shows this error, as the firewall
  // module shows a failing change's own error.
  std::optional<OleString> FailureBox;
  // How many boxes had been shown when each batch ended.
  std::vector<std::size_t> BoxesShownByTheEnd;
  std::vector<BatchCall> Calls;
};

// The script the fake batches follow; reset it before each test.
BatchScript& Batches();
