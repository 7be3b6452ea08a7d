// The main window's Save and Set, and the timer that shows the desktop-picture warning.
#include "browser/mainwindow.h"
#include "browser/statustexts.h"
#include "dialogs/systemeventalert.h"
#include "platform/folderitem.h"
#include "platform/savedialog.h"
#include "platform/scripts.h"
#include "platform/system.h"
#include "shell/desktopscripts.h"
#include "shell/globals.h"
#include "shell/resources.h"

#include <QLabel>
#include <QList>

#include <utility>

namespace Starwick {

namespace {

const QString kDesktopFolderName = QStringLiteral("Starwick Images");

// Makes `folder` and every missing folder above it. A file that stands where one of them has to be
// is named in `blocker`; any other failure leaves the system's reason in `error`.
bool makeFolders(const platform::FolderItem& folder, QString* error, QString* blocker)
{
    QList<platform::FolderItem> missing;
    platform::FolderItem item = folder;
    for (; !item.isNull() && !item.Exists(); item = item.Parent())
        missing.prepend(item);
    if (!item.isNull() && !item.Directory()) {
        *blocker = item.Name();
        return false;
    }
    for (const platform::FolderItem& made : missing) {
        if (!made.CreateAsFolder(error))
            return false;
    }
    return folder.Directory();
}

// The shown picture's file is gone when the cache was emptied after it was shown.
bool pictureIsThere(const platform::FolderItem& picture)
{
    return !picture.isNull() && picture.Exists() && !picture.Directory();
}

} // namespace

void MainWindow::SaveButton_Action()
{
    SavePicture(true);
}

void MainWindow::SavePicture(bool withCreatorCode)
{
    // The picture shown when the user asked; another may arrive while the dialog is open.
    const platform::FolderItem picture = Globals::FileName;
    // A picture emptied from the cache is told at the press, before any name is asked for.
    if (!pictureIsThere(picture)) {
        reportFailure(StatusText::notSaved(StatusText::pictureGone()));
        return;
    }
    const platform::FolderItem destination =
        platform::GetSaveFolderItem(QString(), platform::SuggestedSaveName(Globals::Name, picture.Name()));
    if (destination.isNull())
        return;
    if (!pictureIsThere(picture)) {
        reportFailure(StatusText::notSaved(StatusText::pictureGone()));
        return;
    }
    QString error;
    if (!picture.CopyFileTo(destination, &error)) {
        reportFailure(StatusText::notSaved(StatusText::systemReason(error)));
        return;
    }
    if (withCreatorCode)
        destination.SetMacCreator(Globals::FileTypeName);
    PlayInterfaceSound(Saved());
}

void MainWindow::SetButton_Action()
{
    const platform::FolderItem picture = Globals::FileName;
    if (!pictureIsThere(picture)) {
        reportFailure(StatusText::notSet(StatusText::pictureGone()));
        return;
    }
    const platform::FolderItem folder = platform::FolderItem::PicturesFolder().Child(kDesktopFolderName);
    QString error;
    QString blocker;
    if (folder.isNull() || !makeFolders(folder, &error, &blocker)) {
        reportFailure(blocker.isEmpty() ? StatusText::notSet(StatusText::systemReason(error))
                                        : StatusText::fileInTheWay(blocker));
        return;
    }
    // The copy bears the cache file's name; an older copy of that name may be another picture,
    // so it is replaced (whole, never half written).
    if (!pictureIsThere(picture)) {
        reportFailure(StatusText::notSet(StatusText::pictureGone()));
        return;
    }
    if (!picture.CopyFileTo(folder, &error)) {
        reportFailure(StatusText::notSet(StatusText::systemReason(error)));
        return;
    }
    // The script is given the copy's full path, so that it never looks for the folder on its own.
    const QString copy = folder.Child(picture.Name()).path();
    if (!m_desktopCopyRunning.isEmpty()) {
        // One desktop script at a time: two running at once could end in either order, and leave
        // the picture pressed first on the desktop. The press waits for the running one; a later
        // press takes its place.
        m_desktopCopyNext = copy;
        return;
    }
    startDesktopScript(copy);
}

void MainWindow::startDesktopScript(const QString& copy)
{
    m_desktopCopyRunning = copy;
    SetDTPic({copy});
}

void MainWindow::desktopScriptFinished(int scriptId, const QStringList& arguments, int exitCode)
{
    // The script runs on its own; its answer comes back here whenever it ends.
    if (scriptId != SetDTPicScript || arguments != QStringList{m_desktopCopyRunning})
        return;
    m_desktopCopyRunning.clear();
    if (exitCode == 0)
        PlayInterfaceSound(SaveToDT());
    else
        reportFailure(StatusText::desktopScriptFailure(exitCode));
    if (!m_desktopCopyNext.isEmpty())
        startDesktopScript(std::exchange(m_desktopCopyNext, QString()));
}

void MainWindow::reportFailure(const QString& text)
{
    platform::Beep();
    StatsText->setText(text);
}

void MainWindow::Timer1_Action()
{
    // Read when the timer fires: start-up has read the settings by then.
    if (Globals::HideWarning)
        return;
    SystemEventAlert::instance()->Show();
}

} // namespace Starwick
