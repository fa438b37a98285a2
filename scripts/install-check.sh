#!/usr/bin/env bash
# Builds the ci preset, installs it into a temporary prefix, checks the installed files, and
# starts the installed programs: tlm --version, and the window offscreen for a few seconds.
# "--deb" checks the Debian package from 'cpack -G DEB' instead: its dependencies, and the same
# checks on its files unpacked into a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=0
[ "${1:-}" = "--deb" ] && deb=1

build=build/ci
[ -f "$build/CMakeCache.txt" ] || cmake --preset ci >/dev/null
gui=0
grep -q '^TLM_GUI:BOOL=ON' "$build/CMakeCache.txt" && gui=1
# Only what is installed; the tests are the test script's business.
targets=(tlm)
[ "$gui" = 1 ] && targets+=(tallowmere tallowmere_manual)
cmake --build --preset ci -j "${TLM_JOBS:-2}" --target "${targets[@]}"

root=$(mktemp -d "${TMPDIR:-/tmp}/tallowmere-install.XXXXXX")
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if [ "$deb" = 1 ]; then
  rm -f "$build"/tallowmere_*.deb
  (cd "$build" && cpack -G DEB >/dev/null)
  package=$(echo "$build"/tallowmere_*.deb)
  [ -f "$package" ] || { echo "FAIL: cpack made no package in $build" >&2; exit 1; }
  depends=$(dpkg-deb -f "$package" Depends)
  echo "$package depends on: $depends"
  depends_names=$(echo "$depends" | tr ',' '\n' | awk '{print $1}')
  runtime=(libc6 'libstdc\+\+6' 'libicu[0-9]+' 'libtag1v5')
  [ "$gui" = 1 ] && runtime+=(libqt6core6 libqt6widgets6)
  for pattern in "${runtime[@]}"; do
    grep -qxE "$pattern" <<<"$depends_names" || fail "the package does not depend on $pattern"
  done
  outside=$(dpkg-deb -c "$package" | awk '{print $6}' | grep -v '^\./usr/' | grep -vx '\./') || true
  [ -z "$outside" ] || fail "the package installs outside /usr: $outside"
  dpkg-deb -x "$package" "$root"
  prefix=$root/usr
  echo "unpacked $package into $root"
  # Debian's own checks: no error and no warning (informational tags are fine).
  if command -v lintian >/dev/null; then
    report=$(lintian --fail-on none --suppress-tags running-with-root-privileges "$package" 2>&1 |
      grep -E '^[EW]: ' || true)
    [ -z "$report" ] || fail "lintian reports:"$'\n'"$report"
  else
    fail "lintian is not installed (scripts/deps.sh --test installs it)"
  fi
  # Built with Debian's hardening flags and stripped as dh_strip strips.
  for program in "$prefix"/bin/*; do
    name=${program#"$prefix"/}
    headers=$(readelf -W -l -d "$program")
    grep -q GNU_RELRO <<<"$headers" || fail "$name: no read-only relocations (-z relro)"
    grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$headers" || fail "$name: not bound at start (-z now)"
    symbols=$(readelf -W --dyn-syms "$program")
    grep -q __stack_chk_fail <<<"$symbols" || fail "$name: no stack protector"
    grep -qE '__[a-z0-9_]+_chk@' <<<"$symbols" || fail "$name: no fortified functions"
    ! readelf -W -S "$program" | grep -qE '\.comment|\.symtab' ||
      fail "$name: .comment or symbols left in"
  done
else
  prefix=$root
  cmake --install "$build" --prefix "$prefix" >/dev/null
  echo "installed into $prefix"
fi

# The desktop entry's name is the application's id, which the metainfo and the icons share.
app_id=""
if [ "$gui" = 1 ]; then
  entries=("$prefix"/share/applications/*.desktop)
  if [ ${#entries[@]} = 1 ] && [ -f "${entries[0]}" ]; then
    app_id=$(basename "${entries[0]}" .desktop)
  else
    fail "expected one desktop entry in share/applications, found: ${entries[*]}"
  fi
fi
expected=(
  bin/tlm
  share/man/man1/tlm.1.gz
  share/bash-completion/completions/tlm
  share/doc/tallowmere/copyright
  share/doc/tallowmere/changelog.gz
)
if [ "$gui" = 1 ]; then
  expected+=(
    share/tallowmere/doc.htm
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    share/man/man1/tallowmere.1.gz
  )
  for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  done
else
  echo "TLM_GUI is off in $build: checking the command-line tool only"
fi
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "missing $file"
done
for program in bin/tlm bin/tallowmere; do
  [ ! -e "$prefix/$program" ] || [ -x "$prefix/$program" ] || fail "$program is not executable"
done

# The manual belongs in share/, found from bin/ by the program; not beside the installed program.
[ ! -e "$prefix/bin/doc.htm" ] || fail "bin/doc.htm installed beside the program"

# The validators come with scripts/deps.sh; a missing one is a failure, not a skip.
need() {
  command -v "$1" >/dev/null && return 0
  fail "$1 is not installed (scripts/deps.sh installs it)"
  return 1
}
desktop="$prefix/share/applications/$app_id.desktop"
if [ -f "$desktop" ]; then
  grep -qx 'Exec=tallowmere %f' "$desktop" || fail "desktop entry does not start tallowmere %f"
  grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry does not name the $app_id icon"
  grep -qx 'StartupWMClass=tallowmere' "$desktop" || fail "desktop entry has no StartupWMClass"
  grep -qx 'MimeType=inode/directory;audio/mpeg;' "$desktop" ||
    fail "desktop entry does not open folders and MP3 files"
  if need desktop-file-validate; then
    if ! report=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$report" ]; then
      fail "desktop entry: $report"
    fi
  fi
fi
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
if [ -f "$metainfo" ]; then
  if need appstreamcli; then
    appstreamcli validate --no-net "$metainfo" || fail "metainfo is not valid"
    appstreamcli validate-tree --no-net "$prefix" || fail "metainfo, desktop entry and icons disagree"
  fi
fi

for page in "$prefix"/share/man/man1/*.1.gz; do
  [ -f "$page" ] && need groff || continue
  report=$(gzip -dc "$page" | groff -ww -man -Tutf8 -z 2>&1) || fail "groff failed on $page"
  [ -z "$report" ] || fail "groff warns on $page: $report"
done

completion="$prefix/share/bash-completion/completions/tlm"
if [ -f "$completion" ]; then
  registered=$(bash -c 'source "$1" && complete -p tlm' _ "$completion") ||
    fail "the installed completion does not load"
  [[ "$registered" == *"-F _tlm"* ]] || fail "the installed completion does not register tlm"
fi

version=$("$prefix/bin/tlm" --version) || fail "installed tlm --version failed"
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ "$version" = "tlm $project_version" ] || fail "installed tlm --version printed '$version'"

if [ "$gui" = 1 ] && [ -x "$prefix/bin/tallowmere" ]; then
  # Started from an unrelated folder with its own settings file; it must still be running when
  # timeout ends it (status 124). Any other status is a crash or an early exit.
  status=0
  (cd "$prefix" && TALLOWMERE_SETTINGS="$prefix/tlm.xml" QT_QPA_PLATFORM=offscreen \
     timeout 5 "$prefix/bin/tallowmere") || status=$?
  if [ "$status" = 124 ]; then
    echo "installed tallowmere ran offscreen until stopped"
  else
    fail "installed tallowmere ended with status $status before it was stopped"
  fi
elif [ "$gui" = 1 ]; then
  echo "SKIP: bin/tallowmere is not installed (the window is not built yet), so it was not started"
fi

# The programs never write into their own folder, also when root runs them: settings go to
# XDG config and the undo records to XDG state, both in the user's home.
home=$(mktemp -d "${TMPDIR:-/tmp}/tallowmere-home.XXXXXX")
music="$home/music"
mkdir -p "$music" && printf 'x%.0s' {1..300} >"$music/a.mp3" && printf 'One\n' >"$home/titles.txt"
before=$(ls -A "$prefix/bin")
as_user() { env -u TALLOWMERE_SETTINGS -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$home" "$@"; }
as_user "$prefix/bin/tlm" rename --titles "$home/titles.txt" "$music" >/dev/null ||
  fail "installed tlm rename failed"
ls "$home"/.local/state/tallowmere/undo/*.journal >/dev/null 2>&1 ||
  fail "installed tlm rename kept no undo record in ~/.local/state/tallowmere/undo"
as_user "$prefix/bin/tlm" undo "$music" >/dev/null || fail "installed tlm undo failed"
[ -f "$music/a.mp3" ] || fail "installed tlm undo did not put a.mp3 back"
if [ "$gui" = 1 ] && [ -x "$prefix/bin/tallowmere" ]; then
  (cd "$home" && as_user QT_QPA_PLATFORM=offscreen timeout -s TERM 5 "$prefix/bin/tallowmere") || true
  [ -f "$home/.config/tallowmere/tlm.xml" ] ||
    fail "the installed window kept no settings in ~/.config/tallowmere/tlm.xml"
fi
[ "$(ls -A "$prefix/bin")" = "$before" ] ||
  fail "the installed programs wrote into their own folder: $(ls -A "$prefix/bin")"
echo "run as $(id -un): nothing written beside the programs"
rm -rf "$home"

if [ "$failures" -gt 0 ]; then
  echo "install check: $failures failure(s)" >&2
  exit 1
fi
echo "install check passed"
