/*
 * Tests the desktop scripts SetDTPic and OpenDTPrefs as run through ScriptService, with DesktopRig
 * writing stub desktop commands, setting the environment and gathering the calls the stubs log. It
 * checks how parameters are typed and passed and that a missing script reports kNotRun. A script
 * that outlives the time limit or the service is ended together with what it started, while one
 * that ends within the grace keeps its daemon. It also checks how the set-wallpaper script picks a
 * method for each desktop and refuses bad names, and which settings program each desktop opens.
 * The rig's init and cleanup run around every test.
 */
#include "platform/scripts.h"
#include "shell/desktopscripts.h"
#include "support/desktoprig.h"
#include "support/testenv.h"

#include <QSignalSpy>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace Starwick {

using platform::ScriptParameter;
using platform::ScriptService;
using ParameterList = QList<ScriptParameter>;

// Runs the two desktop scripts for real, with stand-ins for the desktops' own commands (see
// support/desktoprig.h). The stand-ins here do what the desktop asks; those that fail, linger or lie
// are in tst_wallpaperfailures.cpp.
class TestDesktopScripts : public QObject
{
    Q_OBJECT

private slots:
    // The rig is prepared before each test and taken down after it.
    void init() { m_rig.init(); }
    void cleanup() { m_rig.cleanup(); }

    void runnersPassParameters_data();
    void runnersPassParameters();
    void runnerReadsAShortenedListSafely();
    void missingScriptReportsNotRun();
    void aScriptThatDoesNotEndIsEndedWithAllItStarted_data();
    void aScriptThatDoesNotEndIsEndedWithAllItStarted();
    void aScriptThatEndsWithinTheGraceAtQuitKeepsWhatItStarted();
    void setsWallpaper_data();
    void setsWallpaper();
    void opensWallpaperSettings_data();
    void opensWallpaperSettings();

private:
    Test::DesktopRig m_rig;
};

void TestDesktopScripts::runnersPassParameters_data()
{
    QTest::addColumn<bool>("setPicture");
    QTest::addColumn<QVariantList>("parameters");
    QTest::addColumn<int>("scriptId");
    QTest::addColumn<ParameterList>("expected");

    using Type = ScriptParameter::Type;
    // As the rows show, SetDTPic runs script 168 and OpenDTPrefs script 169.
    QTest::newRow("SetDTPic with an integer")
        << true << QVariantList{42} << 168 << ParameterList{{Type::Integer, QStringLiteral("42")}};
    QTest::newRow("SetDTPic with a string") << true << QVariantList{QStringLiteral("ngc 1300.jpg")} << 168
                                            << ParameterList{{Type::String, QStringLiteral("ngc 1300.jpg")}};
    // The type follows the QVariant, not the text: -7 passes as Integer while the string "7" stays
    // String, and a double or bool passes as String holding its text form.
    QTest::newRow("SetDTPic with several kinds") << true << QVariantList{-7, QStringLiteral("7"), 2.5, true} << 168
                                                 << ParameterList{{Type::Integer, QStringLiteral("-7")},
                                                                  {Type::String, QStringLiteral("7")},
                                                                  {Type::String, QStringLiteral("2.5")},
                                                                  {Type::String, QStringLiteral("true")}};
    QTest::newRow("SetDTPic with none") << true << QVariantList{} << 168 << ParameterList{};
    QTest::newRow("OpenDTPrefs with none") << false << QVariantList{} << 169 << ParameterList{};
    QTest::newRow("OpenDTPrefs with a string")
        << false << QVariantList{QStringLiteral("x")} << 169 << ParameterList{{Type::String, QStringLiteral("x")}};
}

