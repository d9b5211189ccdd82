#include "ts/tsShapeLoader.h"

#include "core/resManager.h"

// Our text shape format. One statement per line; blank lines and text after '#' are ignored;
// tokens are separated by blanks, and a name with blanks is written in double quotes. Names are
// matched ignoring case. Angles are in degrees; a rotation is an axis and an angle.
//
//   tsshape 1                                 first statement: the format and its version
//   node NAME PARENT x y z [ax ay az deg]     PARENT: an earlier node, or "-" for a root
//   detail NAME SIZE                          drawn details by decreasing SIZE; SIZE < 0: never
//                                             drawn ("Collision-1", "LOS-9", "Debris-17")
//   material NAME [FLAGS]                     a material slot; FLAGS decimal or 0x hexadecimal
//   object NAME NODE                          an object placed on a node ("ColMesh", "CamObj")
//   mesh OBJECT DETAIL [MATERIAL]             the object's mesh at a detail, up to "end":
//     v x y z                                   a vertex, in the node's space
//     poly i0 i1 i2 ...                         a convex polygon of earlier vertices of this
//                                               mesh, counter-clockwise seen from its front
//     box x0 y0 z0 x1 y1 z1                     the six faces of a box, outward
//   end
//   sequence NAME DURATION cyclic|once        a sequence (DURATION seconds, above 0), up to "end":
//     ground vx vy vz [yaw]                     ground motion per second (yaw: degrees per second)
//     groundframe x y z [ax ay az deg]          or keyed ground frames, evenly up to position 1
//     rot NODE ax ay az deg                     a rotation key of the node; keys of a node are
//     pos NODE x y z                            evenly spaced from position 0 to 1
//     trigger POS STATE [on|off] [invert]       a trigger key: position 0..1, state 1..32
//   end
//
// Everything is checked as it is read: unknown statements, missing or extra values, numbers
// that are not finite, references to names not defined before, indices outside their lists,
// repeated names, open blocks. A refused file gives no shape and one reason with its line.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "console/console.h"
#include "core/stringFunctions.h"
#include "math/mMathFn.h"
#include "ts/tsShapeBuilder.h"

namespace {
constexpr U32 MaxFileSize = 16u << 20;
constexpr size_t MaxListSize = 1u << 20;

class Parser {
 public:
  Parser(const char* text, U32 length) : mText(text), mLength(length) {}
  TSShape* run(std::string* error);

 private:
  bool tokenize(const std::string& line);
  bool fail(const std::string& reason) {
    mError = "line " + std::to_string(mLine) + ": " + reason;
    return false;
  }
  bool expectCount(size_t minCount, size_t maxCount);
  bool number(size_t i, F32* out);
  bool integer(size_t i, S64* out);
  bool point(size_t i, Point3F* out);
  bool rotation(size_t i, QuatF* out);
  bool statement();
  bool meshStatement();
  bool sequenceStatement();
  bool finishMesh();

  const char* mText;
  U32 mLength;
  U32 mLine = 0;
  std::string mError;
  std::vector<std::string> mTokens;
  TSShapeBuilder mBuilder;
  bool mHeader = false;

  enum class Block { None, Mesh, Sequence };
  Block mBlock = Block::None;
  std::unique_ptr<TSMesh> mMesh;
  S32 mMeshObject = -1;
  S32 mMeshDetail = -1;
  S32 mMeshMaterial = 0;
  S32 mSequence = -1;
  bool mGroundPerSecond = false;
  std::unordered_map<S32, size_t> mTrackOfNode;   // node -> its track in the open sequence
};

bool Parser::tokenize(const std::string& line) {
  mTokens.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == '#') break;
    if (dIsspace(c)) {
      i++;
      continue;
    }
    std::string token;
    if (c == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return fail("unterminated quoted name");
      token = line.substr(i + 1, close - i - 1);
      if (token.empty()) return fail("empty name");
      i = close + 1;
    } else {
      while (i < line.size() && !dIsspace(line[i]) && line[i] != '#' && line[i] != '"') token += line[i++];
    }
    mTokens.push_back(token);
  }
  return true;
}

bool Parser::expectCount(size_t minCount, size_t maxCount) {
  if (mTokens.size() < minCount) return fail("too few values for \"" + mTokens[0] + "\"");
  if (mTokens.size() > maxCount) return fail("too many values for \"" + mTokens[0] + "\"");
  return true;
}

