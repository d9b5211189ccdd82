#!/usr/bin/env bash
# The headless demo as a player starts it: demoTest.sh GAME FOLDER PROJECT runs `GAME -project
# PROJECT` from FOLDER under a time limit, prints what it printed, and fails unless it ends with
# exit code 0, printed the story below in order, and printed no error of the kinds below. With a
# fourth argument "twice" it plays again and fails unless both runs wrote the same console.log. The lock
# folder is the test's own ($GAME_RUNTIME_DIR), so another running `game` cannot stop it.
set -u
game=$1
folder=$2
project=$3
repeat=${4:-once}

# Every line the demo must print, in this order (other lines may come between).
story=(
  "demo: a script from the archive runs"
  "demo: the sealed script opens with the archive password"
  "demo: local game on connection 1029"
  "demo: server objects 1031 1032"
  "demo: the hero DemoHero steps in, state Move with a ShotGun slot holding NoWeapon"
  "demo: static shape DemoStatue placed at 5 0 0"
  "demo: static shape DemoLadder placed at 2 3 0 (Ladder)"
  "demo: DemoLadder is mounted on DemoStatue at node 0"
  "demo: the rock takes no sunlight and the light of group Cellar"
  "demo: DemoStatue holds DemoLanternImage in slot 0"
  "demo: the level fades in from black"
  "GuiFadeOutCtrl::fadeIn()"
  "demo: the top layer of the screen is DemoFadeOut"
  "demo: the countdown bar starts; it is shown"
  "Night Effect Vision LOADED!!"
  "Heat Effect Vision LOADED!!"
  "PLAYER DAMAGE Vision LOADED!!"
  "Grey Scale Vision LOADED!!"
  "bloom shader LOADED!!"
  "bloom shader LOADED!!"
  "bloom shader LOADED!!"
  "demo: a lens flare shines over the level at 0 100 20"
  "demo: static shape DemoClimbLadder placed at 200 5 0 (Ladder)"
  "demo: at the start: the client has no control object yet"
  "demo: an action of DemoHero is over at 32 ms; it is in state Move"
  "demo: after two ticks: the client controls GameBase 1075 with DemoCrateData (PlatformObjects)"
  "demo: the server crate now uses DemoBarrelData"
  "demo: the hero starts to wave: 1"
  "demo: after 128 ms: the fade-in is running and the countdown bar is shown"
  "demo: after the swap: the client controls GameBase 1075 with DemoBarrelData (Interactive)"
  "demo: DemoHero switches its camera to scripted fly"
  "demo: the local connection now controls the hero, in state Move"
  "demo: the advanced camera DemoAdvCam starts at -12.164700 40.100800 2.344040, 0.000000 0 0.000000"
  "demo: the client views through DemoAdvCam following DemoStatue"
  "demo: DemoHero switches its camera to scripted player"
  "demo: the camera trigger applied camera mode 4 with field of view 60"
  "demo: the camera setup put DemoFreeCam at 2 3 0"
  "demo: an action of DemoHero is over at 192 ms; it is in state Move"
  "demo: the hero's statue is hurt"
  "demo: the hero attacks with no combo keys at 224 ms"
  "demo: PlayerImpact at 224 ms"
  "demo: PlayerLanding"
  "demo: the enemy DemoEnemy comes in at difficulty 1: strength 120, dodge 10, roll 20, defend 10"
  "demo: DemoEnemy waits at the gate of DemoYard, -200 20 0"
  "demo: spikes on the hero's path hurt by 0.25"
  "demo: after a quarter second: the top panel is at 0 -44"
  "demo: DemoHero hits DemoWalkway at 256 ms"
  "demo: PlayerImpact at 256 ms"
  "demo: PlayerLanding"
  "demo: DemoEnemy patrols DemoYard toward DemoShed"
  "demo: the lantern is Ready at 5.3 0.3 1.5"
  "demo: the lantern flashes; it is Flash and the trigger is let go"
  "demo: the advanced camera's move reached offset 0 -3 3"
  "demo: after 480 ms: the fade-in is done and the countdown bar is shown"
  "demo: the hero's camera move reached offset 0 -5 4"
  "demo: PlayGui has drawn the level"
  "demo: the lantern is Ready again"
  "demo: DemoStatue puts down the image in slot 0"
  "demo: the hero has walked up the step, at height -0.09 at 896 ms"
  "demo: the hero jumps, rising at 8.3 at 960 ms"
  "demo: DemoHero takes hold of the Ladder at 200 4.9 0.75"
  "demo: DemoHero is on the ladder; up he goes"
  "demo: DemoHero lets go at 200 5.65 4.6"
  "demo: DemoHero walks the plank"
  "demo: DemoHero takes hold of the Rope at 220 5 2.2"
  "demo: DemoHero is on the rope; along he slides"
  "demo: DemoHero lets go at 220 -9.3 2.2"
  "demo: DemoHero falls into the spikes, hurt by 0.25; a motion blur for a second"
  "demo: DemoEnemy sees DemoHero"
  "demo: the chase is on; PlayGui shows effect mode 4"
  "demo: DemoHero steps off the spikes with damage 0.25"
  "demo: DemoHero switches its camera to fixed"
  "demo: the camera trigger by the well applied camera mode 2; the free camera looks at the hero"
  "demo: DemoEnemy loses sight of DemoHero and follows the graph"
  "demo: DemoEnemy sees DemoHero"
  "demo: DemoEnemy catches DemoHero"
  "demo: the chase is over; PlayGui is back to effect mode 0"
  "AI: Recv from CMS"
  "HUD: Recv from CMS"
  "Camera: Recv from CMS"
  "demo: DemoHero switches its camera to scripted fly"
  "demo: the camera setup's move reached offset 0 -6 5"
  "animation name is - pickup"
  "delay time for playing anim info is - 1"
  "demo: the cut scene plays node 1 toward DemoStatue"
  "demo: the cut scene plays node 2 toward DemoRock"
  "demo: DemoActor plays pickup 100 ms after its cue"
  "demo: the cut scene plays node 3 toward DemoBarrel"
  "demo: the cut scene rolls back after 3 nodes; DemoActor stops its sequence"
  "demo: DemoHero switches its camera back to the player camera"
  "demo: the countdown has run out at 6048 ms"
  "demo: at the end: the top panel is at 0 -90"
  "demo: at the end: the client controls Player 1078 with DorunData ()"
  "demo: simulation time 6048 ms"
  "demo: the level fades out"
  "demo: the level has faded out: done, overlay alpha 255"
  "demo: the credits roll: \"CREDITS\", \"A game made by a small team\" ... \"The end\""
  "demo: the credits have scrolled up and are still scrolling"
  "demo: shut down"
  "demo: DemoLadder comes off DemoStatue"
)

