// An address the desktop refuses (no browser, no handler for http): a box
// over the window in use says so and shows the address, selectable, so that
// it can be copied.

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/behaviour/site.h"
#include "app/qt/main_window.h"
#include "app/qt/unopened_address_box.h"
#include "tests/app/qt/window_test.h"

namespace korvex::test {
namespace {

class UnopenedAddressTest : public QObject {
  Q_OBJECT

 private slots:
  void aRefusedAddressIsShownInASelectableBoxOverTheWindow() {
    RecordingOpener desktop;
    desktop.opens = false;
    app::UnopenedAddressBox notice;
    app::NoticingOpener opener(desktop, notice);
    app::ApplicationCursors cursors;
    app::MainWindow window(opener, cursors);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QString title;
    QString text;
    Qt::TextInteractionFlags flags;
    QWidget* over = nullptr;
    WhenModalShown([&](QWidget& modal) {
      auto* box = qobject_cast<QMessageBox*>(&modal);
      if (box == nullptr) return;
      title = box->windowTitle();
      text = box->text();
      flags = box->textInteractionFlags();
      over = box->parentWidget();
    });
    QTest::mouseClick(Find<QPushButton>(window, "btnViewOnlineScores"), Qt::LeftButton);

    const QString address = QString::fromStdString(app::SiteAddress(app::site_path::kScoreList));
    QCOMPARE(desktop.opened, std::vector<std::string>{address.toStdString()});
    QCOMPARE(title, QStringLiteral("Korvex: the address did not open"));
    QVERIFY2(text.endsWith(QStringLiteral("\n\n") + address), qPrintable(text));
    QVERIFY(flags.testFlag(Qt::TextSelectableByMouse));
    QVERIFY(flags.testFlag(Qt::TextSelectableByKeyboard));
    QCOMPARE(over, &window);
  }

  void theBoxShowsTheAddressAsPlainText() {
    // An address with characters that rich text would read as markup.
    const std::string address = "https://korvex.example/korvex/addscore.php?cpudesc=<b>x</b>&vendor=a&amp;b";
    const auto box = app::MakeUnopenedAddressBox(nullptr, address);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QVERIFY(box->text().endsWith(QString::fromStdString(address)));
  }
};

const bool registered = RegisterWindowTest([] { return std::make_unique<UnopenedAddressTest>(); });

}  // namespace
}  // namespace korvex::test

#include "unopened_address_test.moc"
