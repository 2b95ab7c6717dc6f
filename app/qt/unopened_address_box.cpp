/*
 * Builds a small dialog around one address and runs it modally over the window in use. The dialog
 * lays itself out with a sentence, a read-only text box and an OK button, at a fixed width and a
 * height that follows its contents.
 */
#include "app/qt/unopened_address_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/qt/window_style.h"

namespace korvex::app {
namespace {

constexpr int kWidth = 420;
constexpr int kAddressHeight = 100;

QString FromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

UnopenedAddressDialog::UnopenedAddressDialog(QWidget* parent, const std::string& address) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgUnopenedAddress"));
  setWindowTitle(FromStd(kUnopenedAddressTitle));
  setFont(style::WindowFont());
  auto* sentence = new QLabel(FromStd(kUnopenedAddressSentence), this);
  sentence->setObjectName(QStringLiteral("lblUnopenedSentence"));
  sentence->setTextFormat(Qt::PlainText);
  sentence->setWordWrap(true);

  // A long address has no blanks to break at: it wraps anywhere, all of it in view.
  auto* box = new QPlainTextEdit(FromStd(address), this);
  box->setObjectName(QStringLiteral("edtUnopenedAddress"));
  box->setReadOnly(true);
  // Has to follow setReadOnly, which resets these flags and would leave out selection by keyboard.
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  box->setTabChangesFocus(true);
  // An address that needs more lines than fit here scrolls inside the box.
  box->setFixedHeight(kAddressHeight);
  box->setAccessibleName(QStringLiteral("The address that did not open"));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sentence);
  layout->addWidget(box);
  layout->addLayout(buttons);
  // OK first: Enter dismisses the window at once, and Tab goes on to the address.
  setTabOrder(ok, box);
  ok->setFocus();
  setFixedWidth(kWidth);
}

void UnopenedAddressBox::ShowUnopenedAddress(const std::string& address) {
  // A modal window comes before the active one, so the notice lies over the dialog the user is
  // held in. If neither exists, the notice has no parent.
  QWidget* over = QApplication::activeModalWidget();
  if (over == nullptr) over = QApplication::activeWindow();
  UnopenedAddressDialog notice(over, address);
  // Runs a nested event loop until the dialog is closed, so other windows' timers go on firing
  // while the caller waits. The dialog lives on the stack and is gone on return.
  notice.exec();
}

}  // namespace korvex::app
