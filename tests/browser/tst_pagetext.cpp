/*
 * Checks the page-text helpers: tag stripping with its per-tag callback, needle search a piece at
 * a time, byte decoding line by line, and the 1-based text operations Field, Mid, Find and Val.
 * Two reference versions in the anonymous namespace give the expected results for the randomized
 * and piece-border tests. restartingClearHTML restarts each '<' search from the text's start, and
 * firstByWholeSearches runs one whole search per needle. The other slots feed table rows straight
 * to the helper and compare the results.
 */
#include "browser/pagetext.h"
#include "support/testenv.h"

#include <QRandomGenerator>

#include <algorithm>
#include <tuple>
#include <utility>

using namespace Starwick;

namespace {

// The tag stripper as first written: after each removed tag the "<" search starts again from the
// text's beginning. A "<" without a ">" after it ends the removal, keeping the rest.
QString restartingClearHTML(QString s, int* removed)
{
    // p and q hold positions plus one, so 0 means not found. For p that ends the loop. The '>'
    // search starts at the '<' itself.
    int p = static_cast<int>(s.indexOf(u'<')) + 1;
    while (p > 0) {
        const int q = static_cast<int>(s.indexOf(u'>', p - 1)) + 1;
        if (q == 0)
            break;
        // Cuts from the '<' through the '>' inclusive. In "a<b<c>d" the '<' at index 1 and the '>'
        // at index 5 go with everything between them, leaving "ad".
        s = s.left(p - 1) + s.mid(q);
        ++*removed;
        p = static_cast<int>(s.indexOf(u'<')) + 1;
    }
    // Line ends become blanks in two steps, so CR LF gives two blanks. The single replace pass
    // then turns each pair of blanks into one, left to right, without going over its own output.
    // Three or four blanks therefore leave two.
    s.replace(u'\n', u'\r');
    s.replace(u'\r', u' ');
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s;
}

// The earliest occurrence at or after `from` of any needle that counts there, one whole search each.
qsizetype firstByWholeSearches(QStringView text, std::initializer_list<Needle> needles, qsizetype from)
{
    // Stays -1 until some needle has an occurrence that counts. Each needle stops at its first
    // counting occurrence, and the smallest of those positions is kept.
    qsizetype first = -1;
    for (const Needle& needle : needles) {
        for (qsizetype at = text.indexOf(needle.text, from, needle.cs); at >= 0;
             at = text.indexOf(needle.text, at + 1, needle.cs)) {
            // A needle without a counts test takes its first occurrence.
            if (!needle.counts || needle.counts(text, at)) {
                first = first < 0 ? at : std::min(first, at);
                break;
            }
        }
    }
    return first;
}

bool followedByBlank(QStringView text, qsizetype at)
{
    // Three characters on from the match is the character right after the three-letter needle
    // "<hr". A match that ends the text does not count.
    return at + 3 < text.size() && text.at(at + 3) == u' ';
}

} // namespace

class TestPageText : public QObject
{
    Q_OBJECT

private slots:
    void clearHTML_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // yields is the number of callback calls, one per removed tag.
        QTest::addColumn<int>("yields");

