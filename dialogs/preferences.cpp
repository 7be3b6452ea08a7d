/*
 * Runs the Preferences window: a toolbar picks one of three pages in a stacked panel, and the
 * window animates to that page's height. Open moves the window down and shows the page last used
 * (Globals::PanelValue). It then fills the controls from the settings file, or from Globals alone
 * when the file is missing or unreadable. Close puts the controls' values into Globals and writes
 * them, with the main window's frame, through UpdateSettingsFile, reporting a failed write in the
 * main window's status line. The file type pop-up maps rows to creator codes through kFileTypes,
 * and m_runCreator keeps the run's code while no row is chosen.
 */
#include "dialogs/preferences.h"

#include "browser/mainwindow.h"
#include "browser/statustexts.h"
#include "platform/controls.h"
#include "platform/eventloop.h"
#include "platform/graphics.h"
#include "platform/picture.h"
#include "platform/statictext.h"
#include "platform/system.h"
#include "platform/toolbar.h"
#include "shell/globals.h"
#include "shell/resources.h"
#include "shell/settings.h"
#include "shell/smoothresize.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QStackedWidget>

#include <array>

namespace Starwick {

Q_LOGGING_CATEGORY(lcPreferences, "starwick.preferences")

namespace {

// One toolbar page: the content height the window takes for it and the title the window gets.
struct Page
{
    int height;
    const char* title;
};

// Indexed by the page panel's index and by Globals::PanelValue: 0 is General at 137, 1 is Files at
// 54, 2 is Network at 181.
constexpr std::array<Page, 3> kPages{{{137, "General"}, {54, "Files"}, {181, "Network"}}};

/// The pop-up's rows and the creator code each stands for.
struct FileType
{
    const char* row;
    const char* creator;
};

// The pop-up's rows are built in this order, so a row's index in the pop-up is its index here;
// Close matches on the row text, and Open matches on the creator code.
constexpr std::array<FileType, 4> kFileTypes{{
    {"GraphicConverter", "GKON"},
    {"ImageReady", "MeSa"},
    {"Photoshop", "8BIM"},
    {"Preview", "prvw"},
}};

/// Gives a toolbar item its icon: the mask picture drawn into the icon picture's mask, then the
/// icon set on the item. The pictures are shared for the run, so the mask is drawn each time.
void setMaskedImage(QAction* item, const platform::PictureRef& image, const platform::PictureRef& mask)
{
    // With no image the item keeps the icon it has; with no mask the image is set unmasked.
    if (!image)
        return;
    if (mask)
        image->Mask().graphics().DrawPicture(*mask, 0, 0);
    platform::Toolbar::SetImage(item, *image);
}

} // namespace

Preferences* Preferences::instance()
{
    return platform::Instance<Preferences>();
}

Preferences* Preferences::existing()
{
    return platform::ExistingInstance<Preferences>();
}

int Preferences::pageHeight(int page)
{
    // An index outside 0 to 2 gives the layout height: pageHeight(1) is 54, while pageHeight(3) or
    // pageHeight(-1) is 337.
    return page >= 0 && page < int(kPages.size()) ? kPages.at(size_t(page)).height : kLayoutHeight;
}

Preferences::Preferences()
    : platform::Window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                    Qt::WindowMinimizeButtonHint)
{
    using platform::Lock;
    setObjectName(QStringLiteral("Preferences"));
    SetTitle(QStringLiteral("Preferences"));
    const QFont font = platform::SystemFont();

    Toolbar1 = new platform::Toolbar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    ToolbarItem1 = Toolbar1->AddItem("ToolbarItem1", QStringLiteral("General"));
    ToolbarItem2 = Toolbar1->AddItem("ToolbarItem2", QStringLiteral("Files"));
    ToolbarItem3 = Toolbar1->AddItem("ToolbarItem3", QStringLiteral("Network"));
    connect(ToolbarItem1, &QAction::triggered, this, &Preferences::ToolbarItem1_Action);
    connect(ToolbarItem2, &QAction::triggered, this, &Preferences::ToolbarItem2_Action);
    connect(ToolbarItem3, &QAction::triggered, this, &Preferences::ToolbarItem3_Action);
    // One open handler per toolbar item, each giving its item the masked icon.
    addControlOpenHandler([this] { ToolbarItem1_Open(); });
    addControlOpenHandler([this] { ToolbarItem2_Open(); });
    addControlOpenHandler([this] { ToolbarItem3_Open(); });
    setToolbar(Toolbar1);
    // The window starts at the layout size, kWidth by kLayoutHeight, until showPage gives it a
    // page's height.
    setContentSize(kWidth, kLayoutHeight);

    // Widgets 0, 1 and 2 of the panel parent the General, Files and Network controls, in the order
    // of kPages.
    PagePanel1 = add(platform::MakePagePanel(content(), "PagePanel1", 3), QRect(0, 0, 364, 181), Lock::None);
    QWidget* general = PagePanel1->widget(0);
    QWidget* files = PagePanel1->widget(1);
    QWidget* network = PagePanel1->widget(2);

    UpdateCheck =
        add(platform::MakeCheckBox(general, "UpdateCheck",
                                   QStringLiteral("Check for application updates at every launch"), font, false),
            QRect(20, 14, 319, 20), Lock::None);
    DelCacheCheck = add(platform::MakeCheckBox(general, "DelCacheCheck",
                                               QStringLiteral("Delete image cache at application quit"), font, false),
                        QRect(20, 36, 319, 20), Lock::None);
    UseSoundsCheck =
        add(platform::MakeCheckBox(general, "UseSoundsCheck", QStringLiteral("Use application sounds"), font, true),
            QRect(20, 58, 319, 20), Lock::None);
    WindowPosCheck =
        add(platform::MakeCheckBox(general, "WindowPosCheck", QStringLiteral("Remember window position"), font, false),
            QRect(20, 80, 319, 20), Lock::None);
    WindowSizeCheck =
        add(platform::MakeCheckBox(general, "WindowSizeCheck", QStringLiteral("Remember window size"), font, false),
            QRect(20, 102, 319, 20), Lock::None);

    StaticText5 = add(platform::MakeStaticText(files, "StaticText5", QStringLiteral("Saved image file type:"), font),
                      QRect(27, 14, 140, 20), Lock::None);
    StaticText5->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QStringList rows;
    for (const FileType& type : kFileTypes)
        rows.append(QLatin1String(type.row));
    // Rows follow kFileTypes, so currentIndex() is also an index into kFileTypes.
    TypePopup = add(platform::MakePopupMenu(files, "TypePopup", rows, font), QRect(177, 14, 154, 20), Lock::None);
    // A row chosen by the user counts, also the one already shown.
    connect(TypePopup, &QComboBox::activated, this, [this] { m_typeChosen = true; });

    UseProxyCheck =
        add(platform::MakeCheckBox(network, "UseProxyCheck",
                                   QStringLiteral("Connect to the internet through a proxy server"), font, false),
            QRect(20, 14, 319, 20), Lock::None);
    connect(UseProxyCheck, &QCheckBox::toggled, this, &Preferences::UseProxyCheck_Action);
    // Each label is right-aligned at x 35 beside its field at x 142, one pair every 30 pixels from
    // the top of 50.
    const auto label = [&](const char* name, const char* text, int top) {
        QLabel* made =
            add(platform::MakeStaticText(network, name, QLatin1String(text), font), QRect(35, top, 98, 20), Lock::None);
        made->setAlignment(Qt::AlignRight | Qt::AlignTop);
        return made;
    };
    StaticText1 = label("StaticText1", "Proxy address:", 50);
    StaticText2 = label("StaticText2", "Proxy port:", 80);
    StaticText3 = label("StaticText3", "User name:", 110);
    StaticText4 = label("StaticText4", "Password:", 140);
    pAddressField = add(platform::MakeEditField(network, "pAddressField", font), QRect(142, 49, 202, 22), Lock::None);
    pPortField = add(platform::MakeEditField(network, "pPortField", font), QRect(142, 79, 52, 22), Lock::None);
    pUsernameField =
        add(platform::MakeEditField(network, "pUsernameField", font), QRect(142, 109, 202, 22), Lock::None);
    pPasswordField = add(platform::MakeEditField(network, "pPasswordField", font, platform::EditFieldKind::Password),
                         QRect(142, 139, 202, 22), Lock::None);
    // Each field's value is stored in one settings line, which holds only so much.
    for (QLineEdit* field : {pAddressField, pPortField, pUsernameField, pPasswordField})
        field->setMaxLength(SettingsLine::MaxValueChars);

    setUserResizable(false);
    centreOnScreen();
}

