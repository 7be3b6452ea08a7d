/*
 * Exercises HTTPSocket downloads into a file against a local FixtureServer, with a SocketEvents
 * recorder collecting the order of signals, the status, the progress byte counts and the reported
 * file. init empties the test home, creates a downloads folder and starts a fresh server for every
 * test function and every data row; cleanup destroys the server. Each test routes a canned
 * Response, calls Get with a FolderItem target, waits for events.ended, then checks lastErrorCode,
 * lastFileError and the exact list of folder entries. Because a transfer is written to a ".part-"
 * file beside the target, comparing folder entries shows that no temporary file is left and that
 * the target changes only when it should.
 */
#include "platform/downloadfile.h"
#include "platform/httpsocket.h"
#include "support/apodsite.h"
#include "support/filesizelimit.h"
#include "support/fixtureserver.h"
#include "support/socketevents.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <memory>
#include <optional>
#include <unistd.h>

using namespace Starwick;
using platform::FolderItem;
using platform::HTTPSocket;
using Test::FixtureServer;
using Response = FixtureServer::Response;
using Test::patternBytes;
using Events = Test::SocketEvents;

namespace {

// Upper bound for every QTRY wait; the stall row uses a 300 ms transfer timeout, far inside it.
constexpr int WaitMs = 15000;

} // namespace

/// HTTPSocket's downloads into a file: exact bytes, a target that is replaced only by a whole
/// transfer, and targets that cannot be written.
class TestHTTPDownload : public QObject
{
    Q_OBJECT

private:
    // Replaced in every init and reset in cleanup, so routes, recorded requests and connection
    // counts never carry over between rows.
    std::unique_ptr<FixtureServer> m_server;
    // Set to a "downloads" folder under the test home; clearHome in init leaves it empty, so
    // folderEntries sees only what the current row created.
    QString m_folder;

private slots:
    void init()
    {
        Test::clearHome();
        // The folder is made after clearHome, so it starts with no entries.
        m_folder = Test::homePath() + QStringLiteral("/downloads");
        QVERIFY(QDir().mkpath(m_folder));
        m_server = std::make_unique<FixtureServer>();
        QVERIFY(m_server->start());
    }

    void cleanup() { m_server.reset(); }

