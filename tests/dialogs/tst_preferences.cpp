// The Preferences window on a settings file in a temporary home: loading, saving every line,
// pages and titles, the proxy box and its fields, Ctrl+W, and the proxy's effect on the next
// request.
#include "browser/mainwindow.h"
#include "dialogs/preferences.h"
#include "platform/system.h"
#include "platform/toolbar.h"
#include "platform/windowmanager.h"
#include "shell/globals.h"
#include "shell/servers.h"
#include "shell/settings.h"
#include "support/filesizelimit.h"
#include "support/fixtureserver.h"
#include "support/settingsfiles.h"
#include "support/testenv.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

#include <optional>
#include <sys/stat.h>

using namespace Starwick;

namespace {

using Values = QMap<int, QString>;

using Test::writeSettings;

// Collects the object names of the checked boxes, always in the order UpdateCheck, DelCacheCheck,
// UseSoundsCheck, UseProxyCheck, WindowPosCheck, WindowSizeCheck, so a failed QCOMPARE against an
// expected list names the box that differs.
QStringList checkedBoxes(Preferences* w)
{
    QStringList names;
    for (QCheckBox* box : {w->UpdateCheck, w->DelCacheCheck, w->UseSoundsCheck, w->UseProxyCheck, w->WindowPosCheck,
                           w->WindowSizeCheck}) {
        if (box->isChecked())
            names.append(box->objectName());
    }
    return names;
}

// Closing the window is what saves, so a window left open must be closed while the current test's
// home is still in place.
void closePreferences()
{
    if (Preferences* w = Preferences::existing())
        w->close();
}

// Clicks the toolbar's own button for the action instead of triggering the action, so the test
// goes through the toolbar's click handling.
void clickItem(Preferences* w, QAction* item)
{
    QTest::mouseClick(w->Toolbar1->buttonFor(item), Qt::LeftButton);
}

/// The Globals values the Preferences window sets, as text, for a comparison that shows which
/// one differs.
QStringList runValues()
{
    // Each entry is "Name value", so a mismatch between two snapshots names the global that
    // changed, not just an index.
    return {QStringLiteral("DeleteCache %1").arg(Globals::DeleteCache),
            QStringLiteral("UseSounds %1").arg(Globals::UseSounds),
            QStringLiteral("UseProxy %1").arg(Globals::UseProxy),
            QStringLiteral("pAddress %1").arg(Globals::pAddress),
            QStringLiteral("pPort %1").arg(Globals::pPort),
            QStringLiteral("pUserName %1").arg(Globals::pUserName),
            QStringLiteral("pPassword %1").arg(Globals::pPassword),
            QStringLiteral("FileTypeName %1").arg(Globals::FileTypeName)};
}

} // namespace

// Each test runs from a fresh state made by init: no Preferences or main window, an empty
// temporary home and reset globals.
class TestPreferences : public QObject
{
    Q_OBJECT

    // Lives until the next test has closed the main window, whose quit writes the settings.
    std::optional<Test::PipeWatch> m_pipeWatch;

private slots:
    // Installs a quit handler that ignores the exit code it gets and does nothing, so the process
    // keeps running when a test's windows close.
    void initTestCase()
    {
        platform::setQuitHandlerForTesting([](int) {});
    }

    // The order matters: the Preferences window closes first while the old home still exists, then
    // the main window, and only after that is gone are the pipe watch dropped and the home
    // cleared.
    void init()
    {
        closePreferences();
        if (MainWindow* main = MainWindow::existing())
            main->close();
        // The main window may go only after the event loop has run, so this waits for it instead
        // of checking at once.
        QTRY_VERIFY(!platform::CurrentInstance<MainWindow>());
        // Dropped only now, after the main window whose quit writes the settings has gone, as the
        // field's comment requires.
        m_pipeWatch.reset();
        Test::clearHome();
        // Globals come back to their initial values, which several tests rely on, for example
        // PanelValue 0 giving the General page and no box checked without a file.
        Globals::ResetForTesting();
    }

    // A window left open would otherwise save into this test's home at some later point.
    void cleanup() { closePreferences(); }

