/*
 * Checks the browser's day-page cuts: finding the day's picture with the names it is saved and
 * cached under, plus the title, the credit and the explanation. Data-driven rows pair hand-made
 * pages with expected results. Rows marked firstCutShape also go through local copies of the
 * first, simpler cuts, so on pages shaped the way those expect, the current cuts must give the
 * same answer. Other tests build pages at random, pad a fixture day with megabytes of one hostile
 * shape, shift a day across the scan's piece borders, and run every recorded day. They check that
 * each cut ends and that a reported picture always stays in the image folder under a safe cache
 * name.
 */
#include "browser/daypage.h"
#include "browser/pagetext.h"
#include "support/apodsite.h"
#include "support/fixtureserver.h"
#include "support/testenv.h"

#include <QFileInfo>
#include <QRandomGenerator>

using namespace Starwick;
using Outcome = DayPicture::Outcome;

// Registers the outcome enum with Qt's meta-type system, which QTest::addColumn and QFETCH need to
// carry it in data rows.
Q_DECLARE_METATYPE(DayPicture::Outcome)

namespace {

const QString kServer = QStringLiteral("www.star.ucl.ac.uk/~apod");
const QString kImageBase = QStringLiteral("http://www.star.ucl.ac.uk/~apod/apod/image/");

// The cuts as first written, for pages shaped the way they expect: the first quoted "image/" is
// the picture, the first "<b>" the title, and the labels stand as "Credit & Copyright: ",
// "Credit: " and "Explanation: </b>".
struct FirstCut
{
    QString rel, url, ext, saveName, cacheName;
};

// Takes the text between the first "\"image/" and the next quote as the relative path. The
// extension is the field after the dot in the path's last five characters, lower-cased, so
// "2310/x.jpeg" gives ".jpeg" and then "jpeg". The save name is the first bold text, trimmed, plus
// that extension. The cache name is the path's second slash-separated field when the path has a
// slash ("2310/big/x.png" gives "big"), and otherwise the whole path.
FirstCut firstPictureCut(const QString& page)
{
    using TextOps::Field;
    FirstCut cut;
    cut.rel = Field(Field(page, QStringLiteral("\"image/"), 2), QStringLiteral("\""), 1);
    cut.url = (QStringLiteral("http://") + kServer + QStringLiteral("/apod/image/") + cut.rel).trimmed();
    cut.ext = Field(cut.rel.right(5), QStringLiteral("."), 2).toLower().trimmed();
    cut.saveName = Field(Field(page, QStringLiteral("<b>"), 2), QStringLiteral("</b>"), 1).trimmed() + u'.' + cut.ext;
    cut.cacheName = cut.rel.contains(u'/') ? Field(cut.rel, QStringLiteral("/"), 2) : cut.rel;
    return cut;
}

QString firstCreditCut(const QString& page)
{
    using namespace TextOps;
    const QString t = ClearHTML(page);
    int p1 = Find(t, QStringLiteral("Credit & Copyright"));
    if (p1 > 0)
        return Mid(t, p1 + 20, Find(t, QStringLiteral("Explanation"), p1) - (p1 + 20)).trimmed();
    p1 = Find(t, QStringLiteral("Credit"));
    if (p1 > 0)
        return Mid(t, p1 + 7, Find(t, QStringLiteral("Explanation"), p1) - (p1 + 7)).trimmed();
    return QString();
}

// The end marker is "Tomorrow's picture" when the page holds it anywhere, else "We keep an"; the
// search for it starts at the label. The 17 skips "Explanation:" (12) and " </b>" (5), so the
// first cut assumes exactly one blank before the label's closing tag. The text is trimmed before
// its markup is cleared, so blanks that removed tags leave behind stay, as in the expected "The
// Moon is near.  ".
QString firstExplanationCut(const QString& page)
{
    using namespace TextOps;
    const QString end =
        page.contains(QStringLiteral("Tomorrow's picture")) ? QStringLiteral("Tomorrow's picture") : "We keep an";
    const int p1 = Find(page, QStringLiteral("Explanation:"));
    const int p2 = Find(page, end, p1);
    return ClearHTML(Mid(page, p1 + 17, p2 - (p1 + 17)).trimmed());
}

// Rows default to empty expectations and to firstCutShape false, so only rows shaped the way the
// first cuts expect are compared with them.
void addPictureRow(const char* name, const QString& page, Outcome outcome, const QString& rel = QString(),
                   const QString& ext = QString(), const QString& cacheName = QString(),
                   const QString& saveName = QString(), bool firstCutShape = false)
{
    QTest::newRow(name) << page << outcome << rel << ext << cacheName << saveName << firstCutShape;
}

} // namespace

