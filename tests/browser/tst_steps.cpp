// Stepping between days in the real main window against a small APOD site served on this machine:
// Next and Previous, the Ctrl keys, a click in the index drawer, and the stop of a download.
#include "browser/daylistbox.h"
#include "browser/daylistmodel.h"
#include "browser/detailswindow.h"
#include "browser/indexwindow.h"
#include "browser/mainwindow.h"
#include "platform/drawer.h"
#include "platform/menuitem.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "shell/menubar1.h"
#include "shell/resources.h"
#include "shell/settings.h"
#include "support/apodsite.h"
#include "support/fixtureserver.h"
#include "support/testenv.h"

#include <QCloseEvent>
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

// How a step is asked for.
enum class Way
{
    // Button clicks Next or Previous, Key sends Ctrl+Right or Ctrl+Left to the main window, and
    // KeyOnSave sends the same keys to the focused Save button. ListClick is never passed to
    // step(); the tests click a row in the drawer themselves.
    Button,
    Key,
    KeyOnSave,
    ListClick,
};

// Lists the cache folder's files, hidden ones included and sorted by name, so a test can compare
// the whole folder to an exact list. A leftover temporary or hidden file would then make that
// comparison fail.
QStringList cacheEntries()
{
    return QDir(CacheFolder().path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Lets QTest::addColumn<Way> and QFETCH carry a Way through the data-driven tests.
Q_DECLARE_METATYPE(Way)

class TestSteps : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> m_server;
    // Rows of m_site->days() match rows of the drawer's list: row 0 is the newest day and the
    // highest row is the oldest.
    std::unique_ptr<ApodSite> m_site;
    // Set by openMainWindow or by a test, and cleared in cleanup().
    MainWindow* m_window = nullptr;
    // Counts the calls to the quit handler installed in initTestCase; init() sets it back to zero.
    int m_quits = 0;

    // Reached through the IndexWindow singleton, so the list exists and is filled whether or not
    // the drawer is shown.
    DayListBox* list() const { return IndexWindow::instance()->ListBox1; }
    QString statusText() const { return m_window->StatsText->text(); }
    // Row of the oldest day; with the site's seven days this is 6, which
    // aStepPastAnEndBeepsAndRequestsNothing checks first.
    int lastRow() const { return int(m_site->days().size()) - 1; }

    // Counts the requests the server has logged for the page of the day at `row`; after
    // clearRequests() this shows how often a step fetched that day.
    int dayRequests(int row) const
    {
        return int(m_server->requestsFor(m_site->dayPath(m_site->days().at(row).page)).size());
    }

    // Opens the window on the whole site and waits until the newest day (a video day) is shown.
    void openMainWindow()
    {
        m_window = MainWindow::instance();
        QTRY_COMPARE(list()->ListCount(), m_site->days().size());
        // The newest day has no picture, so this status text is the sign that its load is over.
        QTRY_COMPARE(statusText(), QStringLiteral("This day has no picture to show."));
    }

    // Waits until row `row` is the day shown, with its page and picture (if any) in.
    void waitForDay(int row)
    {
        const ApodDay& day = m_site->days().at(row);
        // Column 2 of a row holds the text the title label shows for that day.
        QTRY_COMPARE(m_window->ImageName->text(), list()->Cell(row, 2));
        if (day.hasPicture())
            QTRY_VERIFY(m_window->SaveButton->isEnabled());
        else
            QTRY_COMPARE(statusText(), QStringLiteral("This day has no picture to show."));
        // The buttons are off while a day loads, so Previous being on again marks the end of the
        // load.
        QTRY_VERIFY(m_window->PreviousButton->isEnabled());
        QCOMPARE(Globals::LastIndex, row);
        QCOMPARE(list()->ListIndex(), row);
    }

    // The picture of the day at `row` trickles in over seconds, so that its download is under way.
    void sendPictureSlowly(int row)
    {
        const ApodDay& day = m_site->days().at(row);
        // With 16 bytes every 50 ms, a picture of 3200 bytes takes 200 pieces, about 10 s. That
        // keeps its download running while the test acts.
        FixtureServer::Response slow = FixtureServer::Response::page(day.pictureBytes, 200, "image/jpeg");
        slow.trickleBytes = 16;
        slow.trickleIntervalMs = 50;
        // Only this day's picture path gets the slow response; pages and other pictures are served
        // as before.
        m_server->route(m_site->imagePath(day.picture), slow);
    }

    // Sets the day to show and loads it directly, without a button or key. Tests take their sound
    // and request baselines only after this, so nothing it does is counted.
    void showRow(int row)
    {
        Globals::LastIndex = row;
        m_window->GetSelectedPage();
        waitForDay(row);
    }

    // `newer` means a step toward row 0 (Next, Ctrl+Right). A data row stepping from 3 to 2 passes
    // to < from, which is true.
    void step(Way way, bool newer)
    {
        switch (way) {
        case Way::Button:
            // The cast gives both branches of the conditional a common pointer type for
            // mouseClick.
            QTest::mouseClick(newer ? static_cast<QWidget*>(m_window->NextButton) : m_window->PreviousButton,
                              Qt::LeftButton);
            break;
        case Way::Key:
            // The key goes to the main window itself, so the test covers the window's own handling
            // of Ctrl+arrow.
            QTest::keyClick(m_window, newer ? Qt::Key_Right : Qt::Key_Left, Qt::ControlModifier);
            break;
        case Way::KeyOnSave:
            // As after a click on Save: the key goes to the button that has the focus.
            m_window->SaveButton->setFocus();
            QTest::keyClick(m_window->SaveButton, newer ? Qt::Key_Right : Qt::Key_Left, Qt::ControlModifier);
            break;
        case Way::ListClick:
            QFAIL("a click names a row, not a direction");
        }
    }

    // Checks two points, the centre and a corner pixel, so a picture drawn over only part of the
    // canvas is not taken for an empty grey area.
    bool areaIsGrey() const
    {
        const QImage shot = m_window->Canvas1->grab().toImage();
        return shot.pixelColor(shot.rect().center()) == MainWindow::areaGrey() &&
               shot.pixelColor(2, 2) == MainWindow::areaGrey();
    }

private slots:
    void initTestCase()
    {
        // The quit handler only counts, so a quit leaves the test process running; opened URLs are
        // dropped.
        platform::setQuitHandlerForTesting([this](int) { ++m_quits; });
        platform::setUrlOpenerForTesting([](const QUrl&) {});
    }

    // Every test starts from an empty home, default globals with sounds on, an empty drawer list,
    // an existing cache folder and a freshly served site.
    void init()
    {
        Test::clearHome();
        Globals::ResetForTesting();
        Globals::UseSounds = true;
        m_quits = 0;
        // The index window is a singleton that outlives each test, so its rows must be cleared
        // here.
        list()->DeleteAllRows();
        QDir().mkpath(CacheFolder().path());
        QVERIFY(Test::serveApodSite(m_server, m_site));
    }

    void cleanup()
    {
        // The main window is closed before the site and server are dropped.
        if (MainWindow* window = MainWindow::existing())
            window->close();
        IndexWindow::instance()->hide();
        m_window = nullptr;
        m_site.reset();
        m_server.reset();
    }

    void aStepPastAnEndBeepsAndRequestsNothing_data()
    {
        // Each data row picks the start row, the direction, and whether the step comes as a key or
        // as a direct call of the button's action.
        QTest::addColumn<int>("row"); // -1: the archive gave no days
        QTest::addColumn<bool>("newer");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Next at the newest day") << 0 << true << false;
        QTest::newRow("Ctrl+Right at the newest day") << 0 << true << true;
        QTest::newRow("Previous at the oldest day") << 6 << false << false;
        QTest::newRow("Ctrl+Left at the oldest day") << 6 << false << true;
        QTest::newRow("Next with no days") << -1 << true << false;
        QTest::newRow("Previous with no days") << -1 << false << false;
        QTest::newRow("Ctrl+Left with no days") << -1 << false << true;
    }
    void aStepPastAnEndBeepsAndRequestsNothing()
    {
        QFETCH(int, row);
        QFETCH(bool, newer);
        QFETCH(bool, byKey);
        if (row < 0) {
            // The archive answers 503, so the list stays empty and the status names the error
            // code.
            m_server->route(m_site->archivePath(), FixtureServer::Response::page("<html></html>", 503));
            m_window = MainWindow::instance();
            QTRY_VERIFY(statusText().contains(QStringLiteral("503")));
            QCOMPARE(list()->ListCount(), 0);
        } else {
            QCOMPARE(lastRow(), 6);
            openMainWindow();
            // Row 0 is already shown by openMainWindow.
            if (row > 0)
                showRow(row);
        }
        // The baselines are taken here, after all loading, so the checks below see only the effect
        // of the one step.
        m_server->clearRequests();
        const int beeps = platform::BeepCount();
        const int tinks = Tink()->playCount();
        const QString title = m_window->ImageName->text();

        if (byKey)
            QTest::keyClick(m_window, newer ? Qt::Key_Right : Qt::Key_Left, Qt::ControlModifier);
        else if (newer)
            m_window->NextButton_Action();
        else
            m_window->PreviousButton_Action();

        QCOMPARE(platform::BeepCount(), beeps + 1);
        QCOMPARE(Tink()->playCount(), tinks);
        // With no days, row is -1 and std::max gives 0. LastIndex must stay at 0 in that case, and
        // must stay at the start row in the others.
        QCOMPARE(Globals::LastIndex, std::max(row, 0));
        QCOMPARE(m_window->ImageName->text(), title);
        // The socket that loads day pages must not start anything after a step past either end.
        QVERIFY(!m_window->TCPSocket3->isBusy());
        QVERIFY(m_server->requests().isEmpty());
    }

    void eachWayOfSteppingRequestsTheRowOnce_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("sounds");
        // From row 2, Next goes to row 1 and Previous goes to the older row 3.
        QTest::newRow("Next button") << Way::Button << 2 << 1 << true;
        QTest::newRow("Previous button") << Way::Button << 2 << 3 << true;
        QTest::newRow("Ctrl+Right") << Way::Key << 3 << 2 << true;
        QTest::newRow("Ctrl+Left") << Way::Key << 1 << 2 << true;
        // This row checks that the sound is skipped without the step changing.
        QTest::newRow("Ctrl+Left with sounds off") << Way::Key << 1 << 2 << false;
        QTest::newRow("Ctrl+Left with the focus on Save") << Way::KeyOnSave << 1 << 2 << true;
        QTest::newRow("Ctrl+Right with the focus on Save") << Way::KeyOnSave << 3 << 2 << true;
        QTest::newRow("a click in the index drawer") << Way::ListClick << 1 << 5 << true;
    }
    void eachWayOfSteppingRequestsTheRowOnce()
    {
        QFETCH(Way, way);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, sounds);
        openMainWindow();
        m_window->AppleShowAPODIndex_Action();
        QVERIFY(QTest::qWaitForWindowExposed(IndexWindow::instance()));
        showRow(from);
        Globals::UseSounds = sounds;
        m_server->clearRequests();
        const int tinks = Tink()->playCount();
        const int beeps = platform::BeepCount();

        if (way == Way::ListClick) {
            list()->dayModel()->announce();
            // Scrolls the row into view first; visualRect would otherwise give a rectangle outside
            // the viewport and the click would miss.
            list()->scrollTo(list()->model()->index(to, DayListBox::kVisibleColumn));
            const QRect cell = list()->visualRect(list()->model()->index(to, DayListBox::kVisibleColumn));
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
            // The title follows the click at once.
            QCOMPARE(m_window->ImageName->text(), list()->Cell(to, 2));
        } else {
            step(way, to < from);
        }
        // Until the day arrives, the buttons are off and the picture area is grey.
        QCOMPARE(Globals::LastIndex, to);
        QVERIFY(!m_window->NextButton->isEnabled());
        QVERIFY(!m_window->PreviousButton->isEnabled());
        QVERIFY(!m_window->SaveButton->isEnabled());
        QVERIFY(!m_window->SetButton->isEnabled());
        QVERIFY(areaIsGrey());

        waitForDay(to);
        // Exactly one request for the new day's page; a second fetch from another path of the step
        // would fail here.
        QCOMPARE(dayRequests(to), 1);
        // One page request, plus one picture request when the day has a picture: 2 or 1.
        QCOMPARE(int(m_server->requests().size()), m_site->days().at(to).hasPicture() ? 2 : 1);
        // One tink per step when sounds are on, and none when they are off; a good step never
        // beeps.
        QCOMPARE(Tink()->playCount(), tinks + (sounds ? 1 : 0));
        QCOMPARE(platform::BeepCount(), beeps);
    }

    // While the next day's picture comes, a resize draws the picture still shown again, as long as
    // the title above it still names its day; a click in the index drawer names the new day at once.
    void aResizeWhileTheDayLoadsDrawsThePictureStillShown_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Ctrl+Left") << Way::Key << true;
        QTest::newRow("a click in the index drawer") << Way::ListClick << false;
    }
    void aResizeWhileTheDayLoadsDrawsThePictureStillShown()
    {
        QFETCH(Way, way);
        QFETCH(bool, kept);
        // Day 2's picture trickles, so the resize below happens while day 2 is still loading and
        // day 1's picture is the last one drawn.
        sendPictureSlowly(2);
        openMainWindow();
        m_window->AppleShowAPODIndex_Action();
        QVERIFY(QTest::qWaitForWindowExposed(IndexWindow::instance()));
        showRow(1);
        const QString title = m_window->ImageName->text();
        if (way == Way::ListClick) {
            const QRect cell = list()->visualRect(list()->model()->index(2, DayListBox::kVisibleColumn));
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            step(way, false);
        }
        QTRY_VERIFY(statusText().startsWith(QStringLiteral("Grabbing image:")));
        QVERIFY(!m_window->SaveButton->isEnabled());
        // No file name is set while the new picture is still arriving.
        QVERIFY(Globals::FileName.isNull());

        m_window->SetWidth(640);
        // Waits twice the settle time so the window's delayed resize handling has surely run.
        QTest::qWait(platform::Window::kResizeSettleMs * 2);
        // After Ctrl+Left the old picture object is still held; after a click in the drawer it is
        // dropped.
        QCOMPARE(bool(m_window->p), kept);
        if (kept) {
            // The kept picture is scaled to the new canvas size, not left at the factor used for
            // the old width.
            QCOMPARE(m_window->factor, MainWindow::FitFactor(QSize(m_window->p->Width(), m_window->p->Height()),
                                                             m_window->Canvas1->size()));
            const QImage shot = m_window->Canvas1->grab().toImage();
            const QColor middle = shot.pixelColor(shot.rect().center());
            // A middle pixel that is neither transparent nor the area grey shows that a picture
            // was drawn.
            QVERIFY(middle.alpha() != 0 && middle != MainWindow::areaGrey());
        }
        QCOMPARE(m_window->ImageName->text(), kept ? title : list()->Cell(2, 2));
        QVERIFY(!m_window->SaveButton->isEnabled());
        // Restores the width and drops the slow picture's connection so its trickle does not run
        // into the next test.
        m_window->SetWidth(540);
        m_window->TCPSocket2->Disconnect();
    }

    void aClickThatClearsTheSelectionOnlyTinks()
    {
        openMainWindow();
        m_window->AppleShowAPODIndex_Action();
        QVERIFY(QTest::qWaitForWindowExposed(IndexWindow::instance()));
        showRow(2);
        m_server->clearRequests();
        const int tinks = Tink()->playCount();
        const QRect cell = list()->visualRect(list()->model()->index(2, DayListBox::kVisibleColumn));
        // A Ctrl-click on the selected row clears the selection. The shown day stays and nothing
        // is fetched; only the click sound plays.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        QCOMPARE(list()->ListIndex(), -1);
        QCOMPARE(Tink()->playCount(), tinks + 1);
        QCOMPARE(Globals::LastIndex, 2);
        QVERIFY(m_window->SaveButton->isEnabled());
        QVERIFY(m_server->requests().isEmpty());
    }

    void quickStepsEndInOneRequestForTheLastRow()
    {
        openMainWindow();
        // Day pages come slowly, so the steps overtake them.
        for (const ApodDay& day : m_site->days()) {
            FixtureServer::Response slow = FixtureServer::Response::page(day.html);
            // 256 bytes every 20 ms keeps each page arriving for a while, so the next key press
            // comes first.
            slow.trickleBytes = 256;
            slow.trickleIntervalMs = 20;
            m_server->route(m_site->dayPath(day.page), slow);
        }
        m_server->clearRequests();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(m_window, Qt::Key_Left, Qt::ControlModifier);
            // Waits only for each page request to reach the server, not for the day to load,
            // before pressing the next key.
            QTRY_COMPARE(dayRequests(i + 1), 1);
        }
        waitForDay(3);
        QCOMPARE(dayRequests(3), 1);
        // The days stepped over never got as far as their pictures.
        for (int row : {1, 2})
            QVERIFY(m_server->requestsFor(m_site->imagePath(m_site->days().at(row).picture)).isEmpty());
        // Only row 3's picture is cached; row 0, shown at start, has no picture, and rows 1 and 2
        // never fetched one.
        QCOMPARE(cacheEntries(), QStringList{m_site->days().at(3).cacheName});
    }

    void ctrlWQuitsThroughTheCacheRule_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("deleteCache");
        QTest::addColumn<bool>("quits");
        QTest::addColumn<bool>("emptied");
        // With DeleteCache off the cache survives the quit; with it on the cache is emptied. A
        // plain W quits nothing even with DeleteCache on.
        QTest::newRow("Ctrl+W, cache kept at quit")
            << Qt::KeyboardModifiers(Qt::ControlModifier) << false << true << false;
        QTest::newRow("Ctrl+W, cache emptied at quit")
            << Qt::KeyboardModifiers(Qt::ControlModifier) << true << true << true;
        QTest::newRow("W alone does nothing") << Qt::KeyboardModifiers() << true << false << false;
    }
    void ctrlWQuitsThroughTheCacheRule()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, deleteCache);
        QFETCH(bool, quits);
        QFETCH(bool, emptied);
        openMainWindow();
        // Showing row 1 puts its picture in the cache, so it is visible whether the quit empties
        // the cache.
        showRow(1);
        Globals::DeleteCache = deleteCache;
        QTest::keyClick(m_window, Qt::Key_W, modifiers);
        // keyClick delivers the key at once, so the quit count can be read immediately.
        QCOMPARE(m_quits, quits ? 1 : 0);
        QCOMPARE(cacheEntries().isEmpty(), emptied);
    }

    void ctrlDotStopsTheDownloadAndKeepsTheCachedPicture()
    {
        const ApodDay& shown = m_site->days().at(1);
        sendPictureSlowly(2);
        openMainWindow();
        showRow(1);
        const QString shownText = statusText();

        // With no download running, Ctrl+. leaves everything as it is.
        QTest::keyClick(m_window, Qt::Key_Period, Qt::ControlModifier);
        QCOMPARE(statusText(), shownText);
        QVERIFY(m_window->SaveButton->isEnabled());

        QTest::keyClick(m_window, Qt::Key_Left, Qt::ControlModifier);
        QTRY_VERIFY(statusText().startsWith(QStringLiteral("Grabbing image:")));
        // Waits until some bytes have arrived, so the stop below lands in the middle of the
        // download, not before it starts.
        QTRY_VERIFY(m_window->ProgressBar1->value() > 0);
        QTest::keyClick(m_window, Qt::Key_Period, Qt::ControlModifier);

        // The stop ends the picture socket's work at once; no wait is needed before these checks.
        QVERIFY(!m_window->TCPSocket2->isBusy());
        QCOMPARE(statusText(), QStringLiteral("The picture download was stopped."));
        QCOMPARE(m_window->ProgressBar1->value(), 0);
        // The bar is reset to 0 of 100 rather than left at the slow picture's byte count.
        QCOMPARE(m_window->ProgressBar1->maximum(), 100);
        // Nothing under the slow picture's cache name, no temporary file: only the day before's
        // picture, which is no longer the one to save.
        QCOMPARE(cacheEntries(), QStringList{shown.cacheName});
        QVERIFY(Globals::FileName.isNull());
        // No picture object is left after the stop, matching the null file name above.
        QVERIFY(!m_window->p);
        // The user can step on; there is no picture of the chosen day to save.
        QVERIFY(m_window->PreviousButton->isEnabled());
        QVERIFY(m_window->NextButton->isEnabled());
        QVERIFY(!m_window->SaveButton->isEnabled());
    }

    void theIndexItemShowsAndHidesTheDrawer()
    {
        openMainWindow();
        showRow(2);
        IndexWindow* index = IndexWindow::instance();
        QVERIFY(!index->isVisible());
        // The action returns false both when it shows the drawer and when it hides it; the menu
        // text follows each change.
        QVERIFY(!m_window->AppleShowAPODIndex_Action());
        QVERIFY(index->isVisible());
        QCOMPARE(AppleShowAPODIndex()->Text(), QStringLiteral("Hide Index Drawer"));
        QVERIFY(!m_window->AppleShowAPODIndex_Action());
        QVERIFY(!index->isVisible());
        QCOMPARE(AppleShowAPODIndex()->Text(), QStringLiteral("Show Index Drawer"));
        // Hiding does not replace the singleton, and the drawer keeps its rows and selection.
        QCOMPARE(IndexWindow::instance(), index);
        QCOMPARE(list()->ListCount(), m_site->days().size());
        QCOMPARE(list()->ListIndex(), 2);
    }

    // The window manager's close (Alt+F4, the close box) reaches a drawer as QWidget::close() sends
    // it: the drawer is hidden as its menu item hides it, and keeps its rows and its texts.
    void theWindowManagersCloseOnlyHidesTheDrawers_data()
    {
        QTest::addColumn<bool>("byEvent");
        QTest::newRow("close()") << false;
        QTest::newRow("close event") << true;
    }

    void theWindowManagersCloseOnlyHidesTheDrawers()
    {
        QFETCH(bool, byEvent);
        // Closes the window either through close() or with a bare QCloseEvent. It then runs
        // pending deferred deletes, so a drawer deleted on close would already be gone and its
        // QPointer null.
        const auto closeByTheWindowSystem = [byEvent](QWidget* window) {
            if (byEvent) {
                QCloseEvent event;
                QCoreApplication::sendEvent(window, &event);
            } else {
                window->close();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        openMainWindow();
        showRow(2);
        // A QPointer, so the checks can tell a hidden drawer from a deleted one.
        QPointer<IndexWindow> index = IndexWindow::instance();
        m_window->AppleShowAPODIndex_Action();
        QVERIFY(QTest::qWaitForWindowExposed(index));
        closeByTheWindowSystem(index);
        QVERIFY(index && !index->isClosed());
        QVERIFY(!index->isVisible());
        QCOMPARE(AppleShowAPODIndex()->Text(), QStringLiteral("Show Index Drawer"));

        // Ctrl+I brings back the whole list, and Ctrl+Left steps to the next older day.
        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
        QTest::keyClick(m_window, Qt::Key_I, Qt::ControlModifier);
        QVERIFY(index->isVisible());
        QCOMPARE(IndexWindow::instance(), index);
        QCOMPARE(AppleShowAPODIndex()->Text(), QStringLiteral("Hide Index Drawer"));
        QCOMPARE(list()->ListCount(), m_site->days().size());
        QCOMPARE(list()->ListIndex(), 2);
        const int beeps = platform::BeepCount();
        // Row 2 was selected before the close, so Ctrl+Left loads row 3 without a beep.
        step(Way::Key, false);
        waitForDay(3);
        QCOMPARE(platform::BeepCount(), beeps);

        m_window->AppleShowDetailsDrawer_Action();
        // The details drawer is looked up afresh because the action creates it.
        QPointer<DetailsWindow> details = platform::ExistingInstance<DetailsWindow>();
        QVERIFY(details && details->isVisible());
        const QString credit = details->CreditField->text();
        closeByTheWindowSystem(details);
        QVERIFY(details && !details->isClosed());
        QVERIFY(!details->isVisible());
        QCOMPARE(details->CreditField->text(), credit);
        QCOMPARE(AppleShowDetailsDrawer()->Text(), QStringLiteral("Show Details Drawer"));
        // The menu item shows it again, and its next choice closes it for good.
        m_window->AppleShowDetailsDrawer_Action();
        QVERIFY(details->isVisible());
        QCOMPARE(AppleShowDetailsDrawer()->Text(), QStringLiteral("Hide Details Drawer"));
        m_window->AppleShowDetailsDrawer_Action();
        // The second choice closes the drawer for good; the QPointer may already be null if it was
        // deleted.
        QVERIFY(!details || details->isClosed());
        QCOMPARE(AppleShowDetailsDrawer()->Text(), QStringLiteral("Show Details Drawer"));

        // Quitting still closes a shown drawer.
        m_window->AppleShowDetailsDrawer_Action();
        // Showing the drawer again may create a new instance, so the pointer is fetched again.
        details = platform::ExistingInstance<DetailsWindow>();
        QVERIFY(index->isVisible() && details->isVisible());
        // The quit is counted by the handler from initTestCase and closes both shown drawers.
        Globals::DoQuit();
        QCOMPARE(m_quits, 1);
        QVERIFY(!index || index->isClosed());
        QVERIFY(!details || details->isClosed());
    }
};

STARWICK_TEST_MAIN(TestSteps)
#include "tst_steps.moc"
