// Save and Set in the real main window, with a picture shown from a small APOD site served on this
// machine, the real desktop script, and a stand-in for the desktop's own tool.
#include "browser/mainwindow.h"
#include "platform/folderitem.h"
#include "platform/savedialog.h"
#include "platform/scripts.h"
#include "platform/system.h"
#include "shell/app.h"
#include "shell/desktopscripts.h"
#include "shell/globals.h"
#include "shell/menubar1.h"
#include "shell/resources.h"
#include "shell/settings.h"
#include "support/apodsite.h"
#include "support/fixtureserver.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using namespace Starwick;
using Test::ApodDay;
using Test::ApodSite;
using Test::FixtureServer;

namespace {

// Row 1 is the first site day with a picture; init downloads it before each test.
constexpr int kPictureRow = 1; // ap241220, a PNG

// The three ways a test can ask for a copy: the Save button, the File menu's Save, and the Set
// button.
enum class Way
{
    SaveButton,
    FileSave,
    SetButton,
};

// Where Set puts its copy when the Pictures folder is the default one under home.
QString desktopFolder()
{
    return Test::homePath() + QStringLiteral("/Pictures/Starwick Images");
}

// Sets the user's Pictures folder in user-dirs.dirs, as the desktop's own settings write it.
void setPicturesFolder(const QByteArray& value)
{
    // Overwrites the file with this one line, e.g. "$HOME/Bilder" becomes
    // XDG_PICTURES_DIR="$HOME/Bilder".
    QVERIFY(Test::writeFileBytes(Test::homePath() + QStringLiteral("/.config/user-dirs.dirs"),
                                 "XDG_PICTURES_DIR=\"" + value + "\"\n"));
}

// A stand-in for gsettings that writes each set call's arguments, one line per call, each argument
// in brackets, keeps the value after `delay` (sleep's words) and ends with `exitCode`, or never ends
// when that is negative; get prints the value kept (the script reads each key back).
void installFakeGsettings(int exitCode, const QByteArray& delay = "0")
{
    // The tool goes in the home bin folder, which initTestCase put first on PATH.
    const QString bin = Test::homePath() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    QFile tool(bin + QStringLiteral("/gsettings"));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.write(
        "#!/bin/sh\nif [ \"$1\" = get ]; then printf \"'%s'\\n\" \"$(cat \"$HOME/gsettings.$2.$3\")\"; exit 0; fi\n"
        "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> \"$HOME/gsettings.log\"\n"
        "echo >> \"$HOME/gsettings.log\"\nsleep " +
        delay + "\n" +
        (exitCode < 0 ? QByteArray("exec sleep 1000\n")
                      : "printf '%s' \"$4\" > \"$HOME/gsettings.$2.$3\"\nexit " + QByteArray::number(exitCode) + "\n"));
    tool.close();
    // Owner-only rights with execute, so the shell can run the tool.
    QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// The calls of the stand-in, each as its arguments, with a file URI turned back into its path.
QList<QStringList> gsettingsCalls()
{
    QList<QStringList> calls;
    const QByteArray log = Test::readFileBytes(Test::homePath() + QStringLiteral("/gsettings.log"));
    // Each non-empty log line is one call.
    for (const QByteArray& line : log.split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList arguments;
        // Cutting the outer brackets and splitting on "]" gives the first argument bare and the
        // rest with a leading "[", e.g. "[set][a][b]" gives "set", "[a", "[b".
        for (const QByteArray& argument : line.mid(1, line.size() - 2).split(']')) {
            const QByteArray text = argument.startsWith('[') ? argument.mid(1) : argument;
            // File URIs are turned back into local paths so callers can compare with the copy's
            // path.
            arguments.append(text.startsWith("file://") ? QUrl::fromEncoded(text, QUrl::StrictMode).toLocalFile()
                                                        : QString::fromUtf8(text));
        }
        calls.append(arguments);
    }
    return calls;
}

} // namespace

// Needed so Way can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Way)

class TestSaveSet : public QObject
{
    Q_OBJECT

    std::unique_ptr<App> m_app;
    // A fresh server and site are made in init for every test.
    std::unique_ptr<FixtureServer> m_server;
    std::unique_ptr<ApodSite> m_site;
    MainWindow* m_window = nullptr;

