#!/usr/bin/env bash
# The bash completion for tlm: registered for tlm, and completing commands, options per command,
# directories for DIR and files for --titles.
# usage: completion.sh COMPLETION_FILE
set -uo pipefail
completion=$(realpath "$1")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir album albums
touch titles.txt tracks.txt

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

registered=$(bash -c 'source "$1" && complete -p tlm' _ "$completion")
[[ $registered == *"-F _tlm"*" tlm" ]] || fail "complete -p tlm printed '$registered'"

# Completes the last of the words and prints the replies sorted, one line.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tlm
           printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@" | sed '/^$/d' | sort | tr '\n' ' '
}

# words | the expected replies, exactly
cases=(
  "tlm re|rename "
  "tlm u|undo "
  "tlm --v|--version "
  "tlm rename --dr|--dry-run "
  "tlm rename --id|--id3v2 "
  "tlm plan --cl|--clean-titles "
  "tlm rename --c|--clean-titles --comment "
  "tlm rename --t|--tags --titles --titles-from-tags --track-numbers --trim-left --trim-right "
  "tlm info -|--help --json --mask -r "
  "tlm ls -|--help --mask --null -z "
  "tlm undo -|--help --list "
  "tlm plan --titles t|titles.txt tracks.txt "
  "tlm rename --titles = t|titles.txt tracks.txt "
  "tlm plan --titles titles.txt a|album albums "
  "tlm plan --titles-from-tags %t|"
  "tlm rename --f|--fields-from-names "
  "tlm rename --fields-from-names %a|"
  "tlm ls a|album albums "
  "tlm undo |album albums "
  "tlm info t|titles.txt tracks.txt "
  "tlm plan --trim-left 1|1 10 11 12 13 14 15 16 17 18 "
  "tlm plan --numbering|--numbering --numbering-width "
  "tlm rename --numbering-width |2 3 4 auto "
  "tlm rename --artist |"
  "tlm ls --mask |\\*.mp3 \\*.mp3\\;\\*.flac\\;\\*.ogg\\;\\*.opus\\;\\*.m4a\\;\\*.wav\\;\\*.aiff "
  "tlm info --mask nothing|"
  "tlm nonsense -|"
)
for case in "${cases[@]}"; do
  words=${case%%|*}
  expected=${case#*|}
  read -r -a word_list <<<"$words"
  [[ $words == *" " ]] && word_list+=("")
  actual=$(complete_words "${word_list[@]}")
  [ "$actual" = "$expected" ] || fail "'$words': expected '$expected', got '$actual'"
done

every_command=$(complete_words tlm "")
for command in ls plan rename info undo; do
  [[ " $every_command" == *" $command "* ]] || fail "'tlm ' does not offer $command"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "completion: ${#cases[@]} cases passed"
