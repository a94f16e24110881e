/*
 * Remembers a variable's value, or that it was unset, and restores it on destruction; nested
 * settings of one name must therefore end in reverse order.
 */
#include <utility>

#include "fwstore/testing/Environment.h"

EnvironmentSetting::EnvironmentSetting(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)), before_(EnvironmentValue(name_)) {
  if (value)
    SetEnvironmentValue(name_, *value);
  else
    RemoveEnvironmentValue(name_);
}

EnvironmentSetting::~EnvironmentSetting() {
  if (before_)
    SetEnvironmentValue(name_, *before_);
  else
    RemoveEnvironmentValue(name_);
}
