// A day page read while another day is asked for, in the real main window against a small APOD site
// served on this machine. Reading a long page and cutting its texts hands control to the event loop
// many times; a step taken meanwhile makes the page out of date, and nothing of it (page, title,
// credit, explanation) may then reach the window of the newer day.
#include "browser/daylistbox.h"
#include "browser/daypage.h"
#include "browser/detailswindow.h"
#include "browser/indexwindow.h"
#include "browser/mainwindow.h"
#include "browser/pagetext.h"
#include "platform/eventloop.h"
#include "shell/globals.h"
#include "shell/servers.h"
#include "shell/settings.h"
#include "support/apodsite.h"
#include "support/fixtureserver.h"
#include "support/mainwindowrun.h"
#include "support/testenv.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

using namespace Starwick;
using Test::ApodDay;
using Test::ApodSite;
using Test::FixtureServer;

namespace {

constexpr int kPictureRow = 1; // ap241220, a day with a picture; row 0 is a video day

// A day page of about 3 MiB with no picture, every line of its explanation holding a tag: long
// enough to be read in several pieces, with a yield after every removed tag as its texts are cut.
QByteArray stalePage()
{
    QByteArray filler;
    const QByteArray line = QByteArray("stale words ").repeated(80) + "<i>stale</i>\n";
    while (filler.size() < 3 * 1024 * 1024)
        filler += line;
    return "<html><body><!-- a comment --><center><b> Stale Title </b><br>"
           "<b> Image Credit &amp; Copyright: </b> Stale Person</center><p><b> Explanation: </b> Stale " +
           filler + "<p><b> Tomorrow's picture: </b> x</body></html>\n";
}

int yieldsOf(const std::function<void(const std::function<void()>&)>& work)
{
    int yields = 0;
    work([&yields] { ++yields; });
    return yields;
}

} // namespace

class TestDayTexts : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> m_server;
    std::unique_ptr<ApodSite> m_site;
    MainWindow* m_window = nullptr;

    DayListBox* list() const { return IndexWindow::instance()->ListBox1; }
    QString statusText() const { return m_window->StatsText->text(); }

private slots:
    void initTestCase() { Test::prepareMainWindowTests(); }

    void init()
    {
        Test::resetMainWindowRun();
        QVERIFY(Test::serveApodSite(m_server, m_site));
    }

    void cleanup()
    {
        platform::setYieldObserverForBenchmarks({});
        Test::closeMainWindowRun();
        m_site.reset();
        m_server.reset();
    }

    void aPageOvertakenWhileItIsReadNeverReachesTheWindow_data()
    {
        QTest::addColumn<int>("phase");
        QTest::newRow("while the page is decoded") << 0;
        QTest::newRow("while its hidden text is cut") << 1;
        QTest::newRow("while its credit is cut") << 2;
        QTest::newRow("while its explanation is cut") << 3;
    }

    void aPageOvertakenWhileItIsReadNeverReachesTheWindow()
    {
        QFETCH(int, phase);
        const QByteArray page = stalePage();
        // The yields of each step of the window's reading of the page, in order.
        const QString text = DecodePageText(page);
        const VisibleDayText visible = CutHiddenText(text);
        const int steps[] = {
            yieldsOf([&](const auto& yield) { DecodePageText(page, yield); }),
            yieldsOf([&](const auto& yield) { CutHiddenText(text, yield); }),
            yieldsOf([&](const auto& yield) { CutCredits(visible, yield); }),
            yieldsOf([&](const auto& yield) { CutExplanation(visible, yield); }),
        };
        QVERIFY(steps[phase] >= 2);
        int atYield = steps[phase] / 2 + 1;
        for (int k = 0; k < phase; ++k)
            atYield += steps[k];

        m_window = MainWindow::instance();
        QTRY_COMPARE(list()->ListCount(), m_site->days().size());
        QTRY_COMPARE(statusText(), QStringLiteral("This day has no picture to show."));

        // At that yield, the user steps to a day with a picture, and its page and picture come and
        // are shown while the stale page is still being read.
        const ApodDay& newer = m_site->days().at(kPictureRow);
        int yields = 0;
        bool shown = false;
        platform::setYieldObserverForBenchmarks([&] {
            if (++yields != atYield)
                return;
            Globals::LastIndex = kPictureRow;
            m_window->GetSelectedPage();
            shown = QTest::qWaitFor(
                [&] { return Globals::PageCredits == newer.credit && m_window->SaveButton->isEnabled(); });
        });
        m_window->TCPSocket3_PageReceived(m_site->dayUrl(QStringLiteral("ap240101.html")), 200, {}, page);
        platform::setYieldObserverForBenchmarks({});
        QVERIFY(yields >= atYield);
        QVERIFY(shown);

        // The stale page's reading has ended: the window still shows the newer day, whole.
        QCOMPARE(Globals::DayHTML, DecodePageText(newer.html));
        QCOMPARE(Globals::PageCredits, newer.credit);
        QVERIFY(Globals::PageExplanation.startsWith(newer.explanationStart));
        QVERIFY(Globals::Name.startsWith(newer.title.left(8)));
        QCOMPARE(Globals::FileName, CacheFolder().Child(newer.cacheName));
        QCOMPARE(m_window->ImageName->text(), list()->Cell(kPictureRow, 2));
        QVERIFY(statusText().startsWith(QStringLiteral("Download complete.")));
        DetailsWindow* details = DetailsWindow::instance();
        QCOMPARE(details->CreditField->text(), newer.credit);
        QCOMPARE(details->ExplanationField->text(), Globals::PageExplanation);
        QCOMPARE(details->LinkField->text(), list()->Cell(kPictureRow, 1));
    }
};

STARWICK_TEST_MAIN(TestDayTexts)
#include "tst_daytexts.moc"
