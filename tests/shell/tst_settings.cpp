/*
 * Runs Qt Test cases against the settings codec and the settings file. EncodeSetting and
 * DecodeSetting must round-trip values, turn damaged or random lines into empty values and accept
 * the forms other encoders write. SettingsLines turns raw lines into values, on/off words and
 * numbers, and ReadSettingsFile, UpdateSettingsFile and WriteDefaultSettingsFile read, extend, cut
 * and rewrite the file at settingsPath(). Each case starts from init(), which closes the main
 * window first so its quit writes before the home is wiped, then resets Globals and recreates the
 * cache folder, and with it the settings folder that holds the file.
 */
#include "browser/mainwindow.h"
#include "platform/base64.h"
#include "platform/blowfish.h"
#include "platform/system.h"
#include "shell/app.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "support/settingsfiles.h"
#include "support/testenv.h"

#include <QDir>
#include <QRandomGenerator>

// The setting codec, the forms of its lines, and what the settings file holds as it is read and
// rewritten. Where the file stands on disk, and what may stand in its place: tst_settingsfile.cpp.

using namespace Starwick;
using namespace Starwick::Test; // settingsPath(), the known stored lines and the other settings helpers
using platform::BlowfishECB;

namespace {

/// Enciphers `plain` as it stands (whole blocks, no padding added) under `key`, as Base64.
QString rawLine(const QByteArray& plain, const QByteArray& key = SettingsKey)
{
    // ECB with no chaining value, so the same plain bytes under the same key always give the same
    // line; the bytes go in unchanged, so callers can build lines with no padding, zero padding or
    // whole blocks only.
    BlowfishECB cipher(key);
    return platform::Base64Encode(cipher.Encrypt(plain));
}

// Gives the bytes of a file in which every line, the last one too, ends in a single '\n'; an empty
// list gives no bytes at all.
QByteArray joined(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + '\n';
    return bytes;
}

} // namespace

