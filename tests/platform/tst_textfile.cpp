/*
 * Tests TextFile reading and writing. ReadLine splits a file at LF, CR LF or CR and drops a byte
 * order mark only at the very start. Given a byte bound, it shortens long lines at a character
 * boundary and reports that through lineCut. WriteLines writes UTF-8 with LF endings to any
 * QIODevice and passes on the device's error string. Rewrite replaces a file whole and keeps its
 * permissions, or leaves the old file untouched when it fails. Every test starts from a home
 * folder emptied by init, and FailDevice acts as a device that runs out of room.
 */
#include "platform/textfile.h"
#include "support/filesizelimit.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QDir>

using Starwick::platform::FolderItem;
using Starwick::platform::TextFile;

namespace {

/// A device that takes `failAfter` bytes and then refuses every write, as a full disk would.
class FailDevice : public QBuffer
{
public:
    // failAfter counts bytes over all writes together, not per write.
    explicit FailDevice(qint64 failAfter)
        : m_failAfter(failAfter)
    {}

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        // The check covers the whole write, so a write that would cross the limit is refused
        // entirely and none of its bytes reach the buffer: with a limit of 10, a 6-byte write
        // passes and a following 12-byte write (18 in all) is refused.
        if (m_written + length > m_failAfter) {
            setErrorString(QStringLiteral("No space left on the test device"));
            // Returning -1 is how a QIODevice reports a failed write; the string set just before
            // is what a caller then reads through errorString().
            return -1;
        }
        m_written += length;
        return QBuffer::writeData(data, length);
    }

private:
    qint64 m_failAfter;
    // Grows only on accepted writes, so a refused write leaves the count as it was.
    qint64 m_written = 0;
};

} // namespace

class TestTextFile : public QObject
{
    Q_OBJECT

private:
    // Path of the file under test inside the home folder; init sets it again before every test.
    QString m_path;

private slots:
    void init()
    {
        Starwick::Test::clearHome();
        m_path = Starwick::Test::homePath() + QStringLiteral("/text");
    }

    void readLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("LF") << QByteArray("one\ntwo\n") << QStringList{"one", "two"};
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
        QTest::newRow("CR") << QByteArray("one\rtwo\r") << QStringList{"one", "two"};
        QTest::newRow("mixed") << QByteArray("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("no final line end") << QByteArray("one\ntwo") << QStringList{"one", "two"};
        // Each line end makes its own line, and a CR followed by LF counts as one end, so the
        // sequence between "a" and "b" yields exactly three empty lines.
        QTest::newRow("empty lines kept") << QByteArray("a\n\n\r\n\rb\n") << QStringList{"a", "", "", "", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // A final line end does not start another line: the empty file gives no lines, while a
        // lone line end gives one empty line.
        QTest::newRow("one empty line") << QByteArray("\n") << QStringList{""};
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFone\n") << QStringList{"one"};
        // The mark is dropped only as the first bytes of the file; the same character at the start
        // of any later line stays in the text.
        QTest::newRow("U+FEFF starting a later line is text")
            << QByteArray("one\n\xEF\xBB\xBFtwo\n") << QStringList{"one", QChar(0xFEFF) + QStringLiteral("two")};
        QTest::newRow("UTF-8") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                             "e \xE6\x98\x9F\n")
                               << QStringList{"Grüße 星"};
    }

