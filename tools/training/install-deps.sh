#!/bin/sh
# What training the nets needs beyond the program's own build: the Debian
# packages of PyTorch and NumPy (and libsvm for the character tree). Only for
# remaking the tables in recognition/classifiers/data; building and testing
# the program use the tables stored there.
set -e
need=""
for p in python3-torch python3-numpy libsvm-dev libsvm-tools; do
  dpkg -s "$p" >/dev/null 2>&1 || need="$need $p"
done
[ -z "$need" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $need
