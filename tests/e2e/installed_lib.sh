# Shared by the scripts that check an installed copy (cmake --install, the Debian
# package): what it installs, its desktop entry, software-centre metadata and manual
# pages, and where the installed program keeps its settings. Needs xvfb_lib.sh.

# Makes the temporary folder "work" and removes it, and ends whatever was started, at exit.
begin_installed_check() {
  work=$(mktemp -d)
  pid=""
  trap end_installed_check EXIT
}

end_installed_check() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}

# Every file an installed copy has, relative to its prefix.
installed_files() {
  echo bin/tavrilex
  echo share/applications/tavrilex.desktop
  echo share/metainfo/example.tavrilex.tavrilex.metainfo.xml
  echo share/man/man1/tavrilex.1.gz
  echo share/man/ru/man1/tavrilex.1.gz
  echo share/doc/tavrilex/copyright
  echo share/doc/tavrilex/changelog.gz
  echo share/lintian/overrides/tavrilex
  echo share/tavrilex/Highlighters/Test.txt
  local scheme side
  for scheme in Pas Cpp Html Css Ini Js Vb Xml php perl; do
    echo "share/tavrilex/Highlighters/$scheme.ini"
  done
  for side in 16 22 24 32 48 64 128 256; do
    echo "share/icons/hicolor/${side}x${side}/apps/tavrilex.png"
  done
}

# The prefix holds exactly the installed files, none of them empty.
check_installed_files() {
  local prefix=$1 file
  diff <(installed_files | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort) ||
    { echo "installed files differ from the list above (<: missing, >: unexpected)"; exit 1; }
  for file in $(installed_files); do
    [ -s "$prefix/$file" ] || { echo "empty: $file"; exit 1; }
  done
  echo "installed $(installed_files | wc -l) files"
}

# The desktop entry is valid, passes every file, and names the same media types as the
# metainfo. The metainfo is validated with the tree it is installed in (its desktop entry
# and icon), offline: the screenshot's address is checked for its form only. The prefix
# is the usr/ folder of that tree.
check_desktop_and_metainfo() {
  local prefix=$1
  local desktop="$prefix/share/applications/tavrilex.desktop"
  local metainfo="$prefix/share/metainfo/example.tavrilex.tavrilex.metainfo.xml"
  desktop-file-validate "$desktop"
  echo "desktop file valid"
  grep -qx 'Exec=tavrilex %F' "$desktop" || { echo "Exec line should pass every file"; exit 1; }
  grep -q '^MimeType=.*text/plain;' "$desktop" || { echo "text/plain missing"; exit 1; }
  diff <(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort) \
       <(sed -n 's:.*<mediatype>\(.*\)</mediatype>.*:\1:p' "$metainfo" | sort) ||
    { echo "media types differ between the desktop entry (<) and the metainfo (>)"; exit 1; }
  appstreamcli validate-tree --no-net --pedantic "$(dirname "$prefix")"
}

# Both manual pages format without a warning, and each is in its language. Each lists
# under its files section every file and folder the program keeps, and tells of printing.
check_manual_pages() {
  local prefix=$1 entry page heading files_heading warnings text files kept
  for entry in "man/man1:NAME:FILES" "man/ru/man1:ИМЯ:ФАЙЛЫ"; do
    IFS=: read -r page heading files_heading <<<"$entry"
    page="$prefix/share/$page/tavrilex.1.gz"
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
      man --warnings=w -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
    grep -qx "$heading" <<<"$text" || { echo "$page: no section $heading"; exit 1; }
    # The section runs from its heading to the next line that starts in the first column.
    files=$(awk -v h="$files_heading" '$0 == h { on = 1; next } on && /^[^ ]/ { on = 0 } on' <<<"$text")
    for kept in settings.cfg Panels.ini Highlighters/ Recovery/; do
      grep -qE "^ +$kept\$" <<<"$files" || { echo "$page: $files_heading does not list $kept"; exit 1; }
    done
    grep -q 'Печать.*(Ctrl+P)' <<<"$text" || { echo "$page: printing is not described"; exit 1; }
    lexgrog "$page"
  done
}

# Runs the installed program once under Xvfb and openbox and closes it: its settings
# and schemes go to the user's configuration folder, nothing beside the executable.
check_settings_go_per_user() {
  local prefix=$1 win beside
  mkdir -m 700 "$work/run"
  export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
  start_xvfb
  "$prefix/bin/tavrilex" &
  pid=$!
  win=$(wait_for_window '^Tavrilex 1.5$')
  close_with_alt_f4 "$win" "$pid"
  pid=""

  local config="$work/config/tavrilex"
  [ -s "$config/settings.cfg" ] || { echo "no settings.cfg in the configuration folder"; exit 1; }
  [ -s "$config/Panels.ini" ] || { echo "no Panels.ini in the configuration folder"; exit 1; }
  cmp "$prefix/share/tavrilex/Highlighters/Pas.ini" "$config/Highlighters/Pas.ini" ||
    { echo "default schemes not copied"; exit 1; }
  beside=$(ls "$prefix/bin")
  [ "$beside" = tavrilex ] || { echo "files written beside the installed program: $beside"; exit 1; }
  echo "installed copy keeps its settings in the user's configuration folder"
}
