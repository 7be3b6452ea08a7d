#include "browser/statustexts.h"

#include "platform/httpsocket.h"
#include "platform/scripts.h"
#include "shell/globals.h"

namespace Starwick::StatusText {

namespace {

QString requestName(Request request)
{
    switch (request) {
    case Request::Archive:
        return QStringLiteral("Archive");
    case Request::DayPage:
        return QStringLiteral("Day's page");
    case Request::Picture:
        break;
    }
    return QStringLiteral("Picture");
}

QString failed(Request request, const QString& cause)
{
    return QStringLiteral("%1 failed: %2").arg(requestName(request), cause);
}

// A proxy that answered 407: without a user name set there was no login to give it.
QString proxyWantsALogin(Request request)
{
    return failed(request, Globals::pUserName.isEmpty() ? QStringLiteral("the proxy asks for a login.")
                                                        : QStringLiteral("the proxy refused the login."));
}

QString tryLater(int code)
{
    return QStringLiteral("error %1. Try again later.").arg(code);
}

// A system reason as the end of a sentence: "No space left on device" becomes "no space left on
// device".
QString asSentenceEnd(QString reason)
{
    reason = reason.trimmed();
    while (reason.endsWith(u'.'))
        reason.chop(1);
    if (!reason.isEmpty())
        reason[0] = reason[0].toLower();
    return reason;
}

} // namespace

QString idle()
{
    return QStringLiteral("Idle.");
}

QString connecting()
{
    return QStringLiteral("Connecting...");
}

QString retrievingArchive()
{
    return QStringLiteral("Retrieving APOD data...");
}

QString archiveListsNoDays()
{
    return QStringLiteral("The archive page lists no days.");
}

QString grabbingImage()
{
    return QStringLiteral("Grabbing image...");
}

QString grabbingProgress(int percent, double kilobytes)
{
    return QStringLiteral("Grabbing image: %1% of %2 KB complete.")
        .arg(percent)
        .arg(QString::number(kilobytes, 'f', 1));
}

QString grabbingReceived(double kilobytes)
{
    return QStringLiteral("Grabbing image: %1 KB received.").arg(QString::number(kilobytes, 'f', 1));
}

QString downloadComplete(int width, int height)
{
    return QStringLiteral("Download complete. Image is %1 x %2.").arg(width).arg(height);
}

QString dayHasNoPicture()
{
    return QStringLiteral("This day has no picture to show.");
}

QString requestFailed(Request request, int errorCode)
{
    switch (errorCode) {
    case platform::HTTPSocket::NetworkFailure:
        return failed(request, QStringLiteral("no connection. Try again later."));
    case platform::HTTPSocket::InvalidAddress:
        return failed(request, QStringLiteral("the address is not valid."));
    case platform::HTTPSocket::ConnectionClosed:
        return failed(request, QStringLiteral("the server closed the connection."));
    case platform::HTTPSocket::HostNotFound:
        // Through a proxy, the name not found is the proxy's, or its setting cannot be used: the
        // alert asks to check the settings, and the line says the same. Without one, it is the
        // server's name, which no setting of ours changes (most often, no network at all).
        if (!Globals::UseProxy)
            return failed(request, QStringLiteral("the server was not found."));
        return failed(request, QStringLiteral("error %1. Check your settings.").arg(errorCode));
    case platform::HTTPSocket::ConnectionRefused:
        return failed(request, QStringLiteral("the connection was refused."));
    case platform::HTTPSocket::TlsFailure:
        return failed(request, QStringLiteral("the secure connection failed."));
    case platform::HTTPSocket::PageTooLarge:
        return failed(request, QStringLiteral("the page is too large."));
    case platform::HTTPSocket::TooManyRedirects:
        return failed(request, QStringLiteral("the server redirects in a loop."));
    case platform::HTTPSocket::ProxyAuthenticationFailed:
        return proxyWantsALogin(request);
    case platform::HTTPSocket::TimedOut:
        return failed(request, QStringLiteral("the server did not answer."));
    default:
        return failed(request, tryLater(errorCode));
    }
}

QString transferFailed(Request request, int errorCode)
{
    switch (errorCode) {
    case platform::HTTPSocket::TimedOut:
        return failed(request, QStringLiteral("the server stopped sending."));
    case platform::HTTPSocket::ConnectionClosed:
    case platform::HTTPSocket::NetworkFailure:
        return failed(request, QStringLiteral("it came incomplete. Try again."));
    default:
        return requestFailed(request, errorCode);
    }
}

QString answerRefused(Request request, int status)
{
    if (status == platform::HTTPSocket::ProxyAuthenticationFailed)
        return proxyWantsALogin(request);
    return failed(request, tryLater(status));
}

QString notAPicture(bool tooLarge)
{
    return tooLarge ? failed(Request::Picture, QStringLiteral("it is too large to show."))
                    : failed(Request::Picture, QStringLiteral("it is not a readable picture."));
}

QString pictureIncomplete()
{
    return failed(Request::Picture, QStringLiteral("it came incomplete. Try again."));
}

QString pictureTooLargeToFetch(qint64 maxBytes)
{
    return failed(Request::Picture, QStringLiteral("larger than %1 MB.").arg(maxBytes / (1024 * 1024)));
}

QString pictureStopped()
{
    return QStringLiteral("The picture download was stopped.");
}

QString pictureNotKept(const QString& reason)
{
    const QString cause = asSentenceEnd(reason);
    return QStringLiteral("Picture not kept: %1.")
        .arg(cause.isEmpty() ? QStringLiteral("the cache cannot be written") : cause);
}

QString notSaved(const QString& reason)
{
    const QString cause = asSentenceEnd(reason);
    return QStringLiteral("Not saved: %1.").arg(cause.isEmpty() ? QStringLiteral("the copy cannot be written") : cause);
}

QString notSet(const QString& reason)
{
    const QString cause = asSentenceEnd(reason);
    return QStringLiteral("Not set: %1.").arg(cause.isEmpty() ? QStringLiteral("the copy cannot be written") : cause);
}

QString pictureGone()
{
    return QStringLiteral("the picture is gone; show it again");
}

QString fileInTheWay(const QString& name)
{
    return QStringLiteral("Not set: a file named \"%1\" is in the way.").arg(name);
}

QString preferencesNotSaved(const QString& cause)
{
    return QStringLiteral("Preferences not saved: %1.").arg(asSentenceEnd(cause));
}

QString desktopScriptFailure(int exitCode)
{
    // The desktop script's own statuses: 1 it found no picture at the path it was given, 2 it
    // cannot tell this desktop or the desktop's tool is missing, 3 the part of the desktop that
    // shows its picture is not running; 4 and above the desktop's tool refused the picture.
    switch (exitCode) {
    case 1:
        return QStringLiteral("Not set: the script found no copy of it.");
    case 2:
        return QStringLiteral("Not set: Starwick cannot set this desktop.");
    case 3:
        return QStringLiteral("Not set: the desktop's background part is not running.");
    case platform::ScriptService::kNotRun:
        return QStringLiteral("Not set: the desktop script did not run.");
    case platform::ScriptService::kTimedOut:
        return QStringLiteral("Not set: the desktop did not answer in time.");
    default:
        return QStringLiteral("Not set: the desktop refused it (status %1).").arg(exitCode);
    }
}

QString systemReason(const QString& error)
{
    // The platform's texts end in the system's words after the last ": " ("Cannot write PATH:
    // Permission denied"); a text without that form is kept only when it names no path.
    const qsizetype colon = error.lastIndexOf(QLatin1String(": "));
    const QString reason = colon < 0 ? error : error.mid(colon + 2);
    if (reason.contains(u'/') || reason.compare(QLatin1String("Unknown error"), Qt::CaseInsensitive) == 0)
        return QString();
    return asSentenceEnd(reason);
}

} // namespace Starwick::StatusText
