#pragma once
// The notice of an address the desktop would not open: a small window over
// the window in use that says so and shows the address in a read-only box,
// where it can be selected and copied. OK, Enter on OK or Escape dismiss it.

#include <QDialog>

#include "app/behaviour/url_opener.h"

namespace korvex::app {

class UnopenedAddressDialog final : public QDialog {
 public:
  UnopenedAddressDialog(QWidget* parent, const std::string& address);
};

class UnopenedAddressBox final : public UnopenedAddressNotice {
 public:
  // Shows the window modally and returns once the user has closed it.
  void ShowUnopenedAddress(const std::string& address) override;
};

}  // namespace korvex::app