void TestDesktopScripts::runnersPassParameters()
{
    QFETCH(bool, setPicture);
    QFETCH(QVariantList, parameters);
    QFETCH(int, scriptId);
    QFETCH(ParameterList, expected);

    QSignalSpy finished(ScriptService::instance(), &ScriptService::finished);
    // Only one runner is called in each row, chosen by setPicture.
    m_rig.runAndWait([&] { setPicture ? SetDTPic(parameters) : OpenDTPrefs(parameters); });
    const QList<platform::ScriptRun> runs = ScriptService::instance()->recentRuns();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().scriptId, scriptId);
    QCOMPARE(runs.first().parameters, expected);
    // The script received exactly these arguments (no desktop here, so it changed nothing).
    QCOMPARE(finished.size(), 1);
    // finished carries the script id, its arguments and its exit code, in that order.
    QCOMPARE(finished.first().at(0).toInt(), scriptId);
    QCOMPARE(finished.first().at(1).toStringList(), runs.first().arguments());
    // With no desktop in the environment, the script ends with a nonzero code.
    QVERIFY(finished.first().at(2).toInt() != 0);
    // No stub logged a call, so the script changed nothing.
    QVERIFY(m_rig.loggedCalls().isEmpty());
}

void TestDesktopScripts::runnerReadsAShortenedListSafely()
{
    // An event handled while the runner hands control back empties the caller's list.
    QVariantList parameters{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    // A zero-delay timer runs only once the event loop does, which happens while the runner hands
    // back control; the run records only "first", so the runner stops at the list's current end
    // instead of reading the removed items.
    QTimer::singleShot(0, this, [&parameters] { parameters.clear(); });
    m_rig.runAndWait([&] { SetDTPic(parameters); });
    const QList<platform::ScriptRun> runs = ScriptService::instance()->recentRuns();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().arguments(), QStringList{QStringLiteral("first")});
}

void TestDesktopScripts::missingScriptReportsNotRun()
{
    // No script has id 170, so the call reports kNotRun and leaves nothing counted as running.
    QCOMPARE(m_rig.runAndWait([] { platform::ScriptExecute(170); }), ScriptService::kNotRun);
    QCOMPARE(ScriptService::instance()->runningCount(), 0);
}

namespace {

// Whether the process `pid` still runs (a zombie has ended).
bool stillRuns(qint64 pid)
{
    // The process state is read from Linux's /proc.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A pid of zero or less, which is what an empty log file reads as, counts as not running.
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state letter follows the closing parenthesis of the command name and one space, and
    // lastIndexOf allows for a ')' inside the name: in "123 (sleep) S" the ')' is at 10 and the
    // state at 12.
    const qsizetype state = line.lastIndexOf(')') + 2;
    // A line too short to hold a state also counts as not running; 'Z' marks a zombie.
    return state < line.size() && line.at(state) != 'Z';
}

// Starts the set-wallpaper script on a stand-in picture in `folder`, as Set does.
void startSetScript(const QString& folder)
{
    // The content need not be a real PNG, because the stubs never read the picture.
    const QString wp = folder + QStringLiteral("/ap241220.png");
    QVERIFY(Test::writeFileBytes(wp, "not really a PNG"));
    // Start, add and complete are made in that order on one handle, as Set does.
    const platform::ScriptHandle handle = platform::StartParamScript(SetDTPicScript);
    platform::AddStringScriptParam(handle, wp);
    platform::CompleteParamScriptExecute(handle);
}

} // namespace

void TestDesktopScripts::aScriptThatDoesNotEndIsEndedWithAllItStarted_data()
{
    QTest::addColumn<bool>("atQuit"); // else by the time limit
    QTest::newRow("by the time limit") << false;
    QTest::newRow("at quit") << true;
}