Preferences::~Preferences() = default;

void Preferences::ToolbarItem1_Open()
{
    setMaskedImage(ToolbarItem1, GeneralImage(), GeneralMask());
}

void Preferences::ToolbarItem2_Open()
{
    setMaskedImage(ToolbarItem2, TypesImage(), TypesMask());
}

void Preferences::ToolbarItem3_Open()
{
    setMaskedImage(ToolbarItem3, NetworkImage(), Networkmask());
}

bool Preferences::showPage(int page)
{
    // SmoothResize runs the event loop while it animates, so the window may be closed before it
    // returns; the check keeps a closed window from having its page and title changed.
    Globals::SmoothResize(this, kWidth, pageHeight(page), 0);
    if (isClosed())
        return false;
    PagePanel1->setCurrentIndex(page);
    // page must be 0 to 2 here, since std::array::at throws for any other index; Open checks
    // PanelValue before it calls.
    SetTitle(QLatin1String(kPages.at(size_t(page)).title));
    return true;
}

// The toolbar's handlers resize the window animated, handing control to the event loop, where
// the window may be closed: the scope keeps it in memory until the handler has returned.
void Preferences::ToolbarItem1_Action()
{
    const platform::LongLoopScope scope;
    showPage(0);
}

void Preferences::ToolbarItem2_Action()
{
    const platform::LongLoopScope scope;
    showPage(1);
}

