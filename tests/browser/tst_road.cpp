// The road of one picture through the real main window: the archive, the day list, the day page,
// the picture from the network or the cache, the details, and the socket errors, against a small
// APOD site served on this machine.
#include "browser/archivepage.h"
#include "browser/daylistbox.h"
#include "browser/detailswindow.h"
#include "browser/httpalert.h"
#include "browser/indexwindow.h"
#include "browser/mainwindow.h"
#include "browser/pagetext.h"
#include "platform/drawer.h"
#include "platform/eventloop.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "shell/servers.h"
#include "shell/settings.h"
#include "support/apodsite.h"
#include "support/fixtureserver.h"
#include "support/mainwindowrun.h"
#include "support/testenv.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using namespace Starwick;
using Test::ApodDay;
using Test::ApodSite;
using Test::FixtureServer;

namespace {

constexpr int kNewestPictureRow = 1; // ap241220: row 0 is a video day

} // namespace

// Each test runs against a fresh fixture server and site made in init, and cleanup ends the window
// run and releases the site before the server; tests wait on the status line with QTRY macros
// because every fetch finishes later, through the event loop.
class TestRoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> m_server;
    // The site gives the days in list order (newest first, row 0), their URLs, server paths and
    // expected picture details, so tests compare what the window shows against it.
    std::unique_ptr<ApodSite> m_site;
    // Not owned here: it points at the window singleton, and the window run ends in cleanup.
    MainWindow* m_window = nullptr;

    // Looked up through the IndexWindow singleton on each call, so it follows whichever index
    // window exists at the time.
    DayListBox* list() const { return IndexWindow::instance()->ListBox1; }

    void openMainWindow()
    {
        // Getting the instance creates the window, which starts fetching the archive page from the
        // fixture site.
        m_window = MainWindow::instance();
        // Waiting until the list holds one row per site day means the archive was fetched and
        // fully parsed before a test steps to any row.
        QTRY_COMPARE(list()->ListCount(), m_site->days().size());
    }

    // Steps to a row as a click in the day list would, and waits for the day to be shown.
    void showRow(int row)
    {
        // The row reaches the window only through Globals::LastIndex, so it must be set before
        // GetSelectedPage runs; the call only starts the fetch, and callers wait on the status
        // line afterwards.
        Globals::LastIndex = row;
        m_window->GetSelectedPage();
    }

    // Finds a day's row by comparing page names, e.g. "ap231017.html"; the index into days() is
    // the row, because the list is filled in the site's order.
    int rowOf(const ApodDay& day) const
    {
        for (int i = 0; i < m_site->days().size(); ++i) {
            if (m_site->days().at(i).page == day.page)
                return i;
        }
        // Not found gives -1, which no caller here expects for the days it asks about.
        return -1;
    }

    // The status line is where each stage reports (archive, day page, picture), so most waits in
    // this file watch it.
    QString statusText() const { return m_window->StatsText->text(); }

