#!/bin/sh
# Starwick desktop script 168: makes a picture the desktop picture.
#
#   sh -c "$(cat desktop.sh 168.sh)" 168 PICTURE
#
# The program runs it after desktop.sh, which holds the functions the two desktop scripts share.
# PICTURE is the absolute path of the picture, used as it stands, or the bare file name of a
# picture in the folder "Starwick Images" of the user's Pictures folder (`xdg-user-dir PICTURES`,
# else $HOME/Pictures). A name that is empty, "." or "..", that holds "/" without starting with
# it, or that names no file is refused and nothing is changed.
#
# Exit status: 0 the desktop took the picture; 1 no such picture (the name was refused); 2 this
# desktop cannot be told or its tool is missing; 3 the desktop is not running the part that shows
# its picture (no compositor, no desktop manager, no settings service, no X server); 4 and above
# the desktop refused the picture, or its settings do not hold it afterwards: its tool's own
# status when that is 4 or more, else 4. A tool that reports success is not taken at its word
# where the desktop can be asked what it now holds.
#
# The name, the path and the URI only ever travel as quoted arguments. The one place a value is
# written into a text that another program interprets (Plasma's desktop script) takes the URI,
# whose percent-encoding leaves it no quote, backslash or line break.

refuse() {
    printf 'starwick: %s\n' "$1" >&2
    exit 1
}

unsupported() {
    printf 'starwick: %s\n' "$1" >&2
    exit 2
}

not_running() {
    printf 'starwick: %s\n' "$1" >&2
    exit 3
}

# Ends the script for a desktop tool that failed with status $1, keeping 0 to 3 for the script's
# own answers.
refused_by_desktop() {
    printf 'starwick: the desktop refused the picture (status %s)\n' "$1" >&2
    [ "$1" -ge 4 ] 2>/dev/null && exit "$1"
    exit 4
}

# The user's Pictures folder, as the program's own folder lookup finds it: the configured XDG
# folder, else $HOME/Pictures.
pictures_folder() {
    dir=
    if have xdg-user-dir; then
        dir=$(xdg-user-dir PICTURES 2>/dev/null)
    else
        dirs_file=${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs
        if [ -r "$dirs_file" ]; then
            dir=$(sed -n 's/^XDG_PICTURES_DIR="\(.*\)"$/\1/p' "$dirs_file" | sed -n '$p')
            # shellcheck disable=SC2016 # the file holds the text $HOME, not its value
            case $dir in
            '$HOME/'*) dir=$HOME/${dir#'$HOME/'} ;;
            esac
        fi
    fi
    # xdg-user-dir answers with the home folder itself when no Pictures folder is configured.
    case $dir in
    "$HOME" | "$HOME/" | '') dir=$HOME/Pictures ;;
    /*) ;;
    *) dir=$HOME/Pictures ;;
    esac
    printf '%s\n' "$dir"
}

# The file URI of an absolute path, every byte but the unreserved ones and "/" percent-encoded.
file_uri() {
    printf '%s' "$1" | od -An -v -tx1 | LC_ALL=C awk '
        BEGIN { hex = "0123456789abcdef"; printf "file://" }
        {
            for (i = 1; i <= NF; i++) {
                h = tolower($i)
                c = (index(hex, substr(h, 1, 1)) - 1) * 16 + index(hex, substr(h, 2, 1)) - 1
                if ((c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122) ||
                    c == 45 || c == 46 || c == 95 || c == 126 || c == 47)
                    printf "%c", c
                else
                    printf "%%%s", toupper(h)
            }
        }'
}

# have, family and detect_desktop come from desktop.sh, which runs ahead of this script.

# Whether something listens on the Unix socket $1 ("@name" for an abstract one). A socket file left
# behind by a compositor or X server that has ended takes no connection, and is no sign of one.
listening() {
    # Without the kernel's socket table the socket cannot be told from a stale one: its tool will.
    [ -r /proc/net/unix ] || return 0
    SOCKET=$1 LC_ALL=C awk '
        # Num RefCount Protocol Flags Type St Inode Path; a listening socket has flag 00010000.
        NR > 1 && $4 == "00010000" {
            n = length(ENVIRON["SOCKET"]) + 1
            if (length($0) > n && substr($0, length($0) - n + 1) == " " ENVIRON["SOCKET"])
                found = 1
        }
        END { exit !found }' /proc/net/unix
}

# Whether the X server that DISPLAY names runs. Only a local server can be looked for; one over the
# network is left to the tool that talks to it.
x_server_runs() {
    case ${DISPLAY-} in
    '') return 1 ;;
    :* | unix:*) ;;
    *) return 0 ;;
    esac
    number=${DISPLAY#*:}
    number=${number%%.*}
    listening "/tmp/.X11-unix/X$number" || listening "@/tmp/.X11-unix/X$number"
}

# The display a process runs on, from its environment $1 (one VAR=value a line): DISPLAY without
# its screen number (":0" and "unix:0.0" are one display), else WAYLAND_DISPLAY.
display_in() {
    printf '%s\n' "$1" | LC_ALL=C awk '
        /^DISPLAY=/ && x == "" {
            x = substr($0, 9)
            sub(/^unix:/, ":", x)
            if (match(x, /:[0-9]+\.[0-9]+$/)) sub(/\.[0-9]+$/, "", x)
            if (x == "") x = "-"
        }
        /^WAYLAND_DISPLAY=/ && w == "" { w = substr($0, 17) }
        END { if (x != "" && x != "-") print "x11 " x; else if (w != "") print "wayland " w }'
}

# The compositor socket a process draws on, from its environment $1 (one VAR=value a line):
# WAYLAND_DISPLAY (else wayland-0), under its XDG_RUNTIME_DIR unless a full path.
compositor_in() {
    printf '%s\n' "$1" | LC_ALL=C awk '
        /^WAYLAND_DISPLAY=/ && !w { w = 1; name = substr($0, 17) }
        /^XDG_RUNTIME_DIR=/ && !r { r = 1; dir = substr($0, 17) }
        END {
            if (name == "") name = "wayland-0"
            print substr(name, 1, 1) == "/" ? name : dir "/" name
        }'
}

# A file of NUL-separated entries (a process's arguments or environment), one entry a line; a line
# break inside an entry becomes \001, so that no entry can pass for two.
entries() {
    tr '\000\n' '\n\001' <"$1" 2>/dev/null
}

# The /proc folders of this user's processes whose command name is $1, one a line.
processes_named() {
    uid=$(id -u)
    for dir in /proc/[0-9]*; do
        { read -r comm <"$dir/comm"; } 2>/dev/null || continue
        [ "$comm" = "$1" ] || continue
        owner=$(sed -n 's/^Uid:[[:space:]]*\([0-9]*\).*/\1/p' "$dir/status" 2>/dev/null)
        [ "$owner" = "$uid" ] && printf '%s\n' "$dir"
    done
}

