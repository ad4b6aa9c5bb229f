#!/usr/bin/env bash
# Makes the Debian package from the build with CPack and checks its control fields (the
# library dependencies found from the binary, Qt's translations), its contents and what
# lintian says of it (no error or warning, the binary hardened and stripped), then
# unpacks it into a throw-away root and runs the program from there under Xvfb: like
# any installed copy it keeps its settings in the user's configuration folder.
# The fourth argument, "hardened" (the Release build) or "plain" (a sanitizer or debug
# build), says whether the hardening and lintian's verdict are checked.
set -euo pipefail
cpack_command="$1"
build_dir="$2"
version="$3"
build_kind="${4:-hardened}"
source "$(dirname "$0")/xvfb_lib.sh"
source "$(dirname "$0")/installed_lib.sh"
begin_installed_check

"$cpack_command" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
arch=$(dpkg --print-architecture)
deb="$work/out/tavrilex_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "no ${deb##*/}; made: $(ls "$work/out")"; exit 1; }
dpkg-deb --info "$deb"

for expected in "Package: tavrilex" "Version: $version" "Architecture: $arch" "Section: editors"; do
  field=${expected%%: *}
  [ "$field: $(dpkg-deb --field "$deb" "$field")" = "$expected" ] ||
    { echo "control field should read $expected"; exit 1; }
done

# Every library the binary links directly is owned by a package the Depends line names.
depends=$(dpkg-deb --field "$deb" Depends)
dependency_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
has_dependency() {
  grep -qxF "$1" <<<"$dependency_names"
}
root="$work/root"
dpkg-deb --extract "$deb" "$root"
binary="$root/usr/bin/tavrilex"
for soname in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  owners=$( (dpkg-query --search "*/$soname" || true) | sed -n "s|^\(.*\): .*/$soname\$|\1|p" | tr ',' '\n' |
    sed 's/^ *//; s/:.*//' | sort -u)
  [ -n "$owners" ] || { echo "no package owns $soname"; exit 1; }
  found=""
  for owner in $owners; do
    has_dependency "$owner" && found=$owner
  done
  [ -n "$found" ] || { echo "Depends lacks the package of $soname ($owners): $depends"; exit 1; }
done
has_dependency qt6-translations-l10n || { echo "Depends lacks qt6-translations-l10n"; exit 1; }
echo "dependencies cover the linked libraries and Qt's translations"

# Contents: owned by root, nothing writable by others, and the same files an install has.
contents=$(dpkg-deb --contents "$deb")
if awk '$2 != "root/root" || substr($1, 9, 1) == "w"' <<<"$contents" | grep .; then
  echo "entries above are not root's or are writable by others"; exit 1
fi
grep -q '^-rwxr-xr-x .* ./usr/bin/tavrilex$' <<<"$contents" || { echo "the program is not executable"; exit 1; }
file "$binary" | grep -q ', stripped' || { echo "the program is not stripped"; exit 1; }

if [ "$build_kind" = hardened ]; then
# Hardened as Debian builds: checked string and memory functions (lintian's own count
# of them is overridden, see resources/lintian-overrides), relocations read-only before
# main() runs, and no compiler version notes.
elf=$(readelf --wide --dyn-syms --program-headers --dynamic --section-headers "$binary")
grep -q ' UND __[a-z0-9_]*_chk@' <<<"$elf" || { echo "the program calls no checked (_FORTIFY_SOURCE) function"; exit 1; }
grep -q GNU_RELRO <<<"$elf" || { echo "no RELRO segment"; exit 1; }
grep -q 'FLAGS.*BIND_NOW' <<<"$elf" || { echo "not linked with -z now"; exit 1; }
if grep -q ' \.comment ' <<<"$elf"; then echo "a .comment section is left"; exit 1; fi
echo "the program is hardened and stripped of .comment"

# Debian's own checks: no error or warning, and none of the notes on a binary built
# without hardening or stripped of less than Debian strips.
lintian_out=$(lintian --display-info --fail-on error,warning "$deb" 2>&1) ||
  { echo "$lintian_out"; echo "lintian found errors or warnings"; exit 1; }
echo "$lintian_out"
for tag in hardening-no-fortify-functions hardening-no-bindnow hardening-no-relro binary-has-unneeded-section; do
  if grep -q " $tag " <<<"$lintian_out"; then echo "lintian: $tag"; exit 1; fi
done
else
  echo "a $build_kind build: its hardening and lintian's verdict are checked on the Release package"
fi
check_installed_files "$root/usr"
check_desktop_and_metainfo "$root/usr"
check_manual_pages "$root/usr"
check_settings_go_per_user "$root/usr"
