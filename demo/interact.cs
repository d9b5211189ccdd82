// The hero's climbing ground, away from the rest of the level on a floor of its own (a TSStatic,
// which no interaction ray looks for): a ladder standing free, a plank and a rope, all static
// shapes. With $interact set the hero is brought to each in turn, a tick apart: he takes the ladder
// and climbs over its top, walks the plank and rides the rope to its far end.

datablock StaticShapeData(DemoPlankData)
{
   shapeFile = "~/shapes/plank.dts";
   objectType = "Plank";
};

datablock StaticShapeData(DemoRopeData)
{
   shapeFile = "~/shapes/rope.dts";
   objectType = "Rope";
};

new TSStatic(DemoClimbFloor) { shapeName = "~/shapes/floor.dts"; position = "200 0 0"; };
new StaticShape(DemoClimbLadder) { dataBlock = DemoLadderData; position = "200 5 0"; };
new StaticShape(DemoPlank) { dataBlock = DemoPlankData; position = "210 0 0.1"; };
new StaticShape(DemoRope) { dataBlock = DemoRopeData; position = "220 0 2"; };

// The client's copy of the hero, predicting his moves, hears the same calls; the story follows the
// server's hero, the one with a name.
function DorunData::onStartClimb(%db, %obj, %type)
{
   if (%obj.getName() !$= "")
      echo("demo:" SPC %obj.getName() SPC "takes hold of the" SPC %type SPC "at" SPC %obj.position);
}

function DorunData::onEndClimb(%db, %obj)
{
   if (%obj.getName() !$= "")
      echo("demo:" SPC %obj.getName() SPC "lets go at" SPC %obj.position);
}

// The controls the scripts would give him for each; here they only note where he is.
function climbcontrols() { $demo::ladder = true; }
function plankcontrols() { $demo::plank = true; }
function ropecontrols() { $demo::rope = true; }
// Everything else the hero's moves here call by name.
function ledgecontrols() {}
function resetplayercontrols() {}
function blockforward() {}
function blockmoves() {}
function Ropeunmount() {}
function interactiveobj() {}
function platformobj() {}
function noplatform() {}
function touseplatform() {}
function PlayeronPlank() {}
function PlayeronPipe() {}
function PlayeronLedge() {}
function PlayerRopeSlide() {}
function resetPlayingSlide() {}

// At the ladder's foot, facing it: he takes hold of it.
function demoToTheLadder()
{
   $interact = true;
   DemoHero.position = "200 4.3 0";
   DemoHero.rotation = "0 0 1 0";
}

// Up the ladder until his head is over its top: he climbs over.
function demoUpTheLadder()
{
   echo("demo:" SPC DemoHero.getName() SPC "is" SPC ($demo::ladder ? "on" : "off") SPC "the ladder; up he goes");
   DemoHero.position = "200 4.9 2.6";
}

function demoToThePlank()
{
   DemoHero.position = "210 -2 0.1";
}

function demoOnThePlank()
{
   echo("demo:" SPC DemoHero.getName() SPC ($demo::plank ? "walks the plank" : "misses the plank"));
}

// Under the rope's node2 end: he takes it and faces node1.
function demoToTheRope()
{
   DemoHero.position = "220 4.5 0";
}

// Past the node1 end by more than one: the rope lets him go ahead of him.
function demoAlongTheRope()
{
   echo("demo:" SPC DemoHero.getName() SPC "is" SPC ($demo::rope ? "on" : "off") SPC "the rope; along he slides");
   DemoHero.position = "220 -6.3 2.2";
}

// After the hero's walk and jump, one step a tick until the program quits at 1152 ms.
schedule(992, 0, "demoToTheLadder");
schedule(1024, 0, "demoUpTheLadder");
schedule(1056, 0, "demoToThePlank");
schedule(1088, 0, "demoOnThePlank");
schedule(1088, 0, "demoToTheRope");
schedule(1120, 0, "demoAlongTheRope");
