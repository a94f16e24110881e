/*
 * Builds folder, path and setting in that order, each from the one before.
 */
#include "fwstore/testing/TemporaryStore.h"

TemporaryStore::TemporaryStore(const std::string& prefix, const std::string& place)
    : folder_(prefix), path_(folder_.Path() + "/" + place), named_(path_) {}