void TestDesktopScripts::aScriptThatDoesNotEndIsEndedWithAllItStarted()
{
    QFETCH(bool, atQuit);
    // The desktop's tool never answers, and what it started ignores SIGTERM.
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    // The stub starts a background shell that ignores SIGTERM and writes its pid to ".child",
    // writes its own pid to ".tool", then sleeps; ending both takes more than a SIGTERM to the
    // tool.
    m_rig.writeStub(QStringLiteral("gsettings"), {},
                    "/bin/sh -c 'trap \"\" TERM; echo $$ > \"$STARWICK_STUB_LOG.child\"; exec sleep 1000' &\n"
                    "echo $$ > \"$STARWICK_STUB_LOG.tool\"\n"
                    "sleep 1000");
    ScriptService* service = ScriptService::instance();
    // At quit, a 60 s limit keeps the timeout from acting first; otherwise 1.5 s lets the limit
    // end the script.
    service->setTimeLimit(atQuit ? 60000 : 1500);
    QSignalSpy finished(service, &ScriptService::finished);
    startSetScript(m_rig.imagesFolder());
    const QString log = qEnvironmentVariable("STARWICK_STUB_LOG");
    const auto pidIn = [&log](const char* suffix) {
        return Test::readFileBytes(log + QLatin1String(suffix)).trimmed().toLongLong();
    };
    // The stub writes both pids in the background, so the test waits until both are written and
    // running before it reads them.
    QTRY_VERIFY(stillRuns(pidIn(".tool")) && stillRuns(pidIn(".child")));
    const qint64 tool = pidIn(".tool");
    const qint64 child = pidIn(".child");

    if (atQuit) {
        // Deleting the service stands for quitting: its destructor has to end the script that is
        // still running.
        delete service;
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        // The third argument of finished reports kTimedOut.
        QCOMPARE(finished.constFirst().at(2).toInt(), ScriptService::kTimedOut);
        QCOMPARE(service->runningCount(), 0);
        // The service is shared by all tests, so its time limit goes back to the default.
        service->setTimeLimit(ScriptService::kDefaultTimeLimitMs);
    }
    // Ending may take a moment, and the child that ignores SIGTERM has to be gone too.
    QTRY_VERIFY(!stillRuns(tool));
    QTRY_VERIFY(!stillRuns(child));
}

// A script still running at quit that then ends by itself (sway's, which waits a second for
// swaybg to come up) leaves the daemon it started running, as it would without the quit.
void TestDesktopScripts::aScriptThatEndsWithinTheGraceAtQuitKeepsWhatItStarted()
{
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    // Only on its first call, the stub starts a daemon cut off from the script's input and output,
    // writes its pid followed by a newline, and waits half a second so the script is still running
    // when the service is deleted.
    m_rig.writeStub(QStringLiteral("gsettings"), {},
                    "if [ ! -e \"$STARWICK_STUB_LOG.daemon\" ]; then\n"
                    "    sleep 1000 >/dev/null 2>&1 </dev/null &\n"
                    "    echo $! > \"$STARWICK_STUB_LOG.daemon\"\n"
                    "    sleep 0.5\n"
                    "fi");
    ScriptService* service = ScriptService::instance();
    startSetScript(m_rig.imagesFolder());
    const QString daemonLog = qEnvironmentVariable("STARWICK_STUB_LOG") + QStringLiteral(".daemon");
    // Waiting for the newline makes sure the pid has been written whole before it is read.
    QTRY_VERIFY(Test::readFileBytes(daemonLog).endsWith('\n'));
    const qint64 daemon = Test::readFileBytes(daemonLog).trimmed().toLongLong();
    // The script is still running when the service is deleted.
    QCOMPARE(service->runningCount(), 1);

    delete service;
    // The daemon is checked right after the delete and killed before the QVERIFY, so it does not
    // outlive the test even when the check fails.
    const bool kept = stillRuns(daemon);
    ::kill(pid_t(daemon), SIGKILL);
    QVERIFY(kept);
}