    // Each row gives the file to write and what the opened window and the globals must show for
    // it.
    void opensFromTheFile_data()
    {
        QTest::addColumn<int>("fileLines"); // 11: the default file, 17: a full file
        QTest::addColumn<Values>("values");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<int>("popupRow");
        QTest::addColumn<QStringList>("fields"); // address, port, user name, password
        QTest::addColumn<int>("pPort");
        QTest::addColumn<QString>("fileTypeName");

        // Four empty texts, one for each proxy field.
        const QStringList empty{"", "", "", ""};
        // The default file made by WriteDefaultSettingsFile: only the sounds box is on, the pop-up
        // sits on row 2 and the run code is "8BIM".
        QTest::newRow("11-line default file")
            << 11 << Values() << QStringList{"UseSoundsCheck"} << 2 << empty << 0 << QStringLiteral("8BIM");
        // Every line number with the exact word that turns its box on; the code "prvw" selects
        // pop-up row 3.
        QTest::newRow("17 lines, every box on")
            << 17 << Values{{2, "Do Check"},
                            {3, "Delete Cache"},
                            {4, "Use Sounds"},
                            {6, "proxy.example"},
                            {7, "3128"},
                            {8, "ann"},
                            {9, "s3cret"},
                            {10, "Do Use Proxy Server"},
                            {11, "prvw"},
                            {12, "Remember Position"},
                            {13, "10"},
                            {14, "20"},
                            {15, "Remember Size"},
                            {16, "600"},
                            {17, "500"}}
            << QStringList{"UpdateCheck",   "DelCacheCheck",  "UseSoundsCheck",
                           "UseProxyCheck", "WindowPosCheck", "WindowSizeCheck"}
            << 3 << QStringList{"proxy.example", "3128", "ann", "s3cret"} << 3128 << QStringLiteral("prvw");
        // Only the exact words count: the lower-case "do check", a size word on the position line
        // and "yes" all leave their boxes off, and the port text "eighty" is shown as typed while
        // pPort becomes 0.
        QTest::newRow("17 lines, other words count as off, a port that is no number")
            << 17 << Values{{2, "do check"}, {4, "Do Not Use Sounds"}, {7, "eighty"},
                            {11, "MeSa"},    {12, "Remember Size"},    {15, "yes"}}
            << QStringList() << 1 << QStringList{"", "eighty", "", ""} << 0 << QStringLiteral("MeSa");
        // An unknown code selects row 0, yet the run's FileTypeName keeps the stored "ABCD".
        QTest::newRow("a stored creator code outside the four")
            << 17 << Values{{11, "ABCD"}} << QStringList{"UseSoundsCheck"} << 0 << empty << 0 << QStringLiteral("ABCD");
    }

    void opensFromTheFile()
    {
        QFETCH(int, fileLines);
        QFETCH(Values, values);
        QFETCH(QStringList, checked);
        QFETCH(int, popupRow);
        QFETCH(QStringList, fields);
        QFETCH(int, pPort);
        QFETCH(QString, fileTypeName);

        // WriteDefaultSettingsFile needs the settings folder to exist already, so it is made
        // first; writeSettings is used for the 17-line rows.
        if (fileLines == 11) {
            QDir().mkpath(SettingsFolder().path());
            QVERIFY(WriteDefaultSettingsFile());
        } else if (fileLines == 17) {
            writeSettings(values);
        }
        // Snapshot of the file's bytes to prove below that opening writes nothing.
        const QByteArray before = Test::readFileBytes(SettingsFile().path());

        Preferences* w = Preferences::instance();
        // The opened window must match the file line by line: boxes, pop-up row and the four proxy
        // fields.
        QCOMPARE(checkedBoxes(w), checked);
        QCOMPARE(w->TypePopup->currentIndex(), popupRow);
        QCOMPARE((QStringList{w->pAddressField->text(), w->pPortField->text(), w->pUsernameField->text(),
                              w->pPasswordField->text()}),
                 fields);
        // The proxy globals and FileTypeName follow the file as soon as the window opens, unlike
        // the three switches checked below.
        QCOMPARE(Globals::pAddress, fields.at(0));
        // For the "eighty" row the field shows the text while the number taken is 0.
        QCOMPARE(Globals::pPort, pPort);
        QCOMPARE(Globals::pUserName, fields.at(2));
        QCOMPARE(Globals::pPassword, fields.at(3));
        QCOMPARE(Globals::FileTypeName, fileTypeName);
        // Opening reads only; the settings that act at once are set by the close.
        QVERIFY(!Globals::UseProxy);
        QVERIFY(!Globals::DeleteCache);
        QVERIFY(!Globals::UseSounds);
        QCOMPARE(Test::readFileBytes(SettingsFile().path()), before);
        // The password field masks what it holds.
        QCOMPARE(w->pPasswordField->echoMode(), QLineEdit::Password);
    }

