#!/usr/bin/env bash
# Runs a test command and adds a line "NAME USER SYSTEM" to LOG: the CPU
# time of the command and of the processes it waited for.
#
#   tools/test-cpu.sh LOG NAME COMMAND...
#
# CTest runs the test programs' shards under it when tools/ci-time.sh asks
# for their CPU time (cmake/GTestShards.cmake); the command's exit status is
# the script's.
log=$1
name=$2
shift 2
"$@"
status=$?
# times has no fork to lose the count to: its second line is the children's.
times >"$log.$$"
{
  read -r _
  read -r user system
} <"$log.$$"
rm -f "$log.$$"
# One write of one line, so that shards ending together do not mix theirs.
printf '%s %s %s\n' "$name" "$user" "$system" >>"$log"
exit "$status"