    // The day shown by init, at row 1.
    const ApodDay& day() const { return m_site->days().at(kPictureRow); }
    QString statusText() const { return m_window->StatsText->text(); }

    void press(Way way)
    {
        switch (way) {
        case Way::SaveButton:
            QTest::mouseClick(m_window->SaveButton, Qt::LeftButton);
            break;
        case Way::FileSave:
            // Goes through the menu bar's dispatch, so this way uses the menu handlers registered
            // in initTestCase rather than a button.
            QVERIFY(!platform::MenuBar::dispatch(FileSave()));
            break;
        case Way::SetButton:
            QTest::mouseClick(m_window->SetButton, Qt::LeftButton);
            break;
        }
    }

private slots:
    void initTestCase()
    {
        // Quit and URL opening do nothing here, so no test can end the run or open a browser.
        platform::setQuitHandlerForTesting([](int) {});
        platform::setUrlOpenerForTesting([](const QUrl&) {});
        m_app = std::make_unique<App>();
        // The menu bar exists before the handlers are registered on it.
        MenuBar1::instance();
        m_app->registerMenuHandlers();
        // Prepends the home bin folder so the gsettings written there is found before any other.
        qputenv("PATH", QFile::encodeName(Test::homePath() + QStringLiteral("/bin:")) + qgetenv("PATH"));
    }

    void init()
    {
        // Clears the home folder, so tools, logs, user dirs and copies from the last test are
        // gone.
        Test::clearHome();
        Globals::ResetForTesting();
        // Unset so only the tests that set a desktop have one.
        qunsetenv("XDG_CURRENT_DESKTOP");
        QDir().mkpath(CacheFolder().path());
        QVERIFY(Test::serveApodSite(m_server, m_site));
        m_window = MainWindow::instance();
        // Waits for the video day that launch shows before stepping to the picture row.
        QTRY_COMPARE(m_window->StatsText->text(), QStringLiteral("This day has no picture to show."));
        Globals::LastIndex = kPictureRow;
        m_window->GetSelectedPage();
        // Save is on only once the picture has arrived, so the download is done before the test
        // body runs.
        QTRY_VERIFY(m_window->SaveButton->isEnabled());
        QCOMPARE(Globals::FileName, CacheFolder().Child(day().cacheName));
        // Cleared so recentRuns in a test only holds that test's own script runs.
        platform::ScriptService::instance()->clearRecentRuns();
    }

    void cleanup()
    {
        // Waits until no script runs, so a Set whose tool still sleeps cannot outlast its test.
        QTRY_COMPARE(platform::ScriptService::instance()->runningCount(), 0);
        if (MainWindow* window = MainWindow::existing())
            window->close();
        m_window = nullptr;
        m_site.reset();
        m_server.reset();
    }

    void saveCopiesThePicture_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("sounds");
        QTest::addColumn<QString>("creator");  // the setting
        QTest::addColumn<QString>("expected"); // the copy's
        // The last column is the creator code the copy should carry: only the Save button, when
        // not cancelled, gives it the setting's code.
        QTest::newRow("Save, sounds on, creator 8BIM") << Way::SaveButton << false << true << "8BIM"
                                                       << "8BIM";
        QTest::newRow("Save, sounds off, no creator code") << Way::SaveButton << false << false << ""
                                                           << "";
        QTest::newRow("Save cancelled") << Way::SaveButton << true << true << "8BIM"
                                        << "";
        QTest::newRow("File > Save gives no creator code") << Way::FileSave << false << true << "8BIM"
                                                           << "";
    }
    void saveCopiesThePicture()
    {
        QFETCH(Way, way);
        QFETCH(bool, cancel);
        QFETCH(bool, sounds);
        QFETCH(QString, creator);
        QFETCH(QString, expected);
        Globals::UseSounds = sounds;
        Globals::FileTypeName = creator;
        const QString destination = Test::homePath() + QStringLiteral("/My Copy.png");
        // An empty folder item answers the dialog as a cancel.
        platform::setNextSaveAnswerForTesting(cancel ? platform::FolderItem() : platform::FolderItem(destination));
        const int saved = Saved()->playCount();
        const int beeps = platform::BeepCount();
        const QString status = statusText();

        press(way);

        // The dialog is offered the title plus ".png" even when the save is cancelled.
        QCOMPARE(platform::lastSuggestedSaveNameForTesting(), day().title + QStringLiteral(".png"));
        QCOMPARE(QFile::exists(destination), !cancel);
        if (!cancel) {
            QCOMPARE(Test::readFileBytes(destination), day().pictureBytes);
            // Creator codes are checked only where the file system keeps them.
            if (Test::fileSystemKeepsMacCodes())
                QCOMPARE(platform::FolderItem(destination).MacCreator(), expected);
        }
        // The saved sound plays once, only with sounds on and a copy made.
        QCOMPARE(Saved()->playCount(), saved + (sounds && !cancel ? 1 : 0));
        // A good save or a cancel neither beeps nor changes the status line.
        QCOMPARE(platform::BeepCount(), beeps);
        QCOMPARE(statusText(), status);
    }

