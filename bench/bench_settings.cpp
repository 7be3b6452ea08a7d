// Timings of the settings codec, the settings file's read and write passes, and the folder
// listing the cache purge walks (Count, then Item from the last entry to the first). Then a
// settings file whose first line is 300 MB long: the time and the peak memory of a read pass and
// of a quit's rewrite, and the size of the file that rewrite leaves (the bar: under 200 MiB).
#include "platform/folderitem.h"
#include "shell/settings.h"
#include "support/longstretch.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace Starwick;

namespace {

template <typename F> double microsecondsPerCall(int calls, F&& f)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        f();
    return static_cast<double>(timer.nsecsElapsed()) / 1000.0 / calls;
}

/// The settings file with a first line of `bytes` bytes put before the default file's lines,
/// written a chunk at a time.
bool writeHugeFirstLine(qint64 bytes)
{
    QFile file(SettingsFile().path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray chunk(1 << 20, 'A');
    for (qint64 left = bytes; left > 0; left -= chunk.size()) {
        if (file.write(chunk.constData(), std::min<qint64>(left, chunk.size())) <= 0)
            return false;
    }
    file.write("\n");
    for (const QString& line : DefaultSettingsLines().lines(SettingsLine::DefaultCount))
        file.write(line.toLatin1() + '\n');
    return file.error() == QFile::NoError;
}

void hugeLine(qint64 bytes)
{
    QFile::remove(SettingsFile().path());
    if (!writeHugeFirstLine(bytes)) {
        std::printf("could not write the %lld-byte settings file\n", static_cast<long long>(bytes));
        return;
    }
    Test::resetPeakMemory();
    const double before = Test::peakMemoryMiB();
    QElapsedTimer timer;
    timer.start();
    SettingsFileStatus status = SettingsFileStatus::Missing;
    const SettingsLines lines = ReadSettingsFile(&status);
    const qint64 readMs = timer.elapsed();
    const double readPeak = Test::peakMemoryMiB();
    timer.restart();
    const SettingsUpdate update =
        UpdateSettingsFile([](SettingsLines& changed) { changed.setFrame(40, 30, 800, 600); });
    const qint64 writeMs = timer.elapsed();
    std::printf("a %lld MB first line: read pass %lld ms, peak %.1f MiB (from %.1f), line 1 kept %lld bytes, "
                "%s; quit's rewrite %lld ms, peak %.1f MiB, %s, file left %lld bytes\n",
                static_cast<long long>(bytes / 1000000), static_cast<long long>(readMs), readPeak, before,
                static_cast<long long>(lines.raw(1).toUtf8().size()), lines.isCut(1) ? "cut, damaged" : "whole",
                static_cast<long long>(writeMs), Test::peakMemoryMiB(),
                update == SettingsUpdate::Written ? "written" : "not written",
                static_cast<long long>(QFileInfo(SettingsFile().path()).size()));
    QFile::remove(SettingsFile().path());
}

} // namespace

int main(int argc, char* argv[])
{
    Test::prepareEnvironment();
    QCoreApplication app(argc, argv);

    const QString value = QStringLiteral("Do Not Use Proxy Server");
    const QString line = EncodeSetting(value);
    std::printf("EncodeSetting: %.2f us per call\n", microsecondsPerCall(20000, [&] { EncodeSetting(value); }));
    std::printf("DecodeSetting: %.2f us per call\n", microsecondsPerCall(20000, [&] { DecodeSetting(line); }));

    QDir().mkpath(CacheFolder().path());
    WriteDefaultSettingsFile();
    std::printf("read pass, 17 lines decoded: %.1f us\n", microsecondsPerCall(500, [] {
                    const SettingsLines lines = ReadSettingsFile();
                    for (int l = 1; l <= SettingsLine::Count; ++l)
                        lines.value(l);
                }));
    std::printf("read and write pass (UpdateSettingsFile): %.1f us\n", microsecondsPerCall(500, [] {
                    UpdateSettingsFile([](SettingsLines& lines) { lines.setNumber(SettingsLine::Top, 40); });
                }));

    for (int entries : {500, 2000}) {
        const platform::FolderItem folder(Test::homePath() + QStringLiteral("/cache%1").arg(entries));
        folder.CreateAsFolder();
        for (int i = 0; i < entries; ++i) {
            QFile file(folder.Child(QStringLiteral("picture%1.jpg").arg(i)).path());
            file.open(QIODevice::WriteOnly);
        }
        QElapsedTimer timer;
        timer.start();
        for (int i = folder.Count(); i >= 1; --i)
            folder.Item(i);
        std::printf("Count + Item(n..1) over %d entries: %lld ms\n", entries, static_cast<long long>(timer.elapsed()));
        timer.restart();
        for (int i = folder.Count(); i >= 1; --i)
            folder.Item(i).Delete();
        std::printf("the same walk deleting every entry: %lld ms\n", static_cast<long long>(timer.elapsed()));
    }

    hugeLine(300'000'000);
    return 0;
}
