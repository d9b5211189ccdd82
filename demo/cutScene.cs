// The cut scene: three camera nodes seen through the advanced camera. The first and the last jump
// to their target, the second travels to the rock looking at the statue; the next node plays once
// the drive has finished the one before.

datablock cameranode(DemoNode1)
{
   iscutnode = true;
   fov = 70;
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

function checkpointreach()
{
   $demo::cutNode++;
   echo("demo: the cut scene plays node" SPC $demo::cutNode SPC "toward" SPC $targetobject);
}

function rollback()
{
   $Animatecamera = false;
   echo("demo: the cut scene rolls back after" SPC $demo::cutNode SPC "nodes");
}
