// The proxy settings on the main window's archive request: an unusable proxy is reported and
// never bypassed, and the proxy's credentials go to the proxy only, on each connection to it; and
// how an archive request that fails shows in the status line.
#include "browser/daylistbox.h"
#include "browser/httpalert.h"
#include "browser/indexwindow.h"
#include "browser/mainwindow.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "shell/servers.h"
#include "shell/settings.h"
#include "support/apodsite.h"
#include "support/fixtureserver.h"
#include "support/mainwindowrun.h"
#include "support/settingsfiles.h"
#include "support/testenv.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTcpServer>

#include <memory>

using namespace Starwick;
using Test::ApodSite;
using Test::FixtureServer;
using Response = FixtureServer::Response;

namespace {

// How the archive request fails.
enum class ArchiveFailure
{
    ProxyRefusesCredentials,
    ProxyAsksForALoginNoneSet,
    ProxyAsksWithoutChallenge,
    UnusableProxy,
    NothingListens,
    RedirectLoop,
};

} // namespace

// Registering the enum lets QTest::addColumn<ArchiveFailure> and QFETCH carry it in the data rows
// of aFailedArchiveRequestSaysSoInTheLineAndTheBar.
Q_DECLARE_METATYPE(ArchiveFailure)

class TestProxySetup : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> m_server;
    // Built on the fixture server under the /~apod prefix; its days() give the number of list
    // entries a complete archive load must produce.
    std::unique_ptr<ApodSite> m_site;
    // Each test sets routes and Globals first and calls MainWindow::instance() last, then waits
    // for the outcome; cleanup clears the pointer.
    MainWindow* m_window = nullptr;

    // The index window's list of days; a count of 0 means no archive was loaded.
    DayListBox* list() const { return IndexWindow::instance()->ListBox1; }

    static QString alertHeading()
    {
        // Returns an empty string while no alert exists, so QTRY_COMPARE keeps polling until one
        // appears instead of dereferencing null.
        const HTTPAlert* alert = platform::ExistingInstance<HTTPAlert>();
        return alert ? alert->HeadingText->text() : QString();
    }

