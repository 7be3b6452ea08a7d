#include "browser/mainwindow.h"
#include "dialogs/preferences.h"
#include "platform/system.h"
#include "shell/app.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "support/filesizelimit.h"
#include "support/settingsfiles.h"
#include "support/testenv.h"

#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

// The settings file on disk: its folders and their modes, its type and creator, a write that
// fails, and what may stand in its place (someone else's file, an empty file, a named pipe, a
// device, a folder, links). The codec and the file's lines: tst_settings.cpp.

using namespace Starwick;
using namespace Starwick::Test; // settingsPath(), the known stored lines and the other settings helpers

namespace {

/// Forty lines of someone's notes, the kind of file a link may put in the settings file's place.
QByteArray someonesNotes()
{
    QByteArray bytes;
    for (int line = 1; line <= 40; ++line)
        bytes += QByteArray("Note ") + QByteArray::number(line) + ": water the plants, call Ada.\n";
    return bytes;
}

/// What stands at a path, without following a link: its type and device number, and where a
/// link points.
struct Entry
{
    mode_t type = 0;
    dev_t device = 0;
    QString linkTarget;
    mode_t targetType = 0;
    dev_t targetDevice = 0;

    bool operator==(const Entry& other) const
    {
        return type == other.type && device == other.device && linkTarget == other.linkTarget &&
               targetType == other.targetType && targetDevice == other.targetDevice;
    }
};

Entry entryAt(const QString& path)
{
    Entry entry;
    struct stat info;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &info) == 0) {
        entry.type = info.st_mode & S_IFMT;
        entry.device = info.st_rdev;
    }
    if (S_ISLNK(info.st_mode)) {
        entry.linkTarget = QFile::symLinkTarget(path);
        if (::stat(name.constData(), &info) == 0) {
            entry.targetType = info.st_mode & S_IFMT;
            entry.targetDevice = info.st_rdev;
        }
    }
    return entry;
}

