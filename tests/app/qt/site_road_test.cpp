// The road to the score table with a real site: the program on a replayed
// Pentium III, its "Submit My CPU Score" address fetched as a browser would
// from a score site served on 127.0.0.1, and the table that then shows the
// processor at its rank.

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <httplib.h>
#include <memory>
#include <thread>

#include "app/behaviour/site.h"
#include "app/qt/main_window.h"
#include "app/qt/speed_result_window.h"
#include "site/core/machine_key.h"
#include "site/core/public_id.h"
#include "site/core/rate_limiter.h"
#include "site/store/open_store.h"
#include "site/web/server.h"
#include "tests/app/qt/window_test.h"
#include "tests/support/test_support.h"

namespace korvex::test {
namespace {

// A score site on a free loopback port, served by a thread of the test.
class LoopbackSite {
 public:
  explicit LoopbackSite(const QString& folder)
      : store_(site::OpenStore("sqlite:" + folder.toStdString() + "/scores.db", 2)),
        allowance_(site::SiteSettings{}.submissions_per_minute),
        server_(*store_, site::MachineKey::FromHex(std::string(64, '1')), {}, allowance_),
        port_(server_.Bind("127.0.0.1", 0)),
        thread_([this] { server_.Run(); }) {}
  ~LoopbackSite() {
    server_.Stop();
    thread_.join();
  }
  LoopbackSite(const LoopbackSite&) = delete;
  LoopbackSite& operator=(const LoopbackSite&) = delete;

  httplib::Client Client() const { return httplib::Client("127.0.0.1", port_); }

 private:
  std::unique_ptr<site::Store> store_;
  site::RateLimiter allowance_;
  site::SiteServer server_;
  int port_;
  std::thread thread_;
};

// Opens an address as a browser pointed at the loopback site would: the
// site's root, which the program was built with, stands for that site.
class FetchingOpener final : public app::UrlOpener {
 public:
  explicit FetchingOpener(const LoopbackSite& site) : site_(site) {}
  bool OpenUrl(const std::string& address) override {
    const std::string base(app::SiteBaseUrl());
    if (address.rfind(base, 0) != 0) return false;
    const auto res = site_.Client().Get(("/" + address.substr(base.size())).c_str());
    pages.push_back(res ? std::to_string(res->status) + "\n" + res->body : std::string("no answer"));
    return true;
  }
  std::vector<std::string> pages;

 private:
  const LoopbackSite& site_;
};

class SiteRoadTest : public QObject {
  Q_OBJECT

 private slots:
  void submitPutsTheReplayedProcessorIntoTheTableAtItsRank() {
    if (!DumpsPresent()) QSKIP("no recorded dumps beside the project");
    QTemporaryDir folder;
    LoopbackSite site(folder.path());
    for (const char* earlier : {"macaddress=AAAAAAAAAAAA&speed=3000&cpudesc=Faster&vendor=V&speedpub=3.0%20Ghz"
                                "&family=x86%20Family%2015%20Model%202%20Stepping%209&ver=2.7",
                                "macaddress=BBBBBBBBBBBB&speed=1000&cpudesc=Slower&vendor=V&speedpub=1.0%20Ghz"
                                "&family=x86%20Family%206%20Model%208%20Stepping%203&ver=2.7"}) {
      QCOMPARE(site.Client().Get((std::string("/korvex/addscore.php?") + earlier).c_str())->status, 200);
    }

    SimulatedMachineScope machine(DumpPath("intel/intel-pentium-iii-katmai-dual.txt"), 2394.99);
    FetchingOpener opener(site);
    app::ApplicationCursors cursors;
    app::MainWindow window(opener, cursors);
    QVERIFY(RunTestToResult(window, machine.machine(), [](QWidget& modal) {
      QTest::mouseClick(Find<QPushButton>(modal, "btnSubmitScore"), Qt::LeftButton);
    }));

    QCOMPARE(opener.pages.size(), std::size_t{1});
    const std::string& answer = opener.pages.front();
    QVERIFY2(answer.rfind("200\n", 0) == 0, answer.c_str());
    QVERIFY(answer.find("<dd>Intel Pentium III</dd>") != std::string::npos);
    QVERIFY(answer.find("ranks <strong>2</strong> of 3 machines") != std::string::npos);

    const std::string table = site.Client().Get("/korvex/cpulist.php")->body;
    const std::string row = "<td class=\"num\">2</td><td class=\"name\"><a href=\"processor/" +
                            site::ProcessorId("Intel Pentium III") +
                            "\" title=\"Intel Pentium III\">Intel Pentium III</a></td><td class=\"num\">2395</td>"
                            "<td class=\"text\" title=\"2.4 Ghz\">2.4 Ghz</td><td class=\"text\" title=\"Intel "
                            "Corporation\">Intel Corporation</td><td class=\"text\" title=\"x86 Family 6 Model 7 "
                            "Stepping 3\">x86 Family 6 Model 7 Stepping 3</td>";
    QVERIFY2(table.find(row) != std::string::npos, table.c_str());
    QVERIFY(table.find("001B213C4D5E") == std::string::npos);
    ProcessDeferredReleases();
  }
};

const bool registered = RegisterWindowTest([] { return std::make_unique<SiteRoadTest>(); });

}  // namespace
}  // namespace korvex::test

#include "site_road_test.moc"