void Preferences::ToolbarItem3_Action()
{
    const platform::LongLoopScope scope;
    // The proxy box gets the focus only if the window is still open after the resize.
    if (showPage(2))
        UseProxyCheck->setFocus();
}

void Preferences::UseProxyCheck_Action()
{
    // The four proxy fields can be used only while the box is checked; turning it on puts the
    // cursor in the address field.
    const bool on = UseProxyCheck->isChecked();
    for (QLineEdit* field : {pAddressField, pPortField, pUsernameField, pPasswordField})
        field->setEnabled(on);
    if (on)
        pAddressField->setFocus();
}

bool Preferences::KeyDown(const QString& key)
{
    // Command-W closes the window, whether the letter is typed in lower or upper case.
    if (platform::CommandKeyDown() && key.compare(QLatin1String("w"), Qt::CaseInsensitive) == 0)
        close();
    return false;
}

void Preferences::Open()
{
    // Moves the window down by kOpenDrop, 54 pixels, from where it was made.
    SetTop(Top() + kOpenDrop);
    // A stored page outside 0 to 2 leaves the panel on its current page and the window at its
    // layout height.
    if (Globals::PanelValue >= 0 && Globals::PanelValue < int(kPages.size()))
        showPage(Globals::PanelValue);

    SettingsFileStatus status = SettingsFileStatus::Missing;
    QString error;
    const SettingsLines lines = ReadSettingsFile(&status, &error);
    if (status != SettingsFileStatus::Read) {
        // A file out of reach is treated as none. The controls show what this run uses, not
        // their layout values, which a close would otherwise put into Globals.
        if (status == SettingsFileStatus::Unreadable)
            qCWarning(lcPreferences, "The settings file could not be read: %s", qPrintable(error));
        loadFromGlobals();
        return;
    }

    // The proxy texts and the file type go into Globals as well as into the controls; the check
    // boxes set only the controls, and Close puts them into Globals.
    Globals::pAddress = lines.value(SettingsLine::ProxyAddress);
    pAddressField->setText(Globals::pAddress);
    const QString port = lines.value(SettingsLine::ProxyPort);
    // The port field shows the stored text as written, while Globals gets SettingInteger's number
    // for it.
    Globals::pPort = SettingInteger(port);
    pPortField->setText(port);
    Globals::pUserName = lines.value(SettingsLine::ProxyUserName);
    pUsernameField->setText(Globals::pUserName);
    Globals::pPassword = lines.value(SettingsLine::ProxyPassword);
    pPasswordField->setText(Globals::pPassword);
    Globals::FileTypeName = lines.value(SettingsLine::FileType);

    UpdateCheck->setChecked(lines.isOn(SettingsLine::CheckForUpdates));
    DelCacheCheck->setChecked(lines.isOn(SettingsLine::DeleteCache));
    UseSoundsCheck->setChecked(lines.isOn(SettingsLine::UseSounds));
    // A change of the value raises the box's Action: the proxy fields follow it.
    UseProxyCheck->setChecked(lines.isOn(SettingsLine::UseProxy));
    // A code that no row stands for leaves the pop-up on its current row. m_runCreator is set only
    // by loadFromGlobals, so on this path Close writes that row's code.
    for (size_t row = 0; row < kFileTypes.size(); ++row) {
        if (Globals::FileTypeName == QLatin1String(kFileTypes.at(row).creator))
            TypePopup->setCurrentIndex(int(row));
    }
    WindowPosCheck->setChecked(lines.isOn(SettingsLine::RememberPosition));
    WindowSizeCheck->setChecked(lines.isOn(SettingsLine::RememberSize));
}