class TestDayPage : public QObject
{
    Q_OBJECT

private slots:
    void picture_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("rel");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("cacheName");
        QTest::addColumn<QString>("saveName");
        QTest::addColumn<bool>("firstCutShape");

        const QString title = QStringLiteral("<b> A Title </b>");
        // Each link row puts the picture's path in a quoted href, a small upper-case IMG after it,
        // then the bold title that becomes the save name's stem.
        auto link = [&title](const char* path) {
            return QStringLiteral("<a href=\"image/%1\"><IMG SRC=\"image/small.jpg\"></a>\n").arg(QLatin1String(path)) +
                   title;
        };

        addPictureRow("folder and name", link("2310/Eclipse.JPG"), Outcome::Picture, "2310/Eclipse.JPG", "jpg",
                      "Eclipse.JPG", "A Title.jpg", true);
        addPictureRow("two slashes: the middle segment", link("2310/big/x.png"), Outcome::Picture, "2310/big/x.png",
                      "png", "big", "A Title.png", true);
        addPictureRow("no slash: the whole path", link("earth_a17.gif"), Outcome::Picture, "earth_a17.gif", "gif",
                      "earth_a17.gif", "A Title.gif", true);
        addPictureRow("four-letter extension", link("2310/x.jpeg"), Outcome::Picture, "2310/x.jpeg", "jpeg", "x.jpeg",
                      "A Title.jpeg", true);
        // With no dot in the path's last five characters, the extension is empty and the save name
        // ends in a bare dot.
        addPictureRow("no dot in the tail", link("2310/picture"), Outcome::Picture, "2310/picture", "", "picture",
                      "A Title.", true);
        // Without a bold title, the save name is just a dot and the extension.
        addPictureRow("no <b>", "<a href=\"image/2310/x.jpg\">", Outcome::Picture, "2310/x.jpg", "jpg", "x.jpg", ".jpg",
                      true);
        // The favicon's type attribute holds a quoted "image/" that the first cut would take, so
        // this row leaves firstCutShape off; the current cut still finds the picture after it.
        addPictureRow("favicon link first",
                      "<link rel=\"icon\" type=\"image/ico\" href=\"./favicon.ico\">\n" + link("2310/x.jpg"),
                      Outcome::Picture, "2310/x.jpg", "jpg", "x.jpg", "A Title.jpg");
        addPictureRow("upper-case IMG SRC only", "<IMG SRC=\"image/2310/x_960.jpg\"\nalt=\"x\">" + title,
                      Outcome::Picture, "2310/x_960.jpg", "jpg", "x_960.jpg", "A Title.jpg", true);
        addPictureRow("single quotes", "<a href='image/2310/x.jpg'>" + title, Outcome::Picture, "2310/x.jpg", "jpg",
                      "x.jpg", "A Title.jpg");
        addPictureRow("unquoted", "<a class=big href = image/2310/x.jpg>" + title, Outcome::Picture, "2310/x.jpg",
                      "jpg", "x.jpg", "A Title.jpg");
        addPictureRow("blanks around the path", "<a href=\"image/2310/x.jpg \">" + title, Outcome::Picture,
                      "2310/x.jpg", "jpg", "x.jpg", "A Title.jpg");
        addPictureRow("reference in a comment skipped",
                      "<!-- <a href=\"image/2412/Snap.png\"> -->\n" + link("2412/Real.jpg"), Outcome::Picture,
                      "2412/Real.jpg", "jpg", "Real.jpg", "A Title.jpg");
        // An opener that never closes hides nothing: the link after it is still found. The same
        // holds for the unclosed title below.
        addPictureRow("unclosed comment hides nothing", "<!-- gsfc meta tags ->\n" + link("2310/x.jpg"),
                      Outcome::Picture, "2310/x.jpg", "jpg", "x.jpg", "A Title.jpg");
        addPictureRow("unclosed title hides nothing", "<title> APOD\n" + link("2310/x.jpg"), Outcome::Picture,
                      "2310/x.jpg", "jpg", "x.jpg", "A Title.jpg");
        addPictureRow("reference in a script skipped",
                      "<script>if (a<b) s = '<img src=\"image/x.jpg\">';</script>" + link("2310/y.jpg"),
                      Outcome::Picture, "2310/y.jpg", "jpg", "y.jpg", "A Title.jpg");
        addPictureRow("video source skipped, picture after it",
                      "<source src=\"image/2503/Eclipse.mp4\" type=\"video/mp4\">" + link("2503/Eclipse.jpg"),
                      Outcome::Picture, "2503/Eclipse.jpg", "jpg", "Eclipse.jpg", "A Title.jpg");
        // Video-only days, and pages whose only "image/" path is in the explanation, in a non-path
        // attribute or in an iframe, give NoPicture with an empty path, URL and cache name. The
        // save name is still the title and a bare dot.
        addPictureRow("only a video source", "<video><source src=\"image/2503/Eclipse.mp4\"></video>" + title,
                      Outcome::NoPicture, "", "", "", "A Title.");
        addPictureRow("explanation link is not the picture",
                      title + "<b> Explanation: </b> see <a href=\"image/2310/x.jpg\">this</a>", Outcome::NoPicture, "",
                      "", "", "A Title.");
        addPictureRow("image/ outside href and src", "<img alt=\"image/x.jpg\" src=\"other/y.jpg\">" + title,
                      Outcome::NoPicture, "", "", "", "A Title.");
        addPictureRow("video iframe day", "<iframe src=\"https://www.youtube.com/embed/x\"></iframe>" + title,
                      Outcome::NoPicture, "", "", "", "A Title.");
        // Hostile rows keep their relative path and extension as found, but give UnsafeName and no
        // cache name. picture() then expects an empty URL for them.
        addPictureRow("hostile: dot dot", link(".."), Outcome::UnsafeName, "..", "", "", "A Title.");
        addPictureRow("hostile: climbing out", link("a/../../x"), Outcome::UnsafeName, "a/../../x", "", "", "A Title.");
        addPictureRow("hostile: backslashes", link("..\\..\\x.jpg"), Outcome::UnsafeName, "..\\..\\x.jpg", "jpg", "",
                      "A Title.jpg");
        // The cache name is safe, but the server resolves the rest of the path out of the image folder.
        addPictureRow("hostile: encoded dot dots", link("x/%2e%2e/%2e%2e/%2e%2e/private/secret.jpg"),
                      Outcome::UnsafeName, "x/%2e%2e/%2e%2e/%2e%2e/private/secret.jpg", "jpg", "", "A Title.jpg");
        addPictureRow("hostile: encoded dot dots, upper and mixed case", link("x/y/%2E%2E/.%2e/%2E./s.jpg"),
                      Outcome::UnsafeName, "x/y/%2E%2E/.%2e/%2E./s.jpg", "jpg", "", "A Title.jpg");
        addPictureRow("hostile: plain dot dots after the cache name", link("x/y/../../../s.jpg"), Outcome::UnsafeName,
                      "x/y/../../../s.jpg", "jpg", "", "A Title.jpg");
        addPictureRow("hostile: backslashes after the cache name", link("x/y/..\\..\\..\\s.jpg"), Outcome::UnsafeName,
                      "x/y/..\\..\\..\\s.jpg", "jpg", "", "A Title.jpg");
        addPictureRow("hostile: encoded slashes", link("x/y/..%2f..%2F..%2fs.jpg"), Outcome::UnsafeName,
                      "x/y/..%2f..%2F..%2fs.jpg", "jpg", "", "A Title.jpg");
        // "2310/x/../y.jpg" resolves to "2310/y.jpg", still inside the image folder, so it is a
        // picture; its cache name is the second field, "x".
        addPictureRow("dot dots that stay in the image folder", link("2310/x/../y.jpg"), Outcome::Picture,
                      "2310/x/../y.jpg", "jpg", "x", "A Title.jpg");
        addPictureRow("dots inside a name", link("2310/a..b%2e%2e.jpg"), Outcome::Picture, "2310/a..b%2e%2e.jpg", "jpg",
                      "a..b%2e%2e.jpg", "A Title.jpg");
        addPictureRow("hostile: empty path", link(""), Outcome::UnsafeName, "", "", "", "A Title.");
        addPictureRow("hostile: folder only", link("2310/"), Outcome::UnsafeName, "2310/", "", "", "A Title.");
        // The slash after the last dot stays in the extension but becomes a dash in the save name.
        // The path still resolves inside the image folder, so the outcome is Picture with cache
        // name "ab.c".
        addPictureRow("hostile: a slash after the last dot", link("2310/ab.c/d"), Outcome::Picture, "2310/ab.c/d",
                      "c/d", "ab.c", "A Title.c-d");
        addPictureRow("hostile: NUL in the name", "<a href=\"image/2310/a" + QString(QChar(0)) + "b.jpg\">" + title,
                      Outcome::UnsafeName, "2310/a" + QString(QChar(0)) + "b.jpg", "jpg", "", "A Title.jpg");
    }

    // The URL is expected to be kImageBase plus the path only for a Picture outcome; every other
    // outcome must give an empty URL.
    void picture()
    {
        QFETCH(QString, page);
        QFETCH(Outcome, outcome);
        QFETCH(QString, rel);
        QFETCH(QString, ext);
        QFETCH(QString, cacheName);
        QFETCH(QString, saveName);
        QFETCH(bool, firstCutShape);

        const DayPicture picture = FindDayPicture(page, kServer);
        QCOMPARE(picture.outcome, outcome);
        QCOMPARE(picture.relativePath, rel);
        QCOMPARE(picture.ext, ext);
        QCOMPARE(picture.cacheName, cacheName);
        QCOMPARE(picture.saveName, saveName);
        QCOMPARE(picture.url, outcome == Outcome::Picture ? kImageBase + rel : QString());
        // For first-cut rows the current cut must match the first cut field by field, URL
        // included.
        if (firstCutShape) {
            const FirstCut first = firstPictureCut(page);
            QCOMPARE(picture.relativePath, first.rel);
            QCOMPARE(picture.url, first.url);
            QCOMPARE(picture.ext, first.ext);
            QCOMPARE(picture.saveName, first.saveName);
            QCOMPARE(picture.cacheName, first.cacheName);
        }
    }

    void cacheNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");

        QTest::newRow("plain name") << "Eclipse_960.jpg" << true;
        QTest::newRow("blank inside") << "a b.jpg" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        // A leading dot is refused, since, as the row says, the cache purge would keep such a
        // file.
        QTest::newRow("hidden file the purge would keep") << ".x.jpg" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0)) << false;
        QTest::newRow("line feed") << "a\nb" << false;
        // 251 x's plus ".jpg" is 255 ASCII characters and so 255 bytes of UTF-8; one more
        // character makes 256 and is refused.
        QTest::newRow("255 bytes") << QString(251, u'x') + ".jpg" << true;
        QTest::newRow("256 bytes") << QString(252, u'x') + ".jpg" << false;
    }

    void cacheNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(IsSafeCacheName(name), safe);
    }

    void titleAsFileName()
    {
        // A slash in the title becomes a dash and the trailing line break is trimmed; a bold
        // element inside a script is not taken as the title.
        QCOMPARE(DayTitle(QStringLiteral("<b> Comet C/2022 E3 (ZTF)\n</b>")), QStringLiteral("Comet C-2022 E3 (ZTF)"));
        QCOMPARE(DayTitle(QStringLiteral("<script>x = '<b>no</b>';</script><b> Real </b>")), QStringLiteral("Real"));
    }

    void credits_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("firstCutShape");

        const QString explanation = QStringLiteral("\n<b> Explanation: </b> Text.");
        QTest::newRow("Credit & Copyright")
            << "<b> T </b> <br>\n<b> Image Credit & Copyright: </b>\n<a href=\"x\">Jane Doe</a>" + explanation
            << "Jane Doe" << true;
        QTest::newRow("Credit only") << "<b> T </b>\n<b> Image Credit: </b> NASA, ESA" + explanation << "NASA, ESA"
                                     << true;
        QTest::newRow("Copyright as a link on the next line")
            << "<b> Image Credit &\n<a href=\"lib/about_apod.html#srapply\">Copyright</a>: </b>\n<a>Yang</a>" +
                   explanation
            << "Yang" << true;
        QTest::newRow("1990s Picture Credit")
            << "<b> Picture Credit: </b> NASA, Apollo 17" + explanation << "NASA, Apollo 17" << true;
        QTest::newRow("1990s Credit:") << "<b> Credit:</b> Chandra" + explanation << "Chandra" << true;
        // Rows with firstCutShape false are label shapes the first credit cut handles differently,
        // so only the current cut's result is checked.
        QTest::newRow("three blanks inside the label")
            << "<b> Image Credit & \n <a>Copyright</a>: </b> Yang" + explanation << "Yang" << false;
        QTest::newRow("no blank after the colon") << "<b>Credit & Copyright:</b>Yang" + explanation << "Yang" << false;
        QTest::newRow("plural Credits") << "<b> Image Credits: </b> A, B" + explanation << "A, B" << false;
        QTest::newRow("Credit and Copyright") << "<b> Image Credit and Copyright: </b> X" + explanation << "X" << false;
        QTest::newRow("entity ampersand") << "<b> Image Credit &amp; Copyright: </b> X" + explanation << "X" << false;
        QTest::newRow("Credit in a head script")
            << "<head><script>// Credit: counter\n</script></head>\n<b> Image Credit: </b> X" + explanation << "X"
            << false;
        QTest::newRow("Credit in the title, not a label")
            << "<title> APOD: Credit Where Due </title><b> Image Credit: </b> X" + explanation << "X" << false;
        // With no colon after "Credit", the fixed offset of 7 still lands on the name.
        QTest::newRow("Credit without a label takes the fixed offset") << "Credit NASA" + explanation << "NASA" << true;
        QTest::newRow("no Explanation after the label: up to the end") << "<b> Credit: </b> X <i>Y</i>"
                                                                       << "X Y" << false;
        QTest::newRow("no Explanation after the label: up to the footer")
            << "<b> Credit: </b> X <hr> <b> Authors & editors: </b> E"
            << "X" << false;
        QTest::newRow("no credit") << "<b> T </b>" + explanation << "" << true;
    }

    void credits()
    {
        QFETCH(QString, page);
        QFETCH(QString, expected);
        QFETCH(bool, firstCutShape);
        // CutCredits calls its callback as it works. Any page holding a '<' must make at least one
        // call; a page without markup may make none.
        int yields = 0;
        QCOMPARE(CutCredits(page, [&yields] { ++yields; }), expected);
        QVERIFY(yields > 0 || !page.contains(u'<'));
        if (firstCutShape)
            QCOMPARE(CutCredits(page), firstCreditCut(page));
    }

    void explanation_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("firstCutShape");

        // Expected explanations keep the trailing blanks left by removed tags and line breaks, and
        // the comparison is exact, blanks included.
        QTest::newRow("ends at Tomorrow's picture")
            << "<b> Explanation: </b>\nThe <a href=\"x\">Moon</a> is\n<i>near</i>.\n<p> <center>\n"
               "<b> Tomorrow's picture: </b>stars<p>We keep an archive"
            << "The Moon is near.  " << true;
        QTest::newRow("ends at We keep an") << "<b> Explanation: </b> Earth from Apollo 17.\n<p>\nWe keep an archive"
                                            << "Earth from Apollo 17. " << true;
        QTest::newRow("no blank after the label's </b>") << "<b>Explanation:</b>Earth.\nWe keep an archive"
                                                         << "Earth." << false;
        QTest::newRow("two blanks before the label's </b>") << "<b>Explanation:  </b> Earth.\nWe keep an archive"
                                                            << "Earth." << false;
        QTest::newRow("markers in a head script")
            << "<head><script>// Explanation: counter. Tomorrow's picture\n</script></head>\n"
               "<b> Explanation: </b> Sky. <b> Tomorrow's picture: </b>"
            << "Sky. " << false;
        QTest::newRow("comment inside the explanation")
            << "<b> Explanation: </b> Meteors.\n<!-- <a href=\"image/2412/Snap.png\">snap</a> -->\n"
               "<b> Tomorrow's picture: </b>"
            << "Meteors. " << false;
        QTest::newRow("Tomorrow's picture only before the label")
            << "Tomorrow's picture <b> Explanation: </b> Earth.\nWe keep an archive"
            << "Earth." << false;
        QTest::newRow("ends at Next picture") << "<b> Explanation: </b> Comet.\n<p> <b> Next picture: </b> a spiral"
                                              << "Comet. " << false;
        QTest::newRow("ends at the rule above the links")
            << "<b> Explanation: </b> Aurora.\n<p> <center>\n<p> <HR>\n<a href=\"ap210408.html\">&lt;</a>"
            << "Aurora.  " << false;
        QTest::newRow("ends at the editors' line")
            << "<b> Explanation: </b> Aurora. <b> Authors &amp; editors: </b> Editor One"
            << "Aurora. " << false;
        QTest::newRow("an <hr> is a rule, an <href> is not") << "<b> Explanation: </b> Sky <href>x</href>.<hr/>Archive"
                                                             << "Sky x." << false;
        // "We keep an" inside the prose does not end the text when "Tomorrow's picture" follows,
        // since that marker takes precedence.
        QTest::newRow("We keep an is prose when Tomorrow's picture follows")
            << "<b> Explanation: </b> We keep an eye on it. <b> Tomorrow's picture: </b>"
            << "We keep an eye on it. " << true;
        QTest::newRow("no end marker: up to the end") << "<b> Explanation: </b> Earth <i>and</i> Moon.\n"
                                                      << "Earth and Moon." << false;
        QTest::newRow("no Explanation: label") << "<b> Tomorrow's picture: </b> stars"
                                               << "" << false;
    }

    void explanation()
    {
        QFETCH(QString, page);
        QFETCH(QString, expected);
        QFETCH(bool, firstCutShape);
        QCOMPARE(CutExplanation(page), expected);
        if (firstCutShape)
            QCOMPARE(CutExplanation(page), firstExplanationCut(page));
    }

    // Pages pieced together from markup fragments: every cut ends, and a picture is only ever
    // reported under a name that stays in the cache folder.
    void garbledPagesEndSafely()
    {
        const QStringList pieces = {"<",          ">",    "<!--", "-->",      "<script>", "</script>",
                                    "<a href=",   "src=", "\"",   "'",        "image/",   "Explanation:",
                                    "Credit",     " & ",  ":",    "..",       "/",        "\\",
                                    "<b>",        "</b>", "a",    " ",        "\n",       "Tomorrow's picture",
                                    "We keep an", ".jpg", ".mp4", "Copyright"};
        // The fixed seed makes the 3000 pages the same on every run, so a failure, which prints
        // its page, can be reproduced. bounded(40) gives each page 0 to 39 pieces.
        QRandomGenerator random(1995);
        for (int i = 0; i < 3000; ++i) {
            QString page;
            const int count = static_cast<int>(random.bounded(40));
            for (int k = 0; k < count; ++k)
                page += pieces.at(random.bounded(static_cast<int>(pieces.size())));
            const DayPicture picture = FindDayPicture(page, kServer);
            // A reported picture must have a safe cache name and a URL under the image folder; any
            // other outcome must leave both empty.
            if (picture.hasPicture()) {
                QVERIFY2(IsSafeCacheName(picture.cacheName), qPrintable(page));
                QVERIFY2(picture.url.startsWith(kImageBase), qPrintable(page));
            } else {
                QVERIFY2(picture.cacheName.isEmpty() && picture.url.isEmpty(), qPrintable(page));
            }
            // The credit and explanation results are not checked here; the calls only have to
            // return.
            CutCredits(page);
            CutExplanation(page);
        }
    }

    // A real page followed by megabytes of one hostile shape: every cut reads the page once, so it
    // ends at once and still finds the real page's picture and texts.
    void hostilePagesFinish_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("script openers each with a closer but no >") << "<script </script";
        QTest::newRow("style openers each with a closer but no >") << "<style </style";
        QTest::newRow("script openers, never closed") << "<script ";
        QTest::newRow("comment openers, never closed") << "<!-- ";
        QTest::newRow("title openers, never closed") << "<title>";
        QTest::newRow("unclosed quoted attributes") << "<a href='";
        QTest::newRow("credit labels") << "Image Credit & Copyright:";
        QTest::newRow("rules") << "<hr";
    }
    void hostilePagesFinish()
    {
        QFETCH(QString, shape);
        Test::FixtureServer server;
        const Test::ApodSite site(server);
        const Test::ApodDay& day = site.day(QStringLiteral("ap231017.html"));
        QString page = DecodePageText(day.html);
        // One reserve up front spares the padding loop, which adds up to about 4 Mi characters,
        // from growing the string step by step.
        page.reserve(page.size() + 4 * 1024 * 1024 + shape.size());
        while (page.size() < 4 * 1024 * 1024)
            page += shape;
        // The padding follows the real page, so each cut must still give the fixture day's picture
        // URL, credit, explanation ending and title.
        QCOMPARE(FindDayPicture(page, kServer).url, kImageBase + day.picture);
        QCOMPARE(CutCredits(page), day.credit);
        QVERIFY(CutExplanation(page).trimmed().endsWith(day.explanationEnd));
        QCOMPARE(DayTitle(page), day.title);
    }

    // Long pages are read a piece at a time: wherever the border between two pieces falls in the
    // hidden text or the labels, the cuts give what they give on a short page.
    void cutsDoNotDependOnPieceBorders()
    {
        const QString day = QStringLiteral("<!-- Credit: none --><script>s = 'Explanation: none';</script>\n"
                                           "<b> Title </b> <b> Image Credit & Copyright: </b> Jane\n"
                                           "<b> Explanation: </b> Sky <i>and</i> sea. <b> Tomorrow's picture: </b>");
        // These results from the unshifted day are the reference every shifted page must
        // reproduce. The comment and the script hold decoy "Credit:" and "Explanation:" labels
        // that must stay hidden.
        const QString credit = CutCredits(day);
        const QString explanation = CutExplanation(day);
        const QString title = DayTitle(day);
        QCOMPARE(credit, QStringLiteral("Jane"));
        QCOMPARE(explanation, QStringLiteral("Sky and sea. "));
        QCOMPARE(title, QStringLiteral("Title"));
        // Every character of the day's markup lands once just before and once just after a border.
        for (qsizetype lead = ScanYield::kPiece - day.size() - 1; lead <= ScanYield::kPiece + 1; ++lead) {
            const QString page = QString(lead, u'a') + day;
            // The hidden text is cut once, and the visible result is handed to each cut in place
            // of the page.
            const VisibleDayText visible = CutHiddenText(page);
            QCOMPARE(DayTitle(visible), title);
            QCOMPARE(CutExplanation(visible), explanation);
            QVERIFY2(CutCredits(visible) == credit, qPrintable(QString::number(lead)));
        }
        // A script's end is known by the last ">" on the page, looked for from the end a piece at a
        // time.
        const QString head = QStringLiteral("<b> Explanation: </b> Sky <script>hidden</script>");
        // The tails place the page's last ">", the one closing "</script>", from three characters
        // short of a piece to one past a piece before the end, so the backward search must cross a
        // border to find it.
        for (qsizetype tail = ScanYield::kPiece - 3; tail <= ScanYield::kPiece + 1; ++tail) {
            const QString explanation = CutExplanation(head + QString(tail, u'a'));
            // The script is removed, and the blank before it and the padding after it are kept,
            // which gives "Sky aaa".
            QVERIFY(explanation.startsWith(QLatin1String("Sky aaa")));
        }
    }

    // The fake site's pages, built after the real site's markup (favicon and scripts in the head,
    // the credit forms of every decade, video days, commented-out and explanation references,
    // raw Latin-1 bytes): each gives its day's picture, names and texts.
    void recordedPages_data()
    {
        QTest::addColumn<int>("index");
        // One row per recorded day, named after its data file. The row carries only an index, and
        // the test reads the day list again by that index.
        const QList<Test::ApodDay> days = Test::ApodSite::recordedDays();
        for (int i = 0; i < days.size(); ++i)
            QTest::newRow(qPrintable(days.at(i).dataFile)) << i;
    }

    void recordedPages()
    {
        QFETCH(int, index);
        const Test::ApodDay day = Test::ApodSite::recordedDays().at(index);

        // Every cut works on the decoded text of the day's stored page.
        const QString page = DecodePageText(day.html);
        const DayPicture picture = FindDayPicture(page, kServer);
        QCOMPARE(picture.hasPicture(), day.hasPicture());
        QCOMPARE(picture.url, day.hasPicture() ? kImageBase + day.picture : QString());
        QCOMPARE(picture.cacheName, day.cacheName);
        // The save name's extension is the cache name's suffix, lower-cased: a cache name "x.JPG"
        // gives the title plus ".jpg".
        QCOMPARE(picture.saveName, day.title + u'.' + QFileInfo(day.cacheName).suffix().toLower());
        QCOMPARE(CutCredits(page), day.credit);
        const QString explanation = CutExplanation(page);
        QVERIFY2(explanation.startsWith(day.explanationStart), qPrintable(explanation));
        QVERIFY2(explanation.trimmed().endsWith(day.explanationEnd), qPrintable(explanation));
        // What the site puts after a day's texts: the next day's label, the archive note, the
        // navigation links and the footer.
        for (const char* footer : {"Tomorrow's picture", "Next picture", "We keep an", "&lt;", "Archive", "Index",
                                   "Authors", "Editor One", "NASA Official", "Specific rights"}) {
            // Nothing the site puts after a day's texts may leak into the explanation or the
            // credit.
            QVERIFY2(!explanation.contains(QLatin1String(footer)), footer);
            QVERIFY2(!CutCredits(page).contains(QLatin1String(footer)), footer);
        }
    }
};

STARWICK_TEST_MAIN(TestDayPage)
#include "tst_daypage.moc"
