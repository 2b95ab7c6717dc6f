// An address the desktop refuses (no browser, no handler for http): a small
// window over the window in use says so and shows the address, all of it, in
// a read-only box from which it can be selected and copied.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/behaviour/site.h"
#include "app/qt/main_window.h"
#include "app/qt/unopened_address_box.h"
#include "tests/app/qt/window_test.h"

namespace korvex::test {
namespace {

// The refusal is staged through the main window with a desktop that says no; the wrapping is tried
// on the dialog alone with a long address.
class UnopenedAddressTest : public QObject {
  Q_OBJECT

 private slots:
  void aRefusedAddressIsShownReadyToCopyOverTheWindow() {
    RecordingOpener desktop;
    desktop.opens = false;
    app::UnopenedAddressBox notice;
    // Stands between the window and the desktop: it passes the address on and, when the desktop
    // answers false, has the notice shown.
    app::NoticingOpener opener(desktop, notice);
    app::ApplicationCursors cursors;
    app::MainWindow window(opener, cursors);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QString title;
    QString shown_address;
    bool read_only = false;
    Qt::TextInteractionFlags flags;
    QWidget* over = nullptr;
    QString focus_first;
    QString overflow;
    // Queued before the click, since the look runs from the event loop while the box is up. What
    // it sees is copied into locals, because the box is closed right after the look.
    WhenModalShown([&](QWidget& modal) {
      // Any other modal window leaves the locals empty, and the checks below then fail.
      if (modal.objectName() != QStringLiteral("dlgUnopenedAddress")) return;
      title = modal.windowTitle();
      const auto* box = Find<QPlainTextEdit>(modal, "edtUnopenedAddress");
      shown_address = box->toPlainText();
      read_only = box->isReadOnly();
      flags = box->textInteractionFlags();
      over = modal.parentWidget();
      focus_first = modal.focusWidget() != nullptr ? modal.focusWidget()->objectName() : QString();
      overflow = TextOverflow(modal);
    });
    QTest::mouseClick(Find<QPushButton>(window, "btnViewOnlineScores"), Qt::LeftButton);

    const std::string address = app::SiteAddress(app::site_path::kScoreList);
    QCOMPARE(desktop.opened, std::vector<std::string>{address});
    QCOMPARE(title, QStringLiteral("Korvex: the address did not open"));
    QCOMPARE(shown_address.toStdString(), address);
    QVERIFY(read_only);
    QVERIFY(flags.testFlag(Qt::TextSelectableByMouse));
    QVERIFY(flags.testFlag(Qt::TextSelectableByKeyboard));
    QCOMPARE(over, &window);
    // With the focus on OK rather than in the address, Enter dismisses the box.
    QCOMPARE(focus_first, QStringLiteral("btnOk"));
    QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
  }

  void aLongAddressWrapsAnywhereAndEnterDismisses() {
    const std::string address = "https://korvex.example/korvex/addscore.php?macaddress=02FC00000001&speed=2098"
                                "&cpudesc=Oxide%20Virtual%20Turin-like%20Processor&vendor=Advanced%20Micro%20Devices"
                                "&speedpub=2.1%20Ghz&family=x86%20Family%2026%20Model%202%20Stepping%201&ver=2.7";
    // No opener or main window is needed: the dialog takes the address directly and stands without
    // a parent.
    app::UnopenedAddressDialog notice(nullptr, address);
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    const auto* box = Find<QPlainTextEdit>(notice, "edtUnopenedAddress");
    QCOMPARE(box->toPlainText().toStdString(), address);
    // The address has no spaces, so wrapping at words alone could not keep it inside the view; a
    // document no wider than the viewport needs no sideways scrolling.
    QVERIFY(box->document()->size().width() <= box->viewport()->width());
    QTest::keyClick(Find<QPushButton>(notice, "btnOk"), Qt::Key_Return);
    QVERIFY(!notice.isVisible());
  }
};

const bool registered = RegisterWindowTest([] { return std::make_unique<UnopenedAddressTest>(); });

}  // namespace
}  // namespace korvex::test

#include "unopened_address_test.moc"