    void readLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);

        QVERIFY(Starwick::Test::writeFileBytes(m_path, bytes));
        TextFile file;
        QVERIFY(file.Open(FolderItem(m_path)));
        QStringList read;
        // EndOfFile is asked before each read, so the loop runs once per line and never reads an
        // extra empty line at the end.
        while (!file.EndOfFile())
            read << file.ReadLine();
        QCOMPARE(read, lines);
        // Reading past the end gives a null QString and does not count as a failed read, as the
        // readFailed check below shows.
        QCOMPARE(file.ReadLine(), QString()); // past the end
        QVERIFY(!file.readFailed());
    }

    // A line longer than the bound keeps its first bytes and the rest is skipped to its end; the
    // kept text never takes more bytes as UTF-8 than the bound, so it cannot grow when written.
    void boundedLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<bool>>("cut");

        // Skipping the rest of an overlong line has to carry on across several chunk reads and
        // still find the CR or CR LF that follows.
        const QByteArray chunks(100'000, 'a'); // several of the reader's chunks
        QTest::newRow("at the bound") << QByteArray("abcd\nef\n") << 4 << QStringList{"abcd", "ef"}
                                      << QList<bool>{false, false};
        QTest::newRow("one over") << QByteArray("abcde\nef\n") << 4 << QStringList{"abcd", "ef"}
                                  << QList<bool>{true, false};
        QTest::newRow("over by many chunks, CR LF after")
            << chunks + "\r\nnext\r\n"
            << 10 << QStringList{"aaaaaaaaaa", "next"} << QList<bool>{true, false};
        QTest::newRow("over by many chunks, CR after")
            << chunks + "\rnext" << 10 << QStringList{"aaaaaaaaaa", "next"} << QList<bool>{true, false};
        QTest::newRow("over, no line end at the end of the file")
            << "x\n" + chunks << 10 << QStringList{"x", "aaaaaaaaaa"} << QList<bool>{false, true};
        // A bound of 3 falls inside the character that follows "ab", so the partial character is
        // dropped rather than kept broken, and the line is still marked as cut.
        QTest::newRow("a cut inside a character drops it")
            << QByteArray("ab\xC3\xA9\n") << 3 << QStringList{"ab"} << QList<bool>{true};
        // Each byte that is not UTF-8 becomes a replacement character, which takes three bytes
        // when written again: two fit in 7 bytes, a third would make 9, so the bound counts the
        // re-encoded text, not the file's bytes.
        QTest::newRow("bytes that are not UTF-8 count as they are written again")
            << QByteArray("\xFF\xFF\xFF\n") << 7 << QStringList{QString(2, QChar::ReplacementCharacter)}
            << QList<bool>{true};
        // "a" plus one four-byte character fills the bound of 5 exactly, so the character stays
        // whole and is not split between its UTF-16 halves.
        QTest::newRow("a character outside the BMP is kept whole")
            << QByteArray("a\xF0\x9F\x8C\x9F\n") << 5 << QStringList{QStringLiteral("a\U0001F31F")}
            << QList<bool>{false};
    }

    void boundedLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, maxBytes);
        QFETCH(QStringList, lines);
        QFETCH(QList<bool>, cut);

        QVERIFY(Starwick::Test::writeFileBytes(m_path, bytes));
        TextFile file;
        QVERIFY(file.Open(FolderItem(m_path)));
        QStringList read;
        QList<bool> wasCut;
        while (!file.EndOfFile()) {
            read << file.ReadLine(maxBytes);
            wasCut << file.lineCut();
            // Every line read is checked against the bound after encoding it again as UTF-8, which
            // is what keeps a rewritten line from growing.
            QVERIFY(read.constLast().toUtf8().size() <= maxBytes);
        }
        QCOMPARE(read, lines);
        QCOMPARE(wasCut, cut);
        QVERIFY(!file.readFailed());
    }

    void openFailures_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("missing") << false;
        QTest::newRow("a folder in its place") << true;
    }

    void openFailures()
    {
        QFETCH(bool, folder);
        // The folder row puts a directory at the path; the missing row leaves nothing there.
        if (folder)
            QVERIFY(QDir().mkdir(m_path));
        TextFile file;
        QString error;
        QVERIFY(!file.Open(FolderItem(m_path), &error));
        QVERIFY(!error.isEmpty());
        // After a failed Open the object reads as at end of file and ReadLine gives a null string,
        // so a caller's read loop ends at once.
        QVERIFY(file.EndOfFile());
        QCOMPARE(file.ReadLine(), QString());
    }

    void writeLinesUsesUtf8AndLF()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // The empty QString still gets its own LF, which gives the two LFs in a row in the
        // expected bytes, and the last line is followed by LF too.
        QVERIFY(TextFile::WriteLines(buffer, {QStringLiteral("Grüße"), QString(), QStringLiteral("end")}));
        QCOMPARE(buffer.data(), QByteArray("Gr\xC3\xBC\xC3\x9F"
                                           "e\n\nend\n"));
    }

    void writeLinesReportsAFailedDevice()
    {
        FailDevice device(10);
        device.open(QIODevice::WriteOnly);
        QString error;
        QVERIFY(!TextFile::WriteLines(device, {QStringLiteral("first"), QStringLiteral("second line")}, &error));
        QCOMPARE(error, QStringLiteral("No space left on the test device"));
        // Only the first line reached the buffer: WriteLines returns false with the device's own
        // message and does not take back what the device had accepted.
        QCOMPARE(device.data(), QByteArray("first\n"));
    }

    void rewriteReplacesTheFileAndKeepsItsPermissions()
    {
        QVERIFY(Starwick::Test::writeFileBytes(m_path, "old content that is longer than the new\n"));
        // A permission set other than the default, so the comparison below shows that Rewrite
        // carries it over to the new file.
        QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QFile::Permissions permissions = QFile::permissions(m_path);
        QString error;
        QVERIFY2(TextFile::Rewrite(FolderItem(m_path), {QStringLiteral("a"), QStringLiteral("b")}, &error),
                 qPrintable(error));
        QCOMPARE(Starwick::Test::readFileBytes(m_path), QByteArray("a\nb\n"));
        QCOMPARE(QFile::permissions(m_path), permissions);
        // Only "text" is left in the home folder, so no temporary file from the rewrite remains
        // beside it.
        QCOMPARE(QDir(Starwick::Test::homePath()).entryList(QDir::Files), QStringList{"text"});
    }

    void rewriteThatFailsPartWayKeepsTheOldFile()
    {
        const QByteArray old("the previous file, whole\n");
        QVERIFY(Starwick::Test::writeFileBytes(m_path, old));
        const QStringList lines(100, QStringLiteral("a line long enough to pass the limit soon"));
        QString error;
        {
            // The block ends the limit before the old file is read back. The lines take 42 bytes
            // each with LF, 4200 in all, so a 200-byte limit is passed on the fifth line (5 × 42 =
            // 210).
            Starwick::Test::FileSizeLimit limit(200);
            // Where the limit cannot be set, the test is skipped instead of passing without having
            // checked anything.
            if (!limit.isActive())
                QSKIP("The file size limit cannot be set here.");
            QVERIFY(!TextFile::Rewrite(FolderItem(m_path), lines, &error));
        }
        QVERIFY(!error.isEmpty());
        // The earlier content is still there byte for byte, and no partial file stands beside it.
        QCOMPARE(Starwick::Test::readFileBytes(m_path), old);
        QCOMPARE(QDir(Starwick::Test::homePath()).entryList(QDir::Files), QStringList{"text"});
    }

    void rewriteOfAFolderFails()
    {
        QVERIFY(QDir().mkdir(m_path));
        QString error;
        QVERIFY(!TextFile::Rewrite(FolderItem(m_path), {QStringLiteral("a")}, &error));
        QVERIFY(!error.isEmpty());
        // The folder still stands: the failed Rewrite neither removed it nor left a file in its
        // place.
        QVERIFY(QFileInfo(m_path).isDir());
        QCOMPARE(QDir(Starwick::Test::homePath()).entryList(QDir::Files), QStringList{});
    }
};

STARWICK_TEST_MAIN(TestTextFile)
#include "tst_textfile.moc"
