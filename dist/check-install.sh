#!/usr/bin/env bash
# Installs the normal build into a scratch DESTDIR and checks the installed tree: every file in
# its place, the desktop entry valid, the manual pages readable, and the installed player
# playing the installed demo headless exactly as the build tree's player plays its own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
prefix=/usr
DESTDIR=$root cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"
tree=$root$prefix

fail() { echo "check-install: $*" >&2; exit 1; }

expected=(
    bin/vellum bin/vellum-lump bin/vellum-build bin/vellum-asm
    share/vellum/demo.rpg
    share/applications/vellum.desktop
    share/icons/hicolor/scalable/apps/vellum.svg
    share/man/man6/vellum.6
    share/man/man1/vellum-lump.1 share/man/man1/vellum-build.1 share/man/man1/vellum-asm.1
    share/doc/vellum/README.md share/doc/vellum/FORMAT.md
)
sizes=(16 32 48 64 128 256)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/vellum.png"); done
for file in "${expected[@]}"; do
    [ -f "$tree/$file" ] && [ -s "$tree/$file" ] || fail "missing or empty: $prefix/$file"
done
for tool in vellum vellum-lump vellum-build vellum-asm; do
    [ -x "$tree/bin/$tool" ] || fail "$prefix/bin/$tool is not executable"
done
# Nothing installed that the list above does not know about.
actual=$(cd "$tree" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "the installed files differ from the list:
$(diff <(echo "$wanted") <(echo "$actual") || true)"

# Each PNG is the size its folder says (the width and height words of its header).
for size in "${sizes[@]}"; do
    png=$tree/share/icons/hicolor/${size}x${size}/apps/vellum.png
    read -r w h <<< "$(od -An -tu4 --endian=big -j16 -N8 "$png")"
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}, not ${size}x${size}"
done

desktop-file-validate "$tree/share/applications/vellum.desktop" ||
    fail "the desktop entry is not valid"
grep -qx "Exec=vellum \"$prefix/share/vellum/demo.rpg\"" "$tree/share/applications/vellum.desktop" ||
    fail "the desktop entry's demo is not the installed one"

for page in "$tree"/share/man/man*/*; do
    name=$(basename "$page")
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$scratch/page.txt") ||
        fail "man cannot read $name"
    [ -z "$warnings" ] || fail "man warns about $name: $warnings"
    for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS"; do
        grep -q "^$section" "$scratch/page.txt" || fail "$name has no $section section"
    done
done

# The tour of the demo, by the build tree's player and by the installed one: the same screens.
tour=$PWD/demo/tour.txt
play() {  # player, game, directory
    mkdir -p "$3/temp" "$3/home"
    (cd "$3" && env TEMP="$3/temp" HOME="$3/home" XDG_CONFIG_HOME="$3/home/.config" \
        "$1" --headless --input "$tour" "$2" > "$3/out.log" 2>&1) ||
        fail "$1 did not play $2 to the end: $(tail -5 "$3/out.log")"
}
mkdir -p "$scratch/built" "$scratch/installed"
cp "$build/demo/demo.rpg" "$scratch/built/demo.rpg"
play "$PWD/$build/vellum" "$scratch/built/demo.rpg" "$scratch/built"
play "$tree/bin/vellum" "$tree/share/vellum/demo.rpg" "$scratch/installed"
captures=$(cd "$scratch/built" && ls capture-*.bmp)
[ -n "$captures" ] || fail "the tour made no captures"
for capture in $captures; do
    cmp -s "$scratch/built/$capture" "$scratch/installed/$capture" ||
        fail "the installed player's $capture differs from the build tree's"
done

# Without a game, the installed player says where it looked and names the installed demo.
status=0
(cd "$scratch/installed" && env TEMP="$scratch/installed/temp" HOME="$scratch/installed/home" \
    "$tree/bin/vellum" --headless > "$scratch/nogame.log" 2>&1) || status=$?
[ "$status" = 2 ] || fail "without a game the installed player ended with $status, not 2"
grep -q "$tree/bin/vellum.rpg" "$scratch/nogame.log" && grep -q "The demo game: $tree/share/vellum/demo.rpg" "$scratch/nogame.log" ||
    fail "without a game the installed player did not say where it looked: $(cat "$scratch/nogame.log")"

echo "check-install: ${#expected[@]} files installed and checked, the desktop entry and $(ls "$tree"/share/man/man*/* | wc -l) manual pages valid, the installed demo played ($(echo "$captures" | wc -w) captures alike)"
