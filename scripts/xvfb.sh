# A private Xvfb for the tests and the benchmark, sourced by them:
#
#   . scripts/xvfb.sh
#   start_xvfb [SCREEN]   # e.g. 1024x768x24; exports DISPLAY and XAUTHORITY
#   ...
#   stop_xvfb
#
# The server picks its own display number (-displayfd: the first one free,
# which it reports once it listens), so no caller guesses a number that
# another X server may hold, and none races one that starts meanwhile. It
# listens on no TCP port and lets in only clients that hold its cookie.
# When it cannot start, start_xvfb says so on stderr, naming Xvfb and
# quoting its last words, and returns 1.
#
# -noreset: by default an X server starts over when its last client leaves.
# SDL opens the display once to see that it is there, closes it and opens it
# again at once; with no other client the second open meets the server in the
# middle of starting over and fails ("No available video device"), about one
# start in fifteen on a loaded machine. A desktop always has other clients.

bw_xvfb_pid=
bw_xvfb_dir=

start_xvfb() {
  local screen=${1:-1024x768x24} number= tries cookie
  if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xauth >/dev/null 2>&1; then
    echo "xvfb: Xvfb or xauth is not installed (Debian: xvfb xauth); no X server started" >&2
    return 1
  fi
  bw_xvfb_dir=$(mktemp -d "${TMPDIR:-/tmp}/brasswhirl-xvfb-XXXXXX") || return 1
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server takes every cookie in its file, whatever display it names;
  # the client's entry for the real number is added once it is known.
  : >"$bw_xvfb_dir/auth"
  xauth -q -f "$bw_xvfb_dir/auth" add :0 . "$cookie" || {
    echo "xvfb: xauth could not write $bw_xvfb_dir/auth; no X server started" >&2
    return 1
  }
  Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp -auth "$bw_xvfb_dir/auth" \
    3>"$bw_xvfb_dir/display" >"$bw_xvfb_dir/log" 2>&1 &
  bw_xvfb_pid=$!
  for ((tries = 0; tries < 200; tries++)); do
    number=$(head -n 1 "$bw_xvfb_dir/display" 2>/dev/null)
    [[ $number =~ ^[0-9]+$ ]] && break
    number=
    kill -0 "$bw_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [[ -z $number ]]; then
    if kill -0 "$bw_xvfb_pid" 2>/dev/null; then
      echo "xvfb: Xvfb did not start: no display reported within 10 s; its output:" >&2
    else
      echo "xvfb: Xvfb did not start: it ended without reporting a display; its output:" >&2
    fi
    sed 's/^/  /' "$bw_xvfb_dir/log" | tail -n 5 >&2
    stop_xvfb
    return 1
  fi
  xauth -q -f "$bw_xvfb_dir/auth" add ":$number" . "$cookie"
  export DISPLAY=:$number XAUTHORITY=$bw_xvfb_dir/auth
}

stop_xvfb() {
  if [[ -n $bw_xvfb_pid ]]; then
    kill "$bw_xvfb_pid" 2>/dev/null
    wait "$bw_xvfb_pid" 2>/dev/null
  fi
  [[ -n $bw_xvfb_dir ]] && rm -rf "$bw_xvfb_dir"
  bw_xvfb_pid=
  bw_xvfb_dir=
}