void TestDesktopScripts::setsWallpaper_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("commands"); // as DesktopRig::arrange() takes them
    QTest::addColumn<QString>("name");         // $HOME the home folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("calls"); // $WP the picture's path, $URI its file URI

    const QString background = QStringLiteral("org.gnome.desktop.background");
    const QStringList gnome =
        Test::gsettingsCalls(background, QStringLiteral("picture-uri"), QStringLiteral("$URI")) +
        Test::gsettingsCalls(background, QStringLiteral("picture-uri-dark"), QStringLiteral("$URI"));
    // The name holds shell-special characters (&, quotes, %, $( ), backquotes, a backslash, ;), so
    // any unquoted use would show as a broken or changed call.
    const QString awkward = QStringLiteral("M31 & \"friends\" #2 100% it's $(id) `x` \\n;.jpg");
    // Rows with every stub present show that the script picks its own desktop's method and leaves
    // the others alone.
    const QStringList everything{Test::gsettingsStore(),
                                 QStringLiteral("plasma-apply-wallpaperimage"),
                                 Test::plasmaBus(),
                                 QStringLiteral("xfconf-query"),
                                 QStringLiteral("pcmanfm-qt"),
                                 QStringLiteral("pcmanfm"),
                                 QStringLiteral("swaybg"),
                                 QStringLiteral("feh")};

    QTest::newRow("GNOME sets both keys to an encoded URI")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME")} << QStringList{Test::gsettingsStore()} << awkward
        << 0 << gnome;
    QTest::newRow("Ubuntu's GNOME") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=ubuntu:GNOME")}
                                    << QStringList{Test::gsettingsStore()} << QStringLiteral("m42.jpg") << 0 << gnome;
    QTest::newRow("Budgie before GNOME") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=Budgie:GNOME")}
                                         << QStringList{Test::gsettingsStore()} << QStringLiteral("m42.jpg") << 0
                                         << gnome;
    // The stub's gsettings exits 1 for any key ending in -dark, yet the run still ends with 0 and
    // only one dark-key call is expected after the picture-uri calls.
    QTest::newRow("GNOME before 42, without the dark key")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME")}
        << QStringList{QStringLiteral("gsettings!case $3 in *-dark) exit 1 ;; esac; ") + Test::gsettingsStore().mid(10)}
        << QStringLiteral("m42.jpg") << 0
        << Test::gsettingsCalls(background, QStringLiteral("picture-uri"), QStringLiteral("$URI")) +
               QStringList{gnome.at(2)};
    QTest::newRow("KDE sets every desktop through its desktop script")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=KDE")} << everything << awkward << 0
        << QStringList{Test::plasmaQuestion(), Test::plasmaScriptCall()};
    // dbus-send answers true, but its tail exits 1, so the script ends with 4 after both calls.
    QTest::newRow("KDE whose desktop script fails")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=KDE")}
        << QStringList{QStringLiteral("dbus-send=   boolean true\n"), QStringLiteral("+dbus-send.tail=exit 1")}
        << QStringLiteral("m42.jpg") << 4 << QStringList{Test::plasmaQuestion(), Test::plasmaScriptCall()};
    // KDE is found through KDE_FULL_SESSION when XDG_CURRENT_DESKTOP is not set.
    QTest::newRow("KDE session without the desktop variable")
        << QStringList{QStringLiteral("KDE_FULL_SESSION=true")} << everything << QStringLiteral("m42.jpg") << 0
        << QStringList{Test::plasmaQuestion(), Test::plasmaScriptCall()};

    const QStringList xfce{QStringLiteral("XDG_CURRENT_DESKTOP=XFCE"), QStringLiteral("DISPLAY=:0")};
    const QString xfdesktop = QStringLiteral("&xfdesktop");
    const QStringList xfceLists{QStringLiteral("xfconf-query [-l]"),
                                QStringLiteral("xfconf-query [-c] [xfce4-desktop] [-p] [/backdrop] [-l]")};
    // Builds the logged call that sets last-image for one monitor and workspace, workspace0 unless
    // given, with each argument in brackets.
    const auto xfceSet = [](const QString& monitor, const QString& workspace = QStringLiteral("workspace0")) {
        return QStringLiteral("xfconf-query [-c] [xfce4-desktop] [-p] [/backdrop/screen0/%1/%2/last-image] [-n] [-t] "
                              "[string] [-s] [$WP]")
            .arg(monitor, workspace);
    };
    // Each listed last-image and image-path property is set, color-style is left alone, and a
    // monitorscreen property is made for workspace0 and workspace1, the workspaces seen in the
    // list.
    QTest::newRow("Xfce sets every listed property and those of each workspace on the screen")
        << xfce
        << QStringList{xfdesktop,
                       QStringLiteral("xfconf-query=/backdrop/screen0/monitorVirtual1/workspace0/color-style\n"
                                      "/backdrop/screen0/monitorVirtual1/workspace0/last-image\n"
                                      "/backdrop/screen0/monitoreDP-1/workspace1/last-image\n"
                                      "/backdrop/screen0/monitor0/image-path\n")}
        << QStringLiteral("m42.jpg") << 0
        << xfceLists + QStringList{xfceSet(QStringLiteral("monitorVirtual1")),
                                   xfceSet(QStringLiteral("monitoreDP-1"), QStringLiteral("workspace1")),
                                   QStringLiteral("xfconf-query [-c] [xfce4-desktop] [-p] "
                                                  "[/backdrop/screen0/monitor0/image-path] [-n] [-t] [string] [-s] "
                                                  "[$WP]"),
                                   xfceSet(QStringLiteral("monitorscreen")),
                                   xfceSet(QStringLiteral("monitorscreen"), QStringLiteral("workspace1"))};
    // With no properties listed, each connected output in the xrandr text (eDP-1, DP-2) gets one,
    // the disconnected HDMI-1 gets none, and monitorscreen is added after them.
    QTest::newRow("Xfce without properties makes one per connected output")
        << xfce
        << QStringList{xfdesktop, QStringLiteral("xfconf-query"),
                       QStringLiteral("xrandr=Screen 0: minimum 8 x 8, current 4480 x 1440\n"
                                      "eDP-1 connected primary 1920x1080+0+0 (normal) 344mm x 194mm\n"
                                      "HDMI-1 disconnected (normal left inverted right x axis y axis)\n"
                                      "DP-2 connected 2560x1440+1920+0 (normal) 597mm x 336mm\n")}
        << QStringLiteral("m42.jpg") << 0
        << xfceLists + QStringList{QStringLiteral("xrandr [--query]"), xfceSet(QStringLiteral("monitoreDP-1")),
                                   xfceSet(QStringLiteral("monitorDP-2")), xfceSet(QStringLiteral("monitorscreen"))};
    // With neither properties nor xrandr, the only property made is monitorscreen.
    QTest::newRow("Xfce without properties or xrandr makes the one xfdesktop reads")
        << xfce << QStringList{xfdesktop, QStringLiteral("xfconf-query")} << QStringLiteral("m42.jpg") << 0
        << xfceLists + QStringList{xfceSet(QStringLiteral("monitorscreen"))};
    // The stub exits 5 on any call with -s; the run ends after that one refused call and passes 5
    // on as its exit code.
    QTest::newRow("Xfce whose xfconf-query refuses the value")
        << xfce << QStringList{xfdesktop, QStringLiteral("xfconf-query!case \" $* \" in *\" -s \"*) exit 5 ;; esac")}
        << QStringLiteral("m42.jpg") << 5 << xfceLists + QStringList{xfceSet(QStringLiteral("monitorscreen"))};
    QTest::newRow("Cinnamon") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=X-Cinnamon")} << everything
                              << QStringLiteral("m42.jpg") << 0
                              << Test::gsettingsCalls(QStringLiteral("org.cinnamon.desktop.background"),
                                                      QStringLiteral("picture-uri"), QStringLiteral("$URI"));
    // MATE takes the plain path ($WP), not a URI.
    QTest::newRow("MATE takes a path") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=MATE")} << everything
                                       << awkward << 0
                                       << Test::gsettingsCalls(QStringLiteral("org.mate.background"),
                                                               QStringLiteral("picture-filename"),
                                                               QStringLiteral("$WP"));
    // gsettings would read the path back with "?" for every character beyond ASCII.
    QTest::newRow("MATE in the C locale, a path beyond ASCII")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=MATE"), QStringLiteral("LC_ALL=C")} << everything
        << QStringLiteral("n\u00e9buleuse \u03a9.jpg") << 0
        << Test::gsettingsCalls(QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"),
                                QStringLiteral("$WP"));
    QTest::newRow("LXQt, in a mode that shows the picture")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=LXQt"), QStringLiteral("DISPLAY=:0")}
        << everything + QStringList{QStringLiteral("&pcmanfm-qt --desktop --profile=lxqt")} << QStringLiteral("m42.jpg")
        << 0 << QStringList{QStringLiteral("pcmanfm-qt [--set-wallpaper=$WP] [--wallpaper-mode=stretch]")};
    // LXDE is found through DESKTOP_SESSION alone, and DISPLAY=:0.0 still matches the pcmanfm
    // running with DISPLAY=:0.
    QTest::newRow("LXDE by its session name")
        << QStringList{QStringLiteral("DESKTOP_SESSION=LXDE"), QStringLiteral("DISPLAY=:0.0")}
        << everything + QStringList{QStringLiteral("&DISPLAY=:0 pcmanfm --desktop --profile LXDE")}
        << QStringLiteral("m42.jpg") << 0 << QStringList{QStringLiteral("pcmanfm [--set-wallpaper] [$WP]")};
    const QStringList sway{QStringLiteral("XDG_CURRENT_DESKTOP=sway"), QStringLiteral("WAYLAND_DISPLAY=wayland-1")};
    const QString swaybg = QStringLiteral("swaybg [-i] [$WP] [-m] [fill]");
    // A swaybg that shows the picture stays on after the script's second of waiting.
    const QString showing = QStringLiteral("swaybg!exec sleep 5");
    // A swaybg names its compositor by WAYLAND_DISPLAY, a name under XDG_RUNTIME_DIR or a full path;
    // another compositor's (another session's) is left drawing.
    QTest::newRow("sway starts swaybg and ends the previous one of this compositor only")
        << sway
        << QStringList{QStringLiteral("@socket=$RUNTIME/wayland-1"),
                       showing,
                       QStringLiteral("&!swaybg -i old.jpg"),
                       QStringLiteral("&!WAYLAND_DISPLAY=$RUNTIME/wayland-1 swaybg"),
                       QStringLiteral("&WAYLAND_DISPLAY=wayland-9 swaybg"),
                       QStringLiteral("&XDG_RUNTIME_DIR=$RUNTIME/other swaybg")}
        << QStringLiteral("m42.jpg") << 0 << QStringList{swaybg};
    QTest::newRow("sway with the socket's full path")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=sway"), QStringLiteral("WAYLAND_DISPLAY=$RUNTIME/w")}
        << QStringList{QStringLiteral("@socket=$RUNTIME/w"), showing} << QStringLiteral("m42.jpg") << 0
        << QStringList{swaybg};
    // With no compositor at the socket the script ends with 3 before calling swaybg.
    QTest::newRow("sway with no compositor at the socket")
        << sway << QStringList{showing} << QStringLiteral("m42.jpg") << 3 << QStringList{};
    // A swaybg that exits at once makes the script end with 4.
    QTest::newRow("sway whose swaybg ends at once")
        << sway << QStringList{QStringLiteral("@socket=$RUNTIME/wayland-1"), QStringLiteral("swaybg!exit 1")}
        << QStringLiteral("m42.jpg") << 4 << QStringList{swaybg};
    const QStringList x11{QStringLiteral("DISPLAY=:$X")};
    // feh is chosen while xwallpaper and gsettings are also present, and the awkward name reaches
    // it unchanged.
    QTest::newRow("plain X11 with feh, the name intact")
        << x11
        << QStringList{QStringLiteral("@xserver"), QStringLiteral("feh"), QStringLiteral("xwallpaper"),
                       QStringLiteral("gsettings")}
        << awkward << 0 << QStringList{QStringLiteral("feh [--bg-fill] [$WP]")};
    // A DISPLAY in the "unix:…" form also counts as X11; without feh, xwallpaper is used and
    // nitrogen is not.
    QTest::newRow("plain X11 without feh")
        << QStringList{QStringLiteral("DISPLAY=unix:$X.0")}
        << QStringList{QStringLiteral("@xserver"), QStringLiteral("xwallpaper"), QStringLiteral("nitrogen")}
        << QStringLiteral("m42.jpg") << 0 << QStringList{QStringLiteral("xwallpaper [--zoom] [$WP]")};
    // With no desktop variables set, nothing is called and the script ends with 2, even with every
    // stub present.
    QTest::newRow("no desktop at all") << QStringList{} << everything << QStringLiteral("m42.jpg") << 2
                                       << QStringList{};
    // Once GNOME is named and gsettings is absent, the script ends with 2 without calling feh.
    QTest::newRow("GNOME without gsettings")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME")} << QStringList{QStringLiteral("feh")}
        << QStringLiteral("m42.jpg") << 2 << QStringList{};

    // A full path under the home folder is passed to feh as it is given.
    QTest::newRow("a full path is used as given")
        << x11 << QStringList{QStringLiteral("@xserver"), QStringLiteral("feh")}
        << QStringLiteral("$HOME/Starwick Images/m42.jpg") << 0 << QStringList{QStringLiteral("feh [--bg-fill] [$WP]")};
    // A full path naming no file is refused with 1 before any desktop command is called.
    QTest::newRow("refuses a full path naming no file")
        << x11 << everything << QStringLiteral("$HOME/Pictures/Starwick Images/absent.jpg") << 1 << QStringList{};
    // Each of these names is refused with exit code 1 and no calls.
    const char* const refused[][2] = {
        {"a parent folder", "../x"}, {"a subfolder", "a/b"},           {"an empty name", ""}, {"a dot", "."},
        {"two dots", ".."},          {"a missing file", "absent.jpg"}, {"a folder", "a"}};
    for (const auto& [label, name] : refused) {
        QTest::newRow(qPrintable(QStringLiteral("refuses %1").arg(QLatin1String(label))))
            << x11 << everything << QString::fromUtf8(name) << 1 << QStringList{};
    }
}

