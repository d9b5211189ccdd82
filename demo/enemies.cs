// The enemies: a guard patrolling the yard, a graph of four markers on a floor of its own, added at
// difficulty 1 in mission area 7. He sees the hero come into the yard, chases him along the graph
// once he is out of sight, and catches him; and spikes on the hero's path that hurt him once each
// time he steps on them, a little: he must not die of it.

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

new TSStatic(DemoYardFloor) { shapeName = "~/shapes/floor.dts"; position = "-200 0 0"; };

function demoEnemies()
{
   new NavGraph(DemoYard)
   {
      new NavMarker(DemoGate) { position = "-200 20 0"; Connections = "DemoShed"; };
      new NavMarker(DemoShed) { position = "-194 20 0"; Connections = "DemoGate DemoWell"; };
      new NavMarker(DemoWell) { position = "-194 12 0"; Connections = "DemoShed DemoPath"; };
      new NavMarker(DemoPath) { position = "-200 8 0"; Connections = "DemoWell"; };
   };
   new AIPlayer(DemoEnemy) { dataBlock = DemoEnemyData; awarenessRadius = 5; TargetOffset = 1.5; isPatrolling = true; };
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

// The guard walks between the gate and the shed, watching for the hero.
function demoEnemyPatrol()
{
   DemoEnemy.setTargetObject(DemoHero);
   $demo::patrolTo = DemoShed;
   DemoEnemy.setMoveDestination(DemoShed.position);
   echo("demo:" SPC DemoEnemy.getName() SPC "patrols" SPC DemoYard.getName() SPC "toward" SPC $demo::patrolTo.getName());
}

function DemoEnemyData::onReachDestination(%db, %obj)
{
   $demo::patrolTo = $demo::patrolTo == DemoShed.getId() ? DemoGate : DemoShed;
   %obj.setMoveDestination($demo::patrolTo.position);
}

function DemoEnemyData::onTargetEnterLOS(%db, %obj)
{
   if (%obj.getName() $= "")
      return;
   echo("demo:" SPC %obj.getName() SPC "sees" SPC %obj.getTargetObject().getName());
   if ($demo::chased)
      return;
   $demo::chased = true;
   demoChase();
   // The hero runs for the well, out of the guard's sight.
   schedule(32, 0, "demoFlee");
}

function demoFlee()
{
   DemoHero.position = "-194 12 0.01";
}

function DemoEnemyData::onTargetExitLOS(%db, %obj)
{
   if (%obj.getName() $= "")
      return;
   echo("demo:" SPC %obj.getName() SPC "loses sight of" SPC %obj.getTargetObject().getName() SPC "and follows the graph");
}

function AIPlayer::PlayerCaughtGui(%this)
{
   echo("demo:" SPC %this.getName() SPC "catches" SPC %this.getTargetObject().getName());
   // Caught once is enough: he lets the hero go, and the modules hear of it on the next tick.
   $demo::caught = true;
   %this.setTargetObject(0);
   postEvent("ai_touched_player", "AI_Module HUD_Module Camera_Module");
   demoChaseOver();
   schedule(64, 0, "demoCameraSetupMove");
}

function demoToTheYard()
{
   $move::y = 0;
   DemoHero.position = "-194 20 0.01";
}

schedule(256, 0, "demoEnemies");
schedule(288, 0, "demoEnemyPatrol");
schedule(1344, 0, "demoToTheYard");
// Turning round a corner of the graph can stall him for a tick: he takes up the chase again.
function DemoEnemyData::onMoveStuck(%db, %obj)
{
   if (!$demo::caught)
      %obj.startChase();
}
