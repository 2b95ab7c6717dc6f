// The desktop's handler, replaced by recorders that end in each way a real
// one does: the address shown, the handler missing, "no method available"
// (status 3), a browser that crashes, a handler that never ends. Every way
// but the first brings the copy-the-address notice, and none holds up the
// window while it runs.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/behaviour/score_submission.h"
#include "app/qt/desktop_url_opener.h"
#include "app/qt/main_window.h"
#include "app/qt/speed_result_window.h"
#include "tests/app/qt/window_test.h"

namespace korvex::test {
namespace {

using namespace std::chrono_literals;

// An address with what a shell would act on: it must reach the handler as
// one argument, untouched.
const std::string kAddress = "https://korvex.example/korvex/addscore.php?speed=2400&cpudesc=A%20B;echo $HOME";

// A recorder in `folder` that writes its arguments to `folder`/opened, one a
// line, and then does `then`.
QString Recorder(const QTemporaryDir& folder, const QString& then) {
  const QString path = folder.filePath(QStringLiteral("xdg-open"));
  QFile script(path);
  if (!script.open(QIODevice::WriteOnly)) return {};
  script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1'\n%2\n")
                   .arg(folder.filePath(QStringLiteral("opened")), then)
                   .toUtf8());
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

QString Opened(const QTemporaryDir& folder) {
  QFile record(folder.filePath(QStringLiteral("opened")));
  return record.open(QIODevice::ReadOnly) ? QString::fromUtf8(record.readAll()) : QString();
}

class DesktopUrlOpenerTest : public QObject {
  Q_OBJECT

 private slots:
  void eachWayAHandlerEnds_data() {
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("opens");
    QTest::newRow("shows the page") << QStringLiteral("exit 0") << true;
    QTest::newRow("no method available")
        << QStringLiteral("echo 'xdg-open: no method available for opening' >&2; exit 3") << false;
    QTest::newRow("the browser refuses to start") << QStringLiteral("exit 1") << false;
    QTest::newRow("crashes") << QStringLiteral("kill -SEGV $$") << false;
    QTest::newRow("never ends") << QStringLiteral("exec sleep 30") << false;
  }

  void eachWayAHandlerEnds() {
    QFETCH(QString, then);
    QFETCH(bool, opens);
    QTemporaryDir folder;
    RecordingNotice notice;
    app::DesktopUrlOpener opener(notice, {.program = Recorder(folder, then), .patience = 500ms});
    QElapsedTimer clock;
    clock.start();
    QVERIFY(opener.OpenUrl(kAddress));
    QVERIFY2(clock.elapsed() < 400, "the window waited for the handler");
    QTRY_VERIFY(opener.findChildren<QProcess*>().isEmpty() || !notice.shown.empty());
    QTest::qWait(50);  // a notice queued by the handler's end
    QCOMPARE(Opened(folder), QStringLiteral("1\n") + QString::fromStdString(kAddress) + QStringLiteral("\n"));
    QCOMPARE(notice.shown, opens ? std::vector<std::string>{} : std::vector<std::string>{kAddress});
  }

  void aMissingHandlerBringsTheNotice() {
    QTemporaryDir folder;
    RecordingNotice notice;
    app::DesktopUrlOpener opener(notice, {.program = folder.filePath(QStringLiteral("absent")), .patience = 5s});
    QVERIFY(opener.OpenUrl(kAddress));
    QTRY_COMPARE(notice.shown, std::vector<std::string>{kAddress});
  }

  // "Thank You!" opens an address as the program ends.
  void aHandlerAtWorkWhenTheProgramEndsIsLetFinish() {
    QTemporaryDir folder;
    RecordingNotice notice;
    {
      const QString then = QStringLiteral("sleep 0.3; touch '%1'").arg(folder.filePath(QStringLiteral("done")));
      app::DesktopUrlOpener opener(notice, {.program = Recorder(folder, then), .patience = 5s});
      QVERIFY(opener.OpenUrl(kAddress));
      QTRY_VERIFY(!Opened(folder).isEmpty());
    }
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("done"))));
    QVERIFY(notice.shown.empty());
  }

  void aSubmitThatIsNotOpenedIsShownReadyToCopy() {
    QTemporaryDir folder;
    RecordingNotice notice;
    app::DesktopUrlOpener opener(notice, {.program = Recorder(folder, QStringLiteral("exit 3")), .patience = 5s});
    app::ApplicationCursors cursors;
    app::MainWindow window(opener, cursors);
    app::SpeedResultWindow result(window, opener);
    result.SetSpeed(2400.0);
    QTest::mouseClick(Find<QPushButton>(result, "btnSubmitScore"), Qt::LeftButton);
    QTRY_COMPARE(notice.shown.size(), std::size_t{1});
    QVERIFY(notice.shown.front().find("addscore.php?") != std::string::npos);
    QCOMPARE(Opened(folder), QStringLiteral("1\n") + QString::fromStdString(notice.shown.front()) + QStringLiteral("\n"));
  }
};

const bool registered = RegisterWindowTest([] { return std::make_unique<DesktopUrlOpenerTest>(); });

}  // namespace
}  // namespace korvex::test

#include "desktop_url_opener_test.moc"
