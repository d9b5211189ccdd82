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

$demo::server = startLocalGame();
echo("demo: local game on connection" SPC $demo::server);

new GameBase(DemoCrate) { dataBlock = DemoCrateData; nameTag = "crate"; };
new GameBase(DemoBarrel) { dataBlock = DemoBarrelData; nameTag = "barrel"; };
LocalClientConnection.setControlObject(DemoCrate);
echo("demo: server objects" SPC DemoCrate.getId() SPC DemoBarrel.getId());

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

function demoEnd()
{
   demoReport("at the end");
   echo("demo: simulation time" SPC getSimTime() SPC "ms");
   quit();
}

schedule(0, 0, "demoReport", "at the start");
schedule(64, 0, "demoReport", "after two ticks");
schedule(96, 0, "demoSwap");
schedule(160, 0, "demoReport", "after the swap");
schedule(192, 0, "demoEnd");
