// An open store: a connection to its file that knows the store's name, so
// that whatever reads or changes through it names the store in its messages
// without being told the name again.
#pragma once

#include <utility>

#include "../sqlite/Database.h"
#include "fwstore/StoreName.h"

class StoreConnection : public Database {
 public:
  StoreConnection(StoreName name, Database database) : Database(std::move(database)), name_(std::move(name)) {}

  const StoreName& Name() const noexcept { return name_; }

 private:
  StoreName name_;
};