    void closeWritesEveryLine()
    {
        // Line 1 holds a name, line 5 a damaged line: both go back byte for byte.
        writeSettings({{1, "Ada"}, {13, "1"}, {14, "2"}, {16, "3"}, {17, "4"}});
        {
            SettingsLines lines = ReadSettingsFile();
            lines.setRaw(SettingsLine::HideWarning, QStringLiteral("not*base64 at all"));
            QVERIFY(WriteSettingsFile(lines));
        }
        const QList<QByteArray> before = Test::settingsFileLines();
        // Frame values chosen so that each line they reach can be told apart: left 33, top 44,
        // width 612, height 577.
        MainWindow* main = platform::MakeInstance<MainWindow>();
        main->SetWidth(612);
        main->SetHeight(577);
        main->SetLeft(33);
        main->SetTop(44);

        Preferences* w = Preferences::instance();
        w->UpdateCheck->setChecked(true);
        w->DelCacheCheck->setChecked(true);
        w->UseSoundsCheck->setChecked(false);
        w->WindowPosCheck->setChecked(true);
        w->UseProxyCheck->setChecked(true);
        // Surrounding spaces and tabs are added to prove the close trims them; "pass word" keeps
        // its inner space.
        w->pAddressField->setText(QStringLiteral("  proxy.example\t"));
        w->pPortField->setText(QStringLiteral(" 8080 "));
        w->pUsernameField->setText(QStringLiteral(" ann "));
        w->pPasswordField->setText(QStringLiteral(" pass word "));
        // Row 1 stands for the code "MeSa", as the data rows of opensFromTheFile show.
        w->TypePopup->setCurrentIndex(1);
        w->close();

        const QList<QByteArray> after = Test::settingsFileLines();
        // The file written is always 17 lines, whatever it held before.
        QCOMPARE(after.size(), 17);
        QCOMPARE(after.at(0), before.at(0));
        QCOMPARE(after.at(4), QByteArray("not*base64 at all"));
        const SettingsLines lines = ReadSettingsFile();
        const QStringList expected{"Ada",
                                   "Do Check",
                                   "Delete Cache",
                                   "Do Not Use Sounds",
                                   "",
                                   "proxy.example",
                                   "8080",
                                   "ann",
                                   "pass word",
                                   "Do Use Proxy Server",
                                   "MeSa",
                                   "Remember Position",
                                   QString::number(main->Top()),
                                   "33",
                                   "Do Not Remember Size",
                                   "612",
                                   "577"};
        // Lines are 1-based, the list is 0-based, hence line - 1.
        for (int line = 1; line <= 17; ++line)
            QCOMPARE(lines.value(line), expected.at(line - 1));
        QCOMPARE(main->Top(), 44);
        // The switches act for the run as soon as the window closes.
        QVERIFY(Globals::DeleteCache);
        QVERIFY(!Globals::UseSounds);
        QVERIFY(Globals::UseProxy);
        QCOMPARE(Globals::pAddress, QStringLiteral("proxy.example"));
        QCOMPARE(Globals::pPort, 8080);
        QCOMPARE(Globals::pUserName, QStringLiteral("ann"));
        QCOMPARE(Globals::pPassword, QStringLiteral("pass word"));
        QCOMPARE(Globals::FileTypeName, QStringLiteral("MeSa"));
        // Mac type and creator codes are checked only where the file system stores them.
        if (Test::fileSystemKeepsMacCodes()) {
            QCOMPARE(SettingsFile().MacType(), QStringLiteral("pref"));
            QCOMPARE(SettingsFile().MacCreator(), QStringLiteral("Qwlk"));
        }
    }

    // Whatever the fields hold goes to the file and comes back into them as it was, a leading
    // U+FEFF (which UTF-8 decoders like to take for a byte order mark) included.
    void fieldsKeepEveryCharacter()
    {
        // A file must exist for the close to save into it.
        writeSettings({});
        const QString feff(QChar(0xFEFF));
        // The user name field holds a lone U+FEFF and the password two of them before the text,
        // the cases where a decoder would take it as a byte order mark and drop it.
        const QStringList typed{feff + QStringLiteral("proxy.example"), feff + QStringLiteral("8080"), feff,
                                feff + feff + QStringLiteral("pass")};
        Preferences* w = Preferences::instance();
        const QList<QLineEdit*> fields{w->pAddressField, w->pPortField, w->pUsernameField, w->pPasswordField};
        for (qsizetype i = 0; i < fields.size(); ++i)
            fields.at(i)->setText(typed.at(i));
        w->close();
        // The trimming seen in closeWritesEveryLine leaves U+FEFF alone: the global gets the text
        // exactly as typed.
        QCOMPARE(Globals::pPassword, typed.at(3));

        // A new window reads the fields back from the file, so this compares what was stored
        // against what was typed.
        w = Preferences::instance();
        QStringList shown;
        for (QLineEdit* field : {w->pAddressField, w->pPortField, w->pUsernameField, w->pPasswordField})
            shown << field->text();
        QCOMPARE(shown, typed);
        QCOMPARE(Globals::pAddress, typed.at(0));
        QCOMPARE(Globals::pUserName, typed.at(2));
    }

    // A field takes no more than its settings line can hold, so what it gives is read back whole,
    // however long a text is pasted into it (three bytes of UTF-8 a character here).
    void aLongValueIsReadBackWhole()
    {
        writeSettings({});
        Preferences* w = Preferences::instance();
        // MaxValueChars + 4000 euro signs, each three bytes of UTF-8, far more than one line can
        // take.
        w->pPasswordField->setText(QString(SettingsLine::MaxValueChars + 4000, QChar(0x20AC)));
        w->close();
        const SettingsLines lines = ReadSettingsFile();
        // isCut would report a line that had been truncated while being stored or read.
        QVERIFY(!lines.isCut(SettingsLine::ProxyPassword));
        // Exactly MaxValueChars characters survive, for example 3 × MaxValueChars bytes on the
        // line; the extra 4000 never reach the file.
        QCOMPARE(lines.value(SettingsLine::ProxyPassword), QString(SettingsLine::MaxValueChars, QChar(0x20AC)));
    }

