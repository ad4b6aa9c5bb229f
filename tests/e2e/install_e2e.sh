#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what lands where, then runs the
# installed program under Xvfb: its settings and schemes go to the user's configuration
# folder, never beside the installed executable.
set -euo pipefail
cmake_command="$1"
build_dir="$2"
source "$(dirname "$0")/xvfb_lib.sh"
source "$(dirname "$0")/installed_lib.sh"
begin_installed_check

prefix="$work/usr"
"$cmake_command" --install "$build_dir" --prefix "$prefix" >/dev/null
check_installed_files "$prefix"
check_desktop_and_metainfo "$prefix"
check_manual_pages "$prefix"
check_settings_go_per_user "$prefix"