bool Parser::number(size_t i, F32* out) {
  const char* s = mTokens[i].c_str();
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s, &end);
  if (end == s || *end != '\0' || errno == ERANGE || !std::isfinite(v) || std::fabs(v) > 1e30)
    return fail("bad number \"" + mTokens[i] + "\"");
  *out = F32(v);
  return true;
}

bool Parser::integer(size_t i, S64* out) {
  const char* s = mTokens[i].c_str();
  char* end = nullptr;
  errno = 0;
  // Decimal, or hexadecimal with "0x" (flags); a leading zero does not mean octal.
  const bool hex = s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  long long v = std::strtoll(s, &end, hex ? 16 : 10);
  if (end == s || *end != '\0' || errno == ERANGE) return fail("bad integer \"" + mTokens[i] + "\"");
  *out = S64(v);
  return true;
}

bool Parser::point(size_t i, Point3F* out) {
  return number(i, &out->x) && number(i + 1, &out->y) && number(i + 2, &out->z);
}

bool Parser::rotation(size_t i, QuatF* out) {
  Point3F axis;
  F32 degrees;
  if (!point(i, &axis) || !number(i + 3, &degrees)) return false;
  if (axis.lenSquared() < 1e-12f) {
    if (degrees != 0.0f) return fail("rotation about a zero axis");
    *out = QuatF();
    return true;
  }
  axis.normalize();
  *out = QuatF(AngAxisF(axis, mDegToRad(degrees)));
  return true;
}

bool Parser::finishMesh() {
  if (mMesh->verts.empty() || mMesh->indices.empty()) return fail("mesh without polygons");
  mMesh->primitives.push_back({0, S32(mMesh->indices.size()), mMeshMaterial});
  mBuilder.setObjectMesh(mMeshObject, mMeshDetail, std::move(mMesh));
  mBlock = Block::None;
  return true;
}

bool Parser::meshStatement() {
  const std::string& op = mTokens[0];
  if (op == "end") return expectCount(1, 1) && finishMesh();
  if (op == "v") {
    Point3F p;
    if (!expectCount(4, 4) || !point(1, &p)) return false;
    if (mMesh->verts.size() >= MaxListSize) return fail("too many vertices");
    mMesh->verts.push_back(p);
    return true;
  }
  if (op == "poly") {
    if (!expectCount(4, 1 + 256)) return false;
    std::vector<U32> ids;
    for (size_t i = 1; i < mTokens.size(); i++) {
      S64 v;
      if (!integer(i, &v)) return false;
      if (v < 0 || size_t(v) >= mMesh->verts.size()) return fail("vertex " + mTokens[i] + " not defined");
      ids.push_back(U32(v));
    }
    if (mMesh->indices.size() + 3 * ids.size() > MaxListSize) return fail("too many polygons");
    for (size_t i = 1; i + 1 < ids.size(); i++) {
      mMesh->indices.push_back(ids[0]);
      mMesh->indices.push_back(ids[i]);
      mMesh->indices.push_back(ids[i + 1]);
    }
    return true;
  }
  if (op == "box") {
    Point3F a, b;
    if (!expectCount(7, 7) || !point(1, &a) || !point(4, &b)) return false;
    if (a.x > b.x || a.y > b.y || a.z > b.z) return fail("box corners out of order");
    if (mMesh->verts.size() + 24 > MaxListSize) return fail("too many vertices");
    // Borrow the builder's box, then append its triangles to this mesh.
    TSShapeBuilder scratch;
    scratch.addDetail("d", 0);
    scratch.addNode("n", -1);
    S32 obj = scratch.addObject("o", 0);
    TSMesh* box = scratch.addBoxMesh(obj, 0, Box3F(a, b));
    const U32 base = U32(mMesh->verts.size());
    for (const Point3F& p : box->verts) mMesh->verts.push_back(p);
    for (U32 index : box->indices) mMesh->indices.push_back(base + index);
    return true;
  }
  return fail("unknown mesh statement \"" + op + "\"");
}

