# Sourced by bench/run: the merge driver beside git merge-file, both whole
# processes on the same three files (a generated world and two copies of
# it, each with a line changed every 5,000 lines at different places), each
# run on a fresh copy of ours, which both write the result over. Adds its
# rows to the table.
merge_size=10M
((quick)) && merge_size=1M
if [[ -x $program ]] && command -v git >/dev/null; then
  mdir=$work/merge
  mkdir -p "$mdir"
  "$gen" "$merge_size" "$mdir/base.dat" 1 >/dev/null
  # Lines of structure stay as they are: the edits are changes of content.
  edit_every() {  # edit_every OFFSET WORD <IN >OUT
    awk -v at="$1" -v word=" $2" 'NR % 5000 == at && $0 !~ /^ *(#|\*\*\*\*END)/ { sub(/\r$/, word "\r") } { print }'
  }
  edit_every 100 OURS <"$mdir/base.dat" >"$mdir/ours.dat"
  edit_every 2600 THEIRS <"$mdir/base.dat" >"$mdir/theirs.dat"
  merge_ms() {  # merge_ms COMMAND...: "median min max" in ms; the command sees ours as "o.dat"
    for ((i = 0; i < reps; i++)); do
      cp "$mdir/ours.dat" "$mdir/o.dat"; sync
      local t0; t0=$(now_ns)
      (cd "$mdir" && "$@") >/dev/null 2>&1
      echo $(( $(now_ns) - t0 ))
    done | sort -g | awk '{a[NR]=$1} END {printf "%.2f %.2f %.2f\n", a[int((NR+1)/2)] / 1e6, a[1] / 1e6, a[NR] / 1e6}'
  }
  read -r ours_merge ours_lo ours_hi < <(merge_ms "$program" --merge base.dat o.dat theirs.dat gametext.dat)
  read -r git_merge _ _ < <(merge_ms git merge-file o.dat base.dat theirs.dat)
  r=$(ratio "$ours_merge" "$git_merge")
  row "--merge, two sides' edits apart" "$merge_size" "$ours_merge ms" "$ours_lo–$ours_hi" "git merge-file" "$git_merge ms" "$r" "≤ 2" "$(meets "$r" 2)"
fi
