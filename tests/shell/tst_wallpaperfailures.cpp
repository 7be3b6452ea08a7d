#include "support/desktoprig.h"
#include "support/testenv.h"

namespace Starwick {

// Set on desktops whose tools fail, linger or lie: the desktop script says the picture is set only
// when the desktop holds it or the part that shows it runs, and otherwise ends with the status
// that names why (3: that part is not running; 4 and above: the desktop did not take it).
class TestWallpaperFailures : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_rig.init(); }
    void cleanup() { m_rig.cleanup(); }

    void settingsThatDoNotKeepThePicture_data();
    void settingsThatDoNotKeepThePicture();
    void desktopPartNotRunning_data();
    void desktopPartNotRunning();
    void plasmaTakesAnEncodedUrl_data();
    void plasmaTakesAnEncodedUrl();
    void xfceSetsTheConnectedOutputs();

private:
    Test::DesktopRig m_rig;
};

void TestWallpaperFailures::settingsThatDoNotKeepThePicture_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("busAnswers");

    const QString gnome = QStringLiteral("org.gnome.desktop.background");
    const auto rows = [](const char* name, const QString& desktop, const QString& schema, const QString& key,
                         const QString& value) {
        QTest::addRow("%s, the session bus answers", name) << desktop << schema << key << value << true;
        QTest::addRow("%s, no session bus", name) << desktop << schema << key << value << false;
    };
    for (const char* desktop : {"GNOME", "ubuntu:GNOME", "Unity", "Budgie:GNOME"})
        rows(desktop, QString::fromLatin1(desktop), gnome, QStringLiteral("picture-uri"), QStringLiteral("$URI"));
    rows("MATE", QStringLiteral("MATE"), QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"),
         QStringLiteral("$WP"));
    rows("Cinnamon", QStringLiteral("X-Cinnamon"), QStringLiteral("org.cinnamon.desktop.background"),
         QStringLiteral("picture-uri"), QStringLiteral("$URI"));
}

// gsettings that cannot reach its settings store warns "failed to commit changes to dconf" and
// ends with 0; the store still holds the picture of before. With no session bus to carry the
// settings, the desktop's part is not there (3); with one, the settings refused the picture (4).
void TestWallpaperFailures::settingsThatDoNotKeepThePicture()
{
    QFETCH(QString, desktop);
    QFETCH(QString, schema);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, busAnswers);

    const QString lying = QStringLiteral("gsettings!if [ \"$1\" = get ]; then echo \"'/usr/share/old.jpg'\"; else echo "
                                         "'failed to commit changes to dconf' >&2; fi");
    const QString bus = busAnswers ? QStringLiteral("gdbus") : QStringLiteral("gdbus!exit 1");
    m_rig.setWallpaper({QStringLiteral("XDG_CURRENT_DESKTOP=") + desktop}, {lying, bus}, QStringLiteral("m42.jpg"),
                       busAnswers ? 4 : 3,
                       Test::gsettingsCalls(schema, key, value) +
                           QStringList{QStringLiteral("gdbus [call] [--session] [--timeout] [5] [--dest] "
                                                      "[org.freedesktop.DBus] [--object-path] [/org/freedesktop/DBus] "
                                                      "[--method] [org.freedesktop.DBus.GetId]")});
}