private slots:
    void initTestCase() { Test::prepareMainWindowTests(); }

    // Every test gets a fresh fixture server on its own port and the proxy login ann/sesame, which
    // most tests' requireProxyAuthorization calls match.
    void init()
    {
        Test::resetMainWindowRun();
        m_server = std::make_unique<FixtureServer>();
        QVERIFY(m_server->start());
        m_site = std::make_unique<ApodSite>(*m_server, QStringLiteral("/~apod"));
        Globals::pUserName = QStringLiteral("ann");
        Globals::pPassword = QStringLiteral("sesame");
    }

    void cleanup()
    {
        // The window run is closed before the site and server go, and the site, built on the
        // server, is released before it.
        Test::closeMainWindowRun();
        m_window = nullptr;
        m_site.reset();
        m_server.reset();
    }

    // Each row supplies a typed proxy address and port that cannot be used.
    void unusableProxyIsReportedNotBypassed_data() { Test::addUnusableProxyRows(); }

    void unusableProxyIsReportedNotBypassed()
    {
        QFETCH(QString, address);
        QFETCH(QString, port);
        // The archive host is reachable directly and asks for proxy credentials: a request that
        // went there would be offered them.
        m_server->route(QStringLiteral("/~apod/apod/archivepix.html"), FixtureServer::proxyRefusal());
        // The archive points straight at the fixture server, so a request that bypassed the proxy
        // would show up there as a connection.
        setAPODServerForTesting(QStringLiteral("127.0.0.1:%1/~apod").arg(m_server->port()));
        Test::useTypedProxy(address, port, m_server->port());

        m_window = MainWindow::instance();
        QTRY_COMPARE(alertHeading(), QStringLiteral("The web server returned error 103!"));
        QCOMPARE(platform::ExistingInstance<HTTPAlert>()->MessageText->text(),
                 QStringLiteral("The address specified in your proxy settings could not be resolved. Check your "
                                "settings and try again."));
        // No connection at all proves the unusable proxy was not bypassed for a direct request.
        QCOMPARE(m_server->connectionCount(), 0);
        QCOMPARE(list()->ListCount(), 0);
    }

    void proxyCredentialsFollowARedirectToAnotherHost_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("passes");
        QTest::newRow("right credentials") << "sesame" << true;
        // With the wrong password the proxy keeps refusing, and the run must stop at 407 rather
        // than fall back to anything else.
        QTest::newRow("refused credentials end in 407") << "wrong" << false;
    }

    void proxyCredentialsFollowARedirectToAnotherHost()
    {
        QFETCH(QString, password);
        QFETCH(bool, passes);
        // Both hosts exist only behind the proxy, which wants the credentials on each connection;
        // the redirect to the mirror opens a second one.
        const QString mirrored = QStringLiteral("http://mirror.starwick-fixture.invalid/~apod/apod/archivepix.html");
        // The main host answers the archive with a redirect to an absolute URL on a second host;
        // both are under the reserved .invalid domain, so they can only be reached through the
        // proxy.
        m_server->route(QStringLiteral("/apod/archivepix.html"), Response::redirect(mirrored));
        m_server->requireProxyAuthorization(QStringLiteral("ann"), QStringLiteral("sesame"));
        setAPODServerForTesting(QStringLiteral("apod.starwick-fixture.invalid"));
        Globals::UseProxy = true;
        Globals::pAddress = QStringLiteral("127.0.0.1");
        Globals::pPort = m_server->port();
        // Only the password varies per row; the user stays ann from init.
        Globals::pPassword = password;

        m_window = MainWindow::instance();
        if (passes) {
            // Success means the mirror's archive was loaded in full, one list entry per site day.
            QTRY_COMPARE(list()->ListCount(), m_site->days().size());
            const QList<FixtureServer::Request> archive =
                m_server->requestsFor(QStringLiteral("/~apod/apod/archivepix.html"));
            QVERIFY(!archive.isEmpty());
            // The last request for the mirrored path carries the full URL as its target, the form
            // a request to a proxy uses, and still has the proxy credentials, so they were sent
            // again on the connection the redirect opened.
            QCOMPARE(archive.constLast().target, mirrored.toUtf8());
            QCOMPARE(archive.constLast().header("Proxy-Authorization"),
                     FixtureServer::basicCredentials(QStringLiteral("ann"), QStringLiteral("sesame")));
        } else {
            QTRY_COMPARE(alertHeading(), QStringLiteral("The web server returned error 407!"));
            // The first request goes without credentials and is challenged; the second sends the
            // wrong ones and is refused, with no third attempt.
            QCOMPARE(m_server->requests().size(), 2); // without, then with the refused credentials
            QCOMPARE(list()->ListCount(), 0);
        }
        // In both rows every request the server saw came through the proxy.
        for (const FixtureServer::Request& request : m_server->requests())
            QVERIFY(request.proxied());
    }

    void aWebServerBehindTheProxyGetsNotItsCredentials()
    {
        // The archive behind the proxy asks for a password of its own: the proxy's is not given.
        Response locked = Response::page(ApodSite::archivePageFor({m_site->days().constFirst().archiveLine}));
        locked.basicUser = QStringLiteral("ann");
        locked.basicPassword = QStringLiteral("sesame");
        m_server->route(QStringLiteral("/~apod/apod/archivepix.html"), locked);
        m_server->requireProxyAuthorization(QStringLiteral("ann"), QStringLiteral("sesame"));
        setAPODServerForTesting(QStringLiteral("apod.starwick-fixture.invalid/~apod"));
        Globals::UseProxy = true;
        Globals::pAddress = QStringLiteral("127.0.0.1");
        Globals::pPort = m_server->port();

        m_window = MainWindow::instance();
        // The server's 401 ends up in the status line.
        QTRY_COMPARE(m_window->StatsText->text(), QStringLiteral("Archive failed: error 401. Try again later."));
        const QList<FixtureServer::Request> requests = m_server->requests();
        QVERIFY(!requests.isEmpty());
        // No request, first or retried, offers the proxy's credentials to the web server.
        for (const FixtureServer::Request& request : requests)
            QVERIFY(request.header("Authorization").isEmpty());
        // The proxy still gets its own credentials on the last request.
        QCOMPARE(requests.constLast().header("Proxy-Authorization"),
                 FixtureServer::basicCredentials(QStringLiteral("ann"), QStringLiteral("sesame")));
        QCOMPARE(list()->ListCount(), 0);
    }

    // Once the archive request has failed, nothing is under way: the line says what failed, and
    // the bar is no longer busy, also after the alert.
    void aFailedArchiveRequestSaysSoInTheLineAndTheBar_data()
    {
        QTest::addColumn<ArchiveFailure>("failure");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("alert"); // else an answer came, and only the line tells
        QTest::newRow("the proxy refuses the credentials")
            << ArchiveFailure::ProxyRefusesCredentials << "Archive failed: the proxy refused the login." << true;
        QTest::newRow("the proxy asks for a login, and none is set")
            << ArchiveFailure::ProxyAsksForALoginNoneSet << "Archive failed: the proxy asks for a login." << true;
        QTest::newRow("the proxy answers 407 without a challenge")
            << ArchiveFailure::ProxyAsksWithoutChallenge << "Archive failed: the proxy refused the login." << true;
        QTest::newRow("an unusable proxy setting")
            << ArchiveFailure::UnusableProxy << "Archive failed: error 103. Check your settings." << true;
        QTest::newRow("nothing listens at the server's port")
            << ArchiveFailure::NothingListens << "Archive failed: the connection was refused." << true;
        QTest::newRow("the archive redirects to itself")
            << ArchiveFailure::RedirectLoop << "Archive failed: the server redirects in a loop." << false;
    }
    void aFailedArchiveRequestSaysSoInTheLineAndTheBar()
    {
        QFETCH(ArchiveFailure, failure);
        QFETCH(QString, said);
        QFETCH(bool, alert);
        const QString archive = QStringLiteral("/~apod/apod/archivepix.html");
        // By default the archive sits on an .invalid host behind the fixture server acting as
        // proxy; each case changes one thing.
        setAPODServerForTesting(QStringLiteral("apod.starwick-fixture.invalid/~apod"));
        Globals::UseProxy = true;
        Globals::pAddress = QStringLiteral("127.0.0.1");
        Globals::pPort = m_server->port();
        switch (failure) {
        case ArchiveFailure::ProxyRefusesCredentials:
            // The proxy wants a password other than the sesame set in init, so the one sent is
            // refused.
            m_server->requireProxyAuthorization(QStringLiteral("ann"), QStringLiteral("other"));
            break;
        case ArchiveFailure::ProxyAsksForALoginNoneSet:
            m_server->requireProxyAuthorization(QStringLiteral("ann"), QStringLiteral("other"));
            // With no login set the program has nothing to send when the proxy asks.
            Globals::pUserName.clear();
            Globals::pPassword.clear();
            break;
        case ArchiveFailure::ProxyAsksWithoutChallenge:
            // A plain 407 page without a challenge must still read as a refused login.
            m_server->route(archive, Response::page("<html><body>Proxy login needed</body></html>", 407));
            break;
        case ArchiveFailure::UnusableProxy:
            // Port 0 makes the proxy setting unusable, giving error 103.
            Globals::pPort = 0;
            break;
        case ArchiveFailure::NothingListens: {
            // Listening and then closing yields a local port with nothing behind it; the proxy is
            // turned off so the request goes straight there and is refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            Globals::UseProxy = false;
            setAPODServerForTesting(QStringLiteral("127.0.0.1:%1/~apod").arg(port));
            break;
        }
        case ArchiveFailure::RedirectLoop:
            // Redirecting the archive to its own path; an answer does come, so only the status
            // line reports it and no alert is shown.
            m_server->route(archive, Response::redirect(archive));
            break;
        }

        m_window = MainWindow::instance();
        QTRY_COMPARE(m_window->StatsText->text(), said);
        QCOMPARE(bool(platform::ExistingInstance<HTTPAlert>()), alert);
        // A maximum of 100 with value 0 means the bar is back to idle; a busy QProgressBar has a
        // range of 0 to 0.
        QCOMPARE(m_window->ProgressBar1->maximum(), 100);
        QCOMPARE(m_window->ProgressBar1->value(), 0);
        QCOMPARE(list()->ListCount(), 0);
        // Nothing of the failed request comes later.
        QTest::qWait(200);
        QCOMPARE(m_window->StatsText->text(), said);
        QCOMPARE(m_window->ProgressBar1->maximum(), 100);
    }
};

STARWICK_TEST_MAIN(TestProxySetup)
#include "tst_proxysetup.moc"
