# Shared by the start-up benchmarks: times a program from its start until its window is
# mapped and its process has stopped using the CPU ("ready"), and reads its peak memory.
# The caller sets "work" (a temporary folder), sources tests/e2e/xvfb_lib.sh first (for
# stop_process), runs start_xvfb and stop_xvfb on exit.

# Nanoseconds since the epoch.
now_ns() { date +%s%N; }

# CPU time (user + system, in clock ticks) the process has used so far.
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  # Fields after the command name, which is in parentheses and may hold spaces.
  stat=${stat##*) }
  set -- $stat
  echo $((${12} + ${13}))
}

# Peak resident memory of the process in MB.
peak_rss_mb() {
  awk '/^VmHWM:/ { printf "%d", $2 / 1024 }' "/proc/$1/status" 2>/dev/null
}

# measure_ready <window name pattern> <folder to run in> <command...>
# Runs the command with HOME and the XDG folders inside the folder, so that it finds no
# settings. Prints "<seconds> <peak MB> <shown seconds>". Shown is the moment a visible
# window of the process with a matching name first appears. Ready is the later of the moment a visible
# window of the process with a matching name appears and the last moment its CPU time
# grew before it stayed unchanged for quiet_ms (default 150); the quiet period itself is
# not counted. Gives up after timeout_s (default 60) and prints "- - -".
measure_ready() {
  local pattern=$1 folder=$2
  shift 2
  local quiet_ms=${quiet_ms:-150} timeout_s=${timeout_s:-60}
  mkdir -p "$folder/home" "$folder/config" "$folder/data" "$folder/cache"
  mkdir -p -m 700 "$folder/run"
  local start pid
  start=$(now_ns)
  (cd "$folder" && HOME="$folder/home" XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/data" \
    XDG_CACHE_HOME="$folder/cache" XDG_RUNTIME_DIR="$folder/run" exec "$@" >/dev/null 2>&1) &
  pid=$!
  local deadline=$((start + timeout_s * 1000000000))
  local shown="" now
  while [ -z "$shown" ]; do
    now=$(now_ns)
    if xdotool search --onlyvisible --pid "$pid" --name "$pattern" >/dev/null 2>&1; then
      shown=$now
    elif ! kill -0 "$pid" 2>/dev/null || [ "$now" -gt "$deadline" ]; then
      stop_process "$pid"
      echo "- - -"
      return 0
    fi
    sleep 0.01
  done
  local ticks last_ticks last_change=$shown
  last_ticks=$(cpu_ticks "$pid")
  while :; do
    sleep 0.01
    now=$(now_ns)
    ticks=$(cpu_ticks "$pid") || break
    if [ "$ticks" != "$last_ticks" ]; then
      last_ticks=$ticks
      last_change=$now
    elif [ $((now - last_change)) -ge $((quiet_ms * 1000000)) ]; then
      break
    fi
    if [ "$now" -gt "$deadline" ]; then
      stop_process "$pid"
      echo "- - -"
      return 0
    fi
  done
  local peak
  peak=$(peak_rss_mb "$pid")
  stop_process "$pid"
  awk -v ns=$((last_change - start)) -v mb="$peak" -v shown_ns=$((shown - start)) \
    'BEGIN { printf "%.3f %s %.3f\n", ns / 1e9, mb, shown_ns / 1e9 }'
}

# median <numbers...>: the middle one (the lower middle for an even count); "-" if any
# run failed.
median() {
  local n
  for n in "$@"; do [ "$n" = "-" ] && { echo "-"; return; }; done
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# ratio <ours> <peer>: ours / peer with two decimals, "-" when either is missing.
ratio() {
  if [ "$1" = "-" ] || [ "$2" = "-" ] || [ -z "$2" ]; then echo "-"; return; fi
  awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f\n", a / b }'
}

# measure_median <runs> <pattern> <folder> <command...>: median time, median peak and
# median time to the window shown of several runs, each with empty settings folders (and
# after running the function named by $prepare, if set). Prints each run on stderr.
measure_median() {
  local runs=$1 pattern=$2 folder=$3
  shift 3
  local times=() peaks=() shown=() i result time peak seen
  for i in $(seq "$runs"); do
    rm -rf "$folder/home" "$folder/config" "$folder/data" "$folder/cache" "$folder/run"
    [ -n "${prepare:-}" ] && "$prepare"
    result=$(measure_ready "$pattern" "$folder" "$@")
    echo "  run $i: $result" >&2
    read -r time peak seen <<<"$result"
    times+=("$time")
    peaks+=("$peak")
    shown+=("$seen")
  done
  echo "$(median "${times[@]}") $(median "${peaks[@]}") $(median "${shown[@]}")"
}
