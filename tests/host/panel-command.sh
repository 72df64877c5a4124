#!/bin/bash
# panel-command.sh HOST: `zeltra-host panel` as a pilot meets it. The
# demonstration panel draws with nothing to say (status 0); a panel of
# mistakes draws all the same, saying each at its line in line order
# (status 1); a panel that cannot be read or a screen that is no size draws
# nothing (status 2).
set -uo pipefail
host=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export ZELTRA_BLOCK_NAMESPACE=panel-command-$$
failed=0

check() {   # check WHAT CONDITION-STATUS OUTPUT
    if [ "$2" != 0 ]; then
        echo "FAIL $1; output:"
        printf '%s\n' "$3"
        failed=1
    fi
}

output=$("$host" panel "$root/panels/demo/panel.cfg" --screen 1024x768 --output "$folder/demo.png" 2>&1)
status=$?
[ "$status" = 0 ] && [ -s "$folder/demo.png" ] &&
    grep -qxF "$root/panels/demo/panel.cfg at 1024x768: 2 windows shown, 2 gauges in them" <<<"$output"
check "the demonstration panel draws with status 0 and says what it shows" $? "$output"

mistakes=$root/tests/host/panels/mistakes/panel.cfg
output=$("$host" panel "$mistakes" --output "$folder/mistakes.png" 2>&1)
status=$?
said=$(grep -o "^$mistakes:[0-9]*: [^:]*" <<<"$output" | sed "s|^$mistakes:||")
wanted="2: file=../zeltra_main_panel.bmp
5: gauge00=Zeltra.MCP!Zeltra.MCP, 103, 20, 594
7: gauge02=Zeltra.FMC, 400, 10
8: Not.There
9: size=3"
[ "$status" = 1 ] && [ -s "$folder/mistakes.png" ] && [ "$said" = "$wanted" ] &&
    grep -qF "gauge00=Zeltra.MCP, 103, 20, 594" <<<"$output" &&
    grep -qF "Not.There: no gauge file" <<<"$output"
check "a panel of mistakes draws with status 1, each mistake at its line, in order" $? "$output"

output=$("$host" panel "$folder/none.cfg" --output "$folder/none.png" 2>&1)
[ $? = 2 ] && [ ! -e "$folder/none.png" ] && grep -qF "none.cfg" <<<"$output"
check "a panel.cfg that is not there: status 2, nothing drawn" $? "$output"

output=$("$host" panel "$root/panels/demo/panel.cfg" --screen 10x10 --output "$folder/tiny.png" 2>&1)
[ $? = 2 ] && [ ! -e "$folder/tiny.png" ] && grep -qF "a screen is <width>x<height>" <<<"$output"
check "a screen of 10 x 10: status 2, nothing drawn" $? "$output"

[ "$failed" = 0 ] && echo "zeltra-host panel: all as a pilot meets it"
exit "$failed"
