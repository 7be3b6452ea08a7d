#include "platform/scripts.h"

#include "platform/resources.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QVariant>

#include <csignal>
#include <unistd.h>

namespace Starwick::platform {

namespace {

Q_LOGGING_CATEGORY(lcScripts, "starwick.scripts")

// What a script writes on its standard error is kept for the log, up to this much.
constexpr qsizetype kMaxErrorText = 16 * 1024;
// At quit, a script still running (a wallpaper being set just before) gets this long to end.
constexpr int kQuitGraceMs = 3000;

// The process group of a script being ended, kept on its process for the SIGKILL at quit.
constexpr char kEndingGroup[] = "starwickEndingGroup";

// Each script leads a process group of its own (its pid is the group's id), so that it can be ended
// with every process it started. Sending to a group that is gone does nothing.
void signalGroup(qint64 leader, int signal)
{
    if (leader > 0)
        ::kill(-pid_t(leader), signal);
}

} // namespace

QStringList ScriptRun::arguments() const
{
    QStringList result;
    result.reserve(parameters.size());
    for (const ScriptParameter& parameter : parameters)
        result.append(parameter.text);
    return result;
}

ScriptHandle StartParamScript(int scriptId)
{
    return ScriptService::instance()->startParam(scriptId);
}

void AddIntegerScriptParam(ScriptHandle handle, int value)
{
    ScriptService::instance()->addParameter(handle, {ScriptParameter::Type::Integer, QString::number(value)});
}

void AddStringScriptParam(ScriptHandle handle, const QString& value)
{
    ScriptService::instance()->addParameter(handle, {ScriptParameter::Type::String, value});
}

void CompleteParamScriptExecute(ScriptHandle handle)
{
    ScriptService::instance()->complete(handle);
}

void ScriptExecute(int scriptId)
{
    ScriptService::instance()->execute(scriptId);
}

ScriptService* ScriptService::instance()
{
    static QPointer<ScriptService> service;
    if (!service)
        service = new ScriptService(QCoreApplication::instance());
    return service;
}

ScriptService::ScriptService(QObject* parent)
    : QObject(parent)
{}

ScriptService::~ScriptService()
{
    // A script still running at quit gets a grace to end. One that ends within it keeps what it
    // left running on purpose (a wallpaper daemon), as any script that ended by itself does; one
    // that does not is ended with its whole group, so that no tool it started is left behind. The
    // groups of scripts already ended by the time limit get their SIGKILL now.
    const QList<QProcess*> processes = findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly);
    for (QProcess* process : processes) {
        process->disconnect(this);
        const qint64 ending = process->property(kEndingGroup).toLongLong();
        if (ending > 0) {
            signalGroup(ending, SIGKILL);
        } else if (m_running.contains(process)) {
            const qint64 leader = process->processId();
            if (!process->waitForFinished(kQuitGraceMs)) {
                qCWarning(lcScripts) << "a desktop script was still running at quit and was ended";
                signalGroup(leader, SIGTERM);
                process->waitForFinished(kEndGraceMs);
                signalGroup(leader, SIGKILL);
            }
        }
        process->waitForFinished(kEndGraceMs);
    }
}

ScriptHandle ScriptService::startParam(int scriptId)
{
    const ScriptHandle handle = m_nextHandle++;
    m_pending.insert(handle, ScriptRun{scriptId, {}});
    return handle;
}

void ScriptService::addParameter(ScriptHandle handle, ScriptParameter parameter)
{
    auto pending = m_pending.find(handle);
    if (pending == m_pending.end()) {
        qCWarning(lcScripts) << "parameter for an unknown script run" << handle;
        return;
    }
    pending->parameters.append(std::move(parameter));
}

void ScriptService::complete(ScriptHandle handle)
{
    const auto pending = m_pending.find(handle);
    if (pending == m_pending.end()) {
        qCWarning(lcScripts) << "completing an unknown script run" << handle;
        return;
    }
    const ScriptRun gathered = *pending;
    m_pending.erase(pending);
    run(gathered);
}