void Preferences::loadFromGlobals()
{
    // UpdateCheck and the position and size boxes are not loaded here and keep the values the
    // constructor gave them.
    DelCacheCheck->setChecked(Globals::DeleteCache);
    UseSoundsCheck->setChecked(Globals::UseSounds);
    pAddressField->setText(Globals::pAddress);
    // A port of 0 shows as an empty field; a port of 8080 shows "8080".
    pPortField->setText(Globals::pPort != 0 ? QString::number(Globals::pPort) : QString());
    pUsernameField->setText(Globals::pUserName);
    pPasswordField->setText(Globals::pPassword);
    UseProxyCheck->setChecked(Globals::UseProxy);
    for (size_t row = 0; row < kFileTypes.size(); ++row) {
        if (Globals::FileTypeName == QLatin1String(kFileTypes.at(row).creator))
            TypePopup->setCurrentIndex(int(row));
    }
    // The run's code and the row shown for it, which Close compares against to tell whether the
    // user changed the file type.
    m_runCreator = Globals::FileTypeName;
    m_runCreatorRow = TypePopup->currentIndex();
}

void Preferences::reportSaveFailure(const QString& cause)
{
    platform::Beep();
    // The beep always sounds; the status line is set only when a main window exists.
    if (MainWindow* main = MainWindow::existing())
        main->StatsText->setText(StatusText::preferencesNotSaved(cause));
}

void Preferences::Close()
{
    // The page shown is kept for the next Open.
    Globals::PanelValue = PagePanel1->currentIndex();

    // The values act for this run whether or not the file can take them.
    const bool checkForUpdates = UpdateCheck->isChecked();
    Globals::DeleteCache = DelCacheCheck->isChecked();
    Globals::UseSounds = UseSoundsCheck->isChecked();
    // The proxy texts are trimmed before they act and before they are stored; the port is stored
    // as its trimmed text.
    Globals::pAddress = pAddressField->text().trimmed();
    const QString port = pPortField->text().trimmed();
    Globals::pPort = SettingInteger(port);
    Globals::pUserName = pUsernameField->text().trimmed();
    Globals::pPassword = pPasswordField->text().trimmed();
    Globals::UseProxy = UseProxyCheck->isChecked();
    // The first row's code is used when the pop-up's text matches no row.
    QString creator = QLatin1String(kFileTypes.front().creator);
    for (const FileType& type : kFileTypes) {
        if (TypePopup->currentText() == QLatin1String(type.row))
            creator = QLatin1String(type.creator);
    }
    // A run without a settings file may use no code or one outside the rows: it stays unless
    // the user changed the row or chose one, which then is the code, as the pop-up shows it.
    if (m_runCreator && !m_typeChosen && TypePopup->currentIndex() == m_runCreatorRow)
        creator = *m_runCreator;
    // For example, when a run's code matches no row and the pop-up is left on the row it had and
    // never activated, this is the run's code and not that row's.
    Globals::FileTypeName = creator;
    const bool rememberPosition = WindowPosCheck->isChecked();
    const bool rememberSize = WindowSizeCheck->isChecked();

    // The frame of the main window that exists (also one that is closing); none is made for it.
    const MainWindow* main = platform::CurrentInstance<MainWindow>();
    QString error;
    QString cause;
    const SettingsUpdate update = UpdateSettingsFile(
        [&](SettingsLines& lines) {
            lines.setOn(SettingsLine::CheckForUpdates, checkForUpdates);
            lines.setOn(SettingsLine::DeleteCache, Globals::DeleteCache);
            lines.setOn(SettingsLine::UseSounds, Globals::UseSounds);
            lines.setValue(SettingsLine::ProxyAddress, Globals::pAddress);
            lines.setValue(SettingsLine::ProxyPort, port);
            lines.setValue(SettingsLine::ProxyUserName, Globals::pUserName);
            lines.setValue(SettingsLine::ProxyPassword, Globals::pPassword);
            lines.setOn(SettingsLine::UseProxy, Globals::UseProxy);
            lines.setValue(SettingsLine::FileType, creator);
            lines.setOn(SettingsLine::RememberPosition, rememberPosition);
            lines.setOn(SettingsLine::RememberSize, rememberSize);
            // With no main window, this update writes no frame.
            if (main)
                lines.setFrame(main->Top(), main->Left(), main->Width(), main->Height());
        },
        &error, &cause);
    // Only Failed is reported, and by then Globals already hold the new values for this run.
    if (update == SettingsUpdate::Failed) {
        qCWarning(lcPreferences, "The preferences could not be stored in the settings file: %s", qPrintable(error));
        reportSaveFailure(cause);
    }
}

} // namespace Starwick
