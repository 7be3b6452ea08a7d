#pragma once

#include <QHash>
#include <QLocalServer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace Starwick::Test {

/// Runs the desktop scripts for real, with stand-ins for the desktops' own commands placed first on
/// PATH: each stand-in appends its name and arguments to a log, prints its output and ends with its
/// tail (how it fails, lingers or lies). The PATH holds nothing else but links to the few ordinary
/// tools the scripts use, so no real desktop command is reached. One rig serves one test object:
/// init() and cleanup() around each test, and the environment it changes is put back at the end.
class DesktopRig
{
public:
    DesktopRig();
    ~DesktopRig();
    DesktopRig(const DesktopRig&) = delete;
    DesktopRig& operator=(const DesktopRig&) = delete;

    void init();
    void cleanup();

    QString stubs() const;
    QString imagesFolder() const;
    /// The number of an X display no server answers on, unless the case starts one ("@xserver").
    int xDisplay() const { return m_xDisplay; }

    void writeStub(const QString& name, const QByteArray& output = {}, const QByteArray& tail = {});
    QStringList loggedCalls() const;
    /// The script's exit status, or -100 when it did not finish within 30 seconds.
    int runAndWait(const std::function<void()>& start);

    /// Sets up one case. `environment` holds "VAR=value" items. `commands` holds stand-ins:
    /// "name", "name=output" or "name!shell text it ends with"; "+file=content" for a file beside
    /// them; "@socket=path" for a listening socket, "@stale=path" for a socket file nothing listens
    /// on, "@xserver" for a listening X server socket of display xDisplay(); and "&[VAR=value ...]
    /// name [argument ...]" for a running process of that command name (a desktop), with the
    /// case's environment and those variables, where an argument $WP is the picture's path; "&!"
    /// in place of "&" for one the script is to end (a swaybg it replaces), where every other is to
    /// run on. In both lists $RUNTIME is XDG_RUNTIME_DIR and $X the display number.
    void arrange(const QStringList& environment, const QStringList& commands);
    /// Arranges a case, runs Set with `name` ($HOME the home folder; a bare name is in
    /// imagesFolder(), made unless the case expects status 1) and compares the exit status and the
    /// logged calls with `calls`, where text between "…" marks is left open, $WP is the picture's
    /// path, $URI its file URI and $UID the user's id.
    void setWallpaper(const QStringList& environment, const QStringList& commands, QString name, int exitCode,
                      const QStringList& calls);

private:
    QString expand(QString text) const;
    void startDesktop(const QString& command);
    void verifyCalls(const QStringList& calls, const QString& wp);

    QHash<QByteArray, QByteArray> m_savedEnvironment;
    int m_xDisplay = 0;
    QString m_picture;
    std::vector<std::unique_ptr<QLocalServer>> m_servers;
    std::vector<std::unique_ptr<QProcess>> m_desktops;
    std::vector<std::size_t> m_ending; ///< the desktops the script is to end, by index
};

/// A gsettings stand-in that keeps each value it is set to and prints it back, for get, as
/// gsettings does (GVariant text).
QString gsettingsStore();

/// A dbus-send stand-in on a session bus where plasmashell runs: every call answers true.
QString plasmaBus();

/// The calls that set key `key` of schema `schema` to `value` and read it back.
QStringList gsettingsCalls(const QString& schema, const QString& key, const QString& value);

/// The call of Plasma's desktop script that sets every desktop's picture to $URI.
QString plasmaScriptCall();

/// The call that asks the session bus whether plasmashell runs.
QString plasmaQuestion();

} // namespace Starwick::Test
