/*
 * Helpers for settings tests. They build expected stored lines with the program's own cipher and
 * Base64, write and read the settings file, read permission bits, supply proxy rows to data-driven
 * tests, and watch a named pipe. PipeWatch's thread probes the pipe about every 2 ms and counts
 * its rounds under a mutex. That lets readersSeen() wait for a probe that began after the call.
 */
#include "support/settingsfiles.h"

#include "browser/mainwindow.h"
#include "platform/base64.h"
#include "platform/blowfish.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "support/testenv.h"

#include <QDir>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Starwick::Test {

QString paddedLine(const QByteArray& plain, const QByteArray& key)
{
    platform::BlowfishECB cipher(key);
    QByteArray data = cipher.Encrypt(plain);
    // The last block comes from FinishEncrypt(), so Encrypt() alone would not give the full stored
    // form.
    data += cipher.FinishEncrypt();
    return platform::Base64Encode(data);
}

QString settingsPath()
{
    return SettingsFile().path();
}

QByteArray settingsWithLine(const QList<QByteArray>& stored, int line, const QByteArray& content)
{
    QList<QByteArray> lines = stored;
    // `line` is 1-based, so 0 or a number past the stored lines is out of range. The result ends
    // with a newline, which settingsFileLines() strips.
    lines[line - 1] = content;
    return lines.join('\n') + '\n';
}

void closeMainWindow()
{
    if (MainWindow* window = MainWindow::existing())
        window->close();
    // This runs even when no window is open, so windows closed earlier are deleted too.
    releaseClosedWindows();
}

void addUnusableProxyRows()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::newRow("no port") << "127.0.0.1"
                             << "";
    QTest::newRow("port 0") << "127.0.0.1"
                            << "0";
    QTest::newRow("port not a number") << "127.0.0.1"
                                       << "abc";
    QTest::newRow("port over 65535") << "127.0.0.1"
                                     << "70000";
    QTest::newRow("no address") << ""
                                << "SERVER";
}

void useTypedProxy(const QString& address, const QString& port, quint16 serverPort)
{
    Globals::UseProxy = true;
    Globals::pAddress = address;
    // Any text other than "SERVER" goes through SettingInteger, so "", "0", "abc" and "70000"
    // reach Globals as that function maps them.
    Globals::pPort = port == u"SERVER" ? int(serverPort) : SettingInteger(port);
}

void writeSettings(const QMap<int, QString>& values)
{
    SettingsLines lines = DefaultSettingsLines();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        lines.setValue(it.key(), it.value());
    // A fresh test home may lack the settings folder; mkpath makes it and its parents.
    QDir().mkpath(SettingsFolder().path());
    QString error;
    QVERIFY2(WriteSettingsFile(lines, &error), qPrintable(error));
}

QList<QByteArray> settingsFileLines()
{
    QList<QByteArray> lines = readFileBytes(SettingsFile().path()).split('\n');
    // The trailing newline leaves an empty last item after split, so a 17-line file yields 17
    // items once it is dropped.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

int permissionsOf(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask keeps the permission bits with setuid, setgid and sticky, so mode 0100600 gives
    // 0600.
    return int(info.st_mode & 07777);
}

PipeWatch::PipeWatch(const QString& path)
    : m_path(QFile::encodeName(path))
{
    m_thread = std::thread([this] {
        while (!m_stop.load()) {
            // A writer's open without waiting succeeds only while someone has the pipe open for
            // reading (or waits in open to read it); it also lets that reader go on.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                // Each successful open counts as one reader seen, even if the same reader is still
                // waiting in a later round.
                m_readers.fetch_add(1);
                ::close(fd);
            }
            {
                const std::lock_guard lock(m_mutex);
                ++m_rounds;
            }
            m_looked.notify_all();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

int PipeWatch::readersSeen()
{
    std::unique_lock lock(m_mutex);
    // The round under way may have begun before the open to be counted: wait for the next.
    const long wanted = m_rounds + 2;
    m_looked.wait(lock, [&] { return m_rounds >= wanted; });
    return m_readers.load();
}

PipeWatch::~PipeWatch()
{
    // The thread sees the flag at its next round, within about one 2 ms sleep, and join waits for
    // it.
    m_stop.store(true);
    m_thread.join();
}

} // namespace Starwick::Test
