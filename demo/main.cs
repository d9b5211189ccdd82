// The demo project: the local game with one datablock pair and two objects. The server object
// that the client controls is followed through its ghost; the demo prints what the client half
// sees, then quits.

function onExit()
{
   echo("demo: shut down");
}

datablock GameBaseData(DemoCrateData)
{
   category = "PlatformObjects";
};

datablock GameBaseData(DemoBarrelData)
{
   category = "Interactive";
};

// Scenery shapes: a ladder whose datablock greets each one placed, and a statue of the hero that
// carries a ladder on its mount point.
datablock StaticShapeData(DemoLadderData)
{
   shapeFile = "~/shapes/ladder.dts";
   objectType = "Ladder";
};

function DemoLadderData::onAdd(%db, %obj)
{
   echo("demo: static shape" SPC %obj.getName() SPC "placed at" SPC %obj.position SPC "(" @ %db.objectType @ ")");
}

function DemoLadderData::onMount(%db, %obj, %mount, %node)
{
   echo("demo:" SPC %obj.getName() SPC "is mounted on" SPC %mount.getName() SPC "at node" SPC %node);
}

function DemoLadderData::onUnmount(%db, %obj, %mount, %node)
{
   echo("demo:" SPC %obj.getName() SPC "comes off" SPC %mount.getName());
}

function DemoLadderData::onRemove(%db, %obj)
{
}

datablock StaticShapeData(DemoStatueData)
{
   shapeFile = "~/shapes/hero.dts";
};

function DemoStatueData::onAdd(%db, %obj)
{
   echo("demo: static shape" SPC %obj.getName() SPC "placed at" SPC %obj.position);
}

function DemoStatueData::onRemove(%db, %obj)
{
}

// The statue carries a lantern in image slot 0: it lights up, waits ready, and flashes once each
// time its trigger is pulled.
datablock ShapeBaseImageData(DemoLanternImage)
{
   shapeFile = "~/shapes/lantern.dts";
   mountPoint = 0;
   mass = 2;
   lightType = "ConstantLight";
   stateName[0] = "Activate";
   stateTimeoutValue[0] = 0.1;
   stateTransitionOnTimeout[0] = "Ready";
   stateName[1] = "Ready";
   stateTransitionOnTriggerDown[1] = "Flash";
   stateName[2] = "Flash";
   stateFire[2] = true;
   stateTimeoutValue[2] = 0.2;
   stateAllowImageChange[2] = false;
   stateScript[2] = "onFlash";
   stateTransitionOnTimeout[2] = "Ready";
};

function DemoLanternImage::onMount(%db, %obj, %slot)
{
   echo("demo:" SPC %obj.getName() SPC "holds" SPC %db.getName() SPC "in slot" SPC %slot);
}

function DemoLanternImage::onUnmount(%db, %obj, %slot)
{
   echo("demo:" SPC %obj.getName() SPC "puts down the image in slot" SPC %slot);
}

function DemoLanternImage::onFlash(%db, %obj, %slot)
{
   echo("demo: the lantern flashes; it is" SPC %obj.getImageState(%slot) SPC "and the trigger is let go");
   %obj.setImageTrigger(%slot, false);
}

$demo::server = startLocalGame();
echo("demo: local game on connection" SPC $demo::server);

new GameBase(DemoCrate) { dataBlock = DemoCrateData; nameTag = "crate"; };
new GameBase(DemoBarrel) { dataBlock = DemoBarrelData; nameTag = "barrel"; };
LocalClientConnection.setControlObject(DemoCrate);
echo("demo: server objects" SPC DemoCrate.getId() SPC DemoBarrel.getId());

new StaticShape(DemoStatue) { dataBlock = DemoStatueData; position = "5 0 0"; };
new StaticShape(DemoLadder) { dataBlock = DemoLadderData; position = "2 3 0"; };
DemoStatue.mountObject(DemoLadder, 0);
DemoStatue.mountImage(DemoLanternImage, 0);

function demoLantern()
{
   echo("demo: the lantern is" SPC DemoStatue.getImageState(0) SPC "at" SPC DemoStatue.getMuzzlePoint(0));
   DemoStatue.setImageTrigger(0, true);
}

// The interface: the canvas paints a frame every step; the panel at the top of the screen slides up
// out of view (the mouse is not over it) at 200 pixels a second, until a 10-pixel grip is left.
new GuiCanvas(Canvas);
new GuiControl(DemoScreen)
{
   Position = "0 0";
   Extent = "800 600";
   new GuiControl(DemoPanel)
   {
      Position = "0 0";
      Extent = "800 100";
      Hiding = "top";
      HidingSpeed = 200;
      Grip = 10;
   };
};
Canvas.setContent(DemoScreen);

function demoPanel(%when)
{
   echo("demo:" SPC %when @ ": the top panel is at" SPC DemoPanel.getPosition());
}

// Input for the moves the client builds every tick.
$move::y = 1;
$move::trigger0 = true;

function demoReport(%when)
{
   %ghost = ServerConnection.getControlObject();
   if (!isObject(%ghost))
   {
      echo("demo:" SPC %when @ ": the client has no control object yet");
      return;
   }
   echo("demo:" SPC %when @ ": the client controls" SPC %ghost.getClassName() SPC %ghost.getId() SPC
        "with" SPC %ghost.dataBlock SPC "(" @ %ghost.dataBlock.category @ ")");
}

function demoSwap()
{
   DemoCrate.dataBlock = DemoBarrelData;
   echo("demo: the server crate now uses" SPC DemoCrate.dataBlock);
}

function demoLanternAgain()
{
   echo("demo: the lantern is" SPC DemoStatue.getImageState(0) SPC "again");
   DemoStatue.unmountImage(0);
}

function demoEnd()
{
   demoPanel("at the end");
   demoReport("at the end");
   echo("demo: simulation time" SPC getSimTime() SPC "ms");
   quit();
}

schedule(0, 0, "demoReport", "at the start");
schedule(64, 0, "demoReport", "after two ticks");
schedule(96, 0, "demoSwap");
schedule(160, 0, "demoReport", "after the swap");
schedule(256, 0, "demoPanel", "after a quarter second");
schedule(320, 0, "demoLantern");
schedule(600, 0, "demoLanternAgain");
schedule(640, 0, "demoEnd");