        QTest::newRow("tags between letters") << "a<b>c</b>d"
                                              << "acd" << 2;
        QTest::newRow("greater-than without less-than stays") << "a > b >"
                                                              << "a > b >" << 0;
        QTest::newRow("only tags") << "<p><br><i></i>"
                                   << "" << 4;
        QTest::newRow("CR LF and blank leave two blanks") << "a\r\n b"
                                                          << "a  b" << 0;
        QTest::newRow("single line break leaves one blank") << "a\nb\rc"
                                                            << "a b c" << 0;
        QTest::newRow("four blanks become two") << "a    b"
                                                << "a  b" << 0;
        QTest::newRow("three blanks become two") << "a   b"
                                                 << "a  b" << 0;
        // Blank, CR, LF, LF and blank give five blanks, which the pair pass leaves as three. The
        // trailing blank and LF give two, which leave one.
        QTest::newRow("five line ends and blanks become three") << " \r\n\n a \n"
                                                                << "   a " << 0;
        QTest::newRow("entity unchanged") << "Sun &amp; Moon"
                                          << "Sun &amp; Moon" << 0;
        // The last '<' has no '>' after it, so removal stops there and "x < y" stays.
        QTest::newRow("less-than without greater-than keeps the rest") << "a<i>b</i> x < y"
                                                                       << "ab x < y" << 2;
        QTest::newRow("lone less-than at the start") << "<a href"
                                                     << "<a href" << 0;
        QTest::newRow("less-than inside a tag") << "a<b<c>d"
                                                << "ad" << 1;
        QTest::newRow("line break inside a tag goes with it") << "a<a\nhref=\"x\">b</a>"
                                                              << "ab" << 2;
        QTest::newRow("tag between blanks") << "a <br> b"
                                            << "a b" << 1;
        QTest::newRow("empty") << ""
                               << "" << 0;
    }

    void clearHTML()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QFETCH(int, yields);
        int calls = 0;
        // The lambda counts how often ClearHTML calls back.
        QCOMPARE(ClearHTML(input, [&calls] { ++calls; }), expected);
        QCOMPARE(calls, yields);
    }

    // Going on from the removed tag's place must give what restarting from the beginning gives,
    // with one yield per removed tag, on inputs dense in "<", ">" and line breaks, whether the
    // text is shared with the caller or handed over.
    void clearHTMLMatchesRestartingStripper()
    {
        // '<' and '>' appear twice and the blank three times, so tags, line breaks and runs of
        // blanks are dense in the generated inputs.
        const QString alphabet = QStringLiteral("<<>>ab /\r\n  ");
        // The fixed seed brings a failing input back on every run.
        QRandomGenerator random(20240611);
        QStringList inputs = {QString(),
                              QStringLiteral("<"),
                              QStringLiteral(">"),
                              QStringLiteral("<>"),
                              QStringLiteral("><"),
                              QStringLiteral("<<>>"),
                              QStringLiteral("a<\n>b<"),
                              QStringLiteral("<!-- a <b> -->c")};
        for (int i = 0; i < 20000; ++i) {
            QString s;
            // Lengths run from 0 to 63 characters.
            const int length = static_cast<int>(random.bounded(64));
            for (int k = 0; k < length; ++k)
                s += alphabet.at(random.bounded(static_cast<int>(alphabet.size())));
            inputs << s;
        }
        for (const QString& input : std::as_const(inputs)) {
            int expectedYields = 0;
            const QString expected = restartingClearHTML(input, &expectedYields);
            int yields = 0;
            const QString actual = ClearHTML(input, [&yields] { ++yields; });
            // Also when the caller hands over its only copy, which is taken apart in place.
            const QString handedOver = ClearHTML(QString(input.constData(), input.size()));
            // A single QFAIL names the first differing input, escaped for HTML, instead of 20000
            // separate comparisons.
            if (actual != expected || yields != expectedYields || handedOver != expected)
                QFAIL(qPrintable(QStringLiteral("differs on \"%1\"").arg(input.toHtmlEscaped())));
        }
    }

    // Searches read a piece at a time find what one search of the whole text finds, wherever the
    // needles fall against the border between two pieces, and hand back between the pieces.
    void findFirstAcrossPieceBorders()
    {
        const qsizetype border = ScanYield::kPiece;
        // The 18-character phrase starts from 20 before to 2 after the border. For shifts -17 to
        // -1 it straddles two pieces; otherwise it lies wholly on one side.
        for (qsizetype shift = -20; shift <= 2; ++shift) {
            QString text(border + 40, u'x');
            text.replace(border + shift, 18, QStringLiteral("TOMORROW'S PICTURE"));
            text.replace(border + 25, 3, QStringLiteral("<hr"));
            // One "<hr" sits four before the phrase and one sits 25 past the border. Both are
            // followed by 'x', not a blank, so followedByBlank rejects them and the needles beside
            // them decide the result.
            text.replace(border + shift - 4, 3, QStringLiteral("<hr"));
            int yields = 0;
            const std::function<void()> yield = [&yields] { ++yields; };
            // What the pieces find, and what whole searches find.
            const auto both = [&](std::initializer_list<Needle> needles, qsizetype from) {
                ScanYield pieces(yield);
                return std::pair(FindFirst(text, needles, from, pieces), firstByWholeSearches(text, needles, from));
            };
            auto [found, expected] = both({{u"Tomorrow's picture", Qt::CaseInsensitive}}, 0);
            QCOMPARE(found, expected);
            // The phrase is upper case, so this case-sensitive needle must come back -1 from both
            // sides.
            std::tie(found, expected) = both({{u"Tomorrow's picture", Qt::CaseSensitive}}, 0);
            QCOMPARE(found, expected);
            std::tie(found, expected) = both({{u"<hr", Qt::CaseSensitive, followedByBlank}, {u"S PIC"}}, 0);
            QCOMPARE(found, expected);
            std::tie(found, expected) =
                both({{u"<hr", Qt::CaseSensitive, followedByBlank}, {u"TOMORROW"}}, border + shift - 3);
            QCOMPARE(found, expected);
            // Starts at border - 30, before the earliest placement of the "<hr" and the phrase.
            std::tie(found, expected) = both({{u"ROW'S"}, {u"xxxT"}}, border - 30);
            QCOMPARE(found, expected);
            // Reset so only the unfound search is counted.
            yields = 0;
            std::tie(found, expected) = both({{u"no such text"}}, 0);
            QCOMPARE(found, expected);
            QCOMPARE(yields, 1); // the first piece read whole without a find
        }
        int yields = 0;
        const std::function<void()> yield = [&yields] { ++yields; };
        ScanYield pieces(yield);
        // Exactly three full pieces without a find give three yields, one per full piece read. The
        // text above, 40 characters past one piece, gives only one.
        QCOMPARE(FindFirst(QString(3 * ScanYield::kPiece, u'x'), {{u"y"}}, 0, pieces), -1);
        QCOMPARE(yields, 3);
    }

    void decodePageText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        // Each line is decoded on its own. It is read as UTF-8 when all its bytes form valid
        // UTF-8, otherwise wholly as Windows-1252, and its line end, CR alone included, stays in
        // the text.
        QTest::newRow("pure UTF-8") << QByteArray("Schr\xc3\xb6"
                                                  "dinger \xe2\x80\x9c"
                                                  "Cat\xe2\x80\x9d")
                                    << QStringLiteral("Schrödinger “Cat”");
        QTest::newRow("raw Latin-1") << QByteArray("Schr\xf6"
                                                   "dinger")
                                     << QStringLiteral("Schrödinger");
        QTest::newRow("Windows-1252 quotes")
            << QByteArray("\x93Quoted\x94 \x96 \x80 \x8a\x9f") << QStringLiteral("“Quoted” – € ŠŸ");
        // A byte Windows-1252 leaves undefined becomes the code point of the same value.
        QTest::newRow("undefined 1252 byte") << QByteArray("a\x81z") << QStringLiteral("a\u0081z");
        QTest::newRow("mixed lines, ends kept") << QByteArray("caf\xc3\xa9\nSchr\xf6"
                                                              "dinger\r\n\xe2\x82\xac 5\r\n\r")
                                                << QStringLiteral("café\nSchrödinger\r\n€ 5\r\n\r");
        QTest::newRow("one stray byte makes its whole line 1252")
            << QByteArray("caf\xc3\xa9 \xf6\nok \xc3\xa9") << QStringLiteral("cafÃ© ö\nok é");
        QTest::newRow("CR alone ends a line") << QByteArray("a\xe9\rb\xc3\xa9") << QStringLiteral("aé\rbé");
        // Overlong forms, surrogates and a sequence cut by its line end count as invalid, so those
        // lines fall back to Windows-1252.
        QTest::newRow("overlong form is not UTF-8") << QByteArray("\xc0\xaf") << QStringLiteral("À¯");
        QTest::newRow("surrogate is not UTF-8") << QByteArray("\xed\xa0\x80") << QStringLiteral("í\u00a0€");
        QTest::newRow("sequence cut by the line end") << QByteArray("ab\xe2\x82\nc") << QStringLiteral("abâ‚\nc");
        QTest::newRow("four-byte character") << QByteArray("\xf0\x9f\x8c\x8c") << QString::fromUcs4(U"\U0001F30C");
        QTest::newRow("byte-order mark dropped") << QByteArray("\xef\xbb\xbf<b>") << QStringLiteral("<b>");
        QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + u'b');
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void decodePageText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(DecodePageText(bytes), expected);
    }

    void textFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");

        // Fields are numbered from 1. The last field runs to the text's end, and asking past it
        // gives an empty string.
        QTest::newRow("first field") << "a: b: c"
                                     << ": " << 1 << "a";
        QTest::newRow("middle field") << "a: b: c"
                                      << ": " << 2 << "b";
        QTest::newRow("last field runs to the end") << "a: b: c"
                                                    << ": " << 3 << "c";
        QTest::newRow("beyond the last is empty") << "a: b: c"
                                                  << ": " << 4 << "";
        QTest::newRow("no separator: field 1 is the whole text") << "abc"
                                                                 << "/" << 1 << "abc";
        QTest::newRow("no separator: field 2 is empty") << "abc"
                                                        << "/" << 2 << "";
        // In "//x" fields 1 and 2 are empty, so field 3 is "x".
        QTest::newRow("empty fields count") << "//x"
                                            << "/" << 3 << "x";
    }

    void textFields()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(TextOps::Field(text, separator, n), expected);
    }

    void textMidAndVal()
    {
        // Mid counts from 1: start 2 and length 3 of "abcdef" give "bcd". A length past the end is
        // clipped, and a negative length gives an empty string.
        QCOMPARE(TextOps::Mid(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
        QCOMPARE(TextOps::Mid(QStringLiteral("abcdef"), 5, 10), QStringLiteral("ef"));
        QCOMPARE(TextOps::Mid(QStringLiteral("abcdef"), 2, -3), QString());
        // Find searches from a 1-based start and returns a 1-based place, or 0 when the needle is
        // absent. From 3 in "a<b>c<b>", the second "<b>" at index 5 reads as 6.
        QCOMPARE(TextOps::Find(QStringLiteral("a<b>c<b>"), QStringLiteral("<b>"), 3), 6);
        QCOMPARE(TextOps::Find(QStringLiteral("abc"), QStringLiteral("x")), 0);
        // Val reads the leading number and stops at the first character that cannot continue it.
        // Text with no leading number gives 0.
        QCOMPARE(TextOps::Val(QStringLiteral("2023abc")), 2023.0);
        QCOMPARE(TextOps::Val(QStringLiteral("1900.5")), 1900.5);
        QCOMPARE(TextOps::Val(QStringLiteral("February")), 0.0);
    }
};

STARWICK_TEST_MAIN(TestPageText)
#include "tst_pagetext.moc"
