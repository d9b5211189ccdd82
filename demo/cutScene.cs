// The cut scene: three camera nodes seen through the advanced camera. The first and the last jump
// to their target, the second travels to the rock looking at the statue; the next node plays once
// the drive has finished the one before. On the first node an actor picks something up, a tenth
// of a second after its cue.

datablock PlayerData(DemoActorData)
{
   shapeFile = "~/shapes/hero.dts";
   boundingBox = "0.8 0.8 2";
};

datablock cutanimobject(DemoPickupCue)
{
   animationname = "pickup";
   delay = 1;
};

datablock cameranode(DemoNode1)
{
   iscutnode = true;
   fov = 70;
   animationcount = 1;
   AnimObject1 = DemoPickupCue;
};

datablock cameranode(DemoNode2)
{
   movespeed = 0.9;
};

datablock cameranode(DemoNode3)
{
   iscutnode = true;
};

datablock camcutscene(DemoCutScene)
{
   Camnode1 = DemoNode1;
   Camnode2 = DemoNode2;
   Camnode3 = DemoNode3;
};

function demoCutScene()
{
   DemoNode1.targetnode = DemoStatue;
   DemoNode2.targetnode = DemoRock;
   DemoNode2.lookobject = DemoStatue;
   DemoNode3.targetnode = DemoBarrel;
   DemoCutScene.Cutscenecam = DemoAdvCam;
   new CSCharacter(DemoActor) { dataBlock = DemoActorData; position = "4 2 0"; };
   DemoPickupCue.animationobject = DemoActor;
   DemoCutScene.NumberOfNodes = 3;
   // The drive carries its own object, which the camera follows while the cut scene runs.
   new GameBase(DemoCutMover) { dataBlock = DemoCrateData; };
   $roomingcam = DemoCutMover;
   $demo::cutNode = 0;
   DemoCutScene.playcutscene();
   schedule(32, 0, "demoCutSceneStep");
}

function demoCutSceneStep()
{
   if (!$dointerpolation)
      DemoCutScene.playcutscene();
   if ($Animatecamera)
      schedule(32, 0, "demoCutSceneStep");
}

// The cue with a delay comes to the scripts, which play it when its time has come.
function delayanimate()
{
   schedule($delayTime, 0, "demoActorPicksUp", $delayTime);
}

function demoActorPicksUp(%after)
{
   DemoActor.play(DemoPickupCue.animationname);
   echo("demo:" SPC DemoActor.getName() SPC "plays" SPC DemoPickupCue.animationname SPC %after SPC "ms after its cue");
}

function checkpointreach()
{
   $demo::cutNode++;
   echo("demo: the cut scene plays node" SPC $demo::cutNode SPC "toward" SPC $targetobject);
}

function rollback()
{
   $Animatecamera = false;
   // Stopping thread 0 tells whether the actor's sequence was still on it.
   echo("demo: the cut scene rolls back after" SPC $demo::cutNode SPC "nodes;" SPC DemoActor.getName() SPC
        (DemoActor.stopThread(0) ? "stops its sequence" : "had no sequence"));
   // The hero's own camera again, until the level ends with the countdown.
   DemoHero.ChangeCamera(0);
   demoCountdownWatch();
}
