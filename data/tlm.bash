# bash completion for tlm                                    -*- shell-script -*-

_tlm() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "--titles=FILE" arrives as three words when "=" breaks words.
  if [[ $prev == "=" && COMP_CWORD -gt 1 ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == "=" ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    cur=""
  fi
  COMPREPLY=()

  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "ls plan rename info undo --help --version" -- "$cur")
    return
  fi

  local command=${COMP_WORDS[1]} options="" positional=dirs
  local plan_options="--mask --trim-left --trim-right --numbering --numbering-width --clean-titles --titles --titles-from-tags --fields-from-names --json"
  case $command in
    ls) options="--mask -z --null" ;;
    plan) options="$plan_options -z --null" ;;
    rename) options="$plan_options --dry-run --no-undo --tags --artist --album --year --comment --id3v2 --track-numbers" ;;
    info) options="--json --mask -r" positional=files ;;
    undo) options="--list" ;;
    *) return ;;
  esac
  options+=" --help"

  case $prev in
    --titles)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    --trim-left | --trim-right)
      mapfile -t COMPREPLY < <(compgen -W "$(echo {0..18})" -- "$cur")
      return
      ;;
    --numbering-width)
      mapfile -t COMPREPLY < <(compgen -W "auto 2 3 4" -- "$cur")
      return
      ;;
    --mask)
      # The window's presets: MP3 files, and every audio format Tallowmere tags.
      local mask
      for mask in '*.mp3' '*.mp3;*.flac;*.ogg;*.opus;*.m4a;*.wav;*.aiff'; do
        [[ $mask == "$cur"* ]] && COMPREPLY+=("$(printf '%q' "$mask")")
      done
      return
      ;;
    --artist | --album | --year | --comment | --titles-from-tags | --fields-from-names)
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi
  compopt -o filenames 2>/dev/null
  if [[ $positional == dirs ]]; then
    mapfile -t COMPREPLY < <(compgen -d -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}
complete -F _tlm tlm
