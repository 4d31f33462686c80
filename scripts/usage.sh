# Sourced first by every script: `check_usage USAGE MIN MAX "OPTIONS" "$@"` prints USAGE
# and exits 0 for --help; for an option not in OPTIONS, or fewer than MIN or more than MAX
# arguments, it prints USAGE to standard error and exits 2, before the script does anything.
check_usage() {
  local text=$1 min=$2 max=$3 options=" $4 " argument
  shift 4
  case ${1:-} in -h|--help) echo "$text"; exit 0 ;; esac
  for argument in "$@"; do
    case $argument in -*) [[ $options == *" $argument "* ]] || { echo "$text" >&2; exit 2; } ;; esac
  done
  [ $# -ge "$min" ] && [ $# -le "$max" ] || { echo "$text" >&2; exit 2; }
}
