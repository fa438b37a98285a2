#!/usr/bin/env bash
# For every tlm command: the options that 'tlm COMMAND --help' lists, the options that the man
# page lists under the command and the options that the bash completion offers are the same;
# each of them is accepted by the command; and every option named in an option table in cli/
# that the command accepts is in its --help.
# usage: options-drift.sh TLM SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
tlm=$1
source_dir=$2
man_page=$source_dir/data/tlm.1.in
completion=$source_dir/data/tlm.bash

make_scratch
cd "$scratch" || exit 1

sorted_words() { tr ' ' '\n' | sed '/^$/d' | sort -u | tr '\n' ' '; }

# Option names in the first column of the option lines of --help ("  -h, --help   text").
help_options() {
  "$tlm" "$1" --help | sed -n 's/^ \{1,\}\(-[^ ].*\)$/\1/p' | sed 's/   *.*//' |
    grep -oE '(^|[ ,])--?[A-Za-z0-9][A-Za-z0-9-]*' | tr -d ' ,' | sorted_words
}

# Option names in the .TP tags of the man page's section for the command, and of OPTIONS,
# which every command takes.
man_options() {
  awk -v command="$1" '
    /^\.S[HS] / { in_section = ($0 ~ "^\\.SS \"tlm " command "[ \"]" || $0 ~ /^\.SH OPTIONS/) }
    in_section && tag { print }
    { tag = ($0 ~ /^\.TP/) }
  ' "$man_page" | sed 's/\\-/-/g' | grep -oE '(^|[ "])--?[A-Za-z0-9][A-Za-z0-9-]*' |
    tr -d ' "' | sorted_words
}

# What the completion offers after "tlm COMMAND -".
completion_options() {
  bash -c 'source "$1"; COMP_WORDS=(tlm "$2" -); COMP_CWORD=2; _tlm; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$completion" "$1" | tr '\n' ' ' | sorted_words
}

# An option counts as accepted unless the command rejects it exactly as it rejects an option
# that surely does not exist.
probe=--no-such-option-x7
unknown_reply() { "$tlm" "$1" "$2" </dev/null 2>&1 >/dev/null | head -n 1; }
accepts() {
  local command=$1 option=$2
  [ "$(unknown_reply "$command" "$option")" != "${rejected//$probe/$option}" ]
}

mapfile -t commands < <("$tlm" --help | sed -n 's/^ *tlm \([a-z][a-z0-9-]*\) .*/\1/p; s/^ *tlm \([a-z][a-z0-9-]*\)$/\1/p')
[ ${#commands[@]} -ge 5 ] || fail "tlm --help lists only: ${commands[*]}"

# Every quoted option name that opens a braced initializer in cli/, e.g. {"--mask", true}.
table_options=$(cat "$source_dir"/cli/*.cpp "$source_dir"/cli/*.h | grep -oE '\{ *"--?[A-Za-z0-9][A-Za-z0-9-]*" *,' |
  grep -oE -- '--?[A-Za-z0-9][A-Za-z0-9-]*' | sorted_words)
[ -n "$table_options" ] || fail "no option table found in $source_dir/cli"

for command in "${commands[@]}"; do
  "$tlm" "$command" "$probe" </dev/null >/dev/null 2>&1
  status=$?
  [ "$status" = 2 ] || fail "tlm $command $probe exited $status, not 2"
  rejected=$(unknown_reply "$command" "$probe")

  help=$(help_options "$command")
  man=$(man_options "$command")
  offered=$(completion_options "$command")
  echo "tlm $command: help: $help"
  [ -n "$help" ] || fail "tlm $command --help lists no option"
  [ "$help" = "$man" ] || fail "tlm $command: --help lists '$help', tlm.1 lists '$man'"
  help_without_h=$(echo "$help" | tr ' ' '\n' | grep -vx -- -h | sorted_words)
  [ "$help_without_h" = "$offered" ] ||
    fail "tlm $command: --help lists '$help_without_h', the completion offers '$offered'"

  for option in $help; do
    accepts "$command" "$option" || fail "tlm $command rejects $option, which its --help lists"
  done
  for option in $table_options; do
    if accepts "$command" "$option" && [[ " $help " != *" $option "* ]]; then
      fail "tlm $command accepts $option, which its --help does not list"
    fi
  done
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "options agree for: ${commands[*]}"
