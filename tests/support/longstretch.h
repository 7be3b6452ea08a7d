#pragma once

#include <QElapsedTimer>

namespace Starwick::Test {

/// For benchmarks of long handlers that hand control to the event loop: times the stretches between
/// two yields, the times the window cannot answer. start() begins the first stretch, yielded() ends
/// one and begins the next, stop() ends the last.
class YieldStretches
{
public:
    void start();
    void yielded();
    void stop();

    double totalMs() const { return double(m_endNs) / 1e6; }
    double longestMs() const { return double(m_longestNs) / 1e6; }
    long long yields() const { return m_yields; }

private:
    QElapsedTimer m_timer;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
    qint64 m_endNs = 0;
    long long m_yields = 0;
};

/// Starts a new measure of this process's peak memory (the kernel's high-water mark of its resident
/// set), so that peakMemoryMiB() gives the peak from here on; a no-op where the kernel cannot.
void resetPeakMemory();

/// The resident high-water mark of this process in MiB (VmHWM), or -1 when it cannot be read.
double peakMemoryMiB();

/// The resident memory of this process now in MiB (VmRSS), or -1 when it cannot be read.
double residentMemoryMiB();

} // namespace Starwick::Test
