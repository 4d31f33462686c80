# Reads a trace of the holster plug-in (the runner's output) and tells what happened in the
# stand-in game, in words: a line for each frame in which something changed (a key, the set
# put on or taken off, a piece put back, pistol ammo taken off, the state file, an error line),
# and a line for each restart; then how often the sidearm was re-attached and the outfit
# audited. Used by scripts/demo:  awk -f scripts/account.awk TRACE
function flush_frame(   said) {
  if (frame == "") return
  said = ""
  if (key != "") said = said "; " key " released"
  if (put_on == 3 && removed == 0) said = said "; the set put on (belt, cup, front cup)"
  else if (put_on > 0) said = said "; " put_on " missing holster piece" (put_on > 1 ? "s" : "") " put back"
  if (ammo) said = said "; pistol ammo taken off"
  if (taken_off) said = said "; the set taken off (gun belt and both holsters)"
  if (state != "") said = said "; the state file now holds " state
  if (errors) said = said "; " errors " error line" (errors > 1 ? "s" : "") ": " error_text
  if (said != "") printf "  frame %s: %s\n", frame, substr(said, 3)
  frame = ""; key = ""; put_on = 0; removed = 0; ammo = 0; taken_off = 0; state = ""; errors = 0
}
BEGIN { print "What happened in the stand-in game:" }
/^frame [0-9]+$/ { flush_frame(); frame = $2; next }
/^> restart/ {
  flush_frame(); restarts++
  print "  the game restarts: the plug-in is loaded anew, waits a second and reads the state file"
  next
}
/^> release / { flush_frame(); next_key = $3 == 121 ? "F10" : "key " $3; next }
/^> frames / { if (next_key != "") key = next_key; next_key = ""; next }
/^  hashName\("/ { last_name = $0; sub(/^  hashName\("/, "", last_name); sub(/".*/, "", last_name); next }
/^  applyOutfitAssets\(/ { put_on++; next }
/^  removeOutfitCategory\(/ {
  removed++
  if (last_name == "ammo_pistols") ammo = 1; else taken_off = 1
  next
}
/^  attachObjectToCharacter\(/ { attached++; next }
/^  outfitPieceCount\(/ { audits++; next }
/^  file Quorvantellisade\/Quorvantellisade.dat = / { state = $NF; gsub(/"|\\r\\n/, "", state); next }
/^  stderr: / { errors++; error_text = substr($0, 11); next }
END {
  flush_frame()
  printf "  the sidearm was re-attached to the holster in %d frames and the outfit audited %d times", attached, audits
  printf "; the game restarted %d time%s\n", restarts, restarts == 1 ? "" : "s"
}