private slots:
    void initTestCase() { Test::prepareMainWindowTests(); }

    void init()
    {
        // Run state is reset before the server starts, so nothing left from an earlier test
        // reaches this one's window.
        Test::resetMainWindowRun();
        // Fails the test at once if the fixture site could not be served.
        QVERIFY(Test::serveApodSite(m_server, m_site));
    }

    void cleanup()
    {
        Test::closeMainWindowRun();
        // The site goes first, then the server it was served with.
        m_site.reset();
        m_server.reset();
    }

    void launchFillsTheDayListAndShowsTheNewestDay()
    {
        openMainWindow();
        const ApodDay& newest = m_site->days().constFirst();
        // Column 0 holds the raw archive line, trimmed.
        QCOMPARE(list()->Cell(0, 0), QString::fromUtf8(newest.archiveLine).trimmed());
        // Column 1 holds the day page's full URL on the fixture site.
        QCOMPARE(list()->Cell(0, 1), m_site->dayUrl(newest.page));
        // Column 2 holds the date and title, e.g. 2024-12-20 with title "X" gives "2024/12/20: X",
        // which is also what the picture name label shows.
        QCOMPARE(list()->Cell(0, 2),
                 newest.date.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(": ") + newest.title);
        // The newest day is a video: its title shows, no picture is fetched, Save and Set stay off.
        QTRY_COMPARE(statusText(), QStringLiteral("This day has no picture to show."));
        // Launch selects row 0, the newest day.
        QCOMPARE(list()->ListIndex(), 0);
        QCOMPARE(m_window->ImageName->text(), list()->Cell(0, 2));
        QVERIFY(!m_window->SaveButton->isEnabled());
        QVERIFY(!m_window->SetButton->isEnabled());
        // Previous steps to older rows, so it is on at row 0 while Next, which steps toward row 0,
        // has nowhere to go.
        QVERIFY(m_window->PreviousButton->isEnabled());
        QVERIFY(!m_window->NextButton->isEnabled());
        // Pictures named elsewhere on the page must not be requested by mistake.
        for (const QString& other : newest.otherImages)
            QVERIFY(m_server->requestsFor(m_site->imagePath(other)).isEmpty());
        // A video day leaves nothing in the cache.
        QCOMPARE(Test::folderEntries(CacheFolder().path()), QStringList());
    }

    void dayWithAPictureDownloadsItIntoTheCache_data()
    {
        // Each row names a site page whose picture link is hidden among other links or has an old
        // encoding or path form.
        QTest::addColumn<QString>("page");
        QTest::newRow("PNG behind a commented-out reference") << "ap241220.html";
        QTest::newRow("JPEG behind a favicon and scripts") << "ap231017.html";
        QTest::newRow("Image Credit only, explanation links another picture") << "ap230211.html";
        QTest::newRow("Latin-1 page of the 1990s") << "ap980303.html";
        QTest::newRow("1995 GIF with no folder in its path") << "ap950622.html";
    }
    void dayWithAPictureDownloadsItIntoTheCache()
    {
        QFETCH(QString, page);
        openMainWindow();
        const ApodDay& day = m_site->day(page);
        // The row is looked up rather than fixed, so the data rows need no index of their own.
        const int row = rowOf(day);
        showRow(row);
        // E.g. a 1024 by 768 picture gives "Download complete. Image is 1024 x 768."
        const QString shown = QStringLiteral("Download complete. Image is %1 x %2.")
                                  .arg(day.pictureSize.width())
                                  .arg(day.pictureSize.height());
        QTRY_COMPARE(statusText(), shown);
        // Exactly one file, under the day's cache name: nothing else is written and no partial
        // file stays behind.
        QCOMPARE(Test::folderEntries(CacheFolder().path()), QStringList{day.cacheName});
        QCOMPARE(Globals::FileName, CacheFolder().Child(day.cacheName));
        QVERIFY(m_window->p);
        QCOMPARE(m_window->ImageName->text(), list()->Cell(row, 2));
        QVERIFY(m_window->SaveButton->isEnabled());
        QVERIFY(m_window->SetButton->isEnabled());
        // Next is on only when there is a newer row, i.e. any row above 0.
        QCOMPARE(m_window->NextButton->isEnabled(), row > 0);
        QCOMPARE(Globals::PageCredits, day.credit);
        // The full explanation goes into the failure message so a wrong start can be seen.
        QVERIFY2(Globals::PageExplanation.startsWith(day.explanationStart), qPrintable(Globals::PageExplanation));
        // The save name is the title plus the cache file's suffix in lower case, e.g. title
        // "Orion" and "ap241220.PNG" give "Orion.png".
        QCOMPARE(Globals::Name, day.title + u'.' + QFileInfo(day.cacheName).suffix().toLower());
        // The details drawer follows the day, shown or not.
        DetailsWindow* details = DetailsWindow::instance();
        // The details fields are filled with the day even though the details window is never shown
        // here.
        QCOMPARE(details->CreditField->text(), day.credit);
        QCOMPARE(details->LinkField->text(), m_site->dayUrl(day.page));
        QCOMPARE(details->ExplanationField->text(), Globals::PageExplanation);
        for (const QString& other : day.otherImages)
            QVERIFY2(m_server->requestsFor(m_site->imagePath(other)).isEmpty(), qPrintable(other));
    }

    void cachedPictureIsShownWithoutARequest()
    {
        openMainWindow();
        // Row 1 is the newest day that has a picture, so its first visit downloads and caches it.
        const ApodDay& day = m_site->days().at(kNewestPictureRow);
        showRow(kNewestPictureRow);
        QTRY_VERIFY(statusText().startsWith(QStringLiteral("Download complete.")));
        // Requests are cleared after the first download so the counts below cover only the second
        // visit.
        m_server->clearRequests();
        // Reset so that the wait below can only succeed once the second visit has set it again.
        m_window->p.reset();
        showRow(kNewestPictureRow);
        QTRY_VERIFY(m_window->p != nullptr);
        QCOMPARE(statusText(), QStringLiteral("Download complete. Image is %1 x %2.")
                                   .arg(day.pictureSize.width())
                                   .arg(day.pictureSize.height()));
        // No picture request on the second visit: the picture came from the cache.
        QCOMPARE(m_server->requestsFor(m_site->imagePath(day.picture)).size(), 0);
        // The day page itself is still fetched once on each visit.
        QCOMPARE(m_server->requestsFor(m_site->dayPath(day.page)).size(), 1);
    }

    void brokenPicturesAreNotKept_data()
    {
        // 0 answers 404 with an HTML page, 1 answers 200 with the first third of the bytes, 2
        // closes the connection after half the body.
        QTest::addColumn<int>("kind");
        QTest::newRow("an error page in place of the picture") << 0;
        QTest::newRow("a truncated picture") << 1;
        QTest::newRow("the connection drops mid-body") << 2;
    }
    void brokenPicturesAreNotKept()
    {
        QFETCH(int, kind);
        const ApodDay& day = m_site->days().at(kNewestPictureRow);
        const QString path = m_site->imagePath(day.picture);
        // The good answer is built first and then spoiled in place for kinds 1 and 2.
        FixtureServer::Response response = FixtureServer::Response::page(day.pictureBytes, 200, "image/png");
        if (kind == 0)
            response = FixtureServer::Response::page("<html><body>Not Found</body></html>", 404);
        else if (kind == 1)
            response.body = day.pictureBytes.left(day.pictureBytes.size() / 3);
        else
            response.dropAfter = day.pictureBytes.size() / 2;
        // Routed before the window opens, so the first picture request already gets the broken
        // answer.
        m_server->route(path, response);
        openMainWindow();
        showRow(kNewestPictureRow);
        // Waiting for the request first keeps the status check below from passing on an earlier
        // text.
        QTRY_VERIFY(!m_server->requestsFor(path).isEmpty());
        // Kinds 1 and 2 share the second text: a short body and a dropped connection are both told
        // as incomplete.
        const QString cause[] = {QStringLiteral("Picture failed: error 404. Try again later."),
                                 QStringLiteral("Picture failed: it came incomplete. Try again.")};
        // Cut before its first scan, the reader cannot tell a picture from any other file it cannot read.
        QTRY_VERIFY(statusText() == cause[kind == 0 ? 0 : 1] ||
                    (kind == 1 && statusText() == QStringLiteral("Picture failed: it is not a readable picture.")));
        // A broken download must leave no file, or the next visit would take it from the cache.
        QCOMPARE(Test::folderEntries(CacheFolder().path()), QStringList());
        QVERIFY(!m_window->SaveButton->isEnabled());
        // The user can step on from the day.
        QVERIFY(m_window->PreviousButton->isEnabled());
        // Next is on because row 1 has row 0 above it.
        QVERIFY(m_window->NextButton->isEnabled());
        // The next visit asks again, and this time the picture comes.
        m_server->route(path, FixtureServer::Response::page(day.pictureBytes, 200, "image/png"));
        showRow(kNewestPictureRow);
        QTRY_VERIFY(statusText().startsWith(QStringLiteral("Download complete.")));
        QCOMPARE(Test::folderEntries(CacheFolder().path()), QStringList{day.cacheName});
    }

    void aFailedDayPageLeavesNothingOfTheDayBefore()
    {
        openMainWindow();
        showRow(kNewestPictureRow);
        QTRY_VERIFY(statusText().startsWith(QStringLiteral("Download complete.")));
        // Kept only to prove below that the earlier day really had credits to clear.
        const QString credits = Globals::PageCredits;
        // Only row 0's day page is broken; the archive and row 1 still answer.
        m_server->route(m_site->dayPath(m_site->days().at(0).page),
                        FixtureServer::Response::page("<html><body>Not Found</body></html>", 404));
        showRow(0);
        QTRY_COMPARE(statusText(), QStringLiteral("Day's page failed: error 404. Try again later."));
        QVERIFY(!credits.isEmpty());
        // A failed day page clears the credits, the picture and the file name left from the day
        // before.
        QCOMPARE(Globals::PageCredits, QString());
        QVERIFY(!m_window->p);
        QVERIFY(Globals::FileName.isNull());
    }

    void aCutJpegWithoutALengthIsNotKept()
    {
        const ApodDay& day = m_site->day(QStringLiteral("ap231017.html"));
        FixtureServer::Response response = FixtureServer::Response::page(day.pictureBytes, 200, "image/jpeg");
        // With no length sent, the client has no size to check the body against, so the drop at
        // half must still end as a failure.
        response.omitContentLength = true;
        response.dropAfter = day.pictureBytes.size() / 2;
        m_server->route(m_site->imagePath(day.picture), response);
        openMainWindow();
        showRow(rowOf(day));
        // Cut before its first scan, the reader cannot tell it from any other file it cannot read.
        QTRY_VERIFY(statusText() == QStringLiteral("Picture failed: it came incomplete. Try again.") ||
                    statusText() == QStringLiteral("Picture failed: it is not a readable picture."));
        QCOMPARE(Test::folderEntries(CacheFolder().path()), QStringList());
        QVERIFY(!m_window->p);
    }

    void aPictureStillOnItsWayDoesNotLandOnTheNextDay()
    {
        const ApodDay& day = m_site->days().at(kNewestPictureRow);
        // Sent 64 bytes every 50 ms, so a picture of 64 KiB takes about 1024 steps, roughly 51
        // seconds: it is still arriving when the test steps away.
        FixtureServer::Response slow = FixtureServer::Response::page(day.pictureBytes, 200, "image/png");
        slow.trickleBytes = 64;
        slow.trickleIntervalMs = 50;
        m_server->route(m_site->imagePath(day.picture), slow);
        openMainWindow();
        // Launch shows row 0 first; this wait makes sure that answer is in before stepping to row
        // 1.
        QTRY_COMPARE(statusText(), QStringLiteral("This day has no picture to show."));
        showRow(kNewestPictureRow);
        // The download has started once the status shows it is grabbing the image.
        QTRY_VERIFY(statusText().startsWith(QStringLiteral("Grabbing image:")));
        showRow(0); // the video day, while the picture is still arriving
        QTRY_COMPARE(statusText(), QStringLiteral("This day has no picture to show."));
        // Gives the slow picture time to deliver more bytes; the status must stay as the video day
        // left it.
        QTest::qWait(300);
        QCOMPARE(statusText(), QStringLiteral("This day has no picture to show."));
        QVERIFY(!m_window->p);
        QVERIFY(!m_window->SaveButton->isEnabled());
        QCOMPARE(Test::folderEntries(CacheFolder().path()), QStringList());
        // The progress bar is back at 0 of 100 after the download it showed was left.
        QCOMPARE(m_window->ProgressBar1->maximum(), 100);
        QCOMPARE(m_window->ProgressBar1->value(), 0);
    }

    void aCutArchiveIsNotListed()
    {
        // 3000 days, so the page is big enough that cutting it at half its bytes leaves many whole
        // lines.
        const QByteArray page = ApodSite::bigArchivePage(3000, QDate(2024, 12, 20));
        FixtureServer::Response cut = FixtureServer::Response::page(page);
        cut.dropAfter = page.size() / 2;
        m_server->route(QStringLiteral("/~apod/apod/archivepix.html"), cut);
        // The instance is got directly, since openMainWindow would wait for rows that never come.
        m_window = MainWindow::instance();
        QTRY_COMPARE(statusText(), QStringLiteral("Archive failed: it came incomplete. Try again."));
        // Not even the complete lines before the cut are listed.
        QCOMPARE(list()->ListCount(), 0);
    }

    void closingTheWindowWhileTheListFillsIsSafe_data()
    {
        // The number of event-loop yields after which the window is closed, each value falling in
        // a different phase of the list fill.
        QTest::addColumn<int>("atYield");
        QTest::newRow("while the page is decoded") << 2;
        QTest::newRow("while the rows are added") << 1500;
        QTest::newRow("while the rows are parsed") << 4500;
    }
    void closingTheWindowWhileTheListFillsIsSafe()
    {
        QFETCH(int, atYield);
        m_server->route(QStringLiteral("/~apod/apod/archivepix.html"),
                        FixtureServer::Response::page(ApodSite::bigArchivePage(3000, QDate(2024, 12, 20))));
        int quits = 0;
        // Counts quit requests so the program does not really quit in the middle of the test.
        platform::setQuitHandlerForTesting([&quits](int) { ++quits; });
        int yields = 0;
        platform::setYieldObserverForBenchmarks([&] {
            // Closes the window on the chosen yield only; later yields see it gone and do nothing.
            if (++yields == atYield) {
                if (MainWindow* window = MainWindow::existing())
                    window->close();
            }
        });
        m_window = MainWindow::instance();
        platform::showAsDrawer(IndexWindow::instance(), m_window, 3);
        // Closing must lead to exactly one quit request.
        QTRY_COMPARE(quits, 1);
        QTRY_VERIFY(platform::CurrentInstance<MainWindow>() == nullptr);
        // Both hooks are put back so later tests do not count yields or quits.
        platform::setYieldObserverForBenchmarks({});
        platform::setQuitHandlerForTesting([](int) {});
        // Proves the close happened on the chosen yield and not after the fill ended.
        QVERIFY(yields >= atYield);
        // The window is gone, so the pointer is dropped rather than left dangling.
        m_window = nullptr;
    }

    void aWebServerNeverGetsTheProxyPassword()
    {
        // The archive is locked with basic authentication under the same name and password as the
        // proxy settings below.
        FixtureServer::Response locked =
            FixtureServer::Response::page(ApodSite::archivePageFor({m_site->days().constFirst().archiveLine}));
        locked.basicUser = QStringLiteral("ann");
        locked.basicPassword = QStringLiteral("sesame");
        m_server->route(QStringLiteral("/~apod/apod/archivepix.html"), locked);
        // With the proxy off, the proxy credentials have no place in any request.
        Globals::UseProxy = false;
        Globals::pUserName = QStringLiteral("ann");
        Globals::pPassword = QStringLiteral("sesame");
        m_window = MainWindow::instance();
        // The lock is never passed, so the answer stays 401 and no row is listed.
        QTRY_COMPARE(statusText(), QStringLiteral("Archive failed: error 401. Try again later."));
        for (const FixtureServer::Request& request : m_server->requests())
            QVERIFY(request.header("Authorization").isEmpty());
        QCOMPARE(list()->ListCount(), 0);
    }

    void aDamagedCacheFileIsFetchedAgain()
    {
        const ApodDay& day = m_site->days().at(kNewestPictureRow);
        // A file with the day's cache name but bytes that are no picture is put in place before
        // launch.
        QVERIFY(Test::writeFileBytes(CacheFolder().Child(day.cacheName).path(), "not a picture"));
        openMainWindow();
        showRow(kNewestPictureRow);
        QTRY_VERIFY(statusText().startsWith(QStringLiteral("Download complete.")));
        // Exactly one request: the unreadable cache file is not shown and the picture is fetched
        // once.
        QCOMPARE(m_server->requestsFor(m_site->imagePath(day.picture)).size(), 1);
    }

    void namesThatWouldLeaveTheCacheAreRefused_data()
    {
        QTest::addColumn<QByteArray>("reference");
        // Each reference either climbs out of the cache folder, names no file, or uses a backslash
        // as a separator.
        QTest::newRow("parent folder") << QByteArray("image/../../../escape.jpg");
        QTest::newRow("dot-dot as the name") << QByteArray("image/2310/..");
        QTest::newRow("empty name") << QByteArray("image/2310/");
        QTest::newRow("a backslash") << QByteArray("image/2310/a\\..\\b.jpg");
    }
    void namesThatWouldLeaveTheCacheAreRefused()
    {
        QFETCH(QByteArray, reference);
        // A one-day archive whose day page links only to the hostile reference.
        const QByteArray line = ApodSite::archiveLineFor(QDate(2023, 10, 18), "A Hostile Day");
        m_server->route(QStringLiteral("/~apod/apod/archivepix.html"),
                        FixtureServer::Response::page(ApodSite::archivePageFor({line})));
        m_server->route(QStringLiteral("/~apod/apod/ap231018.html"),
                        FixtureServer::Response::page("<html><body><center><b> A Hostile Day </b><br><a href=\"" +
                                                      reference +
                                                      "\">picture</a><b> Explanation: </b> Text."
                                                      "<b> Tomorrow's picture: </b></body></html>"));
        m_window = MainWindow::instance();
        // The reference is refused, so the day counts as having no picture.
        QTRY_COMPARE(statusText(), QStringLiteral("This day has no picture to show."));
        for (const FixtureServer::Request& request : m_server->requests())
            QVERIFY2(!request.path.contains("image"), request.target.constData());
        QCOMPARE(Test::folderEntries(CacheFolder().path()), QStringList());
        // The escape name is also looked for in the settings folder, outside the cache.
        QVERIFY(!QFile::exists(SettingsFolder().Child(QStringLiteral("escape.jpg")).path()));
    }

    void anArchiveWithoutDaysSaysSo_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("an error answer") << 503 << "Archive failed: error 503. Try again later.";
        // A page that answers 200 but holds no day lines gets its own text, apart from error
        // answers.
        QTest::newRow("a page without day lines") << 200 << "The archive page lists no days.";
    }
    void anArchiveWithoutDaysSaysSo()
    {
        QFETCH(int, status);
        QFETCH(QString, said);
        m_server->route(QStringLiteral("/~apod/apod/archivepix.html"),
                        FixtureServer::Response::page("<html><body><b>Service unavailable</b></body></html>", status));
        m_window = MainWindow::instance();
        QTRY_COMPARE(statusText(), said);
        QCOMPARE(list()->ListCount(), 0);
        // One request only: the archive is not asked for again after either failure.
        QCOMPARE(m_server->requests().size(), 1);
    }

    void aBigArchiveGivesTheRowsOfTheWholePage_data()
    {
        QTest::addColumn<QByteArray>("page");
        // 11500 days back from the date given, the same page in three line-end forms below.
        const QByteArray big = ApodSite::bigArchivePage(11500, QDate(2026, 12, 9));
        QTest::newRow("every day since 1995, LF") << big;
        QByteArray crlf = big;
        // replace changes the copy in place and returns it, so the row gets the CR LF page.
        QTest::newRow("CR LF line ends") << crlf.replace("\n", "\r\n");
        QByteArray cr = big;
        QTest::newRow("CR line ends only") << cr.replace('\n', '\r');
        // Titles in raw Latin-1 and lines that begin with the bytes of a byte-order mark, which
        // only the page's own start may drop, wherever the page is cut into pieces.
        QList<QByteArray> lines;
        for (int i = 0; i < 4000; ++i) {
            // Odd lines start with the mark, even ones do not.
            const QByteArray mark = i % 2 ? "\xEF\xBB\xBF" : "";
            // The literal is split in two so the hex escape ends there and does not take the
            // letters after it as more hex digits.
            const QByteArray title = i % 3 ? "Schr\xf6"
                                             "dinger's Sky " +
                                                 QByteArray::number(i)
                                           : "Nebula";
            // One line per day, each a day older than the one before.
            lines.append(mark + ApodSite::archiveLineFor(QDate(2026, 12, 9).addDays(-i), title));
        }
        QTest::newRow("Latin-1 titles, marks at line starts") << ApodSite::archivePageFor(lines);
    }
    void aBigArchiveGivesTheRowsOfTheWholePage()
    {
        QFETCH(QByteArray, page);
        openMainWindow();
        QTRY_COMPARE(statusText(), QStringLiteral("This day has no picture to show."));
        // The rows from launch are cleared, so every row below comes from the page fed in here.
        list()->DeleteAllRows();
        // Feeds the page straight to the receive handler, as the socket would, without a network
        // fetch.
        m_window->TCPSocket1_PageReceived(m_site->archiveUrl(), 200, {}, page);
        // The expected lines go through the same decode, block and split steps, so the list must
        // match them line for line.
        const QStringList lines = SplitArchiveBlock(ArchiveDayBlock(DecodePageText(page)));
        QCOMPARE(list()->ListCount(), lines.size());
        ArchiveLineParser parser(APODServer());
        for (int i = 0; i < lines.size(); ++i) {
            // Columns 1 and 2 are compared with what the parser makes of each line.
            const ArchiveRow row = parser.parse(lines.at(i));
            QCOMPARE(list()->Cell(i, 0), lines.at(i));
            QCOMPARE(list()->Cell(i, 1), row.pageURL);
            QCOMPARE(list()->Cell(i, 2), row.displayText);
        }
    }

    void socketErrorsShowOneAlertAndLeaveTheOthersAlone()
    {
        openMainWindow();
        QTRY_COMPARE(statusText(), QStringLiteral("This day has no picture to show."));
        const int beeps = platform::BeepCount();
        // The picture socket fails before it connects (its target cannot be made: a folder is in
        // the way) while the day page socket fails to resolve its host.
        const ApodDay& day = m_site->days().at(kNewestPictureRow);
        // A folder, with one inside, now stands at the cache file's path, so the picture's file
        // cannot be made.
        QVERIFY(QDir().mkpath(CacheFolder().Child(day.cacheName).path() + QStringLiteral("/blocked")));
        showRow(kNewestPictureRow);
        QTRY_VERIFY(platform::ExistingInstance<HTTPAlert>() != nullptr);
        HTTPAlert* alert = platform::ExistingInstance<HTTPAlert>();
        // Error 1 is the code the alert gives when the picture target cannot be made.
        QCOMPARE(alert->HeadingText->text(), QStringLiteral("The web server returned error 1!"));
        QCOMPARE(alert->MessageText->text(), QStringLiteral("Check your internet settings and try again."));
        // The day chosen has no picture to save; the steps stay open.
        QVERIFY(m_window->PreviousButton->isEnabled());

        // The .invalid top-level name is reserved and never resolves, so row 0's day page fails on
        // name lookup.
        list()->SetCell(0, 1, QStringLiteral("http://no-such-host.invalid/apod/ap250314.html"));
        showRow(0);
        QTRY_COMPARE(alert->HeadingText->text(), QStringLiteral("The web server returned error 103!"));
        QVERIFY(alert->MessageText->text().startsWith(QStringLiteral("The address specified in your proxy")));
        // With no proxy on, the line names the server, whatever the alert's fixed text says.
        QCOMPARE(statusText(), QStringLiteral("Day's page failed: the server was not found."));
        // The second error reuses the alert still open, and only one beep is added for both
        // errors.
        QCOMPARE(platform::ExistingInstance<HTTPAlert>(), alert);
        QCOMPARE(platform::BeepCount(), beeps + 1);
        // The list keeps its rows; the failed day stays chosen, with its title and the steps.
        QCOMPARE(list()->ListCount(), m_site->days().size());
        QCOMPARE(list()->ListIndex(), 0);
        QCOMPARE(Globals::LastIndex, 0);
        QCOMPARE(m_window->ImageName->text(), list()->Cell(0, 2));
        QVERIFY(m_window->PreviousButton->isEnabled());
        QVERIFY(!m_window->SaveButton->isEnabled());
        // After OK, the next error makes a new alert, which beeps again.
        alert->PushButton1->click();
        QTRY_VERIFY(platform::ExistingInstance<HTTPAlert>() == nullptr);
        showRow(0);
        QTRY_VERIFY(platform::ExistingInstance<HTTPAlert>() != nullptr);
        QCOMPARE(platform::BeepCount(), beeps + 2);
    }

    void proxyCredentialsAreAnsweredOnce_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("passes");
        QTest::newRow("right credentials") << "sesame" << true;
        QTest::newRow("refused credentials end the request") << "wrong" << false;
    }
    void proxyCredentialsAreAnsweredOnce()
    {
        QFETCH(QString, password);
        QFETCH(bool, passes);
        // The program names the real server; the proxy on this machine answers for it.
        setAPODServerForTesting(QStringLiteral("www.star.ucl.ac.uk/~apod"));
        // The server asks proxy credentials of "ann" with "sesame"; the data row's password
        // decides whether they pass.
        m_server->requireProxyAuthorization(QStringLiteral("ann"), QStringLiteral("sesame"));
        Globals::UseProxy = true;
        Globals::pAddress = QStringLiteral("127.0.0.1");
        Globals::pPort = m_server->port();
        Globals::pUserName = QStringLiteral("ann");
        Globals::pPassword = password;
        m_window = MainWindow::instance();
        if (passes) {
            QTRY_COMPARE(list()->ListCount(), m_site->days().size());
            // Row URLs keep the real host even though the answer came through the local proxy.
            QCOMPARE(list()->Cell(0, 1), QStringLiteral("http://www.star.ucl.ac.uk/~apod/apod/ap250314.html"));
            QVERIFY(m_server->requests().constFirst().proxied());
        } else {
            QTRY_VERIFY(platform::ExistingInstance<HTTPAlert>() != nullptr);
            QCOMPARE(platform::ExistingInstance<HTTPAlert>()->HeadingText->text(),
                     QStringLiteral("The web server returned error 407!"));
            // A refused password gives a 407 alert; at most three requests means the client did
            // not keep retrying.
            QVERIFY(m_server->requests().size() <= 3); // asked once, not in a loop
            QCOMPARE(list()->ListCount(), 0);
        }
    }
};

STARWICK_TEST_MAIN(TestRoad)
#include "tst_road.moc"
