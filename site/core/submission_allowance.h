#pragma once
// How many submissions a client address may still make. One process alone may
// keep the count in memory; several processes over one database keep it there,
// so the limit holds whichever process a client reaches.

#include <string>

namespace korvex::site {

class SubmissionAllowance {
 public:
  virtual ~SubmissionAllowance() = default;
  // True when the address may submit now; takes one submission from it.
  virtual bool Take(const std::string& address) = 0;
  // Returns a submission taken for a request the site then failed to store,
  // so a failure of ours does not count against the client.
  virtual void GiveBack(const std::string& address) = 0;
};

}  // namespace korvex::site
