// Batches with scripted results, in place of the rulesets library: each call
// is logged with whether the COM apartment was open while it ran.
#pragma once

#include <optional>
#include <vector>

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
  std::vector<BatchCall> Calls;
};

// The script the fake batches follow; reset it before each test.
BatchScript& Batches();