    void closeOfAnUntouchedWindowWithAnOutsideCode()
    {
        // An 11-line file becomes 17 lines; the unknown creator code is written as row 0's.
        QDir().mkpath(SettingsFolder().path());
        // The code "ABCD" matches no pop-up row, so the window opens on row 0.
        writeSettings({{11, "ABCD"}});
        MainWindow* main = platform::MakeInstance<MainWindow>();
        // Closed untouched: row 0's code still replaces the stored unknown code.
        Preferences::instance()->close();
        const SettingsLines lines = ReadSettingsFile();
        // The file and the run both take "GKON", the code of row 0.
        QCOMPARE(lines.value(SettingsLine::FileType), QStringLiteral("GKON"));
        QCOMPARE(Globals::FileTypeName, QStringLiteral("GKON"));
        // The frame lines take the main window's current size.
        QCOMPARE(lines.number(SettingsLine::Width), main->Width());
        QCOMPARE(lines.number(SettingsLine::Height), main->Height());
        // An empty port field stays empty on its line; it is not written as 0.
        QCOMPARE(lines.value(SettingsLine::ProxyPort), QString());
    }

    void withoutAMainWindowTheFrameLinesStay()
    {
        // Frame values that no main window could supply, so any rewrite of them would show.
        writeSettings({{13, "11"}, {14, "12"}, {16, "613"}, {17, "514"}});
        Preferences::instance()->close();
        // The test relies on no main window existing, as init ensures.
        QVERIFY(!platform::CurrentInstance<MainWindow>());
        const QList<QByteArray> lines = Test::settingsFileLines();
        QCOMPARE(lines.size(), 17);
        QCOMPARE(lines.at(12), QByteArray("11"));
        QCOMPARE(lines.at(13), QByteArray("12"));
        QCOMPARE(lines.at(15), QByteArray("613"));
        QCOMPARE(lines.at(16), QByteArray("514"));
    }

    // Without a file to load from, the window shows the run's values, so that closing it
    // untouched changes none of them; nothing is written.
    void noFileShowsTheRunsValuesAndAnUntouchedCloseKeepsThem_data()
    {
        // A folder made at the settings file's path stands for a file that cannot be read.
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<bool>("launchRead"); // the values a launch read from a file, or none

        // Reset globals, no file: nothing checked, row 0 and empty fields.
        QTest::newRow("first launch: the initial values") << false << false;
        QTest::newRow("the file went away during the run") << false << true;
        // There is no row with an unreadable file and no launch values.
        QTest::newRow("an unreadable file (a folder in its place)") << true << true;
    }

    void noFileShowsTheRunsValuesAndAnUntouchedCloseKeepsThem()
    {
        QFETCH(bool, unreadable);
        QFETCH(bool, launchRead);
        // Makes a directory where the settings file belongs, so that path exists but cannot be
        // read as a file.
        if (unreadable)
            QVERIFY(QDir().mkpath(SettingsFile().path()));
        // Sets the globals a launch would have read from a file that is not there now.
        if (launchRead) {
            Globals::DeleteCache = true;
            Globals::UseSounds = false;
            Globals::UseProxy = true;
            Globals::pAddress = QStringLiteral("proxy.example");
            Globals::pPort = 3128;
            Globals::pUserName = QStringLiteral("ann");
            Globals::pPassword = QStringLiteral("s3cret");
            Globals::FileTypeName = QStringLiteral("prvw");
        }
        // Snapshot of every value the window can set, compared after an untouched close.
        const QStringList before = runValues();

        Preferences* w = Preferences::instance();
        // DeleteCache and UseProxy are on and UseSounds is off, so only those two boxes show
        // checked.
        QCOMPARE(checkedBoxes(w), launchRead ? QStringList({"DelCacheCheck", "UseProxyCheck"}) : QStringList());
        // "prvw" selects row 3; an empty code falls back to row 0.
        QCOMPARE(w->TypePopup->currentIndex(), launchRead ? 3 : 0);
        QCOMPARE((QStringList{w->pAddressField->text(), w->pPortField->text(), w->pUsernameField->text(),
                              w->pPasswordField->text()}),
                 launchRead ? QStringList({"proxy.example", "3128", "ann", "s3cret"}) : QStringList({"", "", "", ""}));
        w->close();
        QCOMPARE(runValues(), before);
        // No file is created: Exists is true only where the test itself put a folder.
        QCOMPARE(SettingsFile().Exists(), unreadable);
    }

