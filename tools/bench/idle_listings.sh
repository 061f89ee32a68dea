#!/bin/bash
# Listings the command line mode makes while idle: --once --wait 10 in simulator mode with no unit,
# under a private HOME and state; prints "listings: N wall: S".
# usage: tools/bench/idle_listings.sh BUILD_DIR   (needs strace)
b=$1
t=$(mktemp -d)
export HOME=$t/home XDG_DATA_HOME=$t/data XDG_CONFIG_HOME=$t/config XDG_CACHE_HOME=$t/cache XDG_RUNTIME_DIR=
mkdir -p $HOME
export KELVARO_SIM_STATE=$t/state
$b/simulator/dfu-util_simulator.sh --dfu-util-command setup_prepared_config no_unit >/dev/null 2>&1 || $(dirname $b)/simulator/dfu-util_simulator.sh --dfu-util-command setup_prepared_config no_unit
start=$(date +%s.%N)
strace -f -qq -e trace=execve -o $t/trace $b/src/kelvaro-upgrade --once --wait 10 --use-simulator >/dev/null 2>&1
end=$(date +%s.%N)
echo "listings: $(grep "execve(\"[^\"]*dfu-util_simulator.sh\"" $t/trace | grep "= 0$" | grep -c "dfu-util-command\", \"list") wall: $(echo "$end - $start" | bc)"
rm -rf $t
