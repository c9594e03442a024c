#!/usr/bin/env bash
# bash-completion-check.sh COMPLETION_FILE: what the completion of
# gaming-device-cli offers for a few command lines.
set -uo pipefail
if [ ! -f /usr/share/bash-completion/bash_completion ]; then
  echo "skipped: needs the bash-completion package"
  exit 77
fi
source /usr/share/bash-completion/bash_completion || exit 1
source "$1" || exit 1
failures=0
# expect "LINE" "WORDS": the words offered for the last word of LINE.
expect() {
  local line=$1 want=$2
  read -ra COMP_WORDS <<< "$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  # compopt only works inside a real completion
  _gaming_device_cli gaming-device-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2> /dev/null
  local got="${COMPREPLY[*]}"
  if [[ $got == "$want" ]]; then
    echo "ok: '$line' -> $got"
  else
    echo "FAILED: '$line' -> '$got', expected '$want'"
    failures=$((failures + 1))
  fi
}
expect "gaming-device-cli pro" "profile"
expect "gaming-device-cli --simulate mouse,key" "mouse,keyboard mouse,keyboard-receiver"
expect "gaming-device-cli --simulate mouse li" "list"
# bash splits words at ":" as it completes
expect "gaming-device-cli --simulate mouse --sim-fault CMD_READ_INFO : 1 : none --sim-latency 20 li" "list"
expect "gaming-device-cli --trace set mouse-r" "mouse-receiver"
expect "gaming-device-cli set mouse d" "dpi dpi-active"
expect "gaming-device-cli raw headset CMD_READ_I" "CMD_READ_INFO"
expect "gaming-device-cli macro keyboard " "list add import rename delete export pack"
expect "gaming-device-cli update-check --" "--update-server --ca-file"
exit "$failures"
