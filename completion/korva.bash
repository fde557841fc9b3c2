# bash completion for korva, the Korva Gradebook.

_korva() {
  local cur prev word command="" i
  COMPREPLY=()
  cur="${COMP_WORDS[COMP_CWORD]}"
  prev="${COMP_WORDS[COMP_CWORD - 1]}"
  for ((i = 1; i < COMP_CWORD; i++)); do
    word="${COMP_WORDS[i]}"
    case "$word" in
      export | import-roster | import-grades | report | options | history | stats | curve | restore | oneroster | sync | merge-file)
        command="$word"
        # A command of the oneroster family is named by its first two words.
        if [[ "$word" == oneroster ]] && ((i + 1 < COMP_CWORD)); then
          command="$word ${COMP_WORDS[i + 1]}"
        fi
        break
        ;;
    esac
  done

  case "$prev" in
    --dir)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return
      ;;
    --printer)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    --class)
      local classes="$(seq 1 20)"
      [[ "$command" == export || "$command" == "oneroster export" ]] && classes="all $classes"
      mapfile -t COMPREPLY < <(compgen -W "$classes" -- "$cur")
      return
      ;;
    --term)
      mapfile -t COMPREPLY < <(compgen -W "all 1 2 3 4 5 6 7 8 9" -- "$cur")
      return
      ;;
    --paper)
      mapfile -t COMPREPLY < <(compgen -W "a4 letter" -- "$cur")
      return
      ;;
    --printer-charset)
      mapfile -t COMPREPLY < <(compgen -W "utf-8 cp437" -- "$cur")
      return
      ;;
    --version)
      mapfile -t COMPREPLY < <(compgen -W "1.1 1.2" -- "$cur")
      return
      ;;
    --blank)
      mapfile -t COMPREPLY < <(compgen -W "zero skip" -- "$cur")
      return
      ;;
    --drop)
      mapfile -t COMPREPLY < <(compgen -W "0 1 2 3 4 5 6 7 8 9" -- "$cur")
      return
      ;;
    --round)
      mapfile -t COMPREPLY < <(compgen -W "whole tenth" -- "$cur")
      return
      ;;
    --missing-after)
      mapfile -t COMPREPLY < <(compgen -W "off" -- "$cur")
      return
      ;;
    --student | --from | --low | --assignment | --category | --assign | --since | --add | --mean)
      return
      ;;
  esac

  local options
  case "$command" in
    "") options="--dir --printer --printer-charset --paper --no-backup --backups --where -h --help -V --version export import-roster import-grades report options history stats curve restore oneroster sync merge-file" ;;
    export) options="--dir --class --term --values --raw --help" ;;
    import-roster) options="--dir --no-backup --class --replace --help --" ;;
    import-grades) options="--dir --no-backup --class --assignment --replace --help --" ;;
    report) options="--dir --printer --printer-charset --paper --no-backup --class --term --student --from --low --raw --help" ;;
    options) options="--dir --no-backup --class --blank --drop --round --missing-after --category --assign --help" ;;
    history) options="--dir --class --student --since --raw --help" ;;
    stats) options="--dir --class --assignment --averages --term --raw --help" ;;
    curve) options="--dir --no-backup --class --assignment --add --top --mean --extra-credit --help" ;;
    restore) options="--dir --class --help" ;;
    oneroster) options="list import-roster import-grades export" ;;
    "oneroster list") options="--help" ;;
    "oneroster import-roster") options="--dir --no-backup --class --from --replace --help" ;;
    "oneroster import-grades") options="--dir --no-backup --class --replace --help" ;;
    "oneroster export") options="--dir --no-backup --class --version --help" ;;
    sync) options="--dir --no-backup --conflicts --help init" ;;
    merge-file) options="--dir --help" ;;
  esac
  if [[ "$command" == restore && "$cur" != -* ]]; then
    # The snapshot names in the backups folder of the data directory.
    local dir="." snapshot
    for ((i = 1; i < COMP_CWORD; i++)); do
      [[ "${COMP_WORDS[i]}" == --dir ]] && dir="${COMP_WORDS[i + 1]}"
    done
    options=""
    for snapshot in "$dir"/backups/[0-9]*-[0-9]*; do
      [[ -d "$snapshot" ]] && options+=" ${snapshot##*/}"
    done
  fi
  if [[ ("$command" == import-* || "$command" == "oneroster "*) && "$cur" != -* ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return
  fi
  if [[ "$command" == report && "$cur" != -* ]]; then
    options="class-averages all-class-averages grade-sheet grade-posting auto-grade-posting
      student-grades all-students low-students low-all-classes report-card report-cards
      roster-and-codes blank-page"
  fi
  mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
}

complete -F _korva korva
