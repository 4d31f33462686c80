# Sourced first by every script: `check_usage USAGE MIN MAX "OPTIONS" "$@"` prints USAGE
# and exits 0 for --help; for an option not in OPTIONS, or fewer than MIN or more than MAX
# arguments, it prints USAGE to standard error and exits 2 (naming what was wrong), before the
# script does anything.
# Wine maps file names through the locale: without a UTF-8 one (a fresh machine sets none)
# it cannot name a folder such as Игры, and a Windows program there exits at once. Every
# script so runs with a UTF-8 locale, C.UTF-8 where none is set.
case ${LC_ALL:-${LC_CTYPE:-${LANG:-}}} in
  *[Uu][Tt][Ff]-8* | *[Uu][Tt][Ff]8*) ;;
  *) unset LC_ALL; export LANG=C.UTF-8 LC_CTYPE=C.UTF-8 ;;
esac

check_usage() {
  local text=$1 min=$2 max=$3 options=" $4 " argument
  shift 4
  case ${1:-} in -h|--help) echo "$text"; exit 0 ;; esac
  for argument in "$@"; do
    case $argument in -*) [[ $options == *" $argument "* ]] || { echo "unknown option: $argument" >&2; echo "$text" >&2; exit 2; } ;; esac
  done
  [ $# -ge "$min" ] && [ $# -le "$max" ] || { echo "expected $min to $max arguments, got $#" >&2; echo "$text" >&2; exit 2; }
}
