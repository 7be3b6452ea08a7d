/*
 * Creates, recognises and cleans up the temporary files of downloads, with an exclusive flock as
 * the mark of a live one. OpenDownloadFile makes the file under a fresh random name and holds the
 * lock while it stays open. IsDownloadUnderWay and RemoveDownloadLeftovers first match the name
 * pattern, then try the same lock on a new descriptor: a refusal means a live holder, success
 * means a leftover, which RemoveDownloadLeftovers unlinks.
 */
#include "platform/downloadfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Starwick::platform {

namespace {

// A download's temporary file is the target's name (shortened when long), this, and a random
// number in base 36.
constexpr QLatin1StringView kPartSuffix(".part-");

bool isDownloadTemporary(const QString& name)
{
    const qsizetype suffix = name.lastIndexOf(kPartSuffix);
    // lastIndexOf gives -1 when the suffix is absent and 0 when the name starts with it; both are
    // refused, as is a suffix with nothing after it: "a.jpg.part-k3" passes, ".part-k3" and
    // "a.jpg.part-" do not.
    if (suffix <= 0 || suffix + kPartSuffix.size() == name.size())
        return false;
    return std::all_of(name.cbegin() + suffix + kPartSuffix.size(), name.cend(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'); });
}

} // namespace

std::unique_ptr<QFile> OpenDownloadFile(const QString& target, QString* error)
{
    // A file name may have 255 bytes; a long target's name is shortened to leave room for the suffix.
    const QFileInfo info(target);
    QString name = info.fileName().left(200);
    // Shortened by encoded bytes, not characters: 200 bytes plus ".part-" and at most 13 base-36
    // digits of a 64-bit number is 219, under 255.
    while (QFile::encodeName(name).size() > 200)
        name.chop(1);
    const QString stem = info.path() + u'/' + name;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path = stem + kPartSuffix + QString::number(QRandomGenerator::global()->generate64(), 36);
        auto file = std::make_unique<QFile>(path);
        // NewOnly fails when anything already has the name, so a clash draws another number.
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            ::flock(file->handle(), LOCK_EX | LOCK_NB);
            return file;
        }
        *error = file->errorString();
        // A failure with nothing at the path is no clash, so another name would fail alike.
        if (!file->exists())
            break;
    }
    return nullptr;
}

bool IsDownloadUnderWay(const QString& path)
{
    if (!isDownloadTemporary(QFileInfo(path).fileName()))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // flock locks belong to the open file description, so this descriptor is refused even while
    // this same process holds the download open; a granted lock is released by the close.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

int RemoveDownloadLeftovers(const QString& folder)
{
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !isDownloadTemporary(entry.fileName()))
            continue;
        const QByteArray path = QFile::encodeName(entry.filePath());
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A download under way holds its file locked.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace Starwick::platform
