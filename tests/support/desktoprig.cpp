/*
 * Sets up a fake home in which a desktop-setting script runs against stub commands, and then
 * checks what the script did. init() builds the folders, links the ordinary tools and writes a
 * PATH that holds only the stubs folder. arrange() then applies a test's environment and command
 * list: stubs that log each call and print or run something, long-lived desktop processes, and
 * listening or stale sockets. setWallpaper() ties these together: it writes the picture, arranges,
 * runs SetDTPic through the script service and compares the exit code. It then matches the logged
 * calls in order, and checks which desktops were ended. cleanup(), also run by the destructor,
 * ends the desktops, drops the sockets and restores the saved environment. The free functions at
 * the end build the call patterns and stub specs the tests share.
 */
#include "support/desktoprig.h"

#include "platform/scripts.h"
#include "shell/desktopscripts.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Starwick::Test {

namespace {

// The constructor saves whichever of these are set, init() unsets all of them, and cleanup() puts
// back exactly the saved ones.
const char* const kEnvironment[] = {"PATH",
                                    "XDG_CURRENT_DESKTOP",
                                    "XDG_SESSION_DESKTOP",
                                    "DESKTOP_SESSION",
                                    "KDE_FULL_SESSION",
                                    "KDE_SESSION_VERSION",
                                    "SWAYSOCK",
                                    "WAYLAND_DISPLAY",
                                    "DISPLAY",
                                    "LC_ALL",
                                    "CHARSET",
                                    "STARWICK_STUB_LOG"};

// The ordinary tools the scripts may call; desktop commands are never among them.
const char* const kTools[] = {"awk", "cat", "grep", "id", "od", "sed", "setsid", "sleep", "tr", "xdg-user-dir"};

QString logPath()
{
    return homePath() + QStringLiteral("/stub.log");
}

// Tests reach this folder by writing $RUNTIME, which expand() replaces.
QString runtimeFolder()
{
    return homePath() + QStringLiteral("/.runtime");
}

// One call as logged, with text between the "…" marks left open.
bool callMatches(const QString& call, const QString& pattern)
{
    // A pattern "a…b…c" matches a call that starts with a and ends with c, with b found between
    // them.
    const QStringList parts = pattern.split(QChar(0x2026));
    if (parts.size() == 1)
        return call == pattern;
    if (!call.startsWith(parts.first()) || !call.endsWith(parts.last()))
        return false;
    qsizetype at = parts.first().size();
    // Each middle part is searched for from the end of the previous match, so the parts must
    // appear in order and must not overlap.
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        at = call.indexOf(parts.at(i), at);
        if (at < 0)
            return false;
        at += parts.at(i).size();
    }
    // This rejects a last part overlapping earlier text: pattern "x…x" against "x" passes both the
    // start and end checks, but 1 <= 0 fails.
    return at <= call.size() - parts.last().size();
}

QString encodedUri(const QString& path)
{
    return QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

QString xSocketName(int display)
{
    return QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
}

// Whether nothing answers on display `display`, neither at its socket file nor at its abstract
// socket (taken for a moment to find out).
bool xDisplayFree(int display)
{
    if (QFileInfo::exists(xSocketName(display)))
        return false;
    // Listening on the abstract name succeeds only when no one holds it, and the probe releases it
    // when it goes out of scope.
    QLocalServer probe;
    probe.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    return probe.listen(xSocketName(display));
}

// A socket file left behind by a server that has ended: bound, then closed without listening.
bool makeStaleSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // sun_path must also hold the terminating zero, which the zero-initialised address supplies,
    // so names as long as the field are refused.
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // Binding creates the socket file, and closing without listen() leaves a file on which
    // connections are refused.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

} // namespace

// Only variables set at construction are saved, so any variable set later is unset again by
// cleanup().
DesktopRig::DesktopRig()
{
    for (const char* name : kEnvironment) {
        if (qEnvironmentVariableIsSet(name))
            m_savedEnvironment.insert(name, qgetenv(name));
    }
}

DesktopRig::~DesktopRig()
{
    // Calling cleanup() a second time finds the lists empty and restores the same saved values
    // again.
    cleanup();
}

QString DesktopRig::stubs() const
{
    return homePath() + QStringLiteral("/stubs");
}

QString DesktopRig::imagesFolder() const
{
    return homePath() + QStringLiteral("/Pictures/Starwick Images");
}

