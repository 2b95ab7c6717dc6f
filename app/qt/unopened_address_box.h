#pragma once
// The notice of an address the desktop would not open: a small message box
// over the window in use, its text selectable so that the address can be
// copied.

#include <QMessageBox>
#include <memory>

#include "app/behaviour/url_opener.h"

namespace korvex::app {

class UnopenedAddressBox final : public UnopenedAddressNotice {
 public:
  // Shows the box modally and returns once the user has closed it.
  void ShowUnopenedAddress(const std::string& address) override;
};

// The box for `address` over `parent`, not yet shown.
std::unique_ptr<QMessageBox> MakeUnopenedAddressBox(QWidget* parent, const std::string& address);

}  // namespace korvex::app