bool userAttributesWork()
{
    const QByteArray path = QFile::encodeName(SettingsFolder().path());
    return ::setxattr(path.constData(), "user.probe", "1", 1, 0) == 0;
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

    // Lives until the next test has closed the main window, whose quit writes the settings.
    std::optional<Test::PipeWatch> m_pipeWatch;

private slots:
    void initTestCase()
    {
        platform::setQuitHandlerForTesting([](int) {});
        // The usual umask, under which a file made with the default mode is open to everyone.
        ::umask(022);
    }

    void init()
    {
        closeMainWindow();
        m_pipeWatch.reset();
        Test::clearHome();
        Globals::ResetForTesting();
        QVERIFY(QDir().mkpath(CacheFolder().path()));
    }

    void cleanup() { closeMainWindow(); }

    void foldersLieInThePreferencesFolder()
    {
        const QString base = Test::homePath() + QStringLiteral("/.config/Quorrel Design Stuff/Starwick");
        QCOMPARE(SettingsFolder().path(), base);
        QCOMPARE(CacheFolder().path(), base + QStringLiteral("/Cache"));
        QCOMPARE(SettingsFile().path(), base + QStringLiteral("/Starwick Preferences"));
    }

    void unreadableFileIsLeftAlone()
    {
        QVERIFY(QDir().mkdir(settingsPath())); // a folder in the file's place
        QFile inside(settingsPath() + QStringLiteral("/inside"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();

        SettingsFileStatus status = SettingsFileStatus::Read;
        QString error;
        const SettingsLines lines = ReadSettingsFile(&status, &error);
        QCOMPARE(status, SettingsFileStatus::Unreadable);
        QVERIFY(!error.isEmpty());
        QCOMPARE(lines.lineCount(), 0);
        QCOMPARE(lines.value(1), QString());

        error.clear();
        QCOMPARE(UpdateSettingsFile([](SettingsLines& l) { l.setNumber(13, 1); }, &error), SettingsUpdate::Failed);
        QVERIFY(!error.isEmpty());
        QVERIFY(!WriteDefaultSettingsFile());
        QVERIFY(QFileInfo(settingsPath()).isDir());
        QVERIFY(inside.exists());
    }

    void writesSetTypeAndCreator()
    {
        if (!userAttributesWork())
            QSKIP("The temporary folder's file system refuses user extended attributes.");
        QVERIFY(WriteDefaultSettingsFile());
        QCOMPARE(SettingsFile().MacType(), QStringLiteral("pref"));
        QCOMPARE(SettingsFile().MacCreator(), QStringLiteral("Qwlk"));
        // A rewrite is a new file; the codes are set on it again.
        QCOMPARE(UpdateSettingsFile({}), SettingsUpdate::Written);
        QCOMPARE(SettingsFile().MacType(), QStringLiteral("pref"));
        QCOMPARE(SettingsFile().MacCreator(), QStringLiteral("Qwlk"));
    }

    void failedWriteLeavesTheOldFileWhole()
    {
        QVERIFY(WriteDefaultSettingsFile());
        const QByteArray before = Test::readFileBytes(settingsPath());
        QString error;
        {
            Test::FileSizeLimit limit(100);
            if (!limit.isActive())
                QSKIP("The file size limit cannot be set here.");
            QCOMPARE(UpdateSettingsFile([](SettingsLines& l) { l.setNumber(13, 1); }, &error), SettingsUpdate::Failed);
        }
        QVERIFY(!error.isEmpty());
        QCOMPARE(Test::readFileBytes(settingsPath()), before);
        QCOMPARE(QDir(SettingsFolder().path()).entryList(QDir::Files), QStringList{"Starwick Preferences"});

        // Without its folder the file cannot be written at all.
        QVERIFY(QDir(SettingsFolder().path()).removeRecursively());
        error.clear();
        QVERIFY(!WriteDefaultSettingsFile(&error));
        QVERIFY(!error.isEmpty());
    }

    void firstLaunchMakesFolderAndFileTheOwnersAlone()
    {
        const QString config = Test::homePath() + QStringLiteral("/.config");
        QVERIFY(QDir(config).removeRecursively());
        App app;
        app.Open();
        QVERIFY2(app.settingsProblem().isEmpty(), qPrintable(app.settingsProblem()));
        QCOMPARE(Test::permissionsOf(config), 0700);
        QCOMPARE(Test::permissionsOf(SettingsFolder().Parent().path()), 0700);
        QCOMPARE(Test::permissionsOf(SettingsFolder().path()), 0700);
        QCOMPARE(Test::permissionsOf(CacheFolder().path()), 0700);
        QCOMPARE(Test::permissionsOf(settingsPath()), 0600);
        QCOMPARE(Test::settingsFileLines().size(), 11);
    }

    void rewriteNarrowsAnOlderOpenFile()
    {
        QVERIFY(WriteDefaultSettingsFile());
        const QList<QByteArray> before = Test::settingsFileLines();
        // As older versions left them.
        QVERIFY(::chmod(QFile::encodeName(settingsPath()).constData(), 0644) == 0);
        QVERIFY(::chmod(QFile::encodeName(SettingsFolder().path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(CacheFolder().path()).constData(), 0755) == 0);

        QCOMPARE(UpdateSettingsFile([](SettingsLines& lines) { lines.setNumber(SettingsLine::Top, 7); }),
                 SettingsUpdate::Written);
        QCOMPARE(Test::permissionsOf(settingsPath()), 0600);
        QCOMPARE(Test::permissionsOf(SettingsFolder().path()), 0700);
        QCOMPARE(Test::permissionsOf(CacheFolder().path()), 0755); // inside a closed folder already
        const QList<QByteArray> after = Test::settingsFileLines();
        QCOMPARE(after.mid(0, 11), before);
        QCOMPARE(after.at(12), QByteArray("7"));
    }

    // What tells a settings file from someone else's: at least one enciphered line that is a
    // value under the settings key. A settings file with damaged lines is still one.
    void whatIsASettingsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("settings");

        Test::writeSettings({});
        const QList<QByteArray> real = Test::settingsFileLines();
        QList<QByteArray> damaged(17, QByteArray("bad line"));
        damaged[SettingsLine::FileType - 1] = EightBimLine.toLatin1();
        QTest::newRow("damaged lines and one whole") << damaged.join('\n') + '\n' << true;
        damaged.fill(QByteArray());
        damaged[SettingsLine::ProxyPassword - 1] = EmptyLine.toLatin1();
        QTest::newRow("empty lines and one enciphered empty value") << damaged.join('\n') << true;
        QTest::newRow("a huge first line, then the settings")
            << settingsWithLine(real, 1, QByteArray(SettingsLine::MaxBytes * 2, 'x')) << true;
        QTest::newRow("CR LF line ends") << real.join("\r\n") + "\r\n" << true;

        QTest::newRow("someone's notes") << someonesNotes() << false;
        QTest::newRow("only line ends") << QByteArray("\n\n\n") << false;
        QList<QByteArray> numbers(17);
        for (int line : {13, 14, 16, 17})
            numbers[line - 1] = "640";
        QTest::newRow("only the number lines") << numbers.join('\n') + '\n' << false;
        QList<QByteArray> otherKey(17, paddedLine("Use Soundsxxxxxxx", "someotherkey").toLatin1());
        QTest::newRow("lines under another key") << otherKey.join('\n') + '\n' << false;
        QTest::newRow("the only whole line cut at the bound")
            << settingsWithLine(QList<QByteArray>(17, "bad"), 1,
                                EncodeSetting(QString(SettingsLine::MaxBytes, QLatin1Char('n'))).toLatin1())
            << false;
        static constexpr char kBinary[] = "\x7f"
                                          "ELF\x02\x01\x01\0\0\0\n\xff\xfe\0";
        QTest::newRow("binary") << QByteArray(kBinary, sizeof kBinary - 1) << false;
    }

    void whatIsASettingsFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, settings);

        QVERIFY(Test::writeFileBytes(settingsPath(), content));
        SettingsFileStatus status = SettingsFileStatus::Missing;
        QString error;
        QString cause;
        ReadSettingsFile(&status, &error, &cause);
        QCOMPARE(status, settings ? SettingsFileStatus::Read : SettingsFileStatus::Unreadable);
        const auto update =
            UpdateSettingsFile([](SettingsLines& l) { l.setNumber(SettingsLine::Top, 5); }, &error, &cause);
        QCOMPARE(update, settings ? SettingsUpdate::Written : SettingsUpdate::Failed);
        if (!settings) {
            QCOMPARE(cause, QStringLiteral("the file holds no settings"));
            QVERIFY(error.contains(settingsPath()));
            QCOMPARE(Test::readFileBytes(settingsPath()), content);
            QVERIFY(!WriteDefaultSettingsFile());
            QCOMPARE(Test::readFileBytes(settingsPath()), content);
        }
    }

    // Someone's file in the settings file's place, most often through a link: the run goes on
    // with its initial values, says why in the log and, when Preferences cannot save, in the
    // status line; neither Preferences nor the quit writes a byte into it or changes its mode.
    void someoneElsesFileIsLeftAlone_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("linked in its place") << true;
        QTest::newRow("in its place") << false;
    }

    void someoneElsesFileIsLeftAlone()
    {
        QFETCH(bool, link);
        const QString target = link ? Test::homePath() + QStringLiteral("/notes.txt") : settingsPath();
        const QByteArray notes = someonesNotes();
        QVERIFY(Test::writeFileBytes(target, notes));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
        if (link)
            QVERIFY(QFile::link(target, settingsPath()));
        const Entry before = entryAt(settingsPath());
        const auto unchanged = [&] {
            QCOMPARE(Test::readFileBytes(target), notes);
            QCOMPARE(Test::permissionsOf(target), 0644);
            QVERIFY(entryAt(settingsPath()) == before);
            QCOMPARE(Test::folderEntries(SettingsFolder().path()), (QStringList{"Cache", "Starwick Preferences"}));
        };

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("left alone.*holds no settings")));
        MainWindow* main = MainWindow::instance();
        App app;
        app.Open();
        QVERIFY2(app.settingsProblem().contains(QLatin1String("holds no settings")), qPrintable(app.settingsProblem()));
        QVERIFY(!Globals::UseSounds);
        QVERIFY(!Globals::Registered);
        QVERIFY(Globals::FileTypeName.isEmpty());

        Preferences* prefs = Preferences::instance();
        prefs->UseProxyCheck->setChecked(true);
        prefs->pPasswordField->setText(QStringLiteral("secret"));
        prefs->close();
        Test::releaseClosedWindows();
        const QString status = QStringLiteral("Preferences not saved: the file holds no settings.");
        QCOMPARE(main->StatsText->text(), status);
        QVERIFY(QFontMetrics(main->StatsText->font()).horizontalAdvance(status) <= main->StatsText->width());
        QCOMPARE(Globals::pPassword, QStringLiteral("secret")); // for this run all the same
        unchanged();

        closeMainWindow(); // the quit, which stores the window's frame
        unchanged();
    }

    // An empty file holds nothing to lose: it is taken for none, and the launch writes the
    // default file in its place (through a link, into the file it points to).
    void emptyFileIsTakenForNone_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("an empty file") << false;
        QTest::newRow("a link to an empty file") << true;
    }

    void emptyFileIsTakenForNone()
    {
        QFETCH(bool, link);
        const QString target = link ? Test::homePath() + QStringLiteral("/empty") : settingsPath();
        QVERIFY(Test::writeFileBytes(target, QByteArray()));
        if (link)
            QVERIFY(QFile::link(target, settingsPath()));
        SettingsFileStatus status = SettingsFileStatus::Read;
        ReadSettingsFile(&status);
        QCOMPARE(status, SettingsFileStatus::Missing);
        QCOMPARE(UpdateSettingsFile([](SettingsLines& l) { l.setNumber(13, 1); }), SettingsUpdate::NoFile);

        MainWindow::instance();
        App app;
        app.Open();
        QVERIFY2(app.settingsProblem().isEmpty(), qPrintable(app.settingsProblem()));
        QVERIFY(!Globals::UseSounds); // a first launch keeps the initial values
        QCOMPARE(Test::settingsFileLines().size(), 11);
        QCOMPARE(Test::settingsFileLines().at(0), NotPersonalizedLine.toLatin1());
        QCOMPARE(Test::readFileBytes(target), Test::readFileBytes(settingsPath()));
        if (link)
            QCOMPARE(QFile::symLinkTarget(settingsPath()), target);
    }

    // Something else than a regular file where the settings file should be: the launch goes on
    // with the initial values, and neither the quit nor any other writer writes over it, opens a
    // pipe (which would wait for a writer for good) or replaces a device.
    void specialFileInThePlaceOfTheSettingsFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");

        QTest::newRow("a named pipe") << "pipe"
                                      << "the file is a named pipe";
        QTest::newRow("a link to a named pipe") << "link to pipe"
                                                << "the file links to a named pipe";
        QTest::newRow("a link to a device") << "link to device"
                                            << "the file links to a device";
        QTest::newRow("a folder") << "folder"
                                  << "the file is a folder";
        QTest::newRow("a link to a folder") << "link to folder"
                                            << "the file links to a folder";
        QTest::newRow("a link to nothing") << "link to nothing"
                                           << "the file is a broken link";
    }

    void specialFileInThePlaceOfTheSettingsFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);

        const QString elsewhere = Test::homePath() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        const QString thing =
            kind.startsWith(QLatin1String("link")) ? elsewhere + QStringLiteral("/thing") : settingsPath();
        const QByteArray thingName = QFile::encodeName(thing);
        if (kind.endsWith(QLatin1String("pipe"))) {
            QVERIFY(::mkfifo(thingName.constData(), 0600) == 0);
        } else if (kind.endsWith(QLatin1String("device"))) {
            // A stand-in for a device such as /dev/null, so that nothing real is at stake.
            if (::mknod(thingName.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("No device file can be made here.");
        } else if (kind.endsWith(QLatin1String("folder"))) {
            QVERIFY(QDir().mkdir(thing));
        }
        if (thing != settingsPath())
            QVERIFY(QFile::link(thing, settingsPath()));
        const Entry before = entryAt(settingsPath());
        const QStringList elsewhereBefore = Test::folderEntries(elsewhere);
        if (kind.endsWith(QLatin1String("pipe")))
            m_pipeWatch.emplace(thing);

        MainWindow::instance();
        App app;
        app.Open();
        if (m_pipeWatch)
            QCOMPARE(m_pipeWatch->readersSeen(), 0);
        QVERIFY2(app.settingsProblem().contains(cause), qPrintable(app.settingsProblem()));
        QVERIFY(!Globals::UseSounds);
        QVERIFY(!Globals::Registered);
        QVERIFY(Globals::FileTypeName.isEmpty());

        QString error;
        QString why;
        QCOMPARE(UpdateSettingsFile([](SettingsLines& lines) { lines.setNumber(SettingsLine::Top, 1); }, &error, &why),
                 SettingsUpdate::Failed);
        QCOMPARE(why, cause);
        QVERIFY(error.contains(settingsPath()));
        why.clear();
        QVERIFY(!WriteSettingsFile(DefaultSettingsLines(), &error, &why));
        QCOMPARE(why, cause);
        QVERIFY(!WriteDefaultSettingsFile());
        closeMainWindow(); // the quit, which stores the window's frame

        QVERIFY(entryAt(settingsPath()) == before);
        QCOMPARE(Test::folderEntries(SettingsFolder().path()), (QStringList{"Cache", "Starwick Preferences"}));
        QCOMPARE(Test::folderEntries(elsewhere), elsewhereBefore);
        if (m_pipeWatch)
            QCOMPARE(m_pipeWatch->readersSeen(), 0);
    }

    // As dotfile managers keep it: the settings file is a link to a file in another folder. It
    // is read through the link, and a write replaces that file and keeps the link.
    void linkToARegularFileIsReadAndWrittenThrough()
    {
        Test::writeSettings({{SettingsLine::UseSounds, QStringLiteral("Use Sounds")},
                             {SettingsLine::ProxyAddress, QStringLiteral("proxy.example")}});
        const QString dotfiles = Test::homePath() + QStringLiteral("/dotfiles");
        const QString target = dotfiles + QStringLiteral("/starwick-preferences");
        QVERIFY(QDir().mkpath(dotfiles));
        QVERIFY(QFile::rename(settingsPath(), target));
        QVERIFY(
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::link(target, settingsPath()));

        MainWindow* window = MainWindow::instance();
        App app;
        app.Open();
        QVERIFY2(app.settingsProblem().isEmpty(), qPrintable(app.settingsProblem()));
        QVERIFY(Globals::UseSounds);
        QCOMPARE(Globals::pAddress, QStringLiteral("proxy.example"));
        const int width = window->Width();
        closeMainWindow();

        QCOMPARE(QFile::symLinkTarget(settingsPath()), target);
        const SettingsLines lines = ReadSettingsFile();
        QCOMPARE(lines.lineCount(), 17);
        QCOMPARE(lines.value(SettingsLine::ProxyAddress), QStringLiteral("proxy.example"));
        QCOMPARE(lines.number(SettingsLine::Width), width);
        QCOMPARE(Test::permissionsOf(target), 0600);
        QCOMPARE(Test::folderEntries(dotfiles), QStringList{"starwick-preferences"});
        QCOMPARE(Test::folderEntries(SettingsFolder().path()), (QStringList{"Cache", "Starwick Preferences"}));
    }
};

STARWICK_TEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