// The codec and line cases come first, then the cases that read and rewrite the file, and last the
// one that goes through App and the quit.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The handler takes the exit code and does nothing with it, so each quit these cases cause
        // by closing the main window does nothing with the code.
        platform::setQuitHandlerForTesting([](int) {});
    }

    void init()
    {
        closeMainWindow();
        Test::clearHome();
        Globals::ResetForTesting();
        // The cache folder lies inside the settings folder, so mkpath also makes the folder that
        // the cases below write settingsPath() into directly.
        QVERIFY(QDir().mkpath(CacheFolder().path()));
    }

    void cleanup() { closeMainWindow(); }

    void codecRoundTrip_data()
    {
        // Row names count the value's UTF-8 bytes plus the seven filler bytes put after it, e.g.
        // "Do Check" is 8 + 7 = 15 and "Remember Position" 17 + 7 = 24, whole blocks.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored"); // the known stored line, where one is given

        // Around each block edge: 7, 8, 9, 15, 16, 17 and 24 bytes of value plus filler, each
        // needing a different amount of padding.
        QTest::newRow("empty: 7 bytes") << QString() << EmptyLine;
        QTest::newRow("8 bytes") << QStringLiteral("a") << QString();
        QTest::newRow("9 bytes") << QStringLiteral("ab") << QString();
        QTest::newRow("15 bytes") << QStringLiteral("Do Check") << QString();
        QTest::newRow("16 bytes") << QStringLiteral("Do Check!") << QString();
        QTest::newRow("17 bytes") << QStringLiteral("Use Sounds") << QString();
        QTest::newRow("creator code") << QStringLiteral("8BIM") << EightBimLine;
        QTest::newRow("default owner") << QStringLiteral("Not Personalized") << NotPersonalizedLine;
        QTest::newRow("whole blocks: 24 bytes") << QStringLiteral("Remember Position") << RememberPositionLine;
        QTest::newRow("non-ASCII") << QStringLiteral("Grüße, Šárka 星") << QString();
        QTest::newRow("long owner name") << QStringLiteral("Owner Name ").repeated(500) << QString();
        // Breaks inside the value must survive, yet the enciphered line may hold none, since the
        // file keeps one value per line.
        QTest::newRow("line break inside") << QStringLiteral("two\nlines\r") << QString();
        // A value that ends in the filler's own character, so the decoder must strip exactly the
        // filler and not every trailing x.
        QTest::newRow("ends in x") << QStringLiteral("xx") << QString();
        // These rows check that U+FEFF is kept as part of the value and never dropped as a byte
        // order mark, at the start, alone or repeated.
        QTest::newRow("begins with U+FEFF") << QChar(0xFEFF) + QStringLiteral("proxy") << QString();
        QTest::newRow("U+FEFF alone") << QString(QChar(0xFEFF)) << QString();
        QTest::newRow("U+FEFF twice") << QString(2, QChar(0xFEFF)) + QStringLiteral("x") << QString();
    }

    void codecRoundTrip()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);

        const QString line = EncodeSetting(value);
        // A null stored column means no known line to match; only the length and the round trip
        // are checked then.
        if (!stored.isNull())
            QCOMPARE(line, stored);
        QVERIFY(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')));
        // Padding always adds 1 to 8 bytes to value + filler.
        const qsizetype cipherBytes = ((value.toUtf8().size() + 7) / 8 + 1) * 8;
        QCOMPARE(line.size(), (cipherBytes + 2) / 3 * 4);
        QCOMPARE(DecodeSetting(line), value);
    }

    void damagedLinesDecodeToEmpty_data()
    {
        QTest::addColumn<QString>("line");

        QTest::newRow("empty line") << QString();
        // Each row breaks one step of decoding: Base64 form, Base64 length, surrounding white
        // space (never trimmed), whole 8-byte blocks, valid padding, the filler after the value,
        // and the key.
        QTest::newRow("not Base64") << QStringLiteral("not Base64!");
        QTest::newRow("Base64 cut short") << NotPersonalizedLine.chopped(1);
        QTest::newRow("spaces around") << QLatin1Char(' ') + EightBimLine + QLatin1Char(' ');
        QTest::newRow("not whole blocks") << platform::Base64Encode("abcdefg");
        QTest::newRow("whole blocks and a byte")
            << platform::Base64Encode(QByteArray::fromBase64(EightBimLine.toLatin1()) + 'x');
        // Eight bytes with no padding added, so the last deciphered byte is not a valid pad
        // length.
        QTest::newRow("bad padding") << rawLine("abcdefgh");
        QTest::newRow("padding but no filler") << paddedLine("8BIM");
        QTest::newRow("another key") << paddedLine("8BIMxxxxxxx", "someotherkey");
    }

    void damagedLinesDecodeToEmpty()
    {
        QFETCH(QString, line);
        QCOMPARE(DecodeSetting(line), QString());
    }

    void randomLinesDecodeToEmpty()
    {
        // A fixed seed makes every run check the same 2000 lines; each must fail somewhere in
        // Base64, block, padding or filler checks.
        QRandomGenerator random(20240611);
        for (int i = 0; i < 2000; ++i) {
            // Lengths run from 0 to 63 bytes, so the empty line and lines of whole blocks are
            // among them.
            QByteArray bytes(random.bounded(0, 64), Qt::Uninitialized);
            for (char& byte : bytes)
                byte = static_cast<char>(random.bounded(256));
            // Odd rounds give well-formed Base64 that still deciphers to junk; even rounds give
            // raw bytes as Latin-1 text.
            const QString line = i % 2 ? platform::Base64Encode(bytes) : QString::fromLatin1(bytes);
            QCOMPARE(DecodeSetting(line), QString());
        }
    }

    void linesOfOtherEncodersDecode_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("value");

        // The decoder also takes lines padded with zero bytes, with no padding at whole blocks, or
        // followed by a block of zeros.
        QTest::newRow("zero padding") << rawLine(QByteArray("8BIMxxxxxxx").leftJustified(16, '\0')) << "8BIM";
        QTest::newRow("whole blocks, no padding") << rawLine("Remember Positionxxxxxxx") << "Remember Position";
        QTest::newRow("a block of zeros")
            << rawLine(QByteArray("Remember Positionxxxxxxx") + QByteArray(8, '\0')) << "Remember Position";
        // Seven x's plus the string's terminating NUL make one 8-byte block: filler and a single
        // zero pad byte, an empty value.
        QTest::newRow("empty value, zero padding") << rawLine(QByteArray("xxxxxxx", 8)) << "";
    }

    void linesOfOtherEncodersDecode()
    {
        QFETCH(QString, line);
        QFETCH(QString, value);
        QCOMPARE(DecodeSetting(line), value);
    }

    void numbers_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("number");

        QTest::newRow("plain") << 13 << "640" << 640;
        QTest::newRow("negative") << 14 << "-20" << -20;
        QTest::newRow("white space around") << 16 << " 12 " << 12;
        // Halves round away from zero: 12.5 gives 13 and -12.5 gives -13.
        QTest::newRow("fraction rounds") << 16 << "12.5" << 13;
        QTest::newRow("negative fraction rounds") << 14 << "-12.5" << -13;
        QTest::newRow("exponent") << 17 << "1e3" << 1000;
        // Anything but a whole number that fits an int reads as 0: text, trailing text, an empty
        // line, 99999999999 or inf.
        QTest::newRow("not a number") << 13 << "abc" << 0;
        QTest::newRow("number then text") << 13 << "12abc" << 0;
        QTest::newRow("empty") << 13 << "" << 0;
        QTest::newRow("too large") << 13 << "99999999999" << 0;
        QTest::newRow("infinity") << 13 << "inf" << 0;
        QTest::newRow("enc port") << 7 << EncodeSetting(QStringLiteral("8080")) << 8080;
        QTest::newRow("enc port, trimmed") << 7 << EncodeSetting(QStringLiteral(" 3128 ")) << 3128;
        QTest::newRow("enc port, not a number") << 7 << EncodeSetting(QStringLiteral("80x")) << 0;
        // A plain "8080" on the enciphered line decodes to an empty value and so to 0.
        QTest::newRow("enc port, damaged") << 7 << "8080" << 0;
    }

    void numbers()
    {
        QFETCH(int, line);
        QFETCH(QString, raw);
        QFETCH(int, number);

        SettingsLines lines;
        lines.setRaw(line, raw);
        QCOMPARE(lines.number(line), number);
        // Writing the expected number back and reading it again checks that setNumber uses the
        // form that number() parses on the same line.
        lines.setNumber(line, number);
        QCOMPARE(lines.number(line), number);
    }

    void onOffLines()
    {
        SettingsLines lines;
        lines.setOn(SettingsLine::CheckForUpdates, true);
        QCOMPARE(lines.value(2), QStringLiteral("Do Check"));
        QVERIFY(lines.isOn(2));
        lines.setOn(SettingsLine::CheckForUpdates, false);
        QCOMPARE(lines.value(2), QStringLiteral("Do Not Check"));
        QVERIFY(!lines.isOn(2));
        lines.setValue(10, QStringLiteral("do use proxy server"));
        // Case matters too: the lower-case "do use proxy server" is not on.
        QVERIFY(!lines.isOn(10));                              // only the exact word
        lines.setRaw(12, QStringLiteral("Remember Position")); // not enciphered: damaged
        QVERIFY(!lines.isOn(12));
        lines.setValue(1, QStringLiteral("Do Check"));
        QVERIFY(!lines.isOn(1)); // no pair on the owner line
        // The owner line has no on/off pair, so setOn leaves its value as it was.
        lines.setOn(1, true);
        QCOMPARE(lines.value(1), QStringLiteral("Do Check"));
        QCOMPARE(lines.raw(0), QString());
        QCOMPARE(lines.raw(18), QString());
    }

    void missingFileReadsNothingAndIsNotCreated()
    {
        // Preset to Read so that only ReadSettingsFile itself can set Missing.
        SettingsFileStatus status = SettingsFileStatus::Read;
        QString error;
        const SettingsLines lines = ReadSettingsFile(&status, &error);
        QCOMPARE(status, SettingsFileStatus::Missing);
        QCOMPARE(lines.lineCount(), 0);
        QVERIFY(error.isEmpty());
        // With no file, the update runs nothing into a write and reports NoFile instead of
        // creating one.
        QCOMPARE(UpdateSettingsFile([](SettingsLines& l) { l.setNumber(13, 1); }), SettingsUpdate::NoFile);
        QVERIFY(!QFile::exists(settingsPath()));
    }

    void defaultFile()
    {
        QString error;
        QVERIFY2(WriteDefaultSettingsFile(&error), qPrintable(error));
        const QByteArray bytes = Test::readFileBytes(settingsPath());
        // Eleven lines, each ending in '\n', so split gives twelve parts with an empty last one.
        QCOMPARE(bytes.count('\n'), 11);
        QVERIFY(bytes.endsWith('\n'));
        const QList<QByteArray> stored = bytes.split('\n');
        QCOMPARE(stored.at(0), NotPersonalizedLine.toLatin1());
        QCOMPARE(stored.at(5), EmptyLine.toLatin1());
        QCOMPARE(stored.at(10), EightBimLine.toLatin1());

        SettingsFileStatus status = SettingsFileStatus::Missing;
        const SettingsLines lines = ReadSettingsFile(&status);
        QCOMPARE(status, SettingsFileStatus::Read);
        QCOMPARE(lines.lineCount(), 11);
        QStringList values;
        for (int line = 1; line <= SettingsLine::Count; ++line)
            values << lines.value(line);
        const QStringList expected = {"Not Personalized",
                                      "Do Not Check",
                                      "Do Not Delete Cache",
                                      "Use Sounds",
                                      "Do Not Hide Warning",
                                      "",
                                      "",
                                      "",
                                      "",
                                      "Do Not Use Proxy Server",
                                      "8BIM",
                                      "",
                                      "",
                                      "",
                                      "",
                                      "",
                                      ""};
        QCOMPARE(values, expected);
        QVERIFY(lines.isOn(SettingsLine::UseSounds));
        for (int line : {2, 3, 5, 10, 12, 15})
            QVERIFY2(!lines.isOn(line), qPrintable(QString::number(line)));
        QCOMPARE(lines.number(SettingsLine::Width), 0);

        // The first launch's writer never replaces an existing file.
        QVERIFY(!WriteDefaultSettingsFile(&error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(Test::readFileBytes(settingsPath()), bytes);
    }

    void quitOnTheDefaultFileAddsTheGeometry()
    {
        QVERIFY(WriteDefaultSettingsFile());
        const QList<QByteArray> before = Test::readFileBytes(settingsPath()).split('\n');
        const auto result = UpdateSettingsFile([](SettingsLines& lines) {
            lines.setNumber(SettingsLine::Top, 44);
            lines.setNumber(SettingsLine::Left, -12);
            lines.setNumber(SettingsLine::Width, 800);
            lines.setNumber(SettingsLine::Height, 600);
        });
        QCOMPARE(result, SettingsUpdate::Written);
        const QList<QByteArray> after = Test::readFileBytes(settingsPath()).split('\n');
        QCOMPARE(after.size(), 18); // 17 lines and the end of the last
        QCOMPARE(after.mid(0, 11), before.mid(0, 11));
        QCOMPARE(after.mid(11), (QList<QByteArray>{"", "44", "-12", "", "800", "600", ""}));
        const SettingsLines lines = ReadSettingsFile();
        QCOMPARE(lines.lineCount(), 17);
        QCOMPARE(lines.number(SettingsLine::Left), -12);
    }

    void untouchedLinesGoBackAsRead()
    {
        // Line ends of other writers, a damaged line, a zero-padded line and odd numbers: none of
        // them is decoded and encoded again.
        QStringList stored;
        for (int line = 1; line <= 17; ++line)
            stored << EncodeSetting(QStringLiteral("value %1").arg(line));
        stored[4] = QStringLiteral("garbage!!");
        stored[11] = rawLine(QByteArray("Remember Positionxxxxxxx") + QByteArray(8, '\0'));
        stored[12] = QStringLiteral(" 0012 ");
        stored[16] = QString();
        // CR LF between lines and a lone CR at the end; the rewrite puts '\n' after every line,
        // the empty 17th one too, and keeps every line's text but the one set.
        QVERIFY(Test::writeFileBytes(settingsPath(), stored.join(QStringLiteral("\r\n")).toUtf8() + "\r"));

        QCOMPARE(UpdateSettingsFile([](SettingsLines& lines) { lines.setValue(1, QStringLiteral("Ada")); }),
                 SettingsUpdate::Written);
        QStringList expected = stored;
        // EncodeSetting is deterministic, so the rewritten owner line can be computed in advance.
        expected[0] = EncodeSetting(QStringLiteral("Ada"));
        QCOMPARE(Test::readFileBytes(settingsPath()), joined(expected));
        const SettingsLines lines = ReadSettingsFile();
        QCOMPARE(lines.value(1), QStringLiteral("Ada"));
        QVERIFY(lines.isOn(SettingsLine::RememberPosition));
        QCOMPARE(lines.number(SettingsLine::Top), 12);
    }

    void longFileIsCutTo17_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("20 lines") << 20;
        QTest::newRow("200,000 lines") << 200'000;
    }

    void longFileIsCutTo17()
    {
        QFETCH(int, count);
        QStringList stored;
        for (int line = 1; line <= 17; ++line)
            stored << EncodeSetting(QStringLiteral("line %1").arg(line));
        // Lines past 17 are plain text; the reader drops them whatever their count.
        for (int line = 18; line <= count; ++line)
            stored << QStringLiteral("line %1").arg(line);
        QVERIFY(Test::writeFileBytes(settingsPath(), joined(stored)));
        const SettingsLines lines = ReadSettingsFile();
        QCOMPARE(lines.lineCount(), 17);
        QCOMPARE(lines.raw(17), stored.at(16));
        // An empty update still rewrites the file, and the rewrite keeps only the 17 lines read.
        QCOMPARE(UpdateSettingsFile({}), SettingsUpdate::Written);
        QCOMPARE(Test::readFileBytes(settingsPath()), joined(stored.mid(0, 17)));
    }

    void damagedFileReadsAsEmptyValues()
    {
        QStringList stored(17);
        stored[0] = QStringLiteral("\xff\xfe not text");
        stored[1] = QStringLiteral("Do Check"); // the word itself, not enciphered
        stored[2] = NotPersonalizedLine.chopped(3);
        stored[3] = EncodeSetting(QStringLiteral("Use Sounds"));
        stored[12] = QStringLiteral("abc");
        stored[13] = QStringLiteral("-5");
        QByteArray bytes = joined(stored);
        bytes.replace("\xc3\xbf\xc3\xbe", "\xff\xfe"); // invalid UTF-8 in the file itself
        QVERIFY(Test::writeFileBytes(settingsPath(), bytes));

        SettingsFileStatus status = SettingsFileStatus::Missing;
        const SettingsLines lines = ReadSettingsFile(&status);
        QCOMPARE(status, SettingsFileStatus::Read);
        QCOMPARE(lines.value(1), QString());
        QVERIFY(!lines.isOn(SettingsLine::CheckForUpdates));
        QCOMPARE(lines.value(3), QString());
        QVERIFY(lines.isOn(SettingsLine::UseSounds));
        QCOMPARE(lines.number(SettingsLine::Top), 0);
        QCOMPARE(lines.number(SettingsLine::Left), -5);
    }

    // A line longer than any the program writes is damaged: its value is empty, the other lines
    // are read as usual, and the quit writes back only its first MaxBytes, not the whole line.
    void hugeLineIsCutAndDamaged_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("last"); // the file ends with it, without a line end

        const qsizetype huge = SettingsLine::MaxBytes * 16; // 1 MiB: the bound and well past it
        QTest::newRow("the first line, garbage") << 1 << QByteArray(huge, '#') << false;
        QTest::newRow("the password, enciphered whole but too long")
            << 9 << EncodeSetting(QString(huge, QLatin1Char('p'))).toLatin1() << false;
        // Valid Base64 characters, but MaxBytes + 1 of them, so length alone makes the line
        // damaged.
        QTest::newRow("Base64 one byte past the bound") << 8 << QByteArray(SettingsLine::MaxBytes + 1, 'A') << false;
        QTest::newRow("the last line, without a line end") << 5 << QByteArray(huge, '7') << true;
    }

    void hugeLineIsCutAndDamaged()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, content);
        QFETCH(bool, last);

        const QMap<int, QString> values{{SettingsLine::UserName, QStringLiteral("Ada")},
                                        {SettingsLine::UseSounds, QStringLiteral("Use Sounds")},
                                        {SettingsLine::HideWarning, QStringLiteral("Hide Warning")},
                                        {SettingsLine::ProxyAddress, QStringLiteral("proxy.example")},
                                        {SettingsLine::ProxyUserName, QStringLiteral("ann")},
                                        {SettingsLine::ProxyPassword, QStringLiteral("secret")}};
        Test::writeSettings(values);
        QList<QByteArray> stored = Test::settingsFileLines();
        QByteArray bytes = settingsWithLine(stored, line, content);
        // For the last row the file ends with the huge content and no line end, and the lines
        // after it are absent.
        if (last)
            bytes = stored.mid(0, line - 1).join('\n') + '\n' + content;
        // From here stored holds what each line should read as; the huge line's expected value is
        // empty regardless.
        stored[line - 1] = content;
        QVERIFY(Test::writeFileBytes(settingsPath(), bytes));

        SettingsFileStatus status = SettingsFileStatus::Missing;
        const SettingsLines lines = ReadSettingsFile(&status);
        QCOMPARE(status, SettingsFileStatus::Read);
        // When the file ends at the huge line, no later line exists to compare.
        for (int l = 1; l <= (last ? line : SettingsLine::Count); ++l) {
            QCOMPARE(lines.isCut(l), l == line);
            QCOMPARE(lines.value(l), l == line ? QString() : DecodeSetting(QString::fromLatin1(stored.at(l - 1))));
        }
        // The cut keeps exactly the first MaxBytes bytes as the raw line.
        QCOMPARE(lines.raw(line).size(), SettingsLine::MaxBytes);

        // Makes the window whose closing below runs the quit.
        MainWindow::instance();
        App app;
        app.Open();
        // A cut line is not a problem with the file: the other values still load.
        QVERIFY2(app.settingsProblem().isEmpty(), qPrintable(app.settingsProblem()));
        QCOMPARE(Globals::Registered, line != SettingsLine::UserName);
        const bool passwordRead = line != SettingsLine::ProxyPassword && (!last || line > SettingsLine::ProxyPassword);
        QCOMPARE(Globals::pPassword, passwordRead ? QStringLiteral("secret") : QString());
        QVERIFY(Globals::UseSounds);
        closeMainWindow(); // the quit writes every line back

        const QList<QByteArray> after = Test::settingsFileLines();
        QCOMPARE(after.size(), 17);
        // Even after the quit, the huge line goes back cut at MaxBytes bytes, not as the whole
        // content read.
        QCOMPARE(after.at(line - 1), content.left(SettingsLine::MaxBytes));
        for (int l : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
            // Lines after a last-line cut were absent before the quit, so only the lines that
            // existed are compared.
            if (l != line && (!last || l < line))
                QCOMPARE(after.at(l - 1), stored.at(l - 1));
        }
    }
};

STARWICK_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
