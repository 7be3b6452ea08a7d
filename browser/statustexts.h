#pragma once

#include <QString>

namespace Starwick::StatusText {

// Every text the main window shows in its status line, in one place, so that each can be checked
// to read whole on that one short line: a few words that name what happened and why, never a path.

/// The three requests of the main window.
enum class Request
{
    Archive,
    DayPage,
    Picture,
};

QString idle();
QString connecting();
QString retrievingArchive();
QString archiveListsNoDays();
QString grabbingImage();
QString grabbingProgress(int percent, double kilobytes);
QString grabbingReceived(double kilobytes);
QString downloadComplete(int width, int height);
QString dayHasNoPicture();

/// A request that ended in a socket error code (HTTPSocket::ErrorCode) before anything of an
/// answer came: the socket's Error event. A name that cannot be resolved is the proxy setting's
/// fault while the proxy is on (Globals::UseProxy), the server's otherwise.
QString requestFailed(Request request, int errorCode);
/// A request whose answer had begun to come and broke off, with the socket's lastErrorCode().
QString transferFailed(Request request, int errorCode);
/// A request answered with an HTTP error status.
QString answerRefused(Request request, int status);
/// What came is not a picture; `tooLarge` when it is one, too large to show.
QString notAPicture(bool tooLarge);
QString pictureIncomplete();
QString pictureStopped();
/// The download passed `maxBytes`, more than any picture the window can show needs.
QString pictureTooLargeToFetch(qint64 maxBytes);
/// The picture could not be written into the cache; `reason` is the system's ("no space left on
/// device"), empty when unknown.
QString pictureNotKept(const QString& reason);

QString notSaved(const QString& reason);
QString notSet(const QString& reason);
QString pictureGone();
/// A file named `name` stands where a folder on the way to the desktop copy has to be.
QString fileInTheWay(const QString& name);
QString preferencesNotSaved(const QString& cause);

/// The desktop script's answer to Set: its exit status, ScriptService::kNotRun or kTimedOut.
QString desktopScriptFailure(int exitCode);

/// The system's reason in an error text that may name files ("Cannot write /a/b: Permission
/// denied" gives "permission denied"); empty when it holds none that names no path.
QString systemReason(const QString& error);

} // namespace Starwick::StatusText