void DesktopRig::init()
{
    clearHome();
    QVERIFY(QDir().mkpath(stubs()));
    QVERIFY(QDir().mkpath(imagesFolder() + QStringLiteral("/a")));
    QVERIFY(QDir().mkpath(runtimeFolder()));
    // Files a bad name could reach if it were not refused.
    for (const QString& bait : {imagesFolder() + QStringLiteral("/a/b"), homePath() + QStringLiteral("/Pictures/x")})
        QVERIFY(writeFileBytes(bait, QByteArray()));
    // Tools are found through the real PATH, so this must run before PATH is replaced below.
    for (const char* tool : kTools) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        if (!found.isEmpty())
            QFile::link(found, stubs() + QLatin1Char('/') + QString::fromLatin1(tool));
    }
    for (const char* name : kEnvironment)
        qunsetenv(name);
    // With PATH holding only the stubs folder, every command a script runs is a linked tool, a
    // stub or missing.
    qputenv("PATH", QFile::encodeName(stubs()));
    qputenv("STARWICK_STUB_LOG", QFile::encodeName(logPath()));
    // The display starts between 4000 and 5999 by process id (pid 12345 gives 4345) and rises to
    // the first display with no socket file or abstract socket.
    m_xDisplay = 4000 + int(getpid() % 2000);
    while (!xDisplayFree(m_xDisplay))
        ++m_xDisplay;
    platform::ScriptService::instance()->clearRecentRuns();
}

void DesktopRig::cleanup()
{
    for (const auto& desktop : m_desktops) {
        // Ending a desktop's input ends its "read line", so it exits by itself. A kill is used
        // only when it has not exited after 5 seconds.
        desktop->closeWriteChannel();
        if (!desktop->waitForFinished(5000)) {
            desktop->kill();
            desktop->waitForFinished(5000);
        }
    }
    m_desktops.clear();
    // m_ending holds indices into m_desktops, so both lists are cleared together.
    m_ending.clear();
    m_servers.clear();
    for (const char* name : kEnvironment) {
        if (m_savedEnvironment.contains(name))
            qputenv(name, m_savedEnvironment.value(name));
        else
            qunsetenv(name);
    }
}

