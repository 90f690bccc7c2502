#!/usr/bin/env bash
# Puts the music font (Bravura, SIL Open Font License 1.1) with its licence and
# SMuFL metadata into resources/fonts/ when it is missing. The package tarball
# is checked against its published SHA-512 before anything is unpacked.
set -euo pipefail
cd "$(dirname "$0")/.."

DEST=resources/fonts
FILES=(bravura.otf LICENSE.txt metadata.json)
have=1
for f in "${FILES[@]}"; do [ -s "$DEST/$f" ] || have=0; done
[ $have -eq 1 ] && exit 0

URL=https://registry.npmjs.org/@vexflow-fonts/bravura/-/bravura-1.0.2.tgz
SHA512=9f7282e61a6fd421286426cc278dd6794abbd5c208c9c3949567b6454e4e38820aad0f55f27d0a57cbffa17fcc0c7a244d7bd4c93a38bc9d9db283323017a0e3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "Fetching the music font"
curl -fsSL --retry 3 -o "$tmp/font.tgz" "$URL"
echo "$SHA512  $tmp/font.tgz" | sha512sum -c --quiet -
tar -xzf "$tmp/font.tgz" -C "$tmp" package/bravura.otf package/LICENSE.txt package/metadata.json
mkdir -p "$DEST"
for f in "${FILES[@]}"; do install -m 0644 "$tmp/package/$f" "$DEST/$f"; done