void ScriptService::execute(int scriptId)
{
    run(ScriptRun{scriptId, {}});
}

void ScriptService::run(const ScriptRun& run)
{
    m_recent.append(run);
    while (m_recent.size() > kRecentRuns)
        m_recent.removeFirst();

    const int scriptId = run.scriptId;
    const QStringList arguments = run.arguments();
    emit started(scriptId, arguments);

    const QString text = Resources::GetScript(scriptId);
    if (text.isEmpty()) {
        qCWarning(lcScripts) << "there is no desktop script" << scriptId;
        // Reported from the event loop, as a script that ran would be.
        QMetaObject::invokeMethod(
            this, [this, scriptId, arguments] { emit finished(scriptId, arguments, kNotRun); }, Qt::QueuedConnection);
        return;
    }

    // The shared functions and the script's text are the command; $0 names it and each parameter
    // is an argument of its own.
    auto* process = new QProcess(this);
    process->setProgram(QStringLiteral("/bin/sh"));
    const QString command = Resources::GetScriptLibrary() + QLatin1Char('\n') + text;
    process->setArguments(
        QStringList{QStringLiteral("-c"), command, QStringLiteral("starwick-script-%1").arg(scriptId)} + arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // A session and process group of its own, led by the script.
    process->setChildProcessModifier([] { ::setsid(); });
    connect(process, &QProcess::readyReadStandardError, this, [this, process] {
        const QByteArray more = process->readAllStandardError();
        QByteArray& kept = m_running[process];
        kept.append(more.left(std::max<qsizetype>(0, kMaxErrorText - kept.size())));
    });
    connect(process, &QProcess::finished, this,
            [this, process, scriptId, arguments](int exitCode, QProcess::ExitStatus status) {
                report(process, scriptId, arguments, status == QProcess::NormalExit ? exitCode : kNotRun);
            });
    connect(process, &QProcess::errorOccurred, this,
            [this, process, scriptId, arguments](QProcess::ProcessError error) {
                // A process that never started sends no finished signal of its own.
                if (error == QProcess::FailedToStart)
                    report(process, scriptId, arguments, kNotRun);
            });
    m_running.insert(process, QByteArray());
    process->start();

    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, this,
            [this, process, scriptId, arguments] { endTimedOut(process, scriptId, arguments); });
    limit->start(m_timeLimitMs);
}

void ScriptService::endTimedOut(QProcess* process, int scriptId, const QStringList& arguments)
{
    if (!m_running.contains(process))
        return;
    const qint64 leader = process->processId();
    qCWarning(lcScripts) << "desktop script" << scriptId << "did not end within" << m_timeLimitMs << "ms; ended";
    signalGroup(leader, SIGTERM);
    // Told now: the user learns within the limit, whatever the processes do with SIGTERM.
    process->disconnect(this);
    process->setProperty(kEndingGroup, leader);
    const auto entry = m_running.find(process);
    m_running.erase(entry);
    emit finished(scriptId, arguments, kTimedOut);
    QTimer::singleShot(kEndGraceMs, process, [process, leader] {
        signalGroup(leader, SIGKILL);
        process->waitForFinished(kEndGraceMs);
        process->deleteLater();
    });
}

void ScriptService::report(QProcess* process, int scriptId, const QStringList& arguments, int exitCode)
{
    const auto entry = m_running.find(process);
    if (entry == m_running.end())
        return;
    const QByteArray more = process->readAllStandardError();
    const QString errorText =
        QString::fromLocal8Bit(entry.value() + more.left(std::max<qsizetype>(0, kMaxErrorText - entry->size())))
            .trimmed();
    m_running.erase(entry);
    if (exitCode != 0)
        qCWarning(lcScripts).noquote() << "desktop script" << scriptId << "ended with" << exitCode << errorText;
    else if (!errorText.isEmpty())
        qCDebug(lcScripts).noquote() << "desktop script" << scriptId << errorText;
    process->deleteLater();
    emit finished(scriptId, arguments, exitCode);
}

} // namespace Starwick::platform