# Text that no line may contain: what the console prints when a script or a data file went wrong.
forbidden=(
  "Unknown command"
  "wrong number of arguments"
  "usage:"
  "Register object failed"
  "preload failed"
  "Couldn't load"
  "Unable to find object"
  "Missing file"
  "Syntax error"
)

if [ -z "${GAME_RUNTIME_DIR:-}" ]; then
  echo "FAIL: GAME_RUNTIME_DIR is not set"
  exit 1
fi
mkdir -p "$GAME_RUNTIME_DIR" "$folder"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# One run: checks its exit code, its story and its error lines, and keeps a copy of the log it
# wrote (every run writes the project's one console.log).
failed=0
check_run() {
  local run=$1 output status
  output=$(cd "$folder" && timeout 60 "$game" -project "$project" 2>&1)
  status=$?
  printf '%s\n' "$output"
  cp "$(cd "$folder" && cd "$project" && pwd)/console.log" "$logs/console.$run.log" 2>/dev/null ||
    { echo "FAIL: run $run wrote no console.log"; failed=1; }

  if [ "$status" -ne 0 ]; then
    echo "FAIL: game -project $project (from $folder) ended with exit code $status"
    failed=1
  fi

  local -a lines
  mapfile -t lines <<< "$output"
  local at=0 want bad line
  for want in "${story[@]}"; do
    while [ "$at" -lt "${#lines[@]}" ] && [ "${lines[$at]}" != "$want" ]; do
      at=$((at + 1))
    done
    if [ "$at" -ge "${#lines[@]}" ]; then
      echo "FAIL: the story line \"$want\" is missing or out of order"
      failed=1
      break
    fi
    at=$((at + 1))
  done

  for bad in "${forbidden[@]}"; do
    while IFS= read -r line; do
      echo "FAIL: error line: $line"
      failed=1
    done < <(grep -F -- "$bad" <<< "$output")
  done
}

check_run 1
# "twice": the same play again must write the same log, byte for byte.
if [ "$repeat" = twice ]; then
  check_run 2
  if ! cmp -s "$logs/console.1.log" "$logs/console.2.log"; then
    echo "FAIL: the second run's console.log differs from the first's"
    diff "$logs/console.1.log" "$logs/console.2.log" | head -20
    failed=1
  fi
fi

exit "$failed"
