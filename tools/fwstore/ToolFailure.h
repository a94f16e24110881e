// A failure the tool words itself: a name no rule has, or a failure of the
// objects or the store told again with the store file named. Its message is
// shown as it stands.
#pragma once

#include <stdexcept>

class EToolFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
