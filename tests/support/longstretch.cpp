/*
 * Times the gaps between yields to the event loop with a single timer, and reads this process's
 * memory figures from the kernel's status file, converted to MiB.
 */
#include "support/longstretch.h"

#include <QFile>

#include <algorithm>

namespace Starwick::Test {

namespace {

double statusMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

} // namespace

void YieldStretches::start()
{
    m_lastNs = m_longestNs = m_endNs = 0;
    m_yields = 0;
    m_timer.start();
}

void YieldStretches::yielded()
{
    const qint64 now = m_timer.nsecsElapsed();
    // The stretch that just ended runs from the previous yield, or from start() at 0, to now.
    m_longestNs = std::max(m_longestNs, now - m_lastNs);
    m_lastNs = now;
    ++m_yields;
}

void YieldStretches::stop()
{
    m_endNs = m_timer.nsecsElapsed();
    m_longestNs = std::max(m_longestNs, m_endNs - m_lastNs);
}

void resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5\n");
}

double peakMemoryMiB()
{
    return statusMiB("VmHWM:");
}

double residentMemoryMiB()
{
    return statusMiB("VmRSS:");
}

} // namespace Starwick::Test
