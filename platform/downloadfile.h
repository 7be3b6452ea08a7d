#pragma once

#include <QFile>
#include <QString>

#include <memory>

namespace Starwick::platform {

/// The temporary file a download goes into, beside its target: the target's name (shortened when
/// long), ".part-" and a random number. It is made only where nothing stands, so no other file is
/// ever taken over, and written unbuffered, so that a failed write is seen at once. It stays locked
/// while it is open, which tells it from the file of a download that a killed run left behind.
/// Null with `error` set (the system's reason) when none can be made.
std::unique_ptr<QFile> OpenDownloadFile(const QString& target, QString* error);

/// Whether `path` is the temporary file of a download under way (in any running program).
bool IsDownloadUnderWay(const QString& path);

/// Removes from `folder` the temporary files of downloads that a run killed mid-way left behind,
/// and returns how many; those of downloads under way (in any running program) stay.
int RemoveDownloadLeftovers(const QString& folder);

} // namespace Starwick::platform