void TestDesktopScripts::setsWallpaper()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, commands);
    QFETCH(QString, name);
    QFETCH(int, exitCode);
    QFETCH(QStringList, calls);

    // All checks for a row are made by the rig's setWallpaper.
    m_rig.setWallpaper(environment, commands, name, exitCode, calls);
}

void TestDesktopScripts::opensWallpaperSettings_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("call"); // empty: nothing to open

    QTest::newRow("GNOME") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME")}
                           << QStringLiteral("gnome-control-center [background]");
    QTest::newRow("Unity") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=Unity")}
                           << QStringLiteral("unity-control-center [appearance]");
    QTest::newRow("Plasma 6") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=KDE"),
                                             QStringLiteral("KDE_SESSION_VERSION=6")}
                              << QStringLiteral("systemsettings [kcm_wallpaper]");
    QTest::newRow("Plasma 5") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=KDE"),
                                             QStringLiteral("KDE_SESSION_VERSION=5")}
                              << QStringLiteral("kcmshell5 [kcm_wallpaper]");
    QTest::newRow("Xfce") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=XFCE")}
                          << QStringLiteral("xfdesktop-settings");
    QTest::newRow("MATE") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=MATE")}
                          << QStringLiteral("mate-appearance-properties [--show-page=background]");
    QTest::newRow("sway has none") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=sway")} << QString();
}