    // Without a settings file the pop-up shows "GraphicConverter" for a run code that no row
    // stands for; choosing that row makes the run use its code, as the pop-up says.
    void choosingTheRowShownForARunCodeUsesItsCode_data()
    {
        // Both run codes have no row of their own, so the pop-up shows row 0.
        QTest::addColumn<QString>("runCode");
        QTest::newRow("no code (first launch)") << "";
        QTest::newRow("a code no row stands for") << "ABCD";
    }
    void choosingTheRowShownForARunCodeUsesItsCode()
    {
        QFETCH(QString, runCode);
        // No settings file exists here, so the window takes the run's code.
        Globals::FileTypeName = runCode;
        Preferences* w = Preferences::instance();
        // The Files page holds the pop-up, so it is shown before the pop-up is opened.
        clickItem(w, w->ToolbarItem2);
        QCOMPARE(w->TypePopup->currentText(), QStringLiteral("GraphicConverter"));
        // Opens the list, accepts the highlighted row 0 with Return and waits for the list to
        // close, as a user choosing that row would.
        w->TypePopup->showPopup();
        QTRY_VERIFY(w->TypePopup->view()->isVisible());
        QTest::keyClick(w->TypePopup->view(), Qt::Key_Return);
        QTRY_VERIFY(!w->TypePopup->view()->isVisible());
        QCOMPARE(w->TypePopup->currentIndex(), 0);
        w->close();
        // Choosing the shown row makes its code the run's, even though it was already the current
        // row.
        QCOMPARE(Globals::FileTypeName, QStringLiteral("GKON"));
        // Without a file nothing is written.
        QVERIFY(!SettingsFile().Exists());
    }

    // With no file, or one that cannot be read, nothing is written, but the run takes the values.
    void noFileOrAnUnreadableOneStillSetsTheRunsValues_data()
    {
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("no file") << false;
        QTest::newRow("unreadable file (a folder in its place)") << true;
    }

    void noFileOrAnUnreadableOneStillSetsTheRunsValues()
    {
        QFETCH(bool, unreadable);
        // The folder case keeps the path unreadable as a file throughout the test.
        if (unreadable)
            QVERIFY(QDir().mkpath(SettingsFile().path()));
        Preferences* w = Preferences::instance();
        w->UseProxyCheck->setChecked(true);
        w->pAddressField->setText(QStringLiteral(" 127.0.0.1 "));
        w->pPortField->setText(QStringLiteral("3128"));
        w->DelCacheCheck->setChecked(true);
        w->TypePopup->setCurrentIndex(2);
        // The Network page is index 2, which the close stores in PanelValue.
        clickItem(w, w->ToolbarItem3);
        w->close();
        QCOMPARE(Globals::PanelValue, 2);
        QVERIFY(Globals::UseProxy);
        QVERIFY(Globals::DeleteCache);
        QVERIFY(!Globals::UseSounds); // untouched: as the run had it
        // The address is trimmed for the run just as it is for the file.
        QCOMPARE(Globals::pAddress, QStringLiteral("127.0.0.1"));
        QCOMPARE(Globals::pPort, 3128);
        // Row 2 stands for "8BIM".
        QCOMPARE(Globals::FileTypeName, QStringLiteral("8BIM"));
        // Nothing has been created: the folder case still has its folder and the other case has no
        // file.
        QCOMPARE(SettingsFile().Exists(), unreadable);
        QCOMPARE(SettingsFile().Directory(), unreadable);
    }

    // A close that cannot store the settings says so: a beep, and the cause in the main window's
    // status line. The values act for the run all the same.
    void failedSaveBeepsAndSaysWhy_data()
    {
        // kind picks how the settings path is set up; status is the expected status line text.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status"); // empty: nothing to tell

        // The file exists, but a size limit set during the close stops it from being written.
        QTest::newRow("a full disk (a file size limit)") << "full"
                                                         << "Preferences not saved: file too large.";
        QTest::newRow("a named pipe in the file's place") << "pipe"
                                                          << "Preferences not saved: the file is a named pipe.";
        // With no file there is nothing to save into, so neither a beep nor a message follows.
        QTest::newRow("no file: nothing to save into") << "none" << QString();
        QTest::newRow("someone's file linked in the file's place")
            << "foreign"
            << "Preferences not saved: the file holds no settings.";
    }

    void failedSaveBeepsAndSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        // A real settings file; the size limit is applied only around the close below.
        if (kind == QLatin1String("full")) {
            writeSettings({});
        } else if (kind == QLatin1String("pipe")) {
            QVERIFY(QDir().mkpath(SettingsFolder().path()));
            // A FIFO at the settings path with mode 0600; opening it for reading could block,
            // which the pipe watch would record.
            QVERIFY(::mkfifo(QFile::encodeName(SettingsFile().path()).constData(), 0600) == 0);
            // The watch is kept in a member because it must outlive this test, see the field's
            // comment.
            m_pipeWatch.emplace(SettingsFile().path());
        } else if (kind == QLatin1String("foreign")) {
            // A symlink at the settings path points to a text file with no settings in it, made
            // readable by all with mode 0644.
            QVERIFY(QDir().mkpath(SettingsFolder().path()));
            const QString notes = Test::homePath() + QStringLiteral("/notes.txt");
            QVERIFY(Test::writeFileBytes(notes, "Buy milk.\nCall Ada.\n"));
            QVERIFY(::chmod(QFile::encodeName(notes).constData(), 0644) == 0);
            QVERIFY(QFile::link(notes, SettingsFile().path()));
        }
        // In the full and foreign cases a file exists whose bytes and mode must come through the
        // failed save unchanged.
        const bool kept = kind == QLatin1String("full") || kind == QLatin1String("foreign");
        const QByteArray before = kept ? Test::readFileBytes(SettingsFile().path()) : "";
        // Read for every kind but compared only when the file is kept.
        const int mode = Test::permissionsOf(SettingsFile().path());
        MainWindow* main = platform::MakeInstance<MainWindow>();
        // Status line text before the close, expected to remain when there is nothing to tell.
        const QString idle = main->StatsText->text();
        // Beeps are counted from here, so only the close's beep counts.
        const int beeps = platform::BeepCount();

