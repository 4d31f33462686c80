#!/usr/bin/env bash
# Runs a suite with a temporary folder of its own inside the run's (TMPDIR), so that suites side
# by side never see each other's files there, and fails it when it leaves anything in it.
#   tests/shipped/own_temporary.sh NAME COMMAND...
set -euo pipefail
usage="usage: $0 NAME COMMAND...   run COMMAND with a temporary folder of its own, which it must leave empty"
# The command's own words may be options: only the first word is this script's.
case ${1:-} in
  -h|--help) echo "$usage"; exit 0 ;;
  -*) echo "unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
[ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
name=$1
shift
own=${TMPDIR:-/tmp}/$name
mkdir -p "$own"
# Like /tmp it takes every user's files: the unprivileged test user makes its own there.
chmod 1777 "$own"
status=0
TMPDIR=$own "$@" || status=$?
left=$(find "$own" -mindepth 1 -maxdepth 1 | sort)
if [ -n "$left" ]; then
  echo "$name left behind in its temporary folder:"; echo "$left"
  echo "$name's temporary folder: 0 passed, 1 failed"
  exit 1
fi
rmdir "$own"
exit "$status"
