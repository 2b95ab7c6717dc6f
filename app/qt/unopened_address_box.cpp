#include "app/qt/unopened_address_box.h"

#include <QApplication>

namespace korvex::app {
namespace {

QString FromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::unique_ptr<QMessageBox> MakeUnopenedAddressBox(QWidget* parent, const std::string& address) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, FromStd(kUnopenedAddressTitle),
                                           FromStd(UnopenedAddressText(address)), QMessageBox::Ok, parent);
  box->setObjectName(QStringLiteral("boxUnopenedAddress"));
  box->setTextFormat(Qt::PlainText);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return box;
}

void UnopenedAddressBox::ShowUnopenedAddress(const std::string& address) {
  QWidget* over = QApplication::activeModalWidget();
  if (over == nullptr) over = QApplication::activeWindow();
  MakeUnopenedAddressBox(over, address)->exec();
}

}  // namespace korvex::app
