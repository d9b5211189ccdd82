// Where a shape's mounted images sit: mount points, image and image-node transforms, the muzzle,
// and the aim correction that points the muzzle at what the eye sees. Each placement has a twin
// built from the render transforms, for drawing between ticks.

#include <cmath>

#include "sceneGraph/rayInfo.h"
#include "game/gameConnection.h"
#include "game/shapeBase.h"
#include "sceneGraph/container.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

namespace {
// The node's transform in the instance, or null when the instance lacks it.
const MatrixF* nodeTransform(const TSShapeInstance* si, S32 node) {
  // An index of -1 stands for "no node" in this code and fails here like one past the end, so
  // callers need only test for null.
  if (!si || node < 0 || node >= S32(si->mNodeTransforms.size()))
    return nullptr;
  return &si->mNodeTransforms[node];
}

S32 findImageNode(const ShapeBase::ImageSlot* image, const char* nodeName) {
  // With the image, its datablock, its shape or the name missing, the answer is -1, and
  // placeImageNode then falls back to a coarser transform.
  if (!image || !image->dataBlock || !image->shapeInstance || !nodeName)
    return -1;
  return image->shapeInstance->getShape()->findNode(nodeName);
}
}  // namespace

// ---- mount points ----------------------------------------------------------------------------------

void ShapeBase::placeMountPoint(S32 mountPoint, bool render, MatrixF* mat) {
  const MatrixF& base = render ? getRenderTransform() : getTransform();
  // mountPoint is checked before it indexes mountPointNode; a number outside 0 to NumMountPoints -
  // 1 becomes node -1, which puts the image at the holder's own transform.
  const S32 node = (mDataBlock && mountPoint >= 0 && mountPoint < NumMountPoints)
                       ? mDataBlock->mountPointNode[mountPoint]
                       : -1;
  const MatrixF* nodeMat = nodeTransform(mShapeInstance, node);
  if (!nodeMat) {
    *mat = base;
    return;
  }
  MatrixF mountTransform = *nodeMat;
  Point3F pos = mountTransform.getPosition();
  // Node positions are in unscaled shape space, so the offset is stretched axis by axis before it
  // is joined to base: a node at (0, 0, 2) on a holder scaled (1, 1, 3) ends up 6 units up.
  pos.convolve(getScale());
  mountTransform.setPosition(pos);
  // Drawn images take the holder's size as well as its mount point.
  if (render)
    mountTransform.scale(getScale());
  mat->mul(base, mountTransform);
}

void ShapeBase::getMountTransform(S32 mountPoint, MatrixF* mat) { placeMountPoint(mountPoint, false, mat); }
void ShapeBase::getRenderMountTransform(S32 mountPoint, MatrixF* mat) { placeMountPoint(mountPoint, true, mat); }

// ---- image transforms ------------------------------------------------------------------------------

void ShapeBase::placeImage(U32 slot, bool render, MatrixF* mat) {
  const ImageSlot* image = getImageSlot(slot);
  // An empty slot still yields the holder's own transform, so mat is written on every path.
  if (!image || !image->dataBlock) {
    *mat = render ? getRenderTransform() : getTransform();
    return;
  }
  const ShapeBaseImageData& data = *image->dataBlock;
  MatrixF base;
  // In first person such an image hangs from the eye through eyeOffset and its mount point is
  // ignored; otherwise it hangs from the mount point through mountTransform.
  if (data.useEyeTransform && isFirstPerson()) {
    if (render)
      getRenderEyeTransform(&base);
    else
      getEyeTransform(&base);
    mat->mul(base, data.eyeOffset);
  } else {
    if (render)
      getRenderMountTransform(data.mountPoint, &base);
    else
      getMountTransform(data.mountPoint, &base);
    mat->mul(base, data.mountTransform);
  }
}

void ShapeBase::placeImageNode(U32 slot, S32 node, bool render, MatrixF* mat) {
  const ImageSlot* image = getImageSlot(slot);
  if (!image || !image->dataBlock) {
    *mat = render ? getRenderTransform() : getTransform();
    return;
  }
  MatrixF imageMat;
  if (render)
    getRenderImageTransform(slot, &imageMat);
  else
    getImageTransform(slot, &imageMat);
  // The node is local to the image, so it goes on the right of imageMat. An unknown node leaves
  // the image's own transform.
  const MatrixF* nodeMat = nodeTransform(image->shapeInstance, node);
  if (nodeMat)
    mat->mul(imageMat, *nodeMat);
  else
    *mat = imageMat;
}

// The muzzle (or, for the retraction, the retraction node when the image has one).
void ShapeBase::placeImageMuzzle(U32 slot, bool retraction, bool render, MatrixF* mat) {
  const ImageSlot* image = getImageSlot(slot);
  S32 node = -1;
  if (image && image->dataBlock) {
    const ShapeBaseImageData& data = *image->dataBlock;
    // With retractNode 5 and muzzleNode 3 a retraction uses 5; with retractNode -1 it uses 3. If
    // muzzleNode is -1 too, placeImageNode gives the image transform.
    node = (retraction && data.retractNode != -1) ? data.retractNode : data.muzzleNode;
  }
  placeImageNode(slot, node, render, mat);
}

