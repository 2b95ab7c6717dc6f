# The environment of every Wine run of the scripts, and the check that Wine
# stayed out of the desktop of the user running them; sourced by the
# scripts. Wine prints no debugging output, offers no .NET (mscoree) or Gecko
# (mshtml) for installing, and runs no menu builder (winemenubuilder.exe),
# which would otherwise copy the prefix's shortcuts, icons and file
# associations into this user's own menus.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

# Where a menu builder writes: launchers, icons, menu folders, file types.
host_menu_places=(
  "${XDG_DATA_HOME:-$HOME/.local/share}"/{applications,icons,desktop-directories,mime}
  "${XDG_CONFIG_HOME:-$HOME/.config}/menus"
)
# The files in those places written since the marker file was made.
host_menu_files_since() {  # marker file
  local place
  for place in "${host_menu_places[@]}"; do
    [ -d "$place" ] && find "$place" -type f -newer "$1"
  done
  return 0
}
