// Times the tag stripper on day-page-like text of 10 KiB, 100 KiB and 1 MiB: per call and per KiB,
// without a yield, with a counting yield, and with the event loop's processEvents as the yield. For
// comparison, the stripper that restarts its "<" search from the beginning after every removed tag,
// at 10 and 100 KiB. Then the day-page cuts on a real-shaped page, and on a real page followed by
// hostile shapes (openers that never close, closers with no ">" after them) at 2 and 8 MiB: the
// time per MiB must stay flat as the page grows. Last, the shapes a hostile server can send, at 4
// and 30 MiB: an explanation that is one run of line ends, of blanks, of "<" or of "< ", comments
// nested in comments, and the real page followed by each hostile shape above, through the cuts the
// main window makes of a day page (with a yield that only times); and a title of blanks through the
// archive line parser. For each: the whole time, the yields, the longest stretch between two of
// them (goal: under half a second at 30 MiB), and the process's peak memory during the call.
// Prints figures only.

#include "browser/archivepage.h"
#include "browser/daypage.h"
#include "browser/pagetext.h"
#include "support/longstretch.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

using namespace Starwick;

namespace {

// A stretch of a day page: head, picture, title, credit, explanation with links, footer.
const char kChunk[] = R"(<center>
<h1> Astronomy Picture of the Day </h1>
<p>
<a href="archivepix.html">Discover the cosmos!</a>
Each day a different image or photograph of our fascinating universe is
featured, along with a brief explanation written by a professional astronomer.
<p>
2023 October 15
<br>
<a href="image/2310/DesertEclipse_Daviron_2000.jpg">
<IMG SRC="image/2310/DesertEclipse_Daviron_960.jpg"
alt="A ring of fire hangs over desert dunes; see Explanation." style="max-width:100%"></a>
</center>
<center>
<b> A Desert Eclipse </b> <br>
<b> Image Credit &
<a href="lib/about_apod.html#srapply">Copyright</a>: </b>
<a href="https://www.example.org/daviron">Stephane Daviron</a>
</center> <p>
<b> Explanation: </b>
What's happening to the Sun? It is being eclipsed by the <a href="ap231014.html">Moon</a>.
The featured image was taken in <a href="https://en.wikipedia.org/wiki/Desert">a desert</a>,
where <i>annular</i> eclipses show a <b>ring of fire</b> &amp; long shadows.
<p> <center>
<b> Tomorrow's picture: </b>open space
<p> <hr>
<a href="ap231014.html">&lt;</a> | <a href="archivepix.html">Archive</a> | <a href="ap231016.html">&gt;</a>
<hr><p>
</center>
)";

QString dayPageText(qsizetype bytes)
{
    const QString chunk = QString::fromUtf8(kChunk);
    QString text;
    text.reserve(bytes + chunk.size());
    while (text.size() < bytes)
        text += chunk;
    text.truncate(bytes);
    return text;
}

// The stripper as first written, restarting its "<" search from the start after each removal.
QString restartingClearHTML(QString s, const std::function<void()>& yield)
{
    qsizetype p = s.indexOf(u'<');
    while (p >= 0) {
        const qsizetype q = s.indexOf(u'>', p);
        if (q < 0)
            break;
        s = s.left(p) + s.mid(q + 1);
        if (yield)
            yield();
        p = s.indexOf(u'<');
    }
    s.replace(u'\n', u' ');
    s.replace(u'\r', u' ');
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s;
}

using Stripper = QString (*)(QString, const std::function<void()>&);

// Runs `strip` until at least 300 ms have passed (at least 3 calls); returns milliseconds per call.
double timePerCall(Stripper strip, const QString& input, const std::function<void()>& yield)
{
    QElapsedTimer timer;
    timer.start();
    int calls = 0;
    qsizetype sink = 0;
    do {
        sink += strip(input, yield).size();
        ++calls;
    } while (calls < 3 || timer.nsecsElapsed() < 300'000'000);
    if (sink < 0)
        std::puts("");
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / calls;
}

// Milliseconds for the picture reference, the credit and the explanation of one page.
double timeDayCuts(const QString& page)
{
    QElapsedTimer timer;
    timer.start();
    int calls = 0;
    qsizetype sink = 0;
    do {
        sink += FindDayPicture(page, QStringLiteral("www.star.ucl.ac.uk/~apod")).relativePath.size();
        sink += CutCredits(page).size() + CutExplanation(page).size();
        ++calls;
    } while (calls < 3 || timer.nsecsElapsed() < 300'000'000);
    if (sink < 0)
        std::puts("");
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / calls;
}

// The cuts the main window makes of a day page it receives: the hidden text once, then the picture
// and its names, the credit and the explanation, with `yield` for its hand-back to the event loop.
qsizetype cutDayPage(const QString& page, const std::function<void()>& yield)
{
    const VisibleDayText visible = CutHiddenText(page, yield);
    qsizetype sink = FindDayPicture(page, visible, QStringLiteral("www.star.ucl.ac.uk/~apod")).saveName.size();
    sink += CutCredits(visible, yield).size();
    sink += CutExplanation(visible, yield).size();
    return sink;
}

// `bytes` characters of `unit` repeated.
QString run(QLatin1String unit, qsizetype bytes)
{
    QString out;
    out.reserve(bytes + unit.size());
    while (out.size() < bytes)
        out += unit;
    out.truncate(bytes);
    return out;
}