    void aFailedCopyBeepsAndSaysWhat_data()
    {
        QTest::addColumn<Way>("way");
        // E.g. "Pictures/Starwick Images" gives a Pictures folder with a file named Starwick
        // Images in it.
        QTest::addColumn<QString>("blocker"); // a file made below the home folder; empty: the cache is cleared
        QTest::addColumn<QString>("said");
        const QString gone = QStringLiteral("the picture is gone; show it again.");
        QTest::newRow("Save after Clear Image Cache") << Way::SaveButton << ""
                                                      << "Not saved: " + gone;
        QTest::newRow("File > Save after Clear Image Cache") << Way::FileSave << ""
                                                             << "Not saved: " + gone;
        QTest::newRow("Set after Clear Image Cache") << Way::SetButton << ""
                                                     << "Not set: " + gone;
        QTest::newRow("Save into a place that cannot be written") << Way::SaveButton << "Pictures"
                                                                  << "Not saved: not a directory.";
        QTest::newRow("Set with a file named Starwick Images")
            << Way::SetButton << "Pictures/Starwick Images"
            << "Not set: a file named \"Starwick Images\" is in the way.";
        QTest::newRow("Set with a file named Pictures") << Way::SetButton << "Pictures"
                                                        << "Not set: a file named \"Pictures\" is in the way.";
    }
    void aFailedCopyBeepsAndSaysWhat()
    {
        QFETCH(Way, way);
        QFETCH(QString, blocker);
        QFETCH(QString, said);
        const bool cacheCleared = blocker.isEmpty();
        Globals::UseSounds = true;
        Globals::FileTypeName = QStringLiteral("8BIM");
        QString destination = Test::homePath() + QStringLiteral("/copy.png");
        if (cacheCleared) {
            // Clearing the cache removes the file the shown picture was read from.
            m_window->AppleClearImageCache_Action();
            QVERIFY(!Globals::FileName.Exists());
        } else {
            // A file stands where the folder of the copy would have to be.
            const QString path = Test::homePath() + u'/' + blocker;
            // The blocker's parent folders are made first, then the blocker is written as a plain
            // file.
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(Test::writeFileBytes(path, "not a folder"));
            // With "Pictures" as a file, this path cannot be written because its folder is a file.
            destination = Test::homePath() + QStringLiteral("/Pictures/copy.png");
        }
        platform::setNextSaveAnswerForTesting(platform::FolderItem(destination));
        const int beeps = platform::BeepCount();
        const int saved = Saved()->playCount();

        press(way);

        QCOMPARE(platform::BeepCount(), beeps + 1);
        QCOMPARE(statusText(), said);
        QCOMPARE(Saved()->playCount(), saved);
        QVERIFY(!QFile::exists(destination));
        // A failure stops before any desktop script is started.
        QVERIFY(platform::ScriptService::instance()->recentRuns().isEmpty());
        // A picture that is gone is told at the press: no name is asked for.
        QCOMPARE(platform::hasNextSaveAnswerForTesting(), cacheCleared || way == Way::SetButton);
        if (platform::hasNextSaveAnswerForTesting())
            platform::GetSaveFolderItem(QString(), QString()); // use up the unused answer
    }