        Preferences* w = Preferences::instance();
        // Changes from the starting values, so the globals below show that the run takes them
        // despite the failed save.
        w->UseSoundsCheck->setChecked(false);
        w->DelCacheCheck->setChecked(true);
        {
            // The limit is scoped to the close and is lifted before the file is read back below.
            std::optional<Test::FileSizeLimit> limit;
            if (kind == QLatin1String("full")) {
                limit.emplace(100);
                // Some environments cannot set the limit, and then the test is skipped.
                if (!limit->isActive())
                    QSKIP("The file size limit cannot be set here.");
            }
            w->close();
        }
        // One beep for each message shown, none when the status is empty.
        QCOMPARE(platform::BeepCount(), beeps + (status.isEmpty() ? 0 : 1));
        QCOMPARE(main->StatsText->text(), status.isEmpty() ? idle : status);
        QVERIFY(!Globals::UseSounds);
        QVERIFY(Globals::DeleteCache);
        if (kept) {
            QCOMPARE(Test::readFileBytes(SettingsFile().path()), before);
            QCOMPARE(Test::permissionsOf(SettingsFile().path()), mode);
        }
        // Set only in the pipe case: the close must not have opened the pipe to read it.
        if (m_pipeWatch)
            QCOMPARE(m_pipeWatch->readersSeen(), 0);
    }

    void pagesByPanelValue_data()
    {
        // PanelValue picks the page and sets the window's height; the width stays 364.
        QTest::addColumn<int>("panelValue");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("General") << 0 << 137 << 0 << "General";
        QTest::newRow("Files") << 1 << 54 << 1 << "Files";
        QTest::newRow("Network") << 2 << 181 << 2 << "Network";
        // A value with no page keeps the layout's 337 height, shows page 0 and keeps the title
        // "Preferences".
        QTest::newRow("no page: the layout") << 7 << 337 << 0 << "Preferences";
    }

    void pagesByPanelValue()
    {
        QFETCH(int, panelValue);
        QFETCH(int, height);
        QFETCH(int, page);
        QFETCH(QString, title);

        int madeTop = 0;
        {
            // A window made directly and never opened gives the layout's size and top; it is
            // destroyed when the block ends.
            Preferences made; // as the layout places it, before it opens
            madeTop = made.Top();
            QCOMPARE(QSize(made.Width(), made.Height()), QSize(364, 337));
        }
        // Set before instance() because the window reads it when it opens.
        Globals::PanelValue = panelValue;
        Preferences* w = Preferences::instance();
        QCOMPARE(QSize(w->Width(), w->Height()), QSize(364, height));
        // The opened window sits 54 below the layout's top.
        QCOMPARE(w->Top(), madeTop + 54);
        QCOMPARE(w->PagePanel1->currentIndex(), page);
        QCOMPARE(w->Title(), title);
        // Opening must not move the focus onto the proxy box; only a Network click does that.
        QVERIFY(w->focusWidget() != w->UseProxyCheck); // opening leaves the focus alone
        // The window's size is fixed, even though its height changes with the page.
        QVERIFY(!w->userResizable());
    }

    void toolbarItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("focusOnProxyBox");
        QTest::newRow("General") << "ToolbarItem1" << 137 << 0 << "General" << false;
        QTest::newRow("Files") << "ToolbarItem2" << 54 << 1 << "Files" << false;
        QTest::newRow("Network") << "ToolbarItem3" << 181 << 2 << "Network" << true;
    }

    void toolbarItems()
    {
        QFETCH(QString, item);
        QFETCH(int, height);
        QFETCH(int, page);
        QFETCH(QString, title);
        QFETCH(bool, focusOnProxyBox);

        // The window opens on the Files page, so each item's click starts from there.
        Globals::PanelValue = 1;
        Preferences* w = Preferences::instance();
        // The toolbar click needs a shown window.
        w->Show();
        // Position before the clicks: a page change alters the height but never moves the window.
        const int top = w->Top();
        const int left = w->Left();
        // The item is looked up by its object name, taken from the data row.
        QAction* action = w->Toolbar1->Item(item);
        QVERIFY(action);
        QVERIFY(!action->icon().isNull());
        QCOMPARE(action->text(), title);
        // A second click on the page already shown must give the same size, page, title and focus.
        for (int click = 0; click < 2; ++click) { // a click on the page shown does the same again
            clickItem(w, action);
            QCOMPARE(QSize(w->Width(), w->Height()), QSize(364, height));
            QCOMPARE(QPoint(w->Left(), w->Top()), QPoint(left, top));
            QCOMPARE(w->PagePanel1->currentIndex(), page);
            QCOMPARE(w->Title(), title);
            QCOMPARE(w->focusWidget() == w->UseProxyCheck, focusOnProxyBox);
        }
        // Clicks alone leave PanelValue alone; only the close writes it.
        QCOMPARE(Globals::PanelValue, 1); // the close stores the page, not the click
    }

    // The close box clicked while the window still grows to a page's height: the window saves
    // and goes only once the toolbar's click has been handled, and shows no page after its close.
    void closedWhileItsPageResizes()
    {
        writeSettings({});
        // A QPointer goes null when the window object is deleted, which shows below when the
        // closed window is released.
        const QPointer<Preferences> w = Preferences::instance();
        QVERIFY(w->isVisible());

        // With animated transitions the resize to the Network page's height runs over several
        // turns of the event loop.
        platform::setWindowTransitionsAnimatedForTesting(true);
        // A zero-time timer fires the close from inside the event loop that the animated click
        // runs.
        QTimer::singleShot(0, w, [w] { w->close(); });
        clickItem(w, w->ToolbarItem3);
        // nullopt returns the transitions to their default for later tests.
        platform::setWindowTransitionsAnimatedForTesting(std::nullopt);

        // The closed window still exists until the closed windows are released.
        QVERIFY(w);
        QVERIFY(w->isClosed());
        // The close came before the Network page was shown, so the title is still General and
        // PanelValue is 0.
        QCOMPARE(w->Title(), QStringLiteral("General"));
        QCOMPARE(Globals::PanelValue, 0);
        // The close still saved a full 17-line file.
        QCOMPARE(Test::settingsFileLines().size(), 17);
        // Releasing the closed windows deletes them, so the QPointer is now null.
        Test::releaseClosedWindows();
        QVERIFY(!w);
    }

    void lastPageOpensAgainInTheSameRun()
    {
        Preferences* w = Preferences::instance();
        // With globals reset the first window opens on General.
        QCOMPARE(w->Title(), QStringLiteral("General"));
        clickItem(w, w->ToolbarItem2);
        w->close();
        // The close stores the Files page index, 1.
        QCOMPARE(Globals::PanelValue, 1);
        Preferences* again = Preferences::instance();
        // A new window object is made; the closed one is not reused.
        QVERIFY(again != w);
        QCOMPARE(again->Title(), QStringLiteral("Files"));
        // The reopened window has the Files page's height, 54.
        QCOMPARE(QSize(again->Width(), again->Height()), QSize(364, 54));
    }

    void proxyBoxDrivesTheFields()
    {
        // A file with the proxy on, so the window opens with the box checked.
        writeSettings({{6, "proxy.example"}, {7, "3128"}, {10, "Do Use Proxy Server"}});
        Preferences* w = Preferences::instance();
        const QList<QLineEdit*> fields{w->pAddressField, w->pPortField, w->pUsernameField, w->pPasswordField};
        // Loading the checked box raised its Action: the fields follow it, the focus is in the address.
        for (QLineEdit* field : fields)
            QVERIFY(field->isEnabled());
        // Opening with the box checked puts the focus in the address field.
        QCOMPARE(w->focusWidget(), w->pAddressField);

        // Unchecking disables the four fields but keeps their text, and the close still writes the
        // address.
        w->UseProxyCheck->setChecked(false);
        for (QLineEdit* field : fields)
            QVERIFY(!field->isEnabled());
        QCOMPARE(w->pAddressField->text(), QStringLiteral("proxy.example"));
        w->close();
        SettingsLines lines = ReadSettingsFile();
        QCOMPARE(lines.value(SettingsLine::UseProxy), QStringLiteral("Do Not Use Proxy Server"));
        QCOMPARE(lines.value(SettingsLine::ProxyAddress), QStringLiteral("proxy.example"));

        // Opened with the box off, the fields are enabled as made; checking it puts the focus in the address.
        w = Preferences::instance();
        // The file now says the proxy is off.
        QVERIFY(!w->UseProxyCheck->isChecked());
        // The Network click puts the focus on the proxy box, as in toolbarItems.
        clickItem(w, w->ToolbarItem3);
        QCOMPARE(w->focusWidget(), w->UseProxyCheck);
        // With the box off the fields stay enabled after opening, since opening raised no Action
        // for an unchecked box.
        for (QLineEdit* field : {w->pAddressField, w->pPortField, w->pUsernameField, w->pPasswordField})
            QVERIFY(field->isEnabled());
        // Checking the box moves the focus into the address field.
        w->UseProxyCheck->setChecked(true);
        QCOMPARE(w->focusWidget(), w->pAddressField);
    }

    void commandWClosesAndSaves_data()
    {
        // Qt maps Qt::ControlModifier to the Command key on macOS, so these rows cover the
        // Command-W shortcut there.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << true;
        // Shift added to Ctrl+W still closes.
        QTest::newRow("Ctrl+Shift+W") << int(Qt::Key_W) << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
        // A plain w is ordinary text for the field and must not close.
        QTest::newRow("w alone") << int(Qt::Key_W) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+E") << int(Qt::Key_E) << int(Qt::ControlModifier) << false;
    }

    void commandWClosesAndSaves()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        // The default file has 11 lines and a save writes 17, so the line count shows whether the
        // key saved.
        QDir().mkpath(SettingsFolder().path());
        QVERIFY(WriteDefaultSettingsFile());
        Preferences* w = Preferences::instance();
        w->Show();
        // A change that a save would write as "Do Check" on the update line.
        w->UpdateCheck->setChecked(true);
        // Typed in a field, as a user would: the field takes plain keys, the window Ctrl+W.
        clickItem(w, w->ToolbarItem3);
        // The focus is put in the field explicitly, so the key goes to a line edit as it would
        // when a user types.
        w->pAddressField->setFocus();
        QTest::keyClick(w->pAddressField, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w->isClosed(), closes);
        // The 11 lines stay untouched when the key does not close.
        QCOMPARE(Test::settingsFileLines().size(), closes ? 17 : 11);
        if (closes)
            QCOMPARE(ReadSettingsFile().value(SettingsLine::CheckForUpdates), QStringLiteral("Do Check"));
    }

    void commandWFromTheOpenedFilePopupClosesAndSaves()
    {
        // Start from the 11-line default file, so a save shows up as 17 lines.
        QDir().mkpath(SettingsFolder().path());
        QVERIFY(WriteDefaultSettingsFile());
        Preferences* w = Preferences::instance();
        w->Show();
        // The pop-up cannot open over a window that has not been exposed yet.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        clickItem(w, w->ToolbarItem2);
        // Row 2's code "8BIM" is what the save must write.
        w->TypePopup->setCurrentIndex(2);
        // The pop-up is opened with a click and left with Escape; it keeps the focus.
        QTest::mouseClick(w->TypePopup, Qt::LeftButton);
        // Waits for the pop-up to appear and, after Escape, to go away.
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // After Escape the focus is back on the combo box, which then receives Ctrl+W.
        QCOMPARE(QApplication::focusWidget(), w->TypePopup);
        QTest::keyClick(w->TypePopup, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(w->isClosed());
        QCOMPARE(Test::settingsFileLines().size(), 17);
        QCOMPARE(ReadSettingsFile().value(SettingsLine::FileType), QStringLiteral("8BIM"));
    }

    void proxyActsOnTheNextRequest()
    {
        // A local server that records each request it gets; it stands as the proxy.
        Test::FixtureServer server;
        QVERIFY(server.start());
        // A route for the archive page, so the request made through the proxy gets a page back.
        server.route(QStringLiteral("/apod/archivepix.html"), Test::FixtureServer::Response::page("<html></html>"));
        // A settings file must exist for the close to save the proxy settings.
        writeSettings({});
        // The main window makes the request after the preferences close.
        MainWindow* main = platform::MakeInstance<MainWindow>();

        Preferences* w = Preferences::instance();
        // The Network page shows the proxy box.
        clickItem(w, w->ToolbarItem3);
        // Clicked near the box's left edge, halfway down, as a user would click it.
        QTest::mouseClick(w->UseProxyCheck, Qt::LeftButton, {}, QPoint(6, w->UseProxyCheck->height() / 2));
        QVERIFY(w->UseProxyCheck->isChecked());
        // Checking the box moved the focus into the address field, so typing goes there; the
        // trailing space is trimmed on save.
        QTest::keyClicks(w->focusWidget(), QStringLiteral("127.0.0.1 "));
        w->pPortField->setFocus();
        // The leading space before the port is trimmed too, as the port line checked below shows.
        QTest::keyClicks(w->pPortField, QStringLiteral(" %1").arg(server.port()));
        w->close();

        // Starts the connection that must go through the proxy just set.
        main->FileConnect_Action();
        // Waits until the server has recorded at least one request.
        QTRY_VERIFY(!server.requests().isEmpty());
        const Test::FixtureServer::Request& request = server.requests().constFirst();
        QVERIFY(request.proxied());
        // A request sent to a proxy names the full absolute URL of the real server, not only the
        // path.
        QCOMPARE(request.target, QByteArray("http://" + APODServer().toUtf8() + "/apod/archivepix.html"));

        const SettingsLines lines = ReadSettingsFile();
        QCOMPARE(lines.value(SettingsLine::UseProxy), QStringLiteral("Do Use Proxy Server"));
        QCOMPARE(lines.value(SettingsLine::ProxyAddress), QStringLiteral("127.0.0.1"));
        QCOMPARE(lines.value(SettingsLine::ProxyPort), QString::number(server.port()));
        // Disconnects the socket before the local server goes out of scope at the end of the test.
        main->TCPSocket1->Disconnect();
    }
};

STARWICK_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