void TestWallpaperFailures::desktopPartNotRunning_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("commands"); // as DesktopRig::arrange() takes them
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("calls");

    const QString m42 = QStringLiteral("m42.jpg");
    const QStringList lxqt{QStringLiteral("XDG_CURRENT_DESKTOP=LXQt"), QStringLiteral("DISPLAY=:0")};
    // Alone, pcmanfm-qt takes the picture, keeps nothing and ends with 0.
    QTest::newRow("LXQt without the pcmanfm-qt desktop")
        << lxqt << QStringList{QStringLiteral("pcmanfm-qt")} << m42 << QStringList{};
    QTest::newRow("LXQt with a pcmanfm-qt that is no desktop")
        << lxqt << QStringList{QStringLiteral("pcmanfm-qt"), QStringLiteral("&pcmanfm-qt --profile=lxqt")} << m42
        << QStringList{};
    QTest::newRow("LXQt with its desktop on another display")
        << lxqt << QStringList{QStringLiteral("pcmanfm-qt"), QStringLiteral("&DISPLAY=:1 pcmanfm-qt --desktop")} << m42
        << QStringList{};

    // pcmanfm without its desktop on this display opens a dialog that waits for the user.
    const QStringList lxde{QStringLiteral("XDG_CURRENT_DESKTOP=LXDE"), QStringLiteral("DISPLAY=:0")};
    const QString lingering = QStringLiteral("pcmanfm!exec sleep 30");
    QTest::newRow("LXDE without the pcmanfm desktop") << lxde << QStringList{lingering} << m42 << QStringList{};
    QTest::newRow("LXDE with its desktop on another display")
        << lxde << QStringList{lingering, QStringLiteral("&DISPLAY=:1 pcmanfm --desktop --profile LXDE")} << m42
        << QStringList{};
    // A viewer that shows the picture has its name among its arguments.
    QTest::newRow("LXDE with a picture named like its desktop")
        << lxde << QStringList{lingering, QStringLiteral("&eog $WP")} << QStringLiteral("pcmanfm --desktop x.jpg")
        << QStringList{};

    const QStringList xfce{QStringLiteral("XDG_CURRENT_DESKTOP=XFCE"), QStringLiteral("DISPLAY=:0")};
    QTest::newRow("Xfce with its settings service but no xfdesktop")
        << xfce << QStringList{QStringLiteral("xfconf-query")} << m42 << QStringList{};
    QTest::newRow("Xfce with xfdesktop on another display")
        << xfce << QStringList{QStringLiteral("xfconf-query"), QStringLiteral("&DISPLAY=:1 xfdesktop")} << m42
        << QStringList{};
    QTest::newRow("Xfce whose settings service cannot be reached")
        << xfce
        << QStringList{QStringLiteral("&xfdesktop"),
                       QStringLiteral("xfconf-query!echo 'Failed to init libxfconf: Could not connect' >&2; exit 1")}
        << m42 << QStringList{QStringLiteral("xfconf-query [-l]")};

    const QStringList kde{QStringLiteral("XDG_CURRENT_DESKTOP=KDE")};
    QTest::newRow("KDE without plasmashell")
        << kde
        << QStringList{QStringLiteral("dbus-send=   boolean false\n"), QStringLiteral("plasma-apply-wallpaperimage")}
        << m42 << QStringList{Test::plasmaQuestion()};
    QTest::newRow("KDE without a session bus")
        << kde
        << QStringList{QStringLiteral("dbus-send!echo 'Failed to open connection to \"session\" message bus' >&2; "
                                      "exit 1"),
                       QStringLiteral("plasma-apply-wallpaperimage")}
        << m42 << QStringList{Test::plasmaQuestion()};

    QTest::newRow("sway's socket left by a compositor that ended")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=sway"), QStringLiteral("WAYLAND_DISPLAY=wayland-1")}
        << QStringList{QStringLiteral("@stale=$RUNTIME/wayland-1"), QStringLiteral("swaybg!exec sleep 5")} << m42
        << QStringList{};
    QTest::newRow("an X display that names no server")
        << QStringList{QStringLiteral("DISPLAY=:$X")} << QStringList{QStringLiteral("feh")} << m42 << QStringList{};
}

void TestWallpaperFailures::desktopPartNotRunning()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, commands);
    QFETCH(QString, name);
    QFETCH(QStringList, calls);

    m_rig.setWallpaper(environment, commands, name, 3, calls);
}

void TestWallpaperFailures::plasmaTakesAnEncodedUrl_data()
{
    QTest::addColumn<QString>("name");

    // Plasma decodes the URL it is given: a name passed raw would name another file, or none.
    for (const char* name : {"m42%20big.jpg", "m42 #2.jpg", "why?.jpg", "two  spaces .jpg", "it's \"M42\".jpg",
                             "a\\b.jpg", "nébuleuse Ω.jpg", "50%.jpg"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void TestWallpaperFailures::plasmaTakesAnEncodedUrl()
{
    QFETCH(QString, name);

    m_rig.setWallpaper({QStringLiteral("XDG_CURRENT_DESKTOP=KDE")},
                       {Test::plasmaBus(), QStringLiteral("plasma-apply-wallpaperimage")}, name, 0,
                       {Test::plasmaQuestion(), Test::plasmaScriptCall()});
}

// A channel that holds properties only for a monitor not connected now (the laptop's screen of
// another day): xfdesktop shows its own default on the outputs that are connected, unless theirs are
// set too.
void TestWallpaperFailures::xfceSetsTheConnectedOutputs()
{
    const auto set = [](const QString& monitor) {
        return QStringLiteral("xfconf-query [-c] [xfce4-desktop] [-p] [/backdrop/screen0/%1/workspace0/last-image] "
                              "[-n] [-t] [string] [-s] [$WP]")
            .arg(monitor);
    };
    m_rig.setWallpaper({QStringLiteral("XDG_CURRENT_DESKTOP=XFCE"), QStringLiteral("DISPLAY=:0")},
                       {QStringLiteral("&xfdesktop"),
                        QStringLiteral("xfconf-query=/backdrop/screen0/monitorHDMI-9/workspace0/last-image\n"),
                        QStringLiteral("xrandr=Screen 0: minimum 8 x 8, current 1920 x 1080\n"
                                       "eDP-1 connected primary 1920x1080+0+0 (normal) 344mm x 194mm\n"
                                       "HDMI-9 disconnected (normal left inverted right x axis y axis)\n")},
                       QStringLiteral("m42.jpg"), 0,
                       {QStringLiteral("xfconf-query [-l]"),
                        QStringLiteral("xfconf-query [-c] [xfce4-desktop] [-p] [/backdrop] [-l]"),
                        QStringLiteral("xrandr [--query]"), set(QStringLiteral("monitorHDMI-9")),
                        set(QStringLiteral("monitoreDP-1")), set(QStringLiteral("monitorscreen"))});
}

} // namespace Starwick

STARWICK_TEST_MAIN(Starwick::TestWallpaperFailures)
#include "tst_wallpaperfailures.moc"