# Whether a process of this user whose command name is $1 runs on this session's display; when $2 is
# given, only one started with exactly that argument counts. Each process's own arguments and
# environment are read, so that neither another user's nor another display's desktop passes, nor a
# process whose arguments merely hold the words (a picture named "pcmanfm --desktop x.jpg"). A
# process whose environment cannot be read (one that changed its credentials) does not count: its
# display is unknown, and pcmanfm shown a desktop on another display waits on a dialog.
runs_here() {
    here=$(display_in "DISPLAY=${DISPLAY-}
WAYLAND_DISPLAY=${WAYLAND_DISPLAY-}")
    for dir in $(processes_named "$1"); do
        # The first argument is the program (or, for a script, its interpreter).
        if [ -n "${2-}" ]; then
            entries "$dir/cmdline" | sed 1d | grep -Fqx -e "$2" || continue
        fi
        [ "$(display_in "$(entries "$dir/environ")")" = "$here" ] && return 0
    done
    return 1
}

# Ends the script unless gsettings now holds $3 under key $2 of schema $1 (with 3 when the session
# bus cannot be reached, else 4): writing to a settings store it cannot reach, gsettings warns and
# still ends with 0. gsettings prints the value
# as GVariant text: a string in single quotes, or in double quotes when it holds a single quote,
# with a backslash before the quote and before a backslash, and escapes for the characters it
# cannot print. GLib prints in the locale's character set, so that in the C locale every character
# beyond ASCII would come back as "?"; CHARSET makes it print UTF-8, as the value was given.
held_by_gsettings() {
    held=$(CHARSET=UTF-8 gsettings get "$1" "$2" 2>/dev/null) || held=
    HELD=$held WANTED=$3 LC_ALL=C awk '
        function utf8(c) {
            if (c < 128) return sprintf("%c", c)
            if (c < 2048) return sprintf("%c%c", 192 + int(c / 64), 128 + c % 64)
            if (c < 65536)
                return sprintf("%c%c%c", 224 + int(c / 4096), 128 + int(c / 64) % 64, 128 + c % 64)
            return sprintf("%c%c%c%c", 240 + int(c / 262144), 128 + int(c / 4096) % 64,
                           128 + int(c / 64) % 64, 128 + c % 64)
        }
        BEGIN {
            s = ENVIRON["HELD"]
            n = length(s)
            q = substr(s, 1, 1)
            if (n < 2 || (q != "\047" && q != "\"") || substr(s, n, 1) != q) exit 1
            hex = "0123456789abcdef"
            value = ""
            for (i = 2; i < n; i++) {
                c = substr(s, i, 1)
                if (c != "\\") { value = value c; continue }
                c = substr(s, ++i, 1)
                if (c == "a") value = value "\a"
                else if (c == "b") value = value "\b"
                else if (c == "f") value = value "\f"
                else if (c == "n") value = value "\n"
                else if (c == "r") value = value "\r"
                else if (c == "t") value = value "\t"
                else if (c == "v") value = value "\v"
                else if (c == "u" || c == "U") {
                    digits = c == "u" ? 4 : 8
                    code = 0
                    for (j = 1; j <= digits; j++)
                        code = code * 16 + index(hex, tolower(substr(s, i + j, 1))) - 1
                    i += digits
                    value = value utf8(code)
                } else value = value c
            }
            exit value != ENVIRON["WANTED"]
        }' && return 0
    # Without its session bus, gsettings reaches no settings service at all: the session part that
    # keeps the desktop's settings is not there for this program, which is no refusal.
    if have gdbus && ! gdbus call --session --timeout 5 --dest org.freedesktop.DBus \
        --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.GetId >/dev/null 2>&1; then
        not_running "the session bus of the desktop settings cannot be reached"
    fi
    printf 'starwick: the desktop settings do not hold the picture (%s %s)\n' "$1" "$2" >&2
    exit 4
}

# Sets key $2 of schema $1 to $3, and checks that the settings hold it.
set_by_gsettings() {
    gsettings set "$1" "$2" "$3" || return
    held_by_gsettings "$1" "$2" "$3"
}

set_gnome() {
    have gsettings || unsupported "gsettings is missing"
    set_by_gsettings org.gnome.desktop.background picture-uri "$URI" || return
    # Since GNOME 42 the dark style shows only picture-uri-dark; older versions lack the key.
    if gsettings set org.gnome.desktop.background picture-uri-dark "$URI" 2>/dev/null; then
        held_by_gsettings org.gnome.desktop.background picture-uri-dark "$URI"
    fi
}

set_cinnamon() {
    have gsettings || unsupported "gsettings is missing"
    set_by_gsettings org.cinnamon.desktop.background picture-uri "$URI"
}

set_mate() {
    have gsettings || unsupported "gsettings is missing"
    set_by_gsettings org.mate.background picture-filename "$WP"
}

# Xfce keeps one backdrop per monitor and workspace, and shows on each connected output the one of
# its name; a monitor it cannot name is "screen". Every image property the channel already holds is
# set (some may belong to monitors not connected now), and so is the one of workspace 0, and of
# every workspace already listed, on each connected output and on "screen". xfconf-query with -n
# makes a property that does not exist yet and sets one that does.
set_xfce() {
    have xfconf-query || unsupported "xfconf-query is missing"
    runs_here xfdesktop || not_running "xfdesktop is not running on this display"
    # Without its settings service xfconf-query can list no channel.
    xfconf-query -l >/dev/null 2>&1 || not_running "the Xfce settings service cannot be reached"
    props=$(xfconf-query -c xfce4-desktop -p /backdrop -l 2>/dev/null | grep -E '^/backdrop/.*/(last-image|image-path)$')
    outputs=
    if have xrandr; then
        outputs=$(xrandr --query 2>/dev/null | awk '$2 == "connected" { print $1 }')
    fi
    workspaces=$(printf '%s\n' "$props" | sed -n 's|.*/workspace\([0-9][0-9]*\)/.*|\1|p')
    wanted=$(
        printf '%s\n' "$props"
        for output in $outputs screen; do
            for workspace in 0 $workspaces; do
                printf '/backdrop/screen0/monitor%s/workspace%s/last-image\n' "$output" "$workspace"
            done
        done
    )
    status=0
    # Each property once, in the order first named.
    while IFS= read -r prop; do
        xfconf-query -c xfce4-desktop -p "$prop" -n -t string -s "$WP" || status=$?
    done <<PROPS
$(printf '%s\n' "$wanted" | awk 'NF && !seen[$0]++')
PROPS
    return "$status"
}

# Plasma 5.7 and later, through the desktop script that plasmashell runs on D-Bus: it sets the
# picture on every desktop. Plasma reads Image as a URL and decodes it, so it is given the
# percent-encoded URI (plasma-apply-wallpaperimage would pass the raw name, and a name holding
# "%20", "#" or "?" would name another file). The URI holds no quote, backslash or line break, so
# it stands in the script's string as it is. A Plasma without desktops throws, and so fails.
set_kde() {
    have dbus-send || unsupported "dbus-send is missing"
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.kde.plasmashell 2>/dev/null | grep -q 'boolean true' ||
        not_running "plasmashell is not running"
    script='var all = desktops();
if (all.length == 0)
    throw new Error("no desktop to set");
for (var i = 0; i < all.length; i++) {
    var d = all[i];
    d.wallpaperPlugin = "org.kde.image";
    d.currentConfigGroup = ["Wallpaper", "org.kde.image", "General"];
    d.writeConfig("Image", "'"$URI"'");
}'
    dbus-send --session --print-reply --dest=org.kde.plasmashell --type=method_call /PlasmaShell \
        org.kde.PlasmaShell.evaluateScript "string:$script" >/dev/null
}

# Without its desktop running, pcmanfm-qt becomes the only instance itself, keeps nothing and ends
# with 0. The mode is always one that shows a picture: a desktop whose mode is "none" would keep the
# name and show nothing. "stretch" is LXQt's own default, and every pcmanfm-qt takes it (1.2 ignores
# "zoom").
set_lxqt() {
    have pcmanfm-qt || unsupported "pcmanfm-qt is missing"
    runs_here pcmanfm-qt --desktop || not_running "the pcmanfm-qt desktop is not running on this display"
    pcmanfm-qt --set-wallpaper="$WP" --wallpaper-mode=stretch
}

set_lxde() {
    have pcmanfm || unsupported "pcmanfm is missing"
    # Without its desktop running on this display, pcmanfm answers with a dialog that waits for
    # the user and then reports success.
    runs_here pcmanfm --desktop || not_running "the pcmanfm desktop is not running on this display"
    pcmanfm --set-wallpaper "$WP"
}

# sway and other wlroots compositors: a new swaybg comes up first and the previous one goes about
# a second later, so the screen never shows bare. (`swaymsg output * bg` can freeze the session.)
# swaybg is started in a session of its own where setsid is at hand, as it outlives the script.
set_wlroots() {
    have swaybg || unsupported "swaybg is missing"
    socket=${WAYLAND_DISPLAY:-wayland-0}
    case $socket in
    /*) ;;
    *)
        [ -n "${XDG_RUNTIME_DIR-}" ] || not_running "XDG_RUNTIME_DIR is not set, so no compositor can be reached"
        socket=$XDG_RUNTIME_DIR/$socket
        ;;
    esac
    listening "$socket" || not_running "no compositor at $socket"
    # The swaybg already drawing on this compositor, and none of another (another session's).
    previous=
    for dir in $(processes_named swaybg); do
        [ "$(compositor_in "$(entries "$dir/environ")")" = "$socket" ] && previous="$previous ${dir#/proc/}"
    done
    if have setsid; then
        setsid swaybg -i "$WP" -m fill >/dev/null 2>&1 </dev/null &
    else
        swaybg -i "$WP" -m fill >/dev/null 2>&1 </dev/null &
    fi
    started=$!
    sleep 1
    # A swaybg that could not show the picture has ended by now.
    if ! kill -0 "$started" 2>/dev/null; then
        wait "$started"
        refused_by_desktop "$?"
    fi
    for pid in $previous; do
        kill "$pid" 2>/dev/null
    done
    return 0
}

set_x11() {
    x_server_runs || not_running "no X server at DISPLAY '${DISPLAY-}'"
    if have feh; then
        feh --bg-fill "$WP"
    elif have xwallpaper; then
        xwallpaper --zoom "$WP"
    elif have nitrogen; then
        nitrogen --set-zoom-fill --save "$WP"
    else
        unsupported "none of feh, xwallpaper and nitrogen is installed"
    fi
}

name=${1-}
case $name in
/*) WP=$name ;;
'' | . | .. | */*) refuse "not a picture name: '$name'" ;;
*)
    [ -n "${HOME-}" ] || unsupported "HOME is not set"
    WP=$(pictures_folder)/'Starwick Images'/$name
    ;;
esac
[ -f "$WP" ] || refuse "no such picture: $WP"
URI=$(file_uri "$WP")

desktop=$(detect_desktop)
case $desktop in
gnome | budgie | unity) set_gnome ;;
cinnamon) set_cinnamon ;;
mate) set_mate ;;
xfce) set_xfce ;;
kde) set_kde ;;
lxqt) set_lxqt ;;
lxde) set_lxde ;;
wlroots) set_wlroots ;;
x11) set_x11 ;;
*) unsupported "cannot tell which desktop this is" ;;
esac || refused_by_desktop "$?"
