/*
 * Tests how App::Open starts up from the settings file and places the main window. A first launch
 * writes an encoded default file but leaves Globals and the window as they were; a later launch
 * decodes the lines into Globals, sizes and places the window from remembered values, keeps it on
 * the screen and writes nothing. Other tests cover removing the temporary files left by an
 * interrupted settings write or download, the title-bar buttons of each window kind, and how
 * damaged or unreadable settings are reported without being replaced. init closes any main window
 * before it clears the home folder and resets Globals, because a close writes the settings file.
 */
#include "browser/httpalert.h"
#include "browser/mainwindow.h"
#include "dialogs/aboutbox.h"
#include "dialogs/noupdatewindow.h"
#include "dialogs/personalizewindow.h"
#include "dialogs/preferences.h"
#include "dialogs/systemeventalert.h"
#include "dialogs/updatecheckwindow.h"
#include "dialogs/updateneeded.h"
#include "platform/system.h"
#include "platform/windowmanager.h"
#include "shell/app.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "support/settingsfiles.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>

#include <functional>

using namespace Starwick;

namespace {

using Test::writeSettings;

// Closing a main window is a quit, which stores its frame in the settings file: tests close the
// last one before they lay out the home of the next launch.
void closeMainWindow()
{
    // Does nothing when there is no main window to close.
    if (MainWindow* old = MainWindow::existing())
        old->close();
}

MainWindow* freshMainWindow()
{
    // Each test calls this before App::Open, which then sizes and places the window it returns.
    return MainWindow::instance();
}

} // namespace

class TestApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The quit handler is replaced by one that does nothing, so closing a main window, which
        // counts as a quit, does not end the test process.
        platform::setQuitHandlerForTesting([](int) {});
    }

    void init()
    {
        // The close has to come before clearHome: it writes the settings file, and closing
        // afterwards would leave the previous test's frame in the fresh home.
        closeMainWindow();
        Test::clearHome();
        Globals::ResetForTesting();
    }

    void firstLaunchWritesTheDefaultFileOnly()
    {
        MainWindow* window = freshMainWindow();
        const QRect frame = window->geometry();
        App app;
        app.Open();

        // Open leaves the cache folder existing as a directory.
        QVERIFY(CacheFolder().Directory());
        const QStringList lines =
            QString::fromUtf8(Test::readFileBytes(SettingsFile().path())).split(u'\n', Qt::SkipEmptyParts);
        // Empty parts are skipped when splitting, yet the four empty settings among the expected
        // values still take a line each, so an encoded empty value is not an empty line.
        QCOMPARE(lines.size(), 11);
        const QStringList expected{"Not Personalized",
                                   "Do Not Check",
                                   "Do Not Delete Cache",
                                   "Use Sounds",
                                   "Do Not Hide Warning",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "Do Not Use Proxy Server",
                                   "8BIM"};
        // Each line is compared only after DecodeSetting, because the file holds encoded values
        // rather than the plain text.
        for (int i = 0; i < 11; ++i)
            QCOMPARE(DecodeSetting(lines.at(i)), expected.at(i));
        // The type and creator codes are checked only where the file system keeps them.
        if (Test::fileSystemKeepsMacCodes()) {
            QCOMPARE(SettingsFile().MacType(), QStringLiteral("pref"));
            QCOMPARE(SettingsFile().MacCreator(), QStringLiteral("Qwlk"));
        }
        // The defaults act only from the next launch on.
        QVERIFY(!Globals::UseSounds);
        QVERIFY(Globals::FileTypeName.isEmpty());
        QVERIFY(!Globals::Registered);
        QCOMPARE(window->geometry(), frame);
        QCOMPARE(Globals::LastIndex, 0);
    }

    void secondLaunchReadsCentresAndWritesNothing()
    {
        {
            freshMainWindow();
            App first;
            first.Open();
            // This close is the first quit, and it writes the window's frame into the file the
            // second launch will read.
            closeMainWindow(); // the first quit rewrites the file with the window's frame
        }
        const QByteArray before = Test::readFileBytes(SettingsFile().path());
        const QDateTime modified = QFileInfo(SettingsFile().path()).lastModified();
        // Resetting Globals here acts like a new process, so every value below has to come from
        // the file.
        Globals::ResetForTesting();
        MainWindow* window = freshMainWindow();
        // Moving the window to the left edge makes the centring done by the second Open show as a
        // change.
        window->SetLeft(3);
        App second;
        second.Open();
        QVERIFY(Globals::UseSounds);
        QCOMPARE(Globals::FileTypeName, QStringLiteral("8BIM"));
        // 540 × 545 is the layout size. Centring subtracts half of 540, that is 270, from the
        // screen's middle: on an 800-wide screen starting at 0, Left becomes 400 − 270 = 130.
        QCOMPARE(QSize(window->Width(), window->Height()), QSize(540, 545));
        const QRect screen = platform::ScreenAvailableGeometry();
        QCOMPARE(window->Left(), screen.left() + screen.width() / 2 - 270);
        // Both the bytes and the modification time are unchanged, which shows the second launch
        // did not write the file again, not even with the same content.
        QCOMPARE(Test::readFileBytes(SettingsFile().path()), before);
        QCOMPARE(QFileInfo(SettingsFile().path()).lastModified(), modified);
    }

    // A settings write killed between linking its temporary file and renaming it over the file
    // leaves "Starwick Preferences." and six letters beside it, a download killed mid-way its
    // ".part-" file in the cache; the next launch removes those and nothing else.
    void leftoversOfACutWrite_data()
    {
        QTest::addColumn<bool>("settingsExist");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        // Only "Starwick Preferences." followed by exactly six letters counts as left over: seven
        // letters, digits among them, or another base name are kept.
        QTest::newRow("a cut write's file") << true << "Starwick Preferences.RAIIjQ" << true;
        QTest::newRow("a cut write's file at a first launch") << false << "Starwick Preferences.xKqWzb" << true;
        QTest::newRow("seven letters") << true << "Starwick Preferences.backups" << false;
        QTest::newRow("letters and digits") << true << "Starwick Preferences.ab12cd" << false;
        QTest::newRow("another file's name") << true << "Starwick Notes.RAIIjQ" << false;
        // Names in the cache folder: a download killed mid-way leaves its temporary file there.
        QTest::newRow("a killed download's file") << true << "Cache/ap241220.jpg.part-3w5e11264sgsf" << true;
        // A finished cached picture has no ".part-" in its name and stays.
        QTest::newRow("a cached picture") << true << "Cache/ap241220.jpg" << false;
    }
    void leftoversOfACutWrite()
    {
        QFETCH(bool, settingsExist);
        QFETCH(QString, name);
        QFETCH(bool, removed);
        // Without a settings file this is a first launch, which still has to remove the leftover
        // as well as write the defaults.
        if (settingsExist)
            writeSettings({{SettingsLine::UserName, "Ada Lovelace"}});
        QDir().mkpath(CacheFolder().path());
        // "Cache/" is six characters long, so mid(6) leaves the file name to put inside the cache
        // folder.
        const QString leftover = name.startsWith(QLatin1String("Cache/")) ? CacheFolder().Child(name.mid(6)).path()
                                                                          : SettingsFolder().Child(name).path();
        QVERIFY(Test::writeFileBytes(leftover, "half a settings file"));
        // Read before Open, so the comparison afterwards shows the existing file was neither
        // rewritten nor removed along with the leftover.
        const QByteArray settings = Test::readFileBytes(SettingsFile().path());
        freshMainWindow();
        App app;
        app.Open();
        QCOMPARE(QFile::exists(leftover), !removed);
        // Either way a settings file exists after Open: the one written before, or the defaults of
        // a first launch.
        QVERIFY(SettingsFile().Exists());
        if (settingsExist) {
            QCOMPARE(Test::readFileBytes(SettingsFile().path()), settings);
            QCOMPARE(Globals::UserName, QStringLiteral("Ada Lovelace"));
        }
    }

    void rememberedFrame_data()
    {
        QTest::addColumn<bool>("position");
        QTest::addColumn<bool>("size");
        QTest::newRow("position and size") << true << true;
        QTest::newRow("position only: layout size, no centring") << true << false;
        QTest::newRow("size only: centred with the remembered width") << false << true;
        QTest::newRow("neither: layout size, centred") << false << false;
    }
    void rememberedFrame()
    {
        QFETCH(bool, position);
        QFETCH(bool, size);
        // The stored frame of 700 × 600 at (40, 120) differs from the layout's 540 × 545, so every
        // row can tell which values were used.
        writeSettings({{SettingsLine::RememberPosition, position ? "Remember Position" : "Do Not Remember Position"},
                       {SettingsLine::RememberSize, size ? "Remember Size" : "Do Not Remember Size"},
                       {SettingsLine::Top, "120"},
                       {SettingsLine::Left, "40"},
                       {SettingsLine::Width, "700"},
                       {SettingsLine::Height, "600"}});
        // As at start-up: the window is made, placed by the application's Open while still
        // hidden, and only then opened and shown.
        MainWindow* window = platform::MakeInstance<MainWindow>();
        QVERIFY(!window->isVisible());
        // Top is recorded before Open because, without a remembered position, only Left is centred
        // and the vertical place stays where the layout put it.
        const int layoutTop = window->Top();
        App app;
        app.Open();
        window->completeOpening();
        QVERIFY(window->isVisible());
        // Centring uses the width actually taken: with the layout's 540 on an 800-wide screen,
        // Left is the screen's left plus (800 − 540) / 2 = 130.
        const QSize expectedSize = size ? QSize(700, 600) : QSize(540, 545);
        QCOMPARE(QSize(window->Width(), window->Height()), expectedSize);
        const QRect screen = platform::ScreenAvailableGeometry();
        if (position) {
            QCOMPARE(window->Top(), 120);
            QCOMPARE(window->Left(), 40);
        } else {
            QCOMPARE(window->Top(), layoutTop);
            QCOMPARE(window->Left(), screen.left() + (screen.width() - expectedSize.width()) / 2);
        }
        // Globals keep the stored values whether or not the window used them.
        QCOMPARE(Globals::wTop, 120);
        QCOMPARE(Globals::wWidth, 700);
    }

    void rememberedFrameComesOntoTheScreen_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QPoint>("topLeft"); // the stored Left and Top
        QTest::addColumn<QSize>("stored");   // the stored Width and Height
        QTest::addColumn<bool>("fits");
        // The offscreen screen is 800 x 800; the window's minimum content size is 540 x 545.
        QTest::newRow("fits: exactly as stored") << "Remember Position"
                                                 << "Remember Size" << QPoint(30, 40) << QSize(600, 550) << true;
        // Placed at (700, 500), a 600 × 550 frame would reach 1300 × 1050, far past the 800 × 800
        // screen, so it has to be moved back.
        QTest::newRow("stored for a larger screen, off the bottom right")
            << "Remember Position"
            << "Remember Size" << QPoint(700, 500) << QSize(600, 550) << false;
        QTest::newRow("position only, off the top left")
            << "Remember Position"
            << "Do Not Remember Size" << QPoint(-400, -300) << QSize(600, 550) << false;
        QTest::newRow("larger than the screen") << "Remember Position"
                                                << "Remember Size" << QPoint(10, 30) << QSize(1300, 1000) << false;
        QTest::newRow("size only, wider than the screen")
            << "Do Not Remember Position"
            << "Remember Size" << QPoint(0, 0) << QSize(1300, 550) << false;
    }
    void rememberedFrameComesOntoTheScreen()
    {
        QFETCH(QString, position);
        QFETCH(QString, size);
        QFETCH(QPoint, topLeft);
        QFETCH(QSize, stored);
        QFETCH(bool, fits);
        writeSettings({{SettingsLine::RememberPosition, position},
                       {SettingsLine::RememberSize, size},
                       {SettingsLine::Top, QString::number(topLeft.y())},
                       {SettingsLine::Left, QString::number(topLeft.x())},
                       {SettingsLine::Width, QString::number(stored.width())},
                       {SettingsLine::Height, QString::number(stored.height())}});
        MainWindow* window = platform::MakeInstance<MainWindow>();
        App app;
        app.Open();
        window->completeOpening();
        // Waiting for exposure lets the window manager add its frame before frameGeometry is
        // measured.
        QVERIFY(QTest::qWaitForWindowExposed(window));

        const QRect screen = platform::ScreenAvailableGeometry();
        // Once framed, the frame itself lies on the screen.
        QTRY_VERIFY(screen.contains(window->frameGeometry()));
        // Only a frame that fits is taken exactly as stored; the others are moved and, where
        // needed, shrunk.
        if (fits) {
            QCOMPARE(QPoint(window->Left(), window->Top()), topLeft);
            QCOMPARE(QSize(window->Width(), window->Height()), stored);
        }
        // Shrunk only as far as the screen, frame and menu bar included: a side that fits keeps its
        // stored length.
        const QSize frame = window->frameGeometry().size() - window->geometry().size();
        // The part of the geometry that lies above Top is counted as the menu bar's height.
        const int menuBar = window->Top() - window->geometry().top();
        if (size == u"Remember Size") {
            // For a stored 1300 × 1000 the width becomes 800 minus the frame's width and the
            // height also loses the menu bar, while a stored 600 × 550 side that fits keeps its
            // length.
            QCOMPARE(window->Width(), std::min(stored.width(), screen.width() - frame.width()));
            QCOMPARE(window->Height(), std::min(stored.height(), screen.height() - frame.height() - menuBar));
        }
        // The stored values themselves stay as read.
        QCOMPARE(Globals::wLeft, topLeft.x());
        QCOMPARE(Globals::wWidth, stored.width());
    }

    void eachWindowKeepsTheTitleBarButtonsOfItsKind_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("minimise");
        QTest::addColumn<bool>("zoom");
        QTest::addColumn<bool>("close");
        QTest::newRow("main window: a document") << "main" << true << true << true;
        QTest::newRow("Preferences: a document without zoom") << "preferences" << true << false << true;
        QTest::newRow("About box: close box only") << "about" << false << false << true;
        QTest::newRow("HTTP alert: movable modal") << "alert" << false << false << true;
        QTest::newRow("desktop-picture warning: movable modal, resizable") << "warning" << false << false << true;
        QTest::newRow("update check: movable modal") << "check" << false << false << true;
        // Both update windows refuse Ctrl+W and show no close box, unlike the update check window.
        QTest::newRow("no update: refuses Ctrl+W, no close box") << "no update" << false << false << false;
        QTest::newRow("update needed: refuses Ctrl+W, no close box") << "update needed" << false << false << false;
        QTest::newRow("owner-name sheet") << "personalize" << false << false << false;
    }
    void eachWindowKeepsTheTitleBarButtonsOfItsKind()
    {
        QFETCH(QString, window);
        QFETCH(bool, minimise);
        QFETCH(bool, zoom);
        QFETCH(bool, close);
        // The main window is made first and returned as it is for "main"; each dialog is made by
        // its lambda only when its row asks for it.
        MainWindow* main = MainWindow::instance();
        const QHash<QString, std::function<QWidget*()>> make{
            {"main", [main] { return main; }},
            {"preferences", [] { return Preferences::instance(); }},
            {"about", [] { return AboutBox::instance(); }},
            {"alert", [] { return HTTPAlert::instance(); }},
            {"warning", [] { return SystemEventAlert::instance(); }},
            {"check", [] { return UpdateCheckWindow::instance(); }},
            {"no update", [] { return NoUpdateWindow::instance(); }},
            {"update needed", [] { return UpdateNeeded::instance(); }},
            {"personalize", [] { return PersonalizeWindow::instance(); }},
        };
        // Every data row's name has to be a key here, because value() on a missing key gives an
        // empty std::function, and calling that throws std::bad_function_call.
        QWidget* w = make.value(window)();
        QCOMPARE(platform::IsWindowCollapsable(w), minimise);
        QCOMPARE(platform::HasZoomBox(w), zoom);
        QCOMPARE(platform::HasCloseBox(w), close);
        // Dialogs are closed so the next row starts without them; the main window stays for init
        // to close.
        if (w != main)
            w->close();
    }

    void ownerName_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("registered");
        QTest::newRow("not personalized") << "Not Personalized" << false;
        // An empty name counts as not registered, like "Not Personalized", and UserName keeps the
        // line as it was read in every row.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a name") << "Ada Lovelace" << true;
        // A name beyond ASCII has to come through encoding and decoding unchanged.
        QTest::newRow("a name outside ASCII") << QStringLiteral("Zoë Ørsted") << true;
    }
    void ownerName()
    {
        QFETCH(QString, line);
        QFETCH(bool, registered);
        writeSettings({{SettingsLine::UserName, line}});
        freshMainWindow();
        App app;
        app.Open();
        QCOMPARE(Globals::Registered, registered);
        QCOMPARE(Globals::UserName, line);
    }

    void creatorCode_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // Only these four codes are taken, and they are compared case by case, so any other value
        // leaves FileTypeName empty.
        for (const char* code : {"GKON", "MeSa", "8BIM", "prvw"})
            QTest::newRow(code) << code << code;
        QTest::newRow("another code is ignored") << "ABCD"
                                                 << "";
        QTest::newRow("letter case counts") << "gkon"
                                            << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void creatorCode()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        writeSettings({{SettingsLine::FileType, line}});
        freshMainWindow();
        App app;
        app.Open();
        QCOMPARE(Globals::FileTypeName, expected);
    }

    void proxyAndFlags()
    {
        // Every value here is the opposite of a first launch's default, so each check below shows
        // the line was read.
        writeSettings({{SettingsLine::DeleteCache, "Delete Cache"},
                       {SettingsLine::UseSounds, "Do Not Use Sounds"},
                       {SettingsLine::HideWarning, "Hide Warning"},
                       {SettingsLine::ProxyAddress, "proxy.example.org"},
                       {SettingsLine::ProxyPort, "3128"},
                       {SettingsLine::ProxyUserName, "ann"},
                       {SettingsLine::ProxyPassword, "sesame"},
                       {SettingsLine::UseProxy, "Do Use Proxy Server"}});
        freshMainWindow();
        App app;
        app.Open();
        QVERIFY(Globals::DeleteCache);
        QVERIFY(!Globals::UseSounds);
        QVERIFY(Globals::HideWarning);
        QVERIFY(Globals::UseProxy);
        QCOMPARE(Globals::pAddress, QStringLiteral("proxy.example.org"));
        // The port line is read as an integer.
        QCOMPARE(Globals::pPort, 3128);
        QCOMPARE(Globals::pUserName, QStringLiteral("ann"));
        QCOMPARE(Globals::pPassword, QStringLiteral("sesame"));
    }

    void damagedAndUnreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a folder stands where the file should be
        QTest::newRow("lines that are not Base64") << QByteArray("%%%\nnot base64 at all\n***\n");
        // Text that is valid Base64 but decodes to no whole block, so no setting comes out of it.
        QTest::newRow("Base64 of no whole blocks") << QByteArray("AAAA\nAAAAAA==\n");
        QTest::newRow("a folder in the file's place") << QByteArray();
    }
    void damagedAndUnreadableFiles()
    {
        QFETCH(QByteArray, content);
        QDir().mkpath(SettingsFolder().path());
        if (content.isEmpty()) {
            // mkpath puts a folder where the settings file belongs, so opening it as a file fails.
            QVERIFY(QDir().mkpath(SettingsFile().path()));
        } else {
            QVERIFY(Test::writeFileBytes(SettingsFile().path(), content));
        }
        freshMainWindow();
        App app;
        app.Open();
        // Globals stay at their reset values, not at the defaults a first launch would write.
        QVERIFY(!Globals::UseSounds);
        QVERIFY(!Globals::UseProxy);
        QVERIFY(!Globals::Registered);
        QVERIFY(Globals::FileTypeName.isEmpty());
        // None of them holds a setting, so none is taken for a settings file.
        QVERIFY(!app.settingsProblem().isEmpty());
        // Nothing replaced what was there.
        if (!content.isEmpty())
            QCOMPARE(Test::readFileBytes(SettingsFile().path()), content);
        else
            QVERIFY(SettingsFile().Directory());
    }
};

STARWICK_TEST_MAIN(TestApp)
#include "tst_app.moc"
