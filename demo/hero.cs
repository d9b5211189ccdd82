// The hero: a player whose datablock is named DorunData. The local connection takes it over from
// the crate, it waves (a scripted action: the datablock hears when it is over, as it hears of the
// first tick, before the player has picked an action) and its camera goes to the scripted fly mode.

datablock PlayerData(DorunData)
{
   shapeFile = "~/shapes/hero.dts";
   boundingBox = "0.8 0.8 2";
   cameraMaxDist = 2.8;
   // A drop of half a metre is a hard landing, and a short one.
   minImpactSpeed = 3;
   recoverDelay = 6;
};

function DorunData::onAdd(%db, %obj)
{
   echo("demo: the hero" SPC %obj.getName() SPC "steps in, state" SPC %obj.getState() SPC "with a" SPC
        %obj.GetWeaponSlotType(4) SPC "slot holding" SPC %obj.GetWeaponSlotWeapon(4, 0));
}

function DorunData::onNewDataBlock(%db, %obj)
{
}

function DorunData::onRemove(%db, %obj)
{
}

function DorunData::onTrigger(%db, %obj, %trigger, %state)
{
}

function DorunData::animationDone(%db, %obj)
{
   echo("demo: an action of" SPC %obj.getName() SPC "is over at" SPC getSimTime() SPC "ms; it is in state" SPC %obj.getState());
}

// The action choice calls it on every tick of a long fall; the demo's hero has no floor yet.
function PlayerFalling()
{
}

// The demo holds the attack trigger down: the hero attacks once, no enemy defends and no keys
// make a combo.
function GetAIReactionToAttack()
{
   return "";
}

function getkeystring()
{
   return "";
}

function resetkeystring()
{
   echo("demo: the hero attacks with no combo keys at" SPC getSimTime() SPC "ms");
}

function Player::SCRIPTEDFLYCAM(%this)
{
   echo("demo:" SPC %this.getName() SPC "switches its camera to scripted fly");
}

// The hero stands half a metre above his walkway: he drops onto it, lands hard, walks onto its
// step and jumps.
new TSStatic(DemoWalkway) { shapeName = "~/shapes/walkway.dts"; position = "0 -1 -0.5"; };
new Player(DemoHero) { dataBlock = DorunData; position = "0 -3 0"; };

function DorunData::onImpact(%db, %obj, %hit, %vec)
{
   echo("demo:" SPC %obj.getName() SPC "hits" SPC %hit.getName() SPC "at" SPC getSimTime() SPC "ms");
}

// Both halves of the hero land: each raises these.
function PlayerImpact()
{
   echo("demo: PlayerImpact at" SPC getSimTime() SPC "ms");
}

function PlayerLanding()
{
   echo("demo: PlayerLanding");
}

// Every tick from his landing on: once he is up the step he jumps (the client's move holds the
// jump trigger), and the first tick he rises above the step is told.
function demoHeroWatch()
{
   %z = getWord(DemoHero.position, 2);
   if (!$demo::heroUp && %z > -0.2)
   {
      $demo::heroUp = true;
      echo("demo: the hero has walked up the step, at height" SPC mFloatLength(%z, 2) SPC "at" SPC getSimTime() SPC "ms");
      $move::trigger2 = true;
   }
   else if ($demo::heroUp && %z > -0.05)
   {
      echo("demo: the hero jumps, rising at" SPC mFloatLength(getWord(DemoHero.getVelocity(), 2), 1) SPC "at" SPC
           getSimTime() SPC "ms");
      $move::trigger2 = false;
      return;
   }
   schedule(32, 0, "demoHeroWatch");
}
schedule(288, 0, "demoHeroWatch");

function demoHeroWaves()
{
   echo("demo: the hero starts to wave:" SPC DemoHero.setActionThread("wave"));
}

function demoHeroTakesOver()
{
   LocalClientConnection.setControlObject(DemoHero);
   DemoHero.ChangeCamera(3);
   echo("demo: the local connection now controls the hero, in state" SPC DemoHero.getState());
}

// Off the rope, the hero drops from high above into the spikes.
function demoFall()
{
   DemoHero.position = "0 0 1.2";
}

function DorunData::onDamage(%db, %obj, %delta)
{
   if (%obj.getName() $= "")
      return;
   echo("demo:" SPC %obj.getName() SPC "falls into the spikes, hurt by" SPC %delta @ "; a motion blur for a second");
   testMotionBlur(0.5, 1);
}

schedule(1152, 0, "demoFall");
schedule(128, 0, "demoHeroWaves");
schedule(192, 0, "demoHeroTakesOver");
