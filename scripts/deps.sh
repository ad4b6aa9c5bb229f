#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the editor need, when any is missing.
set -euo pipefail

packages=(
  cmake g++ make
  qt6-base-dev libqscintilla2-qt6-dev qt6-translations-l10n libgl-dev
  fonts-liberation fonts-dejavu-core tango-icon-theme
  xvfb xauth xdotool x11-utils openbox desktop-file-utils
  appstream man-db dpkg-dev file binutils lintian
  dbus at-spi2-core python3-pyatspi
  # The screen reader check: Orca speaking through speech-dispatcher and espeak-ng, and
  # setxkbmap for the Russian keyboard layout.
  orca speech-dispatcher speech-dispatcher-espeak-ng x11-xkb-utils
  clang libclang-rt-14-dev
  # iconv, which tst_code_pages makes its texts with and checks the conversions against.
  libc-bin
  # Real files that tst_lexers_system_files colours: Pascal, PHP, JavaScript and CSS,
  # HTML documentation, XML (Perl, C headers and the rest come with the packages above).
  fpc-source php-getid3 libphp-adodb libphp-phpmailer libjs-jquery libjs-jquery-ui
  libxslt1-dev libffi-dev shared-mime-info xml-core
  # pdftotext, pdfinfo and pdftoppm, which tst_printing reads its PDF files with.
  poppler-utils
  # The print queue of e2e_print_queue: a CUPS server of its own with a cups-pdf printer.
  cups printer-driver-cups-pdf
  # The peers of bench/folder_search.sh: ripgrep (grep comes with the system), and bc.
  ripgrep bc
  # Spelling: Hunspell and its Russian and English dictionaries.
  libhunspell-dev hunspell-ru hunspell-en-us
  # import and tesseract, which read a context menu back from its picture in e2e_spelling.
  # (bench/recognition.py also uses fortunes-ru, manpages-ru, enca and uchardet, which
  # only that benchmark needs.)
  imagemagick tesseract-ocr tesseract-ocr-rus
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
