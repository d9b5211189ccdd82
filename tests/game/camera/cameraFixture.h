#pragma once
// Cameras for the camera tests: an advanced camera datablock and cameras made through the
// console, shapes to follow, and the cameras' shared state fresh for every test.

#include <string>

#include "game/camera/advancedCamera.h"
#include "game/camera/camera.h"
#include "game/shapeBaseFixture.h"

// The lines a camera setup prints for the steps that do not fit its mode.
namespace CameraSetupLines {
inline const char* const Update = "set camera update for adv cam not possible";
inline const char* const Look = "set look at cannot be done";
inline const char* const Mount = "mounting cannot be done";
inline const char* const Mode = "mode is not defined for given val";
}  // namespace CameraSetupLines

class CameraTest : public ShapeBaseTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  const char* eval(const std::string& script) { return Con::evaluate(script.c_str()); }

  // A registered server AdvancedCamera on AdvCamData; null when refused.
  AdvancedCamera* makeAdvancedCamera(const char* name);
  // A registered server Camera on CamData; null when refused.
  Camera* makeCamera(const char* name);
  // A box shape (ShapeBaseProbe) standing at pos turned by yaw radians.
  ShapeBaseProbe* makeBody(const char* name, const Point3F& pos, F32 yaw = 0.0f);
  // The server copy's ghost on the client.
  template <class T>
  T* ghostAs(NetObject* obj) const {
    const S32 index = server->getGhostIndex(obj);
    return index < 0 ? nullptr : dynamic_cast<T*>(client->resolveGhost(index));
  }
  // Runs n frames of dt seconds on the camera.
  static void frames(GameBase* camera, S32 n, F32 dt = 0.032f);

  // What camera triggers and setups drive: the free camera "Free", the advanced camera "Adv", a
  // "Statue" to look at and a "Tower" to ride on.
  void makeSetupScene();
  // Whether the free camera was set up from the scene: looking at Statue, riding on Tower, both
  // every frame; or left alone.
  void expectFreeCameraSetup(bool applied) const;

  AdvancedCameraData* camData = nullptr;
  ShapeBaseData* bodyData = nullptr;
  Camera* free = nullptr;
  AdvancedCamera* adv = nullptr;
  ShapeBaseProbe* statue = nullptr;
  ShapeBaseProbe* tower = nullptr;
};

// Point and matrix comparisons within a tolerance.
void expectNear(const Point3F& actual, const Point3F& expected, F32 tolerance = 1e-4f);