bool Parser::sequenceStatement() {
  const std::string& op = mTokens[0];
  TSShape* shape = mBuilder.shape();
  TSShape::Sequence& seq = shape->sequences[mSequence];
  if (op == "end") {
    if (!expectCount(1, 1)) return false;
    mBlock = Block::None;
    return true;
  }
  if (op == "ground") {
    Point3F v;
    F32 yaw = 0.0f;
    if (!expectCount(4, 5) || !point(1, &v) || (mTokens.size() == 5 && !number(4, &yaw))) return false;
    if (seq.hasGroundMotion()) return fail("ground motion given twice");
    mBuilder.setGroundMotion(mSequence, v, mDegToRad(yaw));
    mGroundPerSecond = true;
    return true;
  }
  if (op == "groundframe") {
    Point3F t;
    QuatF q;
    if (!expectCount(4, 8) || (mTokens.size() != 4 && mTokens.size() != 8)) {
      return mError.empty() ? fail("\"groundframe\" takes 3 or 7 values") : false;
    }
    if (!point(1, &t) || (mTokens.size() == 8 && !rotation(4, &q))) return false;
    if (mGroundPerSecond) return fail("ground motion given twice");
    if (seq.groundTranslations.size() >= MaxListSize) return fail("too many ground frames");
    mBuilder.addGroundFrame(mSequence, t, q);
    return true;
  }
  if (op == "rot" || op == "pos") {
    if (!expectCount(op == "rot" ? 6 : 5, op == "rot" ? 6 : 5)) return false;
    S32 node = mBuilder.findNode(mTokens[1].c_str());
    if (node < 0) return fail("node \"" + mTokens[1] + "\" not defined");
    auto [known, added] = mTrackOfNode.emplace(node, seq.nodeTracks.size());
    if (added) mBuilder.addNodeTrack(mSequence, node, {}, {});
    TSShape::NodeTrack* track = &seq.nodeTracks[known->second];
    if (track->rotations.size() + track->translations.size() >= MaxListSize) return fail("too many keys");
    if (op == "rot") {
      QuatF q;
      if (!rotation(2, &q)) return false;
      track->rotations.push_back(q);
    } else {
      Point3F p;
      if (!point(2, &p)) return false;
      track->translations.push_back(p);
    }
    return true;
  }
  if (op == "trigger") {
    F32 pos;
    S64 state;
    if (!expectCount(3, 5) || !number(1, &pos) || !integer(2, &state)) return false;
    if (pos < 0.0f || pos > 1.0f) return fail("trigger position outside 0..1");
    if (state < 1 || state > 32) return fail("trigger state outside 1..32");
    bool on = true, invert = false;
    for (size_t i = 3; i < mTokens.size(); i++) {
      if (mTokens[i] == "on")
        on = true;
      else if (mTokens[i] == "off")
        on = false;
      else if (mTokens[i] == "invert")
        invert = true;
      else
        return fail("unknown trigger option \"" + mTokens[i] + "\"");
    }
    if (seq.triggers.size() >= MaxListSize) return fail("too many triggers");
    mBuilder.addTrigger(mSequence, pos, U32(state), on, invert);
    return true;
  }
  return fail("unknown sequence statement \"" + op + "\"");
}