void DesktopRig::writeStub(const QString& name, const QByteArray& output, const QByteArray& tail)
{
    const QString path = stubs() + QLatin1Char('/') + name;
    // A link to a real tool must never be written through.
    QFile::remove(path);
    // The tail file is sourced with '.', so its exit sets the stub's status and an exec replaces
    // the stub: "exec sleep 30" makes it linger.
    QFile stub(path);
    QVERIFY(stub.open(QIODevice::WriteOnly));
    // Each call is its name and its arguments in brackets, ended by a record separator.
    stub.write("#!/bin/sh\n"
               "{ printf '%s' \"${0##*/}\"; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; printf '\\036'; }"
               " >> \"$STARWICK_STUB_LOG\"\n"
               "[ -f \"$0.out\" ] && cat \"$0.out\"\n"
               "[ -f \"$0.tail\" ] && . \"$0.tail\"\n"
               "exit 0\n");
    stub.close();
    QVERIFY(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Output and tail live beside the stub as name.out and name.tail. The stub prints the output
    // before it runs the tail.
    if (!output.isEmpty())
        QVERIFY(writeFileBytes(path + QStringLiteral(".out"), output));
    if (!tail.isEmpty())
        QVERIFY(writeFileBytes(path + QStringLiteral(".tail"), tail + '\n'));
}

QStringList DesktopRig::loggedCalls() const
{
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // A missing log means no stub was called, and SkipEmptyParts drops the empty piece after the
    // last separator.
    return QString::fromUtf8(log.readAll()).split(QChar(0x1e), Qt::SkipEmptyParts);
}

int DesktopRig::runAndWait(const std::function<void()>& start)
{
    // The spy exists before start() runs, so a finished signal emitted inside start() is still
    // caught. The isEmpty() check then skips the wait.
    QSignalSpy finished(platform::ScriptService::instance(), &platform::ScriptService::finished);
    start();
    if (finished.isEmpty() && !finished.wait(30000))
        return -100;
    // The third argument of the finished signal is read as the script's exit status. A run that
    // does not finish within 30 seconds gives -100.
    return finished.first().at(2).toInt();
}

QString DesktopRig::expand(QString text) const
{
    // "DISPLAY=:$X" with display 4345 becomes "DISPLAY=:4345".
    return text.replace(QLatin1String("$RUNTIME"), runtimeFolder())
        .replace(QLatin1String("$X"), QString::number(m_xDisplay));
}

void DesktopRig::arrange(const QStringList& environment, const QStringList& commands)
{
    // Each item is NAME=value, split at its first '='.
    for (const QString& item : environment) {
        const QString variable = expand(item);
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        qputenv(variable.left(equals).toUtf8(), variable.mid(equals + 1).toUtf8());
    }
    // Command forms: "&!cmd" starts a desktop the script must end and "&cmd" one it must leave
    // running. "@xserver", "@socket=path" and "@stale=path" make sockets. "+file=text" writes a
    // file into the stubs folder. Anything else is a stub.
    for (const QString& item : commands) {
        QString command = expand(item);
        if (command.startsWith(QLatin1String("&!"))) {
            startDesktop(command.mid(2));
            // The index is the position of the desktop just started, which verifyCalls() expects
            // to have exited.
            m_ending.push_back(m_desktops.size() - 1);
        } else if (command.startsWith(QLatin1Char('&'))) {
            startDesktop(command.mid(1));
        } else if (command == QLatin1String("@xserver")) {
            auto& server = m_servers.emplace_back(std::make_unique<QLocalServer>());
            server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
            QVERIFY(server->listen(xSocketName(m_xDisplay)));
        } else if (command.startsWith(QLatin1String("@socket="))) {
            auto& server = m_servers.emplace_back(std::make_unique<QLocalServer>());
            QVERIFY(server->listen(command.mid(8)));
        } else if (command.startsWith(QLatin1String("@stale="))) {
            QVERIFY(makeStaleSocket(command.mid(7)));
        } else if (command.startsWith(QLatin1Char('+'))) {
            const qsizetype equals = command.indexOf(QLatin1Char('='));
            QVERIFY(writeFileBytes(stubs() + QLatin1Char('/') + command.mid(1, equals - 1),
                                   command.mid(equals + 1).toUtf8()));
        } else {
            const qsizetype bang = command.indexOf(QLatin1Char('!'));
            const qsizetype equals = command.indexOf(QLatin1Char('='));
            // Whichever of '!' or '=' comes first decides: in "gsettings!if [ \"$1\" = get ]" the
            // '!' comes first, so everything after it is the tail.
            if (bang >= 0 && (equals < 0 || bang < equals))
                writeStub(command.left(bang), {}, command.mid(bang + 1).toUtf8());
            else
                writeStub(command.left(equals), equals < 0 ? QByteArray() : command.mid(equals + 1).toUtf8());
        }
        // A failed QVERIFY only returns from the helper that failed, so the loop has to check and
        // stop itself.
        if (QTest::currentTestFailed())
            return;
    }
}

// A desktop is a script of that name (the kernel gives a script's name as its command name) that
// waits for its input to end; its arguments follow the interpreter and the script's path.
void DesktopRig::startDesktop(const QString& command)
{
    // $WP is replaced inside each word after splitting, so a picture path with spaces stays one
    // argument, as in "&eog $WP".
    QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words)
        word.replace(QLatin1String("$WP"), m_picture);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Leading NAME=value words go only to this process: "DISPLAY=:1 xfdesktop" runs on :1 while
    // the rig keeps :0.
    while (!words.isEmpty() && words.first().contains(QLatin1Char('='))) {
        const QString variable = words.takeFirst();
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        environment.insert(variable.left(equals), variable.mid(equals + 1));
    }
    QVERIFY(!words.isEmpty());
    const QString folder = homePath() + QStringLiteral("/desktops");
    // The script is named after the command, so /proc and process listings show that name. It is
    // written once and reused by later desktops of the same name.
    const QString path = folder + QLatin1Char('/') + words.takeFirst();
    if (!QFileInfo::exists(path)) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFileBytes(path, "#!/bin/sh\nread line\n"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    auto& desktop = m_desktops.emplace_back(std::make_unique<QProcess>());
    desktop->setProcessEnvironment(environment);
    desktop->start(path, words);
    QVERIFY(desktop->waitForStarted());
    // The shell has read its script once it waits for input; its command name is set at the start.
    const QString comm = QStringLiteral("/proc/%1/comm").arg(desktop->processId());
    // The kernel keeps at most 15 characters of a command name, hence left(15).
    QTRY_VERIFY(readFileBytes(comm).trimmed() == QFileInfo(path).fileName().left(15).toUtf8());
}

void DesktopRig::setWallpaper(const QStringList& environment, const QStringList& commands, QString name, int exitCode,
                              const QStringList& calls)
{
    // Absolute names are used as given, and others go under the images folder: "m42.jpg" becomes
    // "<home>/Pictures/Starwick Images/m42.jpg".
    name.replace(QLatin1String("$HOME"), homePath());
    const QString wp = name.startsWith(QLatin1Char('/')) ? name : imagesFolder() + QLatin1Char('/') + name;
    // Only when the expected status is 1 is the picture left unwritten.
    if (exitCode != 1) {
        QVERIFY(QDir().mkpath(QFileInfo(wp).absolutePath()));
        QVERIFY(writeFileBytes(wp, "not really a JPEG"));
    }
    // This must come before arrange(), because startDesktop() substitutes $WP with it.
    m_picture = wp;
    arrange(environment, commands);
    if (QTest::currentTestFailed())
        return;
    // The script gets the name as the test wrote it, not the resolved path.
    QCOMPARE(runAndWait([&] { SetDTPic({name}); }), exitCode);
    verifyCalls(calls, wp);
}

void DesktopRig::verifyCalls(const QStringList& calls, const QString& wp)
{
    const QStringList logged = loggedCalls();
    // The count is compared first, so a missing or extra call fails here before any pattern is
    // matched by position.
    QCOMPARE(logged.size(), calls.size());
    for (qsizetype i = 0; i < calls.size(); ++i) {
        const QString pattern = QString(calls.at(i))
                                    .replace(QLatin1String("$WP"), wp)
                                    .replace(QLatin1String("$URI"), encodedUri(wp))
                                    .replace(QLatin1String("$UID"), QString::number(getuid()));
        QVERIFY2(callMatches(logged.at(i), pattern),
                 qPrintable(logged.at(i) + QStringLiteral("\n  expected ") + pattern));
    }
    // The script ends the processes it is to end (a swaybg it replaces), and no other.
    for (std::size_t i = 0; i < m_desktops.size(); ++i) {
        QProcess& desktop = *m_desktops[i];
        // A desktop to be ended may already have exited or gets 10 seconds to exit, and every
        // other desktop must still be running.
        if (std::find(m_ending.begin(), m_ending.end(), i) != m_ending.end())
            QVERIFY2(desktop.state() == QProcess::NotRunning || desktop.waitForFinished(10000),
                     qPrintable(desktop.program() + QStringLiteral(" was not ended")));
        else
            QVERIFY2(desktop.state() == QProcess::Running,
                     qPrintable(desktop.program() + QStringLiteral(" was ended")));
    }
}

// A set writes the value to a file named after the stub, the schema and the key. A get before any
// set prints '' because cat fails quietly.
QString gsettingsStore()
{
    // A value holding a single quote is printed in double quotes; the quote and the backslash are
    // escaped. As GLib does, it prints in the character set CHARSET names, else the locale's: one
    // that is not UTF-8 shows every character beyond ASCII as "?".
    return QStringLiteral(R"sh(gsettings!case $1 in
set) printf '%s' "$4" >"$0.$2.$3" ;;
get) v=$(cat "$0.$2.$3" 2>/dev/null); q="'"
    case ${CHARSET:-${LC_ALL:-${LC_CTYPE:-${LANG-}}}} in
    *[Uu][Tt][Ff]-8* | *[Uu][Tt][Ff]8*) ;;
    *) v=$(printf '%s' "$v" | LC_ALL=C tr '\200-\377' '?') ;;
    esac
    case $v in *"'"*) q='"' ;; esac
    printf '%s%s%s\n' "$q" "$(printf '%s' "$v" | sed 's/[\\'"$q"']/\\&/g')" "$q" ;;
