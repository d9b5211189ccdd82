// The demo project: one small level of the local game. After the start-up checks the hero drops
// onto his walkway, climbs a ladder, walks a plank, rides a rope, falls into spikes and runs into
// the yard, where the guard sees him, chases him along the graph and catches him; a camera move and
// the cut scene follow, and when the countdown runs out the level fades out, the credits roll and
// the program quits.

function onExit()
{
   echo("demo: shut down");
}

// data.zip is mounted as the folder "data" beside it. Its plain entry scripts/archive.cs runs its
// entry scripts/sealed.cs, encrypted (Info-ZIP `zip -P`) with the demo's archive password, which
// the demo preset and the demo tests pass in $GAME_ARCHIVE_PASSWORD.
exec("~/data/scripts/archive.cs");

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

// The cameras: an advanced camera that follows the statue, a free camera, a camera trigger whose
// setup starts a scripted move of the advanced camera, and a camera setup for the free camera.
datablock AdvancedCameraData(DemoAdvCamData)
{
   thirdPersonOffset = "0 -4 2";
};

function DemoAdvCamData::onNewDataBlock(%db, %obj)
{
}

function DemoAdvCamData::onAdd(%db, %obj)
{
   echo("demo: the advanced camera" SPC %obj.getName() SPC "starts at" SPC %obj.getCameraPosition());
}

function DemoAdvCamData::onRemove(%db, %obj)
{
}

datablock CameraData(DemoCamData) {};
datablock CamTriggerData(DemoCamZoneData) {};

function DemoCamZoneData::onNewDataBlock(%db, %obj)
{
}

function DemoCamZoneData::onAdd(%db, %obj)
{
}

function DemoCamZoneData::onRemove(%db, %obj)
{
}

datablock gameCamera(DemoCamSetup)
{
   cameramode = 1;
   lockcamera = true;
};

$demo::server = startLocalGame();
echo("demo: local game on connection" SPC $demo::server);

new GameBase(DemoCrate) { dataBlock = DemoCrateData; nameTag = "crate"; };
new GameBase(DemoBarrel) { dataBlock = DemoBarrelData; nameTag = "barrel"; };
LocalClientConnection.setControlObject(DemoCrate);
echo("demo: server objects" SPC DemoCrate.getId() SPC DemoBarrel.getId());
exec("./hero.cs");

new StaticShape(DemoStatue) { dataBlock = DemoStatueData; position = "5 0 0"; };
new StaticShape(DemoLadder) { dataBlock = DemoLadderData; position = "2 3 0"; };
DemoStatue.mountObject(DemoLadder, 0);
// A rock in the cellar: out of the sun, lit by the cellar's light group.
new TSStatic(DemoRock) { shapeName = "~/shapes/floor.dts"; position = "0 8 -4"; receiveSunLight = false;
   lightGroupName = "Cellar"; };
echo("demo: the rock takes" SPC (DemoRock.receiveSunLight ? "sunlight" : "no sunlight") SPC "and the light of group" SPC
     DemoRock.lightGroupName);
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
   // The 3-D view of the level, through the client's control object, with its screen effects on.
   new GameTSCtrl(PlayGui)
   {
      Position = "0 0";
      Extent = "800 600";
      UpdateScreenEffects = true;
   };
   new GuiControl(DemoPanel)
   {
      Position = "0 0";
      Extent = "800 100";
      Hiding = "top";
      HidingSpeed = 200;
      Grip = 10;
   };
   // The HUD's countdown bar: idle (not enabled, hidden) until the level starts it.
   new GuiTimerHud(DemoCountdown)
   {
      Position = "300 560";
      Extent = "200 16";
      Enabled = false;
      Visible = false;
   };
   // The overlay the level fades out into at its end; clear until then.
   new GuiFadeOutCtrl(DemoFadeOut)
   {
      Position = "0 0";
      Extent = "800 600";
      fadeTime = 128;
   };
   // The level fades in from black at the start: a splash without a bitmap, no wait and no fade out.
   new GuiFadeinBitmapCtrl(DemoFadeIn)
   {
      Position = "0 0";
      Extent = "800 600";
      fadeinTime = 320;
      waitTime = 0;
      fadeoutTime = 0;
   };
};
Canvas.setContent(DemoScreen);
echo("demo: the level fades in from black");
// The overlay starts black too and clears over its fade time.
DemoFadeOut.fadeIn();
// The fade-out overlay goes right after the fade-in, so it covers everything when the level ends.
DemoScreen.reorderChild(DemoFadeOut, DemoFadeIn);
echo("demo: the top layer of the screen is" SPC DemoScreen.getObject(DemoScreen.getCount() - 1).getName());

// A countdown of 0.1 minutes (6 s of the platform's virtual time): the level ends when it runs
// out, after the cut scene.
DemoCountdown.StartTimerBar(0.1);
echo("demo: the countdown bar starts; it is" SPC (DemoCountdown.isVisible() ? "shown" : "hidden"));