void TestDesktopScripts::opensWallpaperSettings()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, call);

    // Every settings program gets a stub, so whichever one a row expects can log its call; swaybg
    // is there too, so sway's row shows that nothing is opened even with a tool present.
    for (const char* command : {"gnome-control-center", "unity-control-center", "systemsettings", "kcmshell5",
                                "xfdesktop-settings", "mate-appearance-properties", "swaybg"})
        m_rig.writeStub(QString::fromLatin1(command));
    for (const QString& variable : environment) {
        // Splitting at the first '=' keeps any later '=' in the value.
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        qputenv(variable.left(equals).toUtf8(), variable.mid(equals + 1).toUtf8());
    }

    // The script ends with 0 when there is a program to open and with 1 when there is none.
    QCOMPARE(m_rig.runAndWait([] { OpenDTPrefs({}); }), call.isEmpty() ? 1 : 0);
    if (call.isEmpty()) {
        QVERIFY(m_rig.loggedCalls().isEmpty());
        return;
    }
    // The settings program runs on after the script has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig.loggedCalls().isEmpty(), 30000);
    // Exactly one call, the expected program with its argument, is logged.
    QCOMPARE(m_rig.loggedCalls(), QStringList{call});
}

} // namespace Starwick

STARWICK_TEST_MAIN(Starwick::TestDesktopScripts)
#include "tst_desktopscripts.moc"