void ShapeBase::getImageTransform(U32 slot, MatrixF* mat) { placeImage(slot, false, mat); }
void ShapeBase::getRenderImageTransform(U32 slot, MatrixF* mat) { placeImage(slot, true, mat); }
void ShapeBase::getImageTransform(U32 slot, S32 node, MatrixF* mat) { placeImageNode(slot, node, false, mat); }
void ShapeBase::getRenderImageTransform(U32 slot, S32 node, MatrixF* mat) { placeImageNode(slot, node, true, mat); }

void ShapeBase::getImageTransform(U32 slot, const char* nodeName, MatrixF* mat) {
  getImageTransform(slot, findImageNode(getImageSlot(slot), nodeName), mat);
}

void ShapeBase::getRenderImageTransform(U32 slot, const char* nodeName, MatrixF* mat) {
  getRenderImageTransform(slot, findImageNode(getImageSlot(slot), nodeName), mat);
}

// ---- muzzle and retraction -------------------------------------------------------------------------

void ShapeBase::getMuzzleTransform(U32 slot, MatrixF* mat) { placeImageMuzzle(slot, false, false, mat); }
void ShapeBase::getRenderMuzzleTransform(U32 slot, MatrixF* mat) { placeImageMuzzle(slot, false, true, mat); }
void ShapeBase::getRetractionTransform(U32 slot, MatrixF* mat) { placeImageMuzzle(slot, true, false, mat); }
void ShapeBase::getRenderRetractionTransform(U32 slot, MatrixF* mat) { placeImageMuzzle(slot, true, true, mat); }

void ShapeBase::getMuzzlePoint(U32 slot, Point3F* pos) {
  MatrixF mat;
  getMuzzleTransform(slot, &mat);
  *pos = mat.getPosition();
}

void ShapeBase::getRenderMuzzlePoint(U32 slot, Point3F* pos) {
  MatrixF mat;
  getRenderMuzzleTransform(slot, &mat);
  *pos = mat.getPosition();
}

namespace {
// Only a person looking through the holder's eyes aims with them.
bool aimsThroughEye(ShapeBase* holder, const ShapeBase::ImageSlot* image) {
  if (!image || !image->dataBlock || !image->dataBlock->correctMuzzleVector)
    return false;
  GameConnection* conn = holder->getControllingClient();
  return conn && conn->isFirstPerson() && !conn->isAIControlled();
}
}  // namespace

void ShapeBase::getMuzzleVector(U32 slot, VectorF* vec) {
  MatrixF mat;
  getMuzzleTransform(slot, &mat);
  if (aimsThroughEye(this, getImageSlot(slot)) && getCorrectedAim(mat, vec))
    return;
  *vec = mat.getForwardVector();
}

void ShapeBase::getRenderMuzzleVector(U32 slot, VectorF* vec) {
  MatrixF mat;
  getRenderMuzzleTransform(slot, &mat);
  // Only the muzzle comes from the render transform here; getCorrectedAim reads the tick eye
  // transform for both callers.
  if (aimsThroughEye(this, getImageSlot(slot)) && getCorrectedAim(mat, vec))
    return;
  *vec = mat.getForwardVector();
}

bool ShapeBase::getCorrectedAim(const MatrixF& muzzleMat, VectorF* vec) {
  MatrixF eyeMat;
  getEyeTransform(&eyeMat);
  const Point3F eyePos = eyeMat.getPosition();
  Point3F farPoint;
  // mulV turns the vector without moving it, so 500 units forward (+y) becomes a world direction
  // and eyePos is added separately.
  eyeMat.mulV(Point3F(0.0f, 500.0f, 0.0f), &farPoint);
  farPoint += eyePos;

  Point3F aim = farPoint;
  if (Container* container = getContainer()) {
    RayInfo info;
    // The ray starts at the holder's own eye, so the holder must not be there to be hit. Every
    // path has to reach enableCollision: do not return between the two. On a miss aim keeps the
    // far point.
    disableCollision();
    if (container->castRay(eyePos, farPoint, AimRayMask, &info))
      aim = info.point;
    enableCollision();
  }

  // Something right in front of the eye is aimed at as if it stood 6 units away.
  const VectorF toAim = aim - eyePos;
  const F32 aimDist2 = toAim.lenSquared();
  // The limits are the squares of 0.2 and 6. A hit 2 units away is pushed out by a factor of 3
  // along the same line of sight; for a muzzle 0.5 units to the side that cuts the turn from about
  // 14 degrees to about 5. Below 0.2 the point stays put, which keeps the division away from zero.
  if (aimDist2 > 0.04f && aimDist2 < 36.0f)
    aim = eyePos + toAim * (6.0f / std::sqrt(aimDist2));

  const VectorF fromMuzzle = aim - muzzleMat.getPosition();
  const F32 len2 = fromMuzzle.lenSquared();
  // Within 0.2 units of the muzzle the direction means little and the division could be by zero.
  // vec stays unwritten, and the caller uses the muzzle's forward vector instead.
  if (len2 <= 0.04f)
    return false;
  *vec = fromMuzzle / std::sqrt(len2);
  return true;
}
