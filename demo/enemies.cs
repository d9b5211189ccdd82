// The enemies: a guard of the yard on a graph of four markers, added at difficulty 1 in mission
// area 7, who goes after the hero along the graph once the hero is out of its sight, and spikes on
// the hero's path that hurt him once each time he steps on them, a little: he must not die of it.

$Pref::Server::Difficulty = 1;

// The yard is mission area 7; it has no boss to wake.
function GetTestMissionAreaID()
{
   return 7;
}

function switchOnBossLOS()
{
}

function playerDamage()
{
}

datablock PlayerData(DemoEnemyData)
{
   shapeFile = "~/shapes/hero.dts";
   boundingBox = "0.8 0.8 2";
};

datablock TriggerData(DemoSpikesData) {};

function DemoSpikesData::onLeaveTrigger(%db, %trigger, %obj)
{
   echo("demo:" SPC %obj.getName() SPC "steps off the spikes with damage" SPC %obj.getDamageLevel());
}

function AIPlayer::PlayerCaughtGui(%this)
{
   echo("demo:" SPC %this.getName() SPC "catches" SPC %this.getTargetObject().getName());
}

function demoEnemies()
{
   new NavGraph(DemoYard)
   {
      new NavMarker(DemoGate) { position = "0 20 0"; Connections = "DemoShed"; };
      new NavMarker(DemoShed) { position = "10 20 0"; Connections = "DemoGate DemoWell"; };
      new NavMarker(DemoWell) { position = "10 5 0"; Connections = "DemoShed DemoPath"; };
      new NavMarker(DemoPath) { position = "0 -3 0"; Connections = "DemoWell"; };
   };
   new AIPlayer(DemoEnemy) { dataBlock = DemoEnemyData; awarenessRadius = 5; };
   echo("demo: the enemy" SPC DemoEnemy.getName() SPC "comes in at difficulty" SPC $Pref::Server::Difficulty @
        ": strength" SPC DemoEnemyData.maxDamage @ ", dodge" SPC DemoEnemy.GetDodgePercent() @ ", roll" SPC
        DemoEnemy.GetDodgeRollPercent() @ ", defend" SPC DemoEnemy.GetDefendPercent());
   DemoEnemy.assignNavGraph(DemoYard, 0);
   echo("demo:" SPC DemoEnemy.getName() SPC "waits at the gate of" SPC DemoYard.getName() @ "," SPC DemoEnemy.position);
   new DamageTrigger(DemoSpikes)
   {
      dataBlock = DemoSpikesData;
      polyhedron = "0 0 0 2 0 0 0 2 0 0 0 1";
      position = "-1 -1 0";
      damageAmount = 0.25;
   };
   echo("demo: spikes on the hero's path hurt by" SPC DemoSpikes.damageAmount);
}

function demoEnemyChase()
{
   DemoEnemy.setTargetObject(DemoHero);
   DemoEnemy.startChase();
   echo("demo:" SPC DemoEnemy.getName() SPC "goes after" SPC DemoEnemy.getTargetObject().getName() SPC "along the graph;" SPC
        "the hero is" SPC (DemoEnemy.getLOSState() ? "in sight" : "out of sight"));
}

schedule(256, 0, "demoEnemies");
schedule(288, 0, "demoEnemyChase");
