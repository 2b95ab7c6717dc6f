#pragma once
// The one way the program opens a web address: the desktop's default handler
// in the program, a recorder in tests.

#include <string>

namespace korvex::app {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands the address over and returns; whether a browser opened it is not observed.
  virtual void OpenUrl(const std::string& address) = 0;
};

}  // namespace korvex::app
