#!/usr/bin/env bash
# Checks the install and the Debian package as a user meets them.
#   install_test.sh CHECK BUILD_DIR SOURCE_DIR WITH_UI VERSION
# WITH_UI is 1 when the editor and its desktop files are built.
# CHECK is one of: files desktop-entry metainfo manual-pages checker package
# documents lintian window-class. A check whose tools are missing exits 77
# (skipped).
set -euo pipefail

check="$1"
build="$2"
source="$3"
with_ui="$4"
version="$5"  # the project's

scratch="$(mktemp -d "${TMPDIR:-/tmp}/quorvin_install_XXXXXX")"
started=()  # processes a check started, ended with it
finish() {
  local pid
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit 77
}

needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (./test.sh installs it)"
  done
}

# What an install must hold, relative to its prefix.
expected_files() {
  echo bin/quorvin-check
  [ "$with_ui" = 1 ] && echo bin/quorvin-editor
  echo share/doc/quorvin/changelog.gz
  echo share/doc/quorvin/copyright
  echo share/man/man1/quorvin-check.1.gz
  echo share/quorvin/examples/changes.html
  echo share/quorvin/examples/changes.txt
  echo share/quorvin/examples/districts.txt
  echo share/quorvin/qv_lower.txt
  if [ "$with_ui" = 1 ]; then
    echo share/applications/org.quorvin.Editor.desktop
    echo share/icons/hicolor/48x48/apps/org.quorvin.Editor.png
    echo share/icons/hicolor/scalable/apps/org.quorvin.Editor.svg
    echo share/man/man1/quorvin-editor.1.gz
    echo share/metainfo/org.quorvin.Editor.metainfo.xml
  fi
}

# Installs into a fresh prefix and prints that prefix.
install_prefix() {
  local prefix="$scratch/prefix"
  cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
  echo "$prefix"
}

# Makes the Debian package from the build into the scratch folder and prints its path.
make_package() {
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
  local deb
  deb="$(ls "$scratch"/package/quorvin_*.deb)"
  [ -f "$deb" ] || fail "no quorvin_*.deb made"
  echo "$deb"
}