    // Rows cover a body sent in many writes, a body with no Content-Length, a body larger than
    // maxPageSize (the page limit must not cap file downloads) and a 404 whose body must still be
    // stored unchanged.
    void downloadIsByteExact_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sendLength");
        QTest::newRow("small PNG") << Test::ApodSite::makePng(QSize(40, 30)) << 200 << true;
        QTest::newRow("1 MiB in many pieces") << patternBytes(1024 * 1024) << 200 << true;
        QTest::newRow("without Content-Length") << patternBytes(70000) << 200 << false;
        QTest::newRow("larger than a page may be")
            << patternBytes(int(HTTPSocket::maxPageSize()) + 1024 * 1024) << 200 << true;
        QTest::newRow("error page is kept as sent") << QByteArray("<html>Not here</html>\n") << 404 << true;
    }

    void downloadIsByteExact()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, sendLength);
        // Every row, the 404 included, is served as image/png, so the content type cannot be what
        // decides whether the body is written.
        Response response = Response::page(body, status, "image/png");
        response.omitContentLength = !sendLength;
        m_server->route(QStringLiteral("/image/pic.png"), response);
        const QString target = m_folder + QStringLiteral("/pic.png");
        // A different old content at the target: the byte comparison below then shows it was
        // replaced, and the single folder entry shows that no temporary file remained.
        QVERIFY(Test::writeFileBytes(target, "an older picture"));

        HTTPSocket socket;
        Events events(socket);
        const QString url = m_server->url(QStringLiteral("/image/pic.png"));
        socket.Get(url, FolderItem(target));
        QTRY_VERIFY_WITH_TIMEOUT(events.ended, WaitMs);
        QCOMPARE(events.order.first(), QStringLiteral("Connected"));
        // Download is the final signal even though the body arrives as several progress steps.
        QCOMPARE(events.order.last(), QStringLiteral("Download"));
        QCOMPARE(events.url, url);
        QCOMPARE(events.status, status);
        QCOMPARE(events.file.path(), target);
        QCOMPARE(Test::readFileBytes(target), body);
        QCOMPARE(Test::folderEntries(m_folder), QStringList{"pic.png"});
        // The last progress value equals the whole body, e.g. 1048576 for the 1 MiB row.
        QCOMPARE(events.bytes.last(), qint64(body.size()));
        QCOMPARE(socket.lastErrorCode(), int(HTTPSocket::NoError));
    }

    void downloadTargetThatCannotBePreparedIsError1_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("unwritableFolder");
        // FOLDER is replaced by m_folder at run time; the "no target" row expects an empty reason.
        QTest::addColumn<QString>("reason"); // the system's, for the status line
        QTest::newRow("target is a folder")
            << QStringLiteral("FOLDER/sub") << false << QStringLiteral("Is a directory");
        QTest::newRow("folder missing") << QStringLiteral("FOLDER/missing/pic.png") << false
                                        << QStringLiteral("No such file or directory");
        QTest::newRow("folder is a file")
            << QStringLiteral("FOLDER/plain.txt/pic.png") << false << QStringLiteral("Not a directory");
        QTest::newRow("no target") << QString() << false << QString();
        QTest::newRow("folder not writable")
            << QStringLiteral("FOLDER/locked/pic.png") << true << QStringLiteral("Permission denied");
        // /proc refuses a new file even to root, so this row is not marked as needing an
        // unwritable folder and still runs under root.
        QTest::newRow("folder not writable, even for root")
            << QStringLiteral("/proc/starwick-pic.png") << false << QStringLiteral("No such file or directory");
    }

    void downloadTargetThatCannotBePreparedIsError1()
    {
        QFETCH(QString, target);
        QFETCH(bool, unwritableFolder);
        // Permission bits do not stop root, so only the row that relies on them is skipped.
        if (unwritableFolder && ::geteuid() == 0)
            QSKIP("root writes into any folder");
        target.replace(QStringLiteral("FOLDER"), m_folder);
        // Every row gets the same layout: "sub" as a directory, "locked" without owner write,
        // "plain.txt" as a file, so each target fails in its own way.
        QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/sub")));
        QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/locked")));
        QFile::setPermissions(m_folder + QStringLiteral("/locked"), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(Test::writeFileBytes(m_folder + QStringLiteral("/plain.txt"), "text"));
        m_server->route(QStringLiteral("/pic.png"), Response::page(patternBytes(100)));

        HTTPSocket socket;
        Events events(socket);
        socket.Get(m_server->url(QStringLiteral("/pic.png")), FolderItem(target));
        QTRY_VERIFY_WITH_TIMEOUT(events.ended, WaitMs);
        // Error is the only signal, with no Connected before it: the target is checked before any
        // network work starts.
        QCOMPARE(events.order, QStringList{"Error"});
        QCOMPARE(events.error, 1);
        QTEST(socket.lastFileError(), "reason");
        // The short wait gives a connection that was wrongly opened time to reach the server
        // before the count is read.
        QTest::qWait(50);
        QCOMPARE(m_server->connectionCount(), 0);
        // Write permission is restored before the checks, so a failing QVERIFY that returns early
        // does not leave the folder locked.
        QFile::setPermissions(m_folder + QStringLiteral("/locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Neither folder holds a temporary file from the refused attempt.
        QVERIFY(Test::folderEntries(m_folder + QStringLiteral("/locked")).isEmpty());
        QVERIFY(Test::folderEntries(m_folder + QStringLiteral("/sub")).isEmpty());
    }

    void interruptedDownloadLeavesTheTargetAsItWas_data()
    {
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<bool>("stall");
        QTest::newRow("dropped mid-body, no old file") << false << false;
        QTest::newRow("dropped mid-body, old file kept") << true << false;
        QTest::newRow("stalled until the timeout, old file kept") << true << true;
    }

    void interruptedDownloadLeavesTheTargetAsItWas()
    {
        QFETCH(bool, oldFile);
        QFETCH(bool, stall);
        Response response = Response::page(patternBytes(200000), 200, "image/jpeg");
        (stall ? response.stallAfter : response.dropAfter) = 70000;
        m_server->route(QStringLiteral("/big.jpg"), response);
        const QString target = m_folder + QStringLiteral("/big.jpg");
        if (oldFile)
            QVERIFY(Test::writeFileBytes(target, "the picture from before"));

        HTTPSocket socket;
        // 300 ms makes the stall row end by timeout; 10000 ms leaves the dropped rows to end only
        // through the closed connection.
        socket.setTransferTimeout(stall ? 300 : 10000);
        Events events(socket);
        socket.Get(m_server->url(QStringLiteral("/big.jpg")), FolderItem(target));
        QTRY_VERIFY_WITH_TIMEOUT(events.ended, WaitMs);
        QCOMPARE(events.order.first(), QStringLiteral("Connected"));
        QCOMPARE(events.order.last(), QStringLiteral("Download"));
        QCOMPARE(events.status, 200);
        QCOMPARE(events.file.path(), target);
        // Exactly the 70000 bytes sent before the cut were reported, in both the drop and stall
        // rows.
        QCOMPARE(events.bytes.last(), qint64(70000));
        // A stall ends with 408, a drop with ConnectionClosed; both still end with a Download
        // signal.
        QCOMPARE(socket.lastErrorCode(), stall ? 408 : int(HTTPSocket::ConnectionClosed));
        // The partial body never reaches the target: an old file keeps its bytes, and without one
        // no file at all is left, temporary ones included.
        if (oldFile) {
            QCOMPARE(Test::readFileBytes(target), QByteArray("the picture from before"));
            QCOMPARE(Test::folderEntries(m_folder), QStringList{"big.jpg"});
        } else {
            QVERIFY(!QFile::exists(target));
            QVERIFY(Test::folderEntries(m_folder).isEmpty());
        }
    }

    // A run killed mid-download leaves its temporary file; the next run's launch removes it, but
    // not the file of a download under way (another running program's), nor anything else.
    void leftoversOfAKilledRunAreRemoved()
    {
        Response response = Response::page(patternBytes(200000), 200, "image/jpeg");
        // Stalling after 70000 bytes keeps the download under way while the folder is inspected.
        response.stallAfter = 70000;
        m_server->route(QStringLiteral("/big.jpg"), response);
        HTTPSocket socket;
        Events events(socket);
        socket.Get(m_server->url(QStringLiteral("/big.jpg")), FolderItem(m_folder + QStringLiteral("/big.jpg")));
        // Once 70000 bytes are reported, the temporary file of this live download exists.
        QTRY_VERIFY_WITH_TIMEOUT(!events.bytes.isEmpty() && events.bytes.last() == 70000, WaitMs);
        const QStringList live = Test::folderEntries(m_folder);
        QCOMPARE(live.size(), 1);
        QVERIFY(live.first().startsWith(QLatin1String("big.jpg.part-")));
        // Of these five, only the first two are removed (the count below is 2); the name without
        // ".part-", the one with nothing after ".part-" and "a.part-X" stay.
        for (const char* name :
             {"ap241220.jpg.part-3w5e11264sgsf", "x.part-1", "ap241220.jpg", "notes.part-", "a.part-X"})
            QVERIFY(Test::writeFileBytes(m_folder + u'/' + QLatin1String(name), "bytes"));

        // Sorted, so the comparisons do not depend on the order in which the directory lists its
        // entries.
        const auto entries = [this] {
            QStringList names = Test::folderEntries(m_folder);
            names.sort();
            return names;
        };
        QCOMPARE(platform::RemoveDownloadLeftovers(m_folder), 2);
        // The live download's own ".part-" file survives the sweep.
        QCOMPARE(entries(), (QStringList{"a.part-X", "ap241220.jpg", live.first(), "notes.part-"}));
        // Disconnecting removes the live temporary file, and with no old target nothing takes its
        // place.
        socket.Disconnect();
        QCOMPARE(entries(), (QStringList{"a.part-X", "ap241220.jpg", "notes.part-"}));
    }

    void aDownloadPastTheLimitIsDropped_data()
    {
        // Rows cover a size refused from its Content-Length header and a body with no length that
        // grows past the limit, each with and without an old file to keep.
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("oldFile");
        QTest::newRow("announced by its Content-Length") << true << false;
        QTest::newRow("announced, old file kept") << true << true;
        QTest::newRow("without a length, growing past it") << false << false;
        QTest::newRow("without a length, old file kept") << false << true;
    }

    void aDownloadPastTheLimitIsDropped()
    {
        QFETCH(bool, announced);
        QFETCH(bool, oldFile);
        // A picture's start, then filler for as long as the client reads.
        Response response = Response::page(Test::ApodSite::makeJpeg(QSize(16, 16)).chopped(2), 200, "image/jpeg");
        response.endless = true;
        if (announced)
            response.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray("2147483648")));
        m_server->route(QStringLiteral("/big.jpg"), response);
        const QString target = m_folder + QStringLiteral("/big.jpg");
        if (oldFile)
            QVERIFY(Test::writeFileBytes(target, "the picture from before"));

        // Three read buffers, so an unannounced body crosses the limit only after several reads.
        constexpr qint64 limit = 3 * HTTPSocket::ReadBufferSize;
        HTTPSocket socket;
        socket.setMaxDownloadSize(limit);
        Events events(socket);
        socket.Get(m_server->url(QStringLiteral("/big.jpg")), FolderItem(target));
        QTRY_VERIFY_WITH_TIMEOUT(events.ended, WaitMs);
        QCOMPARE(events.order.last(), QStringLiteral("Download"));
        QCOMPARE(socket.lastErrorCode(), int(HTTPSocket::DownloadTooLarge));
        // An announced size is refused before any of it is taken; a growing answer at the limit.
        QVERIFY(events.bytes.isEmpty() || events.bytes.last() <= limit);
        if (announced)
            QVERIFY(events.bytes.isEmpty());
        // The folder holds only the old file, if there was one: no partial target and no temporary
        // file.
        QCOMPARE(Test::folderEntries(m_folder), oldFile ? QStringList{"big.jpg"} : QStringList());
        if (oldFile)
            QCOMPARE(Test::readFileBytes(target), QByteArray("the picture from before"));
    }

    void aDownloadTakesTheNameOnlyWhenAccepted_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("oldFile");
        QTest::newRow("accepted") << 200 << true << false;
        QTest::newRow("accepted over an old file") << 200 << true << true;
        QTest::newRow("refused") << 200 << false << false;
        QTest::newRow("refused, old file kept") << 200 << false << true;
        // An error page goes through the same hook and is refused like any other body.
        QTest::newRow("an error page, refused") << 404 << false << false;
    }

    void aDownloadTakesTheNameOnlyWhenAccepted()
    {
        QFETCH(int, status);
        QFETCH(bool, accept);
        QFETCH(bool, oldFile);
        const QByteArray body = patternBytes(300000);
        m_server->route(QStringLiteral("/pic.jpg"), Response::page(body, status, "image/jpeg"));
        const QString target = m_folder + QStringLiteral("/pic.jpg");
        const QByteArray before("the picture from before");
        if (oldFile)
            QVERIFY(Test::writeFileBytes(target, before));

        HTTPSocket socket;
        Events events(socket);
        // These locals are captured by reference in the hook; "(none)" tells a missing target
        // apart from an empty one.
        int asked = 0;
        QString heldFolder;
        int heldStatus = 0;
        QByteArray held;
        QByteArray targetMeanwhile("(none)");
        // Called once per download with the temporary file's path and the status; its result
        // decides whether the temporary file takes the target's name or is discarded with
        // DownloadRefused.
        socket.AcceptDownload = [&](const QString& path, int answered) {
            ++asked;
            heldFolder = QFileInfo(path).absolutePath();
            heldStatus = answered;
            held = Test::readFileBytes(path);
            if (QFile::exists(target))
                targetMeanwhile = Test::readFileBytes(target);
            return accept;
        };
        socket.Get(m_server->url(QStringLiteral("/pic.jpg")), FolderItem(target));
        QTRY_VERIFY_WITH_TIMEOUT(events.ended, WaitMs);
        // The hook saw the whole answer beside the target, which was still as it was.
        QCOMPARE(asked, 1);
        // The temporary file sits in the target's own folder.
        QCOMPARE(heldFolder, m_folder);
        QCOMPARE(heldStatus, status);
        QVERIFY(held == body);
        // While the hook runs, the target still holds its old bytes, or is absent.
        QCOMPARE(targetMeanwhile, oldFile ? before : QByteArray("(none)"));
        QCOMPARE(events.order.last(), QStringLiteral("Download"));
        QCOMPARE(events.status, status);
        QCOMPARE(socket.lastErrorCode(), accept ? int(HTTPSocket::NoError) : int(HTTPSocket::DownloadRefused));
        // After the download the folder holds the target only when it was accepted or already
        // existed; a refusal leaves no temporary file.
        QCOMPARE(Test::folderEntries(m_folder), accept || oldFile ? QStringList{"pic.jpg"} : QStringList());
        if (accept)
            QVERIFY(Test::readFileBytes(target) == body);
        else if (oldFile)
            QCOMPARE(Test::readFileBytes(target), before);
    }

    void aTargetOfTheLongestNameStillDownloads()
    {
        // 255 bytes: the temporary file beside it takes a shorter form of the name.
        const QString name = QString(251, u'x') + QStringLiteral(".jpg");
        m_server->route(QStringLiteral("/long.jpg"), Response::page("picture", 200, "image/jpeg"));
        HTTPSocket socket;
        Events events(socket);
        socket.Get(m_server->url(QStringLiteral("/long.jpg")), FolderItem(m_folder + u'/' + name));
        QTRY_VERIFY_WITH_TIMEOUT(events.ended, WaitMs);
        QCOMPARE(socket.lastErrorCode(), int(HTTPSocket::NoError));
        QCOMPARE(Test::folderEntries(m_folder), QStringList{name});
    }

    void aFullDiskKeepsNothingUnderTheName()
    {
        m_server->route(QStringLiteral("/big.jpg"), Response::page(patternBytes(200000), 200, "image/jpeg"));
        const QString target = m_folder + QStringLiteral("/big.jpg");
        HTTPSocket socket;
        Events events(socket);
        // Held in an optional so reset() can lift the 50000-byte limit in the middle of the test;
        // with it in place the 200000-byte body cannot be written whole.
        auto full = std::make_optional<Test::FileSizeLimit>(50000);
        if (!full->isActive())
            QSKIP("No file size limit can be set here");
        socket.Get(m_server->url(QStringLiteral("/big.jpg")), FolderItem(target));
        QTRY_VERIFY_WITH_TIMEOUT(events.ended, WaitMs);
        // Said as what it is, not as a transfer that broke off.
        QCOMPARE(socket.lastErrorCode(), int(HTTPSocket::FileWriteFailed));
        QVERIFY(!socket.lastFileError().isEmpty());
        QVERIFY(!QFile::exists(target));
        QVERIFY(Test::folderEntries(m_folder).isEmpty());

        // The next download that succeeds leaves no reason of the one before.
        full.reset();
        m_server->route(QStringLiteral("/small.jpg"), Response::page("small", 200, "image/jpeg"));
        // The same socket and recorder are reused; clear() drops the first download's events so
        // the waits and checks see only the second.
        events.clear();
        socket.Get(m_server->url(QStringLiteral("/small.jpg")), FolderItem(m_folder + QStringLiteral("/small.jpg")));
        QTRY_VERIFY_WITH_TIMEOUT(events.ended, WaitMs);
        // 0 is NoError; together with the empty reason this shows the earlier failure's reason is
        // cleared.
        QCOMPARE(socket.lastErrorCode(), 0);
        QVERIFY(socket.lastFileError().isEmpty());
    }

    // The network layer holds at most a bounded buffer for the socket; an answer many times its
    // size still arrives whole and in order.
    void anAnswerLargerThanTheReadBufferArrivesWhole()
    {
        // Nine read buffers plus 12345 bytes, so the body is not a whole number of buffers and
        // ends with a partial read.
        const QByteArray body = patternBytes(int(HTTPSocket::ReadBufferSize * 9 + 12345));
        m_server->route(QStringLiteral("/big.jpg"), Response::page(body, 200, "image/jpeg"));
        const QString target = m_folder + QStringLiteral("/big.jpg");
        HTTPSocket socket;
        Events events(socket);
        socket.Get(m_server->url(QStringLiteral("/big.jpg")), FolderItem(target));
        QTRY_VERIFY_WITH_TIMEOUT(events.ended, WaitMs);
        QCOMPARE(socket.lastErrorCode(), 0);
        QVERIFY(Test::readFileBytes(target) == body);
    }

    void fakeSiteServesItsPagesAndPicturesThroughTheProxy()
    {
        const Test::ApodSite site(*m_server, QStringLiteral("/~apod"));
        // A host under the reserved .invalid domain never resolves, so each request can succeed
        // only through the proxy set below, which is the fixture server itself.
        const QString host = QStringLiteral("http://apod.starwick-fixture.invalid");
        HTTPSocket socket;
        socket.httpProxyAddress = QStringLiteral("127.0.0.1");
        socket.httpProxyPort = m_server->port();
        Events events(socket);

        socket.Get(host + site.archivePath());
        QTRY_VERIFY_WITH_TIMEOUT(events.ended, WaitMs);
        QCOMPARE(events.status, 200);
        // The day lines sit in the second bold block, after the bold note.
        const QByteArray page = events.content;
        // Index of the first "<b>" after the first "</b>", the start of the block holding the day
        // lines.
        const qsizetype block = page.indexOf("<b>", page.indexOf("</b>"));
        QVERIFY(page.left(page.indexOf("</b>")).contains("This archive list links"));
        // Adding 3 skips the "<b>" tag; the length runs up to the "</b>" that closes this block.
        const QByteArray days = page.mid(block + 3, page.indexOf("</b>", block) - block - 3);
        // Lines end with a bare newline, so splitting on '\n' below counts them exactly.
        QVERIFY(!days.contains('\r'));
        QCOMPARE(days.trimmed().split('\n').size(), site.days().size());

        for (const Test::ApodDay& day : site.days()) {
            events.clear();
            socket.Get(host + site.dayPath(day.page));
            QTRY_VERIFY_WITH_TIMEOUT(events.ended, WaitMs);
            QCOMPARE(events.content, day.html);
            QVERIFY2(days.contains(day.archiveLine), day.page.toUtf8());
            QVERIFY(day.html.contains("Explanation:"));
            if (!day.hasPicture())
                continue;
            // The day page points at its picture as image/<name>.
            QVERIFY(day.html.contains("\"image/" + day.picture.toUtf8() + '"'));
            events.clear();
            const QString target = m_folder + QLatin1Char('/') + day.cacheName;
            socket.Get(host + site.imagePath(day.picture), FolderItem(target));
            QTRY_VERIFY_WITH_TIMEOUT(events.ended, WaitMs);
            QCOMPARE(events.status, 200);
            QCOMPARE(Test::readFileBytes(target), day.pictureBytes);
            // Decoding with QImage shows that the stored bytes are a real picture of the expected
            // size, not only the same bytes.
            const QImage picture(target);
            QVERIFY2(!picture.isNull(), qPrintable(day.picture));
            QCOMPARE(picture.size(), day.pictureSize);
        }
        // Every request reached the server in proxy form, with the full host and the site's path,
        // and nothing outside that path was asked for.
        for (const FixtureServer::Request& request : m_server->requests())
            QVERIFY(request.target.startsWith((host + QStringLiteral("/~apod/apod/")).toUtf8()));
    }
};

STARWICK_TEST_MAIN(TestHTTPDownload)
#include "tst_httpdownload.moc"
