#pragma once

#include <stdexcept>

namespace korvex::site {

// A database failure. Its text is for the site's log, never for a client.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The store cannot serve this now: a time limit passed, the file was deleted
// or replaced, or the store is read-only. Worth trying again later.
class StoreUnavailable : public StoreError {
 public:
  using StoreError::StoreError;
};

}  // namespace korvex::site