    void setHandsTheCopyToTheDesktop_data()
    {
        QTest::addColumn<QByteArray>("desktop");
        QTest::addColumn<int>("toolExit");
        QTest::addColumn<bool>("sounds");
        QTest::addColumn<bool>("olderCopy");
        QTest::addColumn<bool>("picturesIsHome"); // user-dirs.dirs makes the home folder the Pictures folder
        QTest::addColumn<QString>("failure");     // empty: the desktop took it
        QTest::newRow("GNOME takes it, sounds on") << QByteArray("GNOME") << 0 << true << false << false << "";
        QTest::newRow("GNOME takes it, sounds off") << QByteArray("ubuntu:GNOME") << 0 << false << false << false << "";
        QTest::newRow("an older copy of the name is replaced")
            << QByteArray("GNOME") << 0 << true << true << false << "";
        QTest::newRow("the Pictures folder is the home folder")
            << QByteArray("GNOME") << 0 << true << false << true << "";
        // The script keeps 1 to 3 for its own answers.
        QTest::newRow("the desktop's tool fails with 1")
            << QByteArray("GNOME") << 1 << true << false << false << "Not set: the desktop refused it (status 4).";
        QTest::newRow("the desktop's tool fails with 9")
            << QByteArray("GNOME") << 9 << true << false << false << "Not set: the desktop refused it (status 9).";
        QTest::newRow("the desktop's tool never answers")
            << QByteArray("GNOME") << -1 << true << false << false << "Not set: the desktop did not answer in time.";
        QTest::newRow("no desktop it knows")
            << QByteArray() << 0 << true << false << false << "Not set: Starwick cannot set this desktop.";
    }
    void setHandsTheCopyToTheDesktop()
    {
        QFETCH(QByteArray, desktop);
        QFETCH(int, toolExit);
        QFETCH(bool, sounds);
        QFETCH(bool, olderCopy);
        QFETCH(bool, picturesIsHome);
        QFETCH(QString, failure);
        if (!desktop.isEmpty())
            qputenv("XDG_CURRENT_DESKTOP", desktop);
        installFakeGsettings(toolExit);
        // The never-ending tool gets a one-second limit so the time-out comes fast; others keep
        // the default.
        platform::ScriptService::instance()->setTimeLimit(toolExit < 0 ? 1000
                                                                       : platform::ScriptService::kDefaultTimeLimitMs);
        Globals::UseSounds = sounds;
        if (picturesIsHome)
            setPicturesFolder("$HOME");
        // "$HOME" as the Pictures folder puts the copy in a Starwick Images folder right under
        // home.
        const QString folder = picturesIsHome ? Test::homePath() + QStringLiteral("/Starwick Images") : desktopFolder();
        const QString copy = folder + u'/' + day().cacheName;
        // An older file with other bytes under the same name must be replaced by the copy.
        if (olderCopy) {
            QVERIFY(QDir().mkpath(folder));
            QFile older(copy);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write("another day's picture");
        }
        QSignalSpy finished(platform::ScriptService::instance(), &platform::ScriptService::finished);
        const int played = SaveToDT()->playCount();
        const int beeps = platform::BeepCount();
        const QString status = statusText();

        press(Way::SetButton);

        // The folders are made and the copy is in place before the script runs.
        QCOMPARE(Test::readFileBytes(copy), day().pictureBytes);
        const QList<platform::ScriptRun> runs = platform::ScriptService::instance()->recentRuns();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.constFirst().scriptId, SetDTPicScript);
        // The script gets the copy's path as its only argument.
        QCOMPARE(runs.constFirst().arguments(), QStringList{copy});
        // Nothing is told before the script ends.
        QCOMPARE(SaveToDT()->playCount(), played);
        QCOMPARE(platform::BeepCount(), beeps);