function demoInterface(%when)
{
   echo("demo:" SPC %when @ ": the fade-in is" SPC (DemoFadeIn.done ? "done" : "running") SPC
        "and the countdown bar is" SPC (DemoCountdown.isVisible() ? "shown" : "hidden"));
}

// The credits screen: the first child is the scrolled content, and the text controls named
// text1 to text140 receive the credit lines when the screen wakes.
new GuiAutoScrollCtrl(DemoCredits)
{
   Position = "0 0";
   Extent = "800 600";
   scrollInterval = 30;
   scrollDelta = 4;
   new GuiTextCtrl(text1) { Position = "0 0"; Extent = "800 400"; };
   new GuiTextCtrl(text3) { Position = "0 20"; Extent = "800 20"; };
   new GuiTextCtrl(text140) { Position = "0 380"; Extent = "800 20"; };
};

function demoCredits()
{
   echo("demo: the level has faded out:" SPC (DemoFadeOut.IsFadingDone() ? "done" : "not done") @
        ", overlay alpha" SPC DemoFadeOut.getAlpha());
   Canvas.setContent(DemoCredits);
   $demo::creditsTop = getWord(text1.getPosition(), 1);
   echo("demo: the credits roll: \"" @ text1.getText() @ "\", \"" @ text3.getText() @ "\" ... \"" @
        text140.getText() @ "\"");
}

function demoQuit()
{
   %moved = $demo::creditsTop - getWord(text1.getPosition(), 1);
   echo("demo: the credits have scrolled" SPC (%moved > 0 ? "up" : "nowhere") SPC "and are" SPC
        (DemoCredits.isScrolling() ? "still scrolling" : "stopped"));
   quit();
}

function demoPanel(%when)
{
   echo("demo:" SPC %when @ ": the top panel is at" SPC DemoPanel.getPosition());
}

// Screen effects: the shaders of the nineteen effect modes (the view looks them up by name), a lens
// flare in front of the camera, an effect mode while the enemy chases the hero, and a motion blur
// when the hero falls into the spikes.
$demo::shaders = "nightVision heatVision playerDamage greyScale DownSample4x4Shader Embossed Waves" SPC
                 "ScreenTiling midnight screenblur Laplace RadialBlur blackandwhite halfscreen SharpenWorld" SPC
                 "Invert posterize Sincity Bloomblur";
for (%i = 0; %i < getWordCount($demo::shaders); %i++)
{
   %shader = getWord($demo::shaders, %i);
   eval("new ShaderData(" @ %shader @ ") { DXVertexShaderFile = \"~/shaders/" @ %shader @ "V.hlsl\";" @
        " DXPixelShaderFile = \"~/shaders/" @ %shader @ "P.hlsl\"; pixVersion = 2.0; };");
}
PlayGui.initShaders(0);

datablock fxLensFlareData(DemoFlareData)
{
   Radius = 4;
   ApplyWhiteout = 1;
   GlowTexture[0] = "~/art/flare/glow";
   GlowSize[0] = 2;
   Glow3D[0] = 1;
   GlowTexture[1] = "~/art/flare/ring";
   GlowSize[1] = 30;
   GlowOffset[1] = 0.5;
   BorderAffectToIntensity[1] = 1;
   GlowTexture[2] = "~/art/flare/ring";
   GlowSize[2] = 15;
   GlowOffset[2] = 1.5;
   OffCenterAffectToIntensity[2] = 1;
};

function DemoFlareData::onNewDataBlock(%db, %obj)
{
   echo("demo: a lens flare shines over the level at" SPC %obj.position);
}

new fxLensFlare(DemoFlare) { dataBlock = DemoFlareData; position = "0 100 20"; };

function demoChase()
{
   PlayGui.setEffectMode(4);
   echo("demo: the chase is on; PlayGui shows effect mode" SPC PlayGui.getEffectMode(0));
}

function demoChaseOver()
{
   PlayGui.resetEffectMode(0);
   echo("demo: the chase is over; PlayGui is back to effect mode" SPC PlayGui.getEffectMode(0));
}

function DemoStatueData::onDamage(%db, %obj, %delta)
{
   echo("demo: the hero's statue is hurt");
}

function demoHurt()
{
   DemoStatue.applyDamage(10);
}

