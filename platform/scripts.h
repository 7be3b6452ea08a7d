#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

class QProcess;

namespace Starwick::platform {

/// A run with parameters while they are being gathered; 0 stands for no run.
using ScriptHandle = int;

/// One parameter of a script run, as it was given.
struct ScriptParameter
{
    enum class Type
    {
        Integer,
        String,
    };
    Type type = Type::String;
    /// The argument the script receives: the text itself, or an Integer's decimal text.
    QString text;

    friend bool operator==(const ScriptParameter&, const ScriptParameter&) = default;
};

/// A script run as it was started.
struct ScriptRun
{
    int scriptId = 0;
    QList<ScriptParameter> parameters;

    QStringList arguments() const;
};

// The script service: runs one of the application's desktop scripts (resource kind Script) by id,
// with or without parameters. Every script runs with /bin/sh in a process group of its own, in the
// background: none of these calls waits for it, and none reports what it did. A script that has
// not ended within the time limit is ended with everything it started.
ScriptHandle StartParamScript(int scriptId);
void AddIntegerScriptParam(ScriptHandle handle, int value);
void AddStringScriptParam(ScriptHandle handle, const QString& value);
void CompleteParamScriptExecute(ScriptHandle handle);
void ScriptExecute(int scriptId);

/// What runs the scripts behind the functions above. Each parameter reaches the script as one
/// argument of its own ($1, $2, ...), never as part of a command text. Tests watch the runs
/// through the signals and the list of recent runs.
class ScriptService : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(ScriptService)

public:
    /// The one service, owned by the application object.
    static ScriptService* instance();
    ~ScriptService() override;

    ScriptHandle startParam(int scriptId);
    void addParameter(ScriptHandle handle, ScriptParameter parameter);
    void complete(ScriptHandle handle);
    void execute(int scriptId);

    /// The runs started most recently, oldest first; at most kRecentRuns are kept.
    QList<ScriptRun> recentRuns() const { return m_recent; }
    void clearRecentRuns() { m_recent.clear(); }
    /// Scripts whose process has not ended yet.
    int runningCount() const { return int(m_running.size()); }

    static constexpr int kRecentRuns = 16;
    /// The exit code reported for a script that could not be run or did not end by itself.
    static constexpr int kNotRun = -1;
    /// The exit code reported for a script ended because it ran past the time limit.
    static constexpr int kTimedOut = -2;

    /// How long a script may run before it is ended, with every process it started. The desktops'
    /// own tools answer within a second or two, also when one has to start a service first; a tool
    /// still silent after this long waits for something that will not come (a dialog nobody sees,
    /// a bus that does not answer), and a user who pressed Set is still watching at this point.
    static constexpr int kDefaultTimeLimitMs = 12000;
    /// How long the processes of a script that is being ended get between SIGTERM and SIGKILL.
    static constexpr int kEndGraceMs = 1000;
    void setTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }
    int timeLimit() const { return m_timeLimitMs; }

signals:
    void started(int scriptId, const QStringList& arguments);
    /// A script ended: `exitCode` is its exit status, or kNotRun.
    void finished(int scriptId, const QStringList& arguments, int exitCode);

private:
    explicit ScriptService(QObject* parent);
    void run(const ScriptRun& run);
    void report(QProcess* process, int scriptId, const QStringList& arguments, int exitCode);
    /// Ends a script that ran too long: SIGTERM to its whole process group now, SIGKILL after
    /// kEndGraceMs to whatever of it is left, and the run reported as kTimedOut at once.
    void endTimedOut(QProcess* process, int scriptId, const QStringList& arguments);

    int m_timeLimitMs = kDefaultTimeLimitMs;

    ScriptHandle m_nextHandle = 1;
    QHash<ScriptHandle, ScriptRun> m_pending;
    QList<ScriptRun> m_recent;
    /// Processes not ended yet, each with what it wrote on its standard error so far.
    QHash<QProcess*, QByteArray> m_running;
};

} // namespace Starwick::platform