        // All telling waits for the script's finished signal.
        QTRY_COMPARE(finished.size(), 1);
        if (failure.isEmpty()) {
            QCOMPARE(SaveToDT()->playCount(), played + (sounds ? 1 : 0));
            QCOMPARE(platform::BeepCount(), beeps);
            QCOMPARE(statusText(), status);
            // Both the light and the dark style's picture.
            const QList<QStringList> calls = gsettingsCalls();
            // Two set calls, one for each key, and either order passes.
            QCOMPARE(calls.size(), 2);
            for (const QString& key : {QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark")}) {
                // Compared as a path, since gsettingsCalls turns the file URI back into one.
                const QStringList expected{"set", "org.gnome.desktop.background", key, copy};
                QVERIFY2(calls.contains(expected), qPrintable(key));
            }
        } else {
            QCOMPARE(SaveToDT()->playCount(), played);
            QCOMPARE(platform::BeepCount(), beeps + 1);
            QCOMPARE(statusText(), failure);
        }
    }

    void theScriptGetsTheCopysPathAsOneArgument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << "two  words .png";
        QTest::newRow("quotes") << "it's a \"quoted\" name.png";
        // If any shell ran the name as code, a file named pwned would appear in the home or cache
        // folder.
        QTest::newRow("a command substitution") << "$(touch pwned)`touch pwned`.png";
        QTest::newRow("a leading dash") << "-rf.png";
    }
    void theScriptGetsTheCopysPathAsOneArgument()
    {
        QFETCH(QString, name);
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        installFakeGsettings(0);
        Globals::UseSounds = true;
        // The shown picture is copied to a cache file with the hostile name, and FileName is moved
        // to it, so Set works from that file.
        const platform::FolderItem cached = CacheFolder().Child(name);
        QVERIFY(Globals::FileName.CopyFileTo(cached));
        Globals::FileName = cached;
        QSignalSpy finished(platform::ScriptService::instance(), &platform::ScriptService::finished);
        const int played = SaveToDT()->playCount();

        press(Way::SetButton);

        const QString copy = desktopFolder() + u'/' + name;
        QTRY_COMPARE(finished.size(), 1);
        // Signal argument 1 is the argument list and argument 2 the exit status.
        QCOMPARE(finished.constFirst().at(1).toStringList(), QStringList{copy});
        QCOMPARE(finished.constFirst().at(2).toInt(), 0);
        QCOMPARE(SaveToDT()->playCount(), played + 1);
        QCOMPARE(Test::readFileBytes(copy), day().pictureBytes);
        // The fourth argument of the first call is the key's value, the copy's path.
        QCOMPARE(gsettingsCalls().value(0).value(3), copy);
        QVERIFY(QDir(Test::homePath()).entryList({QStringLiteral("pwned")}).isEmpty());
        QVERIFY(QDir(CacheFolder().path()).entryList({QStringLiteral("pwned")}).isEmpty());
    }

    // Set pressed again while the desktop still takes the first picture: the scripts run one after
    // the other, so the picture pressed last is the one the desktop keeps.
    void aSecondSetWaitsForTheFirst()
    {
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        // Each call sleeps 0.3 s, so the first script still runs when Set is pressed again.
        installFakeGsettings(0, "0.3");
        QSignalSpy finished(platform::ScriptService::instance(), &platform::ScriptService::finished);
        const QString first = desktopFolder() + u'/' + day().cacheName;
        press(Way::SetButton);
        const platform::FolderItem other = CacheFolder().Child(QStringLiteral("another day.png"));
        QVERIFY(Globals::FileName.CopyFileTo(other));
        Globals::FileName = other;
        press(Way::SetButton);
        // Still one run recorded right after the second press: the second waits for the first.
        QCOMPARE(platform::ScriptService::instance()->recentRuns().size(), 1);

        // Ten seconds allow for both scripts and all four tool calls.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
        const QString second = desktopFolder() + QStringLiteral("/another day.png");
        QCOMPARE(finished.at(0).at(1).toStringList(), QStringList{first});
        QCOMPARE(finished.at(1).at(1).toStringList(), QStringList{second});
        QCOMPARE(finished.at(1).at(2).toInt(), 0);
        QStringList named;
        for (const QStringList& call : gsettingsCalls())
            named.append(call.value(3));
        // Four calls in order, two per picture, so the second picture's values are set last.
        QCOMPARE(named, (QStringList{first, first, second, second}));
    }

    void theSuggestedNameFitsAFileName_data()
    {
        QTest::addColumn<QString>("saveName");
        QTest::addColumn<QString>("expected");
        // Shows that the limit counts UTF-8 bytes, not letters.
        const QString e = QStringLiteral("\u00e9");        // two bytes in UTF-8
        const QString star = QStringLiteral("\U0001F320"); // four bytes, two UTF-16 units
        QTest::newRow("a short title") << "Orion Nebula.png"
                                       << "Orion Nebula.png";
        QTest::newRow("dots in the title") << "M31 v.2 in 3.5 hours.jpg"
                                           << "M31 v.2 in 3.5 hours.jpg";
        // 251 + 4 = 255 bytes fits as it is.
        QTest::newRow("exactly 255 bytes") << QString(251, u'a') + ".jpg" << QString(251, u'a') + ".jpg";
        // 252 + 4 = 256 bytes, so one "a" goes, back to 255.
        QTest::newRow("one byte too many") << QString(252, u'a') + ".jpg" << QString(251, u'a') + ".jpg";
        // 130 × 2 + 4 = 264; 126 letters still give 256, so 125 (254 bytes) is the most that fits.
        QTest::newRow("two-byte letters cut whole") << QString(130, e[0]) + ".jpg" << QString(125, e[0]) + ".jpg";
        QTest::newRow("a four-byte letter is not split")
            << QString(250, u'a') + star + ".jpeg" << QString(250, u'a') + ".jpeg";
        // With nothing before the suffix, the second argument, the picture's own name, is used.
        QTest::newRow("an empty title takes the picture's name") << ".png"
                                                                 << "ap241220.png";
        QTest::newRow("a blank title takes the picture's name") << "  .png"
                                                                << "ap241220.png";
    }
    void theSuggestedNameFitsAFileName()
    {
        QFETCH(QString, saveName);
        QFETCH(QString, expected);
        const QString suggested = platform::SuggestedSaveName(saveName, QStringLiteral("ap241220.png"));
        QCOMPARE(suggested, expected);
        // The byte limit is checked on its own, apart from the expected name.
        QVERIFY(suggested.toUtf8().size() <= 255);
    }

    void saveSuggestsTheFittedName()
    {
        // 300 + 4 bytes, well over the 255-byte limit.
        Globals::Name = QString(300, u'x') + QStringLiteral(".png");
        // Cancels the dialog, so only the offered name is checked and nothing is written.
        platform::setNextSaveAnswerForTesting(platform::FolderItem());
        press(Way::SaveButton);
        // 251 + 4 = 255 bytes: the name is fitted before it reaches the dialog.
        QCOMPARE(platform::lastSuggestedSaveNameForTesting(), QString(251, u'x') + QStringLiteral(".png"));
    }

    void theSaveDialogStartsInPicturesElseHome_data()
    {
        // Each row has either no setting, so the default Pictures folder is used, or one naming
        // Bilder under home.
        QTest::addColumn<QByteArray>("configured"); // XDG_PICTURES_DIR; empty: none
        QTest::addColumn<bool>("make");             // the folder exists
        QTest::addColumn<QString>("expected");      // below the home folder
        QTest::newRow("Pictures") << QByteArray() << true << "/Pictures";
        QTest::newRow("no Pictures folder") << QByteArray() << false << "";
        QTest::newRow("a configured folder") << QByteArray("$HOME/Bilder") << true << "/Bilder";
        QTest::newRow("a configured folder that is missing") << QByteArray("$HOME/Bilder") << false << "";
    }
    void theSaveDialogStartsInPicturesElseHome()
    {
        QFETCH(QByteArray, configured);
        QFETCH(bool, make);
        QFETCH(QString, expected);
        if (!configured.isEmpty())
            setPicturesFolder(configured);
        // The folder the dialog should use when it exists, made only for rows that ask for it.
        const QString folder =
            Test::homePath() + (configured.isEmpty() ? QStringLiteral("/Pictures") : QStringLiteral("/Bilder"));
        if (make)
            QVERIFY(QDir().mkpath(folder));
        // An empty expected part means the home folder itself: a missing Pictures folder falls
        // back to home.
        QCOMPARE(platform::SaveDialogStartFolder(), Test::homePath() + expected);
    }
};

STARWICK_TEST_MAIN(TestSaveSet)
#include "tst_saveset.moc"