function demoScreenEffects()
{
   if ($TSControl::frameCount > 0)
      echo("demo: PlayGui has drawn the level");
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

// From here on the client sees the world through the advanced camera, which follows the statue.
function demoCameras()
{
   new AdvancedCamera(DemoAdvCam) { dataBlock = DemoAdvCamData; };
   new Camera(DemoFreeCam) { dataBlock = DemoCamData; position = "0 -10 3"; };
   DemoAdvCam.setPlayerObject(DemoStatue);
   LocalClientConnection.setCameraObject(DemoAdvCam);
   echo("demo: the client views through" SPC DemoAdvCam.getName() SPC "following" SPC DemoAdvCam.getPlayerObject().getName());

   // The trigger's setup: the hero's scripted player camera (mode 4), and a move of the advanced
   // camera's offset up over four frames.
   new SimGroup(DemoCamZone)
   {
      new CameraTrigger(DemoCamTrigger)
      {
         dataBlock = DemoCamZoneData;
         cammode = 4;
         mountobject = DemoStatue;
         offset = "0 -3 3";
         speed = 0.25;
         fov = 60;
      };
   };
   DemoCamTrigger.setplayerobj(DemoHero);
   DemoCamTrigger.setadvancedcam(DemoAdvCam);
   DemoCamTrigger.Triggervalidate();
   echo("demo: the camera trigger applied camera mode" SPC $Cameramode SPC "with field of view" SPC $Camfov);

   // By the yard's well, where the hero runs from the enemy: the free camera, fixed, looks at him.
   new SimGroup(DemoWellZone)
   {
      new CameraTrigger(DemoWellCam)
      {
         dataBlock = DemoCamZoneData;
         polyhedron = "0 0 0 4 0 0 0 4 0 0 0 3";
         position = "-196 10 0";
         cammode = 2;
         lookplayer = true;
         alwayslook = true;
      };
   };
   DemoWellCam.setplayerobj(DemoHero);
   DemoWellCam.setnormalcam(DemoFreeCam);

   // The setup puts the free camera on the ladder and keeps it there.
   DemoCamSetup.mountobject = DemoLadder;
   DemoCamSetup.setnormalcamera(DemoFreeCam);
   DemoCamSetup.validate();
   echo("demo: the camera setup put" SPC DemoFreeCam.getName() SPC "at" SPC DemoFreeCam.position);
}

function DemoWellCam::onTrigger(%this, %trigger, %entered)
{
   if (!%entered || $demo::fixedCam)
      return;
   $demo::fixedCam = true;
   %this.Triggervalidate();
   echo("demo: the camera trigger by the well applied camera mode" SPC $Cameramode @ "; the free camera looks at" SPC
        ($Camlookplayer ? "the hero" : "nothing"));
}

function Player::PLAYERCAM(%this)
{
   echo("demo:" SPC %this.getName() SPC "switches its camera back to the player camera");
}

function Player::FIXEDCAM(%this)
{
   echo("demo:" SPC %this.getName() SPC "switches its camera to fixed");
}

function Player::SCRIPTEDPLAYERCAM(%this)
{
   echo("demo:" SPC %this.getName() SPC "switches its camera to scripted player");
}

function demoCameraReport()
{
   echo("demo: the advanced camera's move reached offset" SPC DemoAdvCamData.thirdPersonOffset);
   // The hero hands the same camera a move of its own, in degrees.
   DemoHero.SetCameraObject(DemoAdvCam);
   DemoHero.CamUpdate(0, -5, 4, 0, 0, 0, 0.5);
}

function demoHeroCameraReport()
{
   echo("demo: the hero's camera move reached offset" SPC DemoAdvCamData.thirdPersonOffset);
}

exec("./cutScene.cs");
exec("./enemies.cs");
exec("./interact.cs");

// After the catch: a camera setup moves the advanced camera over the hero, then the cut scene
// plays; once the countdown has run out the level ends.
function demoCameraSetupMove()
{
   DemoCamSetup.cameramode = 3;
   DemoCamSetup.mountobject = "";
   DemoCamSetup.offset = "0 -6 5";
   DemoCamSetup.speed = 0.25;
   DemoCamSetup.setplayer(DemoHero);
   DemoCamSetup.setadvancedcamera(DemoAdvCam);
   DemoCamSetup.validate();
   schedule(192, 0, "demoCameraSetupReport");
}

function demoCameraSetupReport()
{
   echo("demo: the camera setup's move reached offset" SPC DemoAdvCamData.thirdPersonOffset);
   demoCutScene();
}

function demoCountdownWatch()
{
   if (DemoCountdown.isVisible())
   {
      schedule(32, 0, "demoCountdownWatch");
      return;
   }
   echo("demo: the countdown has run out at" SPC getSimTime() SPC "ms");
   demoEnd();
}

function demoEnd()
{
   demoPanel("at the end");
   demoReport("at the end");
   echo("demo: simulation time" SPC getSimTime() SPC "ms");
   // The level fades out; then the credits scroll before the program quits.
   echo("demo: the level fades out");
   DemoFadeOut.fadeOut();
   schedule(256, 0, "demoCredits");
   schedule(512, 0, "demoQuit");
}

// The events due by a tick run before it: the report at 96 ms follows the ticks at 32 and 64.
schedule(0, 0, "demoReport", "at the start");
schedule(96, 0, "demoReport", "after two ticks");
schedule(96, 0, "demoSwap");
schedule(160, 0, "demoReport", "after the swap");
schedule(192, 0, "demoCameras");
schedule(256, 0, "demoPanel", "after a quarter second");
schedule(128, 0, "demoInterface", "after 128 ms");
schedule(480, 0, "demoInterface", "after 480 ms");
schedule(384, 0, "demoCameraReport");
schedule(512, 0, "demoHeroCameraReport");
schedule(320, 0, "demoLantern");
schedule(224, 0, "demoHurt");
schedule(576, 0, "demoScreenEffects");
schedule(600, 0, "demoLanternAgain");

