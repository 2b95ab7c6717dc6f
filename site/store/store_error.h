#pragma once

#include <stdexcept>

namespace korvex::site {

// A database failure. Its text is for the site's log, never for a client.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace korvex::site