bool Parser::statement() {
  const std::string& op = mTokens[0];
  if (!mHeader) {
    if (op != "tsshape") return fail("not a shape file (no \"tsshape\" line)");
    S64 version;
    if (!expectCount(2, 2) || !integer(1, &version)) return false;
    if (version != 1) return fail("unsupported version " + mTokens[1]);
    mHeader = true;
    return true;
  }
  if (mBlock == Block::Mesh) return meshStatement();
  if (mBlock == Block::Sequence) return sequenceStatement();

  TSShape* shape = mBuilder.shape();
  if (op == "node") {
    if (mTokens.size() != 6 && mTokens.size() != 10)
      return fail("\"node\" takes a name, a parent, a position and an optional rotation");
    if (mBuilder.findNode(mTokens[1].c_str()) >= 0) return fail("node \"" + mTokens[1] + "\" defined twice");
    S32 parent = -1;
    if (mTokens[2] != "-") {
      parent = mBuilder.findNode(mTokens[2].c_str());
      if (parent < 0) return fail("parent node \"" + mTokens[2] + "\" not defined");
    }
    Point3F p;
    QuatF q;
    if (!point(3, &p) || (mTokens.size() == 10 && !rotation(6, &q))) return false;
    if (shape->nodes.size() >= MaxListSize) return fail("too many nodes");
    mBuilder.addNode(mTokens[1].c_str(), parent, p, q);
    return true;
  }
  if (op == "detail") {
    F32 size;
    if (!expectCount(3, 3) || !number(2, &size)) return false;
    if (mBuilder.findDetail(mTokens[1].c_str()) >= 0)
      return fail("detail \"" + mTokens[1] + "\" defined twice");
    if (shape->details.size() >= 4096) return fail("too many details");
    mBuilder.addDetail(mTokens[1].c_str(), size);
    return true;
  }
  if (op == "material") {
    S64 flags = 0;
    if (!expectCount(2, 3) || (mTokens.size() == 3 && !integer(2, &flags))) return false;
    if (flags < 0 || flags > S64(0xFFFFFFFF)) return fail("material flags out of range");
    if (shape->materialList->size() >= 4096) return fail("too many materials");
    mBuilder.addMaterial(mTokens[1].c_str(), U32(flags));
    return true;
  }
  if (op == "object") {
    if (!expectCount(3, 3)) return false;
    if (mBuilder.findObject(mTokens[1].c_str()) >= 0)
      return fail("object \"" + mTokens[1] + "\" defined twice");
    S32 node = mBuilder.findNode(mTokens[2].c_str());
    if (node < 0) return fail("node \"" + mTokens[2] + "\" not defined");
    if (shape->objects.size() >= MaxListSize) return fail("too many objects");
    mBuilder.addObject(mTokens[1].c_str(), node);
    return true;
  }
  if (op == "mesh") {
    if (!expectCount(3, 4)) return false;
    mMeshObject = mBuilder.findObject(mTokens[1].c_str());
    if (mMeshObject < 0) return fail("object \"" + mTokens[1] + "\" not defined");
    mMeshDetail = mBuilder.findDetail(mTokens[2].c_str());
    if (mMeshDetail < 0) return fail("detail \"" + mTokens[2] + "\" not defined");
    if (shape->getMesh(mMeshObject, mMeshDetail)) return fail("mesh given twice");
    mMeshMaterial = 0;
    if (mTokens.size() == 4) {
      S64 m;
      if (!integer(3, &m)) return false;
      if (m < 0 || m >= S64(shape->materialList->size()))
        return fail("material " + mTokens[3] + " not defined");
      mMeshMaterial = S32(m);
    }
    mMesh = std::make_unique<TSMesh>();
    mBlock = Block::Mesh;
    return true;
  }
  if (op == "sequence") {
    F32 duration;
    if (!expectCount(4, 4) || !number(2, &duration)) return false;
    if (!(duration > 0.0f)) return fail("sequence duration must be above 0");
    if (mTokens[3] != "cyclic" && mTokens[3] != "once")
      return fail("sequence must be \"cyclic\" or \"once\"");
    if (mBuilder.findSequence(mTokens[1].c_str()) >= 0)
      return fail("sequence \"" + mTokens[1] + "\" defined twice");
    if (shape->sequences.size() >= 4096) return fail("too many sequences");
    mSequence = mBuilder.addSequence(mTokens[1].c_str(), duration, mTokens[3] == "cyclic");
    mGroundPerSecond = false;
    mTrackOfNode.clear();
    mBlock = Block::Sequence;
    return true;
  }
  if (op == "end") return fail("\"end\" without a block");
  return fail("unknown statement \"" + op + "\"");
}

TSShape* Parser::run(std::string* error) {
  size_t pos = 0;
  bool ok = true;
  while (ok && pos < mLength) {
    size_t eol = pos;
    while (eol < mLength && mText[eol] != '\n') eol++;
    std::string line(mText + pos, eol - pos);
    pos = eol + 1;
    mLine++;
    if (line.find('\0') != std::string::npos) {
      ok = fail("not a text file");
      break;
    }
    ok = tokenize(line);
    if (ok && !mTokens.empty()) ok = statement();
  }
  if (ok && !mHeader) ok = fail("not a shape file (no \"tsshape\" line)");
  if (ok && mBlock != Block::None) ok = fail("block not closed with \"end\"");
  TSShape* shape = nullptr;
  if (ok) {
    std::string reason;
    shape = mBuilder.finish(&reason);
    if (!shape) ok = fail(reason);
  }
  if (!ok && error) *error = mError;
  return shape;
}
}  // namespace

TSShape* loadTSShapeText(const char* text, U32 length, std::string* error) {
  if (length > MaxFileSize) {
    if (error) *error = "file too large";
    return nullptr;
  }
  Parser parser(text, length);
  return parser.run(error);
}

ResourceInstance* constructTSShape(Stream& stream) {
  const U32 size = stream.getStreamSize() - stream.getPosition();
  std::string reason;
  TSShape* shape = nullptr;
  if (size > MaxFileSize) {
    reason = "file too large";
  } else {
    std::vector<char> bytes(size);
    if (size > 0 && !stream.read(size, bytes.data()))
      reason = "could not be read";
    else
      shape = loadTSShapeText(bytes.data(), size, &reason);
  }
  if (!shape) {
    const char* path = ResourceManager->getLoadingPath();
    Con::errorf("Shape file %s%srefused: %s", path ? path : "", path ? " " : "", reason.c_str());
  }
  return shape;
}