// One call of `work`, timed by its yields, with the peak memory of the process during it.
void reportStretches(const char* label, qsizetype bytes,
                     const std::function<qsizetype(const std::function<void()>&)>& work)
{
    Test::YieldStretches stretches;
    const std::function<void()> yield = [&stretches] { stretches.yielded(); };
    Test::resetPeakMemory();
    stretches.start();
    const qsizetype sink = work(yield);
    stretches.stop();
    std::printf("  %-42s %4lld %10.1f %10lld %9.1f %8.0f\n", label, static_cast<long long>(bytes / (1024 * 1024)),
                stretches.totalMs(), stretches.yields(), stretches.longestMs(), Test::peakMemoryMiB());
    if (sink < 0)
        std::puts("");
}

void report(const char* label, qsizetype bytes, double ms)
{
    const double kib = static_cast<double>(bytes) / 1024.0;
    std::printf("  %-40s %8.0f KiB  %10.3f ms/call  %8.2f us/KiB\n", label, kib, ms, ms * 1000.0 / kib);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const std::function<void()> none;
    long long yields = 0;
    const std::function<void()> counting = [&yields] { ++yields; };
    const std::function<void()> eventLoop = [] { QCoreApplication::processEvents(); };

    const qsizetype sizes[] = {10 * 1024, 100 * 1024, 1024 * 1024};
    int tags = 0;
    for (QChar c : dayPageText(10 * 1024))
        tags += c == u'<';
    std::printf("ClearHTML on day-page-like text (about %d tags per 10 KiB)\n", tags);
    for (qsizetype bytes : sizes) {
        const QString input = dayPageText(bytes);
        report("linear, no yield", bytes, timePerCall(&ClearHTML, input, none));
        report("linear, counting yield", bytes, timePerCall(&ClearHTML, input, counting));
        report("linear, processEvents yield", bytes, timePerCall(&ClearHTML, input, eventLoop));
    }
    std::printf("Restarting stripper, for comparison\n");
    for (qsizetype bytes : {sizes[0], sizes[1]}) {
        const QString input = dayPageText(bytes);
        report("restarting, no yield", bytes, timePerCall(&restartingClearHTML, input, none));
    }
    std::printf("Day-page cuts (picture, credit, explanation)\n");
    report("real-shaped day page", 100 * 1024, timeDayCuts(dayPageText(100 * 1024)));
    const QString realPage = dayPageText(3 * 1024);
    for (const char* shape : {"<script ", "<!-- ", "<title>", "<a href='", "<script </script", "<style </style",
                              "Credit & Copyright:", "<hr"}) {
        for (qsizetype bytes : {2 * 1024 * 1024, 8 * 1024 * 1024}) {
            QString page = realPage;
            page.reserve(bytes + 64);
            while (page.size() < bytes)
                page += QLatin1String(shape);
            char label[64];
            std::snprintf(label, sizeof label, "page + \"%s\" repeated", shape);
            report(label, page.size(), timeDayCuts(page));
        }
    }
    std::printf("Hostile shapes, one call each (times in ms; \"longest\": between two yields; peak in MiB)\n");
    std::printf("  %-42s %4s %10s %10s %9s %8s\n", "shape", "MiB", "total", "yields", "longest", "peak");
    const QString head = QStringLiteral("<b> A Title </b> <br> <b> Image Credit &amp; Copyright: </b> A. Name <p>"
                                        "<b> Explanation: </b> What");
    const QString tail = QStringLiteral("happened? <p> <center> <b> Tomorrow's picture: </b>open space<p><hr>");
    const struct
    {
        const char* label;
        QLatin1String unit;
        QLatin1String then; // a second half, after a first half of `unit`
    } explanations[] = {
        {"explanation of line ends", QLatin1String("\n"), {}},
        {"explanation of blanks", QLatin1String(" "), {}},
        {"explanation of < runs", QLatin1String("<"), {}},
        {"explanation of \"< \" runs", QLatin1String("< "), {}},
        {"explanation of nested comments", QLatin1String("<!-- "), QLatin1String(" -->")},
    };
    for (const auto& shape : explanations) {
        for (qsizetype mib : {4, 30}) {
            const qsizetype bytes = mib * 1024 * 1024;
            const QString page = shape.then.isEmpty()
                                     ? head + run(shape.unit, bytes) + tail
                                     : head + run(shape.unit, bytes / 2) + run(shape.then, bytes / 2) + tail;
            reportStretches(shape.label, bytes, [&](const auto& yield) { return cutDayPage(page, yield); });
        }
    }
    for (const char* shape : {"<script ", "<!-- ", "<title>", "<a href='", "<script </script", "<style </style",
                              "Credit & Copyright:", "<hr"}) {
        for (qsizetype mib : {4, 30}) {
            const qsizetype bytes = mib * 1024 * 1024;
            const QString page = realPage + run(QLatin1String(shape), bytes - realPage.size());
            char label[64];
            std::snprintf(label, sizeof label, "page + \"%s\" repeated", shape);
            reportStretches(label, bytes, [&](const auto& yield) { return cutDayPage(page, yield); });
        }
    }
    for (qsizetype mib : {4, 30}) {
        const qsizetype bytes = mib * 1024 * 1024;
        const QString blanks = QStringLiteral("2023 October 15: <a href=\"ap231015.html\">") + QString(bytes, u' ') +
                               QStringLiteral("</a><br>");
        reportStretches("archive title of blanks (no yields)", bytes, [&](const auto&) {
            ArchiveLineParser parser(QStringLiteral("www.star.ucl.ac.uk/~apod"));
            return parser.parse(blanks).displayText.size();
        });
    }
    return 0;
}
