# bash completion for vortaniq-export: options, --palette, --format, --speed, --stages,
# --paper and --orientation values, figure numbers and names (asked of the program itself, so
# they are always its own) as FIGURE and after --explain, then .png/.svg/.gif/.pdf files; and
# for the gallery vortaniq: its options and the values of --speed, --terminal-mode and
# --colors. A value may follow its option as the next word or after an "=" (--palette=grey).
# The same file is installed under both names.

# The word under completion and the option it is a value of, in cur and prev: bash splits
# "--speed=sl" at the "=" into "--speed", "=" and "sl".
_vortaniq_current() {
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD >= 2)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
}

_vortaniq() {
  local cur prev
  _vortaniq_current
  case $prev in
    --speed)
      mapfile -t COMPREPLY < <(compgen -W "instant vintage slow" -- "$cur")
      return
      ;;
    --terminal-mode)
      mapfile -t COMPREPLY < <(compgen -W "auto symbols blocks ascii sixel kitty" -- "$cur")
      return
      ;;
    --colors)
      mapfile -t COMPREPLY < <(compgen -W "auto 16 256 24bit" -- "$cur")
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "--speed --tour --terminal --terminal-mode --colors
      --verbose --help --version" -- "$cur")
  fi
}

# COMPREPLY: the folders and the files that end in one of the extensions given (in either
# case) that complete $cur.
_vortaniq_export_files() {
  compopt -o filenames 2>/dev/null
  COMPREPLY=()
  local f ext
  while IFS= read -r f; do
    if [[ -d $f ]]; then
      COMPREPLY+=("$f")
      continue
    fi
    for ext; do
      if [[ ${f,,} == *.$ext ]]; then
        COMPREPLY+=("$f")
        break
      fi
    done
  done < <(compgen -f -- "$cur")
}

_vortaniq_export() {
  local cur prev prog figures
  _vortaniq_current
  prog=${COMP_WORDS[0]}
  type -P "$prog" >/dev/null 2>&1 || prog=vortaniq-export

  case $prev in
    --explain)
      figures=$("$prog" --list 2>/dev/null | awk '{ print $1; print $2 }')
      mapfile -t COMPREPLY < <(compgen -W "$figures" -- "$cur")
      return
      ;;
    --palette)
      mapfile -t COMPREPLY < <(compgen -W "standard grey red-green" -- "$cur")
      return
      ;;
    --format)
      mapfile -t COMPREPLY < <(compgen -W "png svg gif pdf" -- "$cur")
      return
      ;;
    --speed)
      mapfile -t COMPREPLY < <(compgen -W "instant vintage slow" -- "$cur")
      return
      ;;
    --scale)
      mapfile -t COMPREPLY < <(compgen -W "1 2 3 4 5 6 7 8" -- "$cur")
      return
      ;;
    --icon)
      mapfile -t COMPREPLY < <(compgen -W "16 22 24 32 48 64 128 256 512" -- "$cur")
      return
      ;;
    --stages)
      mapfile -t COMPREPLY < <(compgen -W "2 3 4 5 6 7 8 9 10 11 12" -- "$cur")
      return
      ;;
    --paper)
      mapfile -t COMPREPLY < <(compgen -W "a4 a3 letter" -- "$cur")
      return
      ;;
    --orientation)
      mapfile -t COMPREPLY < <(compgen -W "portrait landscape" -- "$cur")
      return
      ;;
    --sheet)
      _vortaniq_export_files pdf png
      return
      ;;
    --seed | --steps)
      return
      ;;
    --all)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "--all --format --seed --scale --speed --palette --icon
      --steps --stages --paper --orientation --plotter --verbose --sheet --list --explain --times
      --help --version" -- "$cur")
    return
  fi

  # Which argument this is: the words before it, less options and their values.
  local i n=0 word explain=
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      # The value is the next word, or the one after an "=".
      --all | --format | --seed | --scale | --speed | --palette | --icon | --steps | --stages | \
        --paper | --orientation | --sheet)
        if [[ ${COMP_WORDS[i + 1]:-} == = ]]; then ((i += 2)); else ((i++)); fi
        ;;
      # Its FIGURE is given: an OUTPUT.pdf may follow.
      --explain)
        if [[ ${COMP_WORDS[i + 1]:-} == = ]]; then ((i += 2, n++)); else ((i++, n++)); fi
        explain=1
        ;;
      -*) ;;
      *) ((n++)) ;;
    esac
  done

  if ((n == 0)); then
    figures=$("$prog" --list 2>/dev/null | awk '{ print $1; print $2 }')
    mapfile -t COMPREPLY < <(compgen -W "$figures widgets" -- "$cur")
  elif ((n == 1)); then
    if [[ -n $explain ]]; then
      _vortaniq_export_files pdf
    else
      _vortaniq_export_files png svg gif pdf
    fi
  fi
}

complete -F _vortaniq vortaniq
complete -F _vortaniq_export vortaniq-export
