// A hostile day page through the real main window: MainWindow::TCPSocket3_PageReceived decodes
// the page, looks for its picture, and cuts the title, credit and explanation with a yield after
// each tag. Pages of 4 and 30 MiB whose explanation is one run of line ends, of blanks, of "<" or
// of "< ", or comments nested in comments; one made only of line ends, and one whose title is a
// run of blanks. Prints the whole call's time, the yields and the longest stretch between two of
// them (the time the window cannot answer), the process's peak memory during the call, and
// whether the explanation came out thinned. Goal: no stretch over half a second at 30 MiB.
//
// Everything is served on this machine: a fixture APOD site answers the archive the window asks
// for when it opens.
#include "browser/mainwindow.h"
#include "platform/eventloop.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "shell/servers.h"
#include "shell/settings.h"
#include "support/apodsite.h"
#include "support/fixtureserver.h"
#include "support/longstretch.h"
#include "support/serverthread.h"
#include "support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>

#include <cstdio>

using namespace Starwick;
using Test::ApodSite;
using Test::FixtureServer;

namespace {

struct Figures
{
    Test::YieldStretches stretches;
    double residentMiB = 0; ///< before the call, with the page's bytes already in memory
    double peakMiB = 0;     ///< the peak during the call
};

Figures feedDayPage(MainWindow* window, const QByteArray& page)
{
    Figures figures;
    figures.residentMiB = Test::residentMemoryMiB();
    Test::resetPeakMemory();
    platform::setYieldObserverForBenchmarks([&] { figures.stretches.yielded(); });
    figures.stretches.start();
    window->TCPSocket3_PageReceived(QStringLiteral("http://") + APODServer() + QStringLiteral("/apod/ap231015.html"),
                                    200, {}, page);
    figures.stretches.stop();
    platform::setYieldObserverForBenchmarks({});
    figures.peakMiB = Test::peakMemoryMiB();
    return figures;
}

// `bytes` bytes of `unit` repeated.
QByteArray run(const QByteArray& unit, qsizetype bytes)
{
    QByteArray out;
    out.reserve(bytes + unit.size());
    while (out.size() < bytes)
        out += unit;
    out.truncate(bytes);
    return out;
}

QByteArray hostilePage(const char* shape, qsizetype bytes)
{
    const QByteArray head = "<html><body><center><h1>Astronomy Picture of the Day</h1><p>2023 October 15<br>"
                            "</center><center><b> A Desert Eclipse </b> <br><b> Image Credit &amp; Copyright: </b>"
                            "Stephane Daviron</center><p><b> Explanation: </b> What";
    const QByteArray tail = "happened? <p> <center> <b> Tomorrow's picture: </b>open space<p><hr></center>"
                            "</body></html>\n";
    if (qstrcmp(shape, "explanation of line ends") == 0)
        return head + QByteArray(bytes, '\n') + tail;
    if (qstrcmp(shape, "explanation of CR LF") == 0)
        return head + QByteArray(bytes, '\r').replace("\r\r", "\r\n") + tail;
    if (qstrcmp(shape, "explanation of blanks") == 0)
        return head + QByteArray(bytes, ' ') + tail;
    if (qstrcmp(shape, "explanation of < runs") == 0)
        return head + QByteArray(bytes, '<') + tail;
    if (qstrcmp(shape, "explanation of \"< \" runs") == 0)
        return head + run("< ", bytes) + tail;
    if (qstrcmp(shape, "nested comments") == 0) // each comment ends at the first "-->"
        return head + run("<!-- ", bytes / 2) + run(" -->", bytes / 2) + tail;
    if (qstrcmp(shape, "only line ends") == 0)
        return QByteArray(bytes, '\n');
    // A title of blanks: the bold block after the date.
    return "<html><body><center><p>2023 October 15<br></center><center><b>" + QByteArray(bytes, ' ') +
           "</b></center><p><b> Explanation: </b> Short. <p> <b> Tomorrow's picture: </b></body></html>\n";
}

} // namespace

int main(int argc, char* argv[])
{
    Test::prepareEnvironment();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    platform::setQuitHandlerForTesting([](int) {});
    platform::setUrlOpenerForTesting([](const QUrl&) {});

    // The fixture site, on a thread of its own.
    Test::ServerThread serverThread;
    FixtureServer* server = &serverThread.server();
    const ApodSite site(*server, QStringLiteral("/~apod"));
    const bool started = serverThread.start();
    if (!started) {
        std::fprintf(stderr, "cannot start the fixture server\n");
        return 1;
    }
    setAPODServerForTesting(QStringLiteral("127.0.0.1:%1/~apod").arg(server->port()));
    QDir().mkpath(CacheFolder().path());

    MainWindow* window = MainWindow::instance();
    // The window opens as at launch: the archive, then the newest day's page and picture.
    if (!Test::waitFor([&] {
            return !Globals::DayHTML.isEmpty() && !window->TCPSocket2->isBusy() && !window->TCPSocket3->isBusy();
        })) {
        std::fprintf(stderr, "the main window did not finish opening: %s\n", qPrintable(window->StatsText->text()));
        return 1;
    }

    std::printf("Hostile day pages through the main window (times in ms; \"longest\": between two yields)\n");
    std::printf("%-28s %5s %10s %9s %9s %8s %8s  %s\n", "page", "MiB", "total", "yields", "longest", "RSS MiB",
                "peak MiB", "explanation");
    for (const char* shape :
         {"explanation of line ends", "explanation of CR LF", "explanation of blanks", "explanation of < runs",
          "explanation of \"< \" runs", "nested comments", "only line ends", "title of blanks"}) {
        for (const qsizetype mib : {4, 30}) {
            const QByteArray page = hostilePage(shape, mib * 1024 * 1024);
            const Figures f = feedDayPage(window, page);
            const QString& explanation = Globals::PageExplanation;
            // Runs of blanks and line ends must come out at least halved; the other shapes keep their text.
            const bool blanks = !QByteArray(shape).contains('<') && !QByteArray(shape).contains("comments");
            const char* verdict = !blanks                                           ? ""
                                  : explanation.size() > mib * 1024 * 1024 / 2 + 64 ? ", NOT THINNED"
                                                                                    : ", thinned";
            std::printf("%-28s %5lld %10.1f %9lld %9.1f %8.0f %8.0f  %lld chars%s\n", shape,
                        static_cast<long long>(mib), f.stretches.totalMs(), f.stretches.yields(),
                        f.stretches.longestMs(), f.residentMiB, f.peakMiB, static_cast<long long>(explanation.size()),
                        verdict);
            Test::waitFor([] { return false; }, 50);
        }
    }
    return 0;
}