esac)sh");
}

QString plasmaBus()
{
    // The stub prints this reply to every dbus-send call it receives.
    return QStringLiteral("dbus-send=   boolean true\n");
}

QStringList gsettingsCalls(const QString& schema, const QString& key, const QString& value)
{
    // The set comes first and the get second, and both are written the way the stub logs them,
    // each argument in brackets.
    return {QStringLiteral("gsettings [set] [%1] [%2] [%3]").arg(schema, key, value),
            QStringLiteral("gsettings [get] [%1] [%2]").arg(schema, key)};
}

QString plasmaScriptCall()
{
    // The … marks leave the rest of the Plasma script open, so only these fragments must appear,
    // in this order. verifyCalls() replaces $URI with the encoded URI.
    return QStringLiteral("dbus-send [--session] [--print-reply] [--dest=org.kde.plasmashell] [--type=method_call] "
                          "[/PlasmaShell] [org.kde.PlasmaShell.evaluateScript] [string:var all = desktops();…"
                          "d.wallpaperPlugin = \"org.kde.image\";…d.writeConfig(\"Image\", \"$URI\");\n}]");
}

QString plasmaQuestion()
{
    // With no … mark this pattern must equal the whole logged call.
    return QStringLiteral("dbus-send [--session] [--print-reply] [--dest=org.freedesktop.DBus] [/org/freedesktop/DBus] "
                          "[org.freedesktop.DBus.NameHasOwner] [string:org.kde.plasmashell]");
}

} // namespace Starwick::Test
