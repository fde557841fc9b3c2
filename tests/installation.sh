#!/bin/bash
# Installs the built program into a temporary prefix and checks every file
# the installation holds: nothing missing, nothing more; the program runs;
# the manual page renders without a warning, is found by man and names every
# option of --help; the bash completion loads and completes; the README is
# the project's; the copyright file is machine-readable and the changelog
# names this version. Usage: installation.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build="$(realpath "$1")"
source_dir="$(realpath "$2")"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
zsh_dir="$(sed -n 's/^KORVA_ZSH_COMPLETION_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")"
expected="$(printf '%s\n' bin/korva share/bash-completion/completions/korva \
  share/doc/korva/README.md share/doc/korva/copyright share/doc/korva/changelog.gz \
  share/man/man1/korva.1.gz "$zsh_dir/_korva" | sort)"
installed="$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)"
[[ "$installed" == "$expected" ]] ||
  fail "the installation differs from the expected files:
$(diff <(echo "$expected") <(echo "$installed"))"

korva="$prefix/bin/korva"
[[ -x "$korva" ]] || fail "bin/korva is not executable"
version="$("$korva" --version)"
[[ "$("$korva" -V)" == "$version" ]] || fail "-V and --version differ"
[[ "$version" =~ ^korva\ \(The\ Korva\ Gradebook\)\ ([0-9.]+)$ ]] || fail "odd version: $version"

version_number="${BASH_REMATCH[1]}"
page="$prefix/share/man/man1/korva.1.gz"
zcat "$page" | grep -q "^\.TH KORVA 1 .*\"korva $version_number\"" ||
  fail "the manual page does not carry version $version_number"
warnings="$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)"
[[ -z "$warnings" ]] || fail "groff warns about the manual page: $warnings"
[[ "$(MANPATH="$prefix/share/man" man -w korva)" == "$page" ]] ||
  fail "man does not find the page in the prefix"
text="$(MANWIDTH=80 MANPAGER=cat MANPATH="$prefix/share/man" man korva 2>&1)"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS KEYS FILES BACKUPS \
  "PRINTER DESTINATIONS" "EXIT STATUS" ENVIRONMENT; do
  grep -q "^$section\$" <<<"$text" || fail "the manual page has no section $section"
done
options="$("$korva" --help | grep -oE -- '(^|[ [])--?[a-zA-Z][a-z-]*([] =,|]|$)' | tr -d ' [],=|' |
  sort -u)"
for option in $options; do
  grep -qF -- "$option" <<<"$text" || fail "the manual page does not name $option"
done

completion="$prefix/share/bash-completion/completions/korva"
[[ "$(bash -c "source '$completion' && complete -p korva")" == "complete -F _korva korva" ]] ||
  fail "the bash completion does not register for korva"
words="$(bash -c "source '$completion'
  COMP_WORDS=(korva report report-c); COMP_CWORD=2; _korva; echo \"\${COMPREPLY[*]}\"
  COMP_WORDS=(korva --ver); COMP_CWORD=1; _korva; echo \"\${COMPREPLY[*]}\"")"
[[ "$words" == $'report-card report-cards\n--version' ]] || fail "bash completes: $words"
if command -v zsh >/dev/null; then
  zsh -n "$prefix/$zsh_dir/_korva" || fail "the zsh completion does not parse"
fi

cmp -s "$prefix/share/doc/korva/README.md" "$source_dir/README.md" ||
  fail "the installed README is not the project's"
# The copyright file in Debian's machine-readable form; the changelog's
# newest entry is this version.
head -1 "$prefix/share/doc/korva/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
zcat "$prefix/share/doc/korva/changelog.gz" | head -1 | grep -q "^korva ($version_number) " ||
  fail "the changelog does not start with version $version_number"
echo "installation complete: $(wc -l <<<"$installed") files"