files_under() {
  (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
}

# The width and height stored in a PNG's header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" |
    awk '{ printf "%dx%d\n", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

case "$check" in
  files)
    prefix="$(install_prefix)"
    diff -u <(expected_files | LC_ALL=C sort) <(files_under "$prefix") ||
      fail "the install holds other files than expected"
    [ -x "$prefix/bin/quorvin-check" ] || fail "quorvin-check is not executable"
    for page in "$prefix"/share/man/man1/*.1.gz; do
      gzip -t "$page" || fail "$page is no gzip file"
      cmp -s <(gzip -dc "$page") "$source/packaging/$(basename "$page" .gz)" ||
        fail "$page is not the page written"
    done
    if [ "$with_ui" = 1 ]; then
      size="$(png_size "$prefix/share/icons/hicolor/48x48/apps/org.quorvin.Editor.png")"
      [ "$size" = 48x48 ] || fail "the PNG icon is $size, not 48x48"
      cmp -s "$source/packaging/org.quorvin.Editor.svg" \
        "$prefix/share/icons/hicolor/scalable/apps/org.quorvin.Editor.svg" ||
        fail "the SVG icon differs from the drawn one"
    fi
    ;;

  desktop-entry)
    entry="$source/packaging/org.quorvin.Editor.desktop"
    desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
    grep -qx 'Exec=quorvin-editor %f' "$entry" || fail "Exec does not pass the file with %f"
    grep -Eq '^MimeType=(.*;)?text/plain;' "$entry" || fail "text/plain is not among the types"
    grep -qx 'Icon=org.quorvin.Editor' "$entry" || fail "the icon is not the installed one"
    ;;

  metainfo)
    metainfo="$source/packaging/org.quorvin.Editor.metainfo.xml"
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses the metadata"
    grep -q "<release version=\"$version\"" "$metainfo" ||
      fail "the metadata has no release entry for version $version"
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
      fail "the metadata does not name the project's licence"
    ;;

  manual-pages)
    for page in "$source"/packaging/*.1; do
      grep -q "^\.TH .* \"Quorvin Editor $version\"" "$page" || fail "$page is not for version $version"
      # groff's own warnings, and man's, on standard error.
      LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$scratch/page.txt" 2>"$scratch/warnings.txt" ||
        fail "man cannot format $page"
      if [ -s "$scratch/warnings.txt" ]; then
        cat "$scratch/warnings.txt" >&2
        fail "man --warnings complains about $page"
      fi
      name="$(basename "$page" .1)"
      grep -q "^NAME" "$scratch/page.txt" || fail "$page has no NAME section"
      grep -Eq "^ +$name +- " "$scratch/page.txt" || fail "$page does not name $name"
    done
    # Every option the checker's --help lists is described on its page.
    "$build/cli/quorvin-check" --help | grep -oE '^ +--[a-z-]+' | tr -d ' ' | sort -u >"$scratch/options.txt"
    [ -s "$scratch/options.txt" ] || fail "no options found in quorvin-check --help"
    LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$source/packaging/quorvin-check.1" 2>/dev/null | sed "s/.\x08//g" >"$scratch/check.txt"
    while read -r option; do
      grep -q -- "^ *$option\b" "$scratch/check.txt" || fail "quorvin-check.1 does not describe $option"
    done <"$scratch/options.txt"
    ;;

  checker)
    prefix="$(install_prefix)"
    [ ! -e "$prefix/bin/qv_lower.txt" ] || fail "a word list lies beside the installed checker"
    example="$prefix/share/quorvin/examples/districts.txt"
    # The installed checker, with nothing beside it, reports what the build's
    # checker (its list beside it) reports.
    set +e
    "$prefix/bin/quorvin-check" "$example" >"$scratch/installed.txt" 2>"$scratch/installed.err"
    installed_status=$?
    "$build/cli/quorvin-check" "$example" >"$scratch/built.txt" 2>/dev/null
    built_status=$?
    set -e
    if [ -s "$scratch/installed.err" ]; then
      cat "$scratch/installed.err" >&2
      fail "the installed checker complained"
    fi
    diff -u "$scratch/built.txt" "$scratch/installed.txt" || fail "the installed checker reports otherwise"
    [ "$installed_status" = "$built_status" ] || fail "exit status $installed_status, not $built_status"
    grep -q ' 17 districts, ' "$scratch/installed.txt" || fail "the installed example was not checked"

    # It is the installed data folder's list that is read: a word added there counts.
    printf 'Wellow+Somerset+x+1837+3+9999+0+5+|Wellow zzq Hill\r\n' >"$scratch/wellow.txt"
    "$prefix/bin/quorvin-check" "$scratch/wellow.txt" >"$scratch/before.txt" || true
    grep -q 'Unusual Capitals' "$scratch/before.txt" || fail "zzq passed before it was listed"
    printf 'zzq\r\n' >>"$prefix/share/quorvin/qv_lower.txt"
    "$prefix/bin/quorvin-check" "$scratch/wellow.txt" >"$scratch/after.txt" ||
      fail "the checker failed on a clean file"
    ! grep -q 'Unusual Capitals' "$scratch/after.txt" || fail "the installed word list was not read"
    ;;

  package)
    prefix="$(install_prefix)"
    deb="$(make_package)"
    diff -u <(files_under "$prefix") \
      <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort) ||
      fail "the package holds other files than the install"
    [ "$(dpkg-deb -f "$deb" Package)" = quorvin ] || fail "the package is not named quorvin"
    depends="$(dpkg-deb -f "$deb" Depends)"
    echo "Depends: $depends"
    for library in libc6 libstdc++6; do
      grep -q "$library" <<<"$depends" || fail "the package does not depend on $library"
    done
    if [ "$with_ui" = 1 ]; then
      for library in libqt6core6 libqt6gui6 libqt6widgets6; do
        grep -q "$library" <<<"$depends" || fail "the package does not depend on $library"
      done
    fi
    # The maintainer is the project's, the one who signs its changelog.
    maintainer="$(dpkg-deb -f "$deb" Maintainer)"
    echo "Maintainer: $maintainer"
    ! grep -Eq '@(.*\.)?example\.(org|com|net)>' <<<"$maintainer" || fail "the maintainer's address is a placeholder"
    dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/quorvin/changelog.gz | gzip -dc >"$scratch/changelog"
    [ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Maintainer)" = "$maintainer" ] ||
      fail "the changelog is signed by another than the package's maintainer"
    # apt would install it with what it depends on (a simulation: nothing changes).
    apt-get install --simulate "$deb" >"$scratch/apt.log" 2>&1 ||
      { cat "$scratch/apt.log" >&2; fail "apt cannot install the package"; }
    grep -q '^Inst quorvin ' "$scratch/apt.log" || { cat "$scratch/apt.log" >&2; fail "apt would not install quorvin"; }
    # Unpacked anywhere, its checker finds its own word list.
    dpkg-deb -x "$deb" "$scratch/unpacked"
    "$scratch/unpacked/usr/bin/quorvin-check" "$scratch/unpacked/usr/share/quorvin/examples/districts.txt" \
      >/dev/null 2>"$scratch/unpacked.err" || true
    if [ -s "$scratch/unpacked.err" ]; then
      cat "$scratch/unpacked.err" >&2
      fail "the packaged checker complained"
    fi
    ;;

  documents)
    # The licence: its full text at the root, named in the README's first lines.
    if [ -f /usr/share/common-licenses/GPL-3 ]; then
      cmp -s "$source/LICENSE" /usr/share/common-licenses/GPL-3 || fail "LICENSE is not the GPL version 3 text"
    fi
    grep -q '^ *GNU GENERAL PUBLIC LICENSE$' "$source/LICENSE" || fail "LICENSE is no GPL"
    head -n 20 "$source/README.md" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' ||
      fail "the README's first lines carry no SPDX licence line"
    # Installed beside the programs: the licence in Debian's machine-readable
    # form, and the changelog made from CHANGELOG.md with this version first.
    prefix="$(install_prefix)"
    copyright="$prefix/share/doc/quorvin/copyright"
    [ "$(head -n 1 "$copyright")" = \
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
      fail "the copyright file is not in the machine-readable format"
    grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file does not name GPL-3+"
    grep -q '"/usr/share/common-licenses/GPL-3"' "$copyright" ||
      fail "the copyright file does not point to the licence on the system"
    gzip -dc "$prefix/share/doc/quorvin/changelog.gz" >"$scratch/changelog" || fail "changelog.gz is no gzip file"
    dpkg-parsechangelog -l "$scratch/changelog" >"$scratch/parsed.txt" 2>"$scratch/parse.err" ||
      { cat "$scratch/parse.err" >&2; fail "dpkg-parsechangelog cannot read the changelog"; }
    if [ -s "$scratch/parse.err" ]; then
      cat "$scratch/parse.err" >&2
      fail "dpkg-parsechangelog warns about the changelog"
    fi
    grep -qx "Source: quorvin" "$scratch/parsed.txt" || fail "the changelog is not the quorvin package's"
    grep -qx "Version: $version" "$scratch/parsed.txt" || fail "the changelog's newest entry is not version $version"
    # Every item of CHANGELOG.md's newest version is in it, re-wrapped.
    awk '/^## /{ n++; next } n == 1' "$source/CHANGELOG.md" | tr -s ' \n' ' ' | sed 's/^ *- //; s/ - /\n/g; s/ *$//' \
      >"$scratch/items.txt"
    [ -s "$scratch/items.txt" ] || fail "CHANGELOG.md has no items"
    sed -n '/^  \* /,/^ -- /p' "$scratch/changelog" | sed '$d' | tr -s ' \n' ' ' | sed 's/^ *\* //; s/ \* /\n/g; s/ *$//' \
      >"$scratch/entry.txt"
    diff -u "$scratch/items.txt" "$scratch/entry.txt" || fail "the changelog's items are not CHANGELOG.md's"
    ;;

  lintian)
    needs lintian
    deb="$(make_package)"
    # Every tag, the informational ones too; an error or a warning fails.
    lintian --display-info --fail-on error,warning "$deb" >"$scratch/lintian.txt" 2>&1 || {
      cat "$scratch/lintian.txt" >&2
      fail "lintian reports errors or warnings"
    }
    cat "$scratch/lintian.txt"
    ! grep -Eq '^[EW]: ' "$scratch/lintian.txt" || fail "lintian reports errors or warnings"
    ;;

  window-class)
    needs Xvfb xprop xwininfo
    wanted="$(sed -n 's/^StartupWMClass=//p' "$source/packaging/org.quorvin.Editor.desktop")"
    [ -n "$wanted" ] || fail "the desktop entry names no StartupWMClass"
    # A private X server; it writes the number of the display it took.
    exec 3>"$scratch/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
    started+=($!)
    exec 3>&-
    for _ in $(seq 100); do
      [ -s "$scratch/display" ] && break
      sleep 0.1
    done
    [ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
    export DISPLAY=":$(head -n 1 "$scratch/display")"
    mkdir -p "$scratch/home"
    # Under the sanitizers: the X keyboard library hands strndup a buffer that
    # is bounded but not terminated, which strict string checks take for an
    # overflow before the editor's own code runs.
    if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
    HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" QT_QPA_PLATFORM=xcb \
      "$build/app/quorvin-editor" >"$scratch/editor.log" 2>&1 &
    started+=($!)
    window=""
    # Up to a minute: under the sanitizers on a loaded machine the first
    # window can take longer than a few seconds to come up.
    for _ in $(seq 600); do
      # The main window; Qt's leader window shares its title but has no class.
      window="$(xwininfo -root -children 2>/dev/null | awk '/"Quorvin Editor[^"]*": \("/ { print $1; exit }')"
      [ -n "$window" ] && break
      sleep 0.1
    done
    [ -n "$window" ] || { cat "$scratch/editor.log" >&2; fail "the editor's window did not appear"; }
    # WM_CLASS(STRING) = "instance", "class"
    class="$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')"
    echo "window $window: class \"$class\", StartupWMClass \"$wanted\""
    [ "$class" = "$wanted" ] || fail "the window's class \"$class\" is not the entry's StartupWMClass \"$wanted\""
    ;;

  *)
    fail "unknown check $check"
    ;;
esac
echo "ok: $check"
