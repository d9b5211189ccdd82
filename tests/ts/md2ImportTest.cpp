// The MD2 importer: the shape it builds from a model's first frame, the texture seams, files with
// odd headers that still load, broken files refused with their reason, and the ".md2" resource
// constructor through the resource manager.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/crc.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "fixtures/consoleTestFixture.h"
#include "ts/md2Import.h"
#include "ts/md2Normals.h"
#include "ts/md2TestModel.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsShapeLoader.h"

namespace {

using Level = ConsoleLogEntry::Level;

// Four vertices, two triangles, one coordinate per vertex, one skin.
MD2TestModel quadModel() {
  MD2TestModel m;
  m.skinWidth = 512;  // the coordinates are in 64ths whatever this says
  m.skins = {"skins/wizard.png"};
  m.texCoords = {{0, 0}, {64, 0}, {0, 64}, {64, 32}};
  m.triangles = {{{0, 1, 2}, {0, 1, 2}}, {{2, 1, 3}, {2, 1, 3}}};
  MD2TestModel::Frame& f = m.frames[0];
  // Scale and offset differ on each axis, so an exchanged or dropped axis changes the expected
  // positions.
  f.scale[0] = 2.0f, f.scale[1] = 3.0f, f.scale[2] = 4.0f;
  f.translate[0] = 1.0f, f.translate[1] = 2.0f, f.translate[2] = 3.0f;
  // The number after each position is the normal index: 0 and 161 are the two ends of the table.
  // Byte 255 is the largest coordinate a vertex can hold.
  f.verts = {{{10, 20, 30}, 0}, {{0, 0, 0}, 1}, {{255, 0, 8}, 2}, {{1, 2, 3}, 161}};
  return m;
}

// `count` vertices, each at its own place with its own normal.
std::vector<MD2TestModel::Vertex> distinctVertices(U32 count) {
  std::vector<MD2TestModel::Vertex> verts(count);
  // x and z together hold i, so places stay distinct up to 65536 vertices, while normals repeat
  // after 162. Vertex 300 becomes {44, 52, 1} with normal 138.
  for (U32 i = 0; i < count; i++) verts[i] = {{U8(i), U8(i * 7), U8(i / 256)}, U8(i % MD2NormalCount)};
  return verts;
}

// The tolerance is absolute. Table values typed to six decimals match, while coordinates just
// below 16 must be practically exact, since neighbouring floats there lie about 1e-6 apart.
void expectPoint(const Point3F& p, F32 x, F32 y, F32 z) {
  EXPECT_NEAR(p.x, x, 1e-6f);
  EXPECT_NEAR(p.y, y, 1e-6f);
  EXPECT_NEAR(p.z, z, 1e-6f);
}

class MD2ImportTest : public ConsoleTest {
 protected:
  // The caller owns the returned shape, and null means the file was refused. The name matters only
  // to tests that compare messages, where it appears after "MD2 model".
  std::unique_ptr<TSShape> import(const std::vector<U8>& bytes, const char* name = "test.md2") {
    MemStream stream(bytes.data(), U32(bytes.size()));
    return std::unique_ptr<TSShape>(importMD2Shape(stream, name));
  }
};

TEST_F(MD2ImportTest, FirstFrameBecomesOneNodeObjectMeshDetailAndMaterial) {
  std::unique_ptr<TSShape> shape = import(quadModel().bytes());
  ASSERT_TRUE(shape);

  // The full console output of a successful load, in order. 844121161 is the bytes "IDP2" read low
  // byte first. The texture line comes at error level even though nothing failed.
  const std::vector<ConsoleTest::Line> expected = {{Level::Normal, "ident = 844121161"},
                                                   {Level::Normal, "version = 8"},
                                                   {Level::Normal, "skinWidth = 512, skinHeight = 256"},
                                                   {Level::Normal, "numVerts = 4, numTris = 2"},
                                                   {Level::Error, "texName[0] = skins/wizard.png"}};
  // The sizes must agree before the loop indexes both lists; an EXPECT here would go on and read
  // past the shorter one.
  ASSERT_EQ(lines().size(), expected.size());
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_EQ(lines()[i].level, expected[i].level) << lines()[i];
    EXPECT_EQ(lines()[i].text, expected[i].text);
  }

  // The name indices checked below point into this list: the detail uses 0, the node 1 and the
  // object 2.
  EXPECT_EQ(shape->names, (std::vector<std::string>{"Detail2", "Mesh2", "Mesh"}));
  ASSERT_EQ(shape->nodes.size(), 1u);
  EXPECT_EQ(shape->nodes[0].nameIndex, 1);
  EXPECT_EQ(shape->nodes[0].parentIndex, -1);
  // All four components are zero, which is not the identity quaternion (that has w = 1). The next
  // test checks that the matrices built from it still come out as identity.
  const QuatF& q = shape->nodes[0].defaultRotation;
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 0.0f);
  EXPECT_EQ(q.z, 0.0f);
  EXPECT_EQ(q.w, 0.0f);
  expectPoint(shape->nodes[0].defaultTranslation, 0, 0, 0);
  ASSERT_EQ(shape->objects.size(), 1u);
  EXPECT_EQ(shape->objects[0].nameIndex, 2);
  EXPECT_EQ(shape->objects[0].nodeIndex, 0);
  EXPECT_EQ(shape->objects[0].meshIndices, std::vector<S32>{0});
  ASSERT_EQ(shape->details.size(), 1u);
  EXPECT_EQ(shape->details[0].nameIndex, 0);
  EXPECT_EQ(shape->details[0].size, 2.0f);
  // The count is 32 although the model has two triangles, so it does not follow numTris.
  EXPECT_EQ(shape->details[0].polyCount, 32);
  EXPECT_TRUE(shape->sequences.empty());

  // Fixed bounds, whatever the vertices say.
  expectPoint(shape->bounds.minExtents, -0.5f, 0.0f, -0.5f);
  expectPoint(shape->bounds.maxExtents, 0.5f, 1.0f, 0.5f);
  expectPoint(shape->center, 0.0f, 0.5f, 0.0f);
  // Half the diagonal of the unit cube: sqrt(3 * 0.5 * 0.5) = sqrt(0.75) = 0.8660254.
  EXPECT_NEAR(shape->radius, 0.8660254f, 1e-6f);

  ASSERT_EQ(shape->materialList->size(), 1u);
  // The material name drops both directory and extension: "skins/wizard.png" becomes "wizard".
  EXPECT_STREQ(shape->materialList->getMaterialName(0), "wizard");
  EXPECT_EQ(shape->materialList->getFlags(0), 0x43u);
  EXPECT_EQ(shape->materialList->getReflectanceMap(0), 0);
  EXPECT_EQ(shape->materialList->getBumpMap(0), -1);
  EXPECT_EQ(shape->materialList->getDetailMap(0), -1);
  EXPECT_EQ(shape->materialList->getDetailScale(0), 1.0f);
  EXPECT_EQ(shape->materialList->getReflectionAmount(0), 1.0f);
  EXPECT_EQ(shape->materialList->getLightMap(0), -1);
  EXPECT_EQ(shape->objectTranslucent, std::vector<bool>{false});

  ASSERT_EQ(shape->meshes.size(), 1u);
  const TSMesh& mesh = *shape->meshes[0];
  EXPECT_TRUE(mesh.vbReady);
  expectPoint(mesh.bounds.minExtents, -0.5f, 0.0f, -0.5f);
  expectPoint(mesh.bounds.maxExtents, 0.5f, 1.0f, 0.5f);
  expectPoint(mesh.center, 0.0f, 0.5f, 0.0f);
  // The mesh repeats the shape's box and center but keeps a radius of 0, unlike the shape's 0.866.
  EXPECT_EQ(mesh.radius, 0.0f);
  ASSERT_EQ(mesh.primitives.size(), 1u);
  EXPECT_EQ(mesh.primitives[0].start, 0);
  // One primitive covers the whole mesh: 2 triangles * 3 corners = 6 indices.
  EXPECT_EQ(mesh.primitives[0].numElements, 6);
  EXPECT_EQ(mesh.primitives[0].matIndex, 0);
  // The first two corners of each triangle swap.
  EXPECT_EQ(mesh.indices, (std::vector<U32>{1, 0, 2, 1, 2, 3}));

  ASSERT_EQ(mesh.verts.size(), 4u);
  // The file's first two axes exchange and the model shrinks by 32.
  expectPoint(mesh.verts[0], (20 * 3 + 2) / 32.0f, (10 * 2 + 1) / 32.0f, (30 * 4 + 3) / 32.0f);
  // This vertex has zero bytes on all axes, so only the frame's translation (1, 2, 3) is left,
  // exchanged to (2, 1, 3) before the division.
  expectPoint(mesh.verts[1], 2 / 32.0f, 1 / 32.0f, 3 / 32.0f);
  // The byte 255 has to be read as unsigned: 255 * 2 + 1 = 511. Read as -1 it would give -1.
  expectPoint(mesh.verts[2], 2 / 32.0f, (255 * 2 + 1) / 32.0f, (8 * 4 + 3) / 32.0f);
  // Normals come from the table with the same exchange.
  ASSERT_EQ(mesh.norms.size(), 4u);
  // Table entry 0 is (-0.525731, 0, 0.850651); exchanging the first two gives this.
  expectPoint(mesh.norms[0], 0.0f, -0.525731f, 0.850651f);
  expectPoint(mesh.norms[1], 0.238856f, -0.442863f, 0.864188f);
  expectPoint(mesh.norms[3], MD2Normals[161][1], MD2Normals[161][0], MD2Normals[161][2]);
  // s = 64 is 1.0 though the header says the skin is 512 wide.
  ASSERT_EQ(mesh.tverts.size(), 4u);
  // Exact comparison works because dividing by 64, a power of two, loses nothing for these small
  // integers.
  EXPECT_EQ(mesh.tverts[1].x, 1.0f);
  EXPECT_EQ(mesh.tverts[1].y, 0.0f);
  EXPECT_EQ(mesh.tverts[3].x, 1.0f);
  EXPECT_EQ(mesh.tverts[3].y, 0.5f);
}

TEST_F(MD2ImportTest, TheShapesFixedTablesAndVersions) {
  std::unique_ptr<TSShape> shape = import(quadModel().bytes());
  ASSERT_TRUE(shape);
  ASSERT_EQ(shape->nodes.size(), 1u);
  EXPECT_EQ(shape->nodes[0].firstObject, 0);
  EXPECT_EQ(shape->nodes[0].firstChild, -1);
  EXPECT_EQ(shape->nodes[0].nextSibling, -1);
  ASSERT_EQ(shape->objects.size(), 1u);
  EXPECT_EQ(shape->objects[0].nextSibling, -1);
  EXPECT_EQ(shape->objects[0].firstDecal, -1);
  ASSERT_EQ(shape->objectStates.size(), 1u);
  EXPECT_EQ(shape->objectStates[0].vis, 1.0f);
  EXPECT_EQ(shape->objectStates[0].frameIndex, 0);
  EXPECT_EQ(shape->objectStates[0].matFrameIndex, 0);
  ASSERT_EQ(shape->subShapes.size(), 1u);
  EXPECT_EQ(shape->subShapes[0].firstNode, 0);
  EXPECT_EQ(shape->subShapes[0].firstObject, 0);
  EXPECT_EQ(shape->subShapes[0].numNodes, 1);
  EXPECT_EQ(shape->subShapes[0].numObjects, 1);
  ASSERT_EQ(shape->details.size(), 1u);
  EXPECT_EQ(shape->details[0].subShapeNum, 0);
  EXPECT_EQ(shape->details[0].objectDetailNum, 0);
  EXPECT_EQ(shape->details[0].averageError, 0.0f);
  EXPECT_EQ(shape->details[0].maxError, 0.0f);
  // With a single detail level, the smallest visible size is that detail's size, 2, and the level
  // is its index, 0.
  EXPECT_EQ(shape->smallestVisibleSize, 2.0f);
  EXPECT_EQ(shape->smallestVisibleDL, 0);
  // Half the diagonal of the box's 1 by 1 cross-section in x and y: sqrt(0.5 * 0.5 + 0.5 * 0.5) =
  // 0.7071068.
  EXPECT_NEAR(shape->tubeRadius, 0.7071068f, 1e-6f);
  EXPECT_EQ(shape->exporterVersion, 124);
  EXPECT_EQ(shape->readVersion, 24);
  // The all-zero node rotation places the mesh unturned, in the shape and in an instance.
  MatrixF nodeMat;
  shape->getNodeWorldTransform(0, &nodeMat);
  EXPECT_TRUE(nodeMat.isIdentity());
  // The instance gets a raw pointer to the shape. Being declared later, it is destroyed first.
  TSShapeInstance instance(shape.get(), false);
  ASSERT_EQ(instance.mNodeTransforms.size(), 1u);
  EXPECT_TRUE(instance.mNodeTransforms[0].isIdentity());

  const TSMesh& mesh = *shape->meshes[0];
  EXPECT_EQ(mesh.meshType, TSMesh::StandardMeshType);
  EXPECT_EQ(mesh.numFrames, 1);
  EXPECT_EQ(mesh.numMatFrames, 1);
  EXPECT_EQ(mesh.vertsPerFrame, 4);
}

// A model of the size the game ships: every vertex gets its second normal and its tangent, in the
// file's axis order (the drawn normals exchange the first two), the tangent ending in -1.
TEST_F(MD2ImportTest, EveryVertexCarriesTheFileNormalAndATangent) {
  MD2TestModel m;
  m.texCoords = {{0, 0}, {64, 0}, {0, 64}, {32, 32}};
  m.frames[0].verts = distinctVertices(717);
  // 717 = 3 * 239, so the loop adds 239 triangles, each on three vertices of its own. Every vertex
  // thus meets one coordinate here: i takes 0, i + 1 takes 1 and i + 2 takes 2.
  for (S16 i = 0; i + 2 < 717; i += 3) m.triangles.push_back({{i, S16(i + 1), S16(i + 2)}, {0, 1, 2}});
  // One seam: vertex 0 again, under another coordinate, gets a copy that keeps its normals.
  m.triangles.push_back({{0, 4, 5}, {3, 1, 2}});
  std::unique_ptr<TSShape> shape = import(m.bytes());
  ASSERT_TRUE(shape);
  const TSMesh& mesh = *shape->meshes[0];
  // The per-frame count stays at the file's 717 although the arrays below hold 718 entries with
  // the seam copy.
  EXPECT_EQ(mesh.vertsPerFrame, 717);
  ASSERT_EQ(mesh.verts.size(), 718u);
  ASSERT_EQ(mesh.initialNorms.size(), 718u);
  ASSERT_EQ(mesh.tangents.size(), 718u);
  EXPECT_EQ(mesh.norms.size(), 718u);
  EXPECT_EQ(mesh.tverts.size(), 718u);
  EXPECT_EQ(mesh.indices.size(), 3u * m.triangles.size());
  // Samples both ends of the file's vertices (0 and 716), the last two table normals (160 and 161)
  // and the seam copy at 717. Vertex 716 uses normal 716 % 162 = 68.
  for (U32 i : {0u, 1u, 160u, 161u, 716u, 717u}) {
    SCOPED_TRACE(i);
    // The copy has no vertex of its own in the file, so it is checked against vertex 0, its
    // source.
    const U32 file = i == 717 ? 0 : i;
    const F32* n = MD2Normals[m.frames[0].verts[file].normal];
    expectPoint(mesh.initialNorms[i], n[0], n[1], n[2]);
    EXPECT_EQ(mesh.tangents[i].x, n[0]);
    EXPECT_EQ(mesh.tangents[i].y, n[1]);
    EXPECT_EQ(mesh.tangents[i].z, n[2]);
    EXPECT_EQ(mesh.tangents[i].w, -1.0f);
    expectPoint(mesh.norms[i], n[1], n[0], n[2]);
  }
}

TEST_F(MD2ImportTest, NormalTableIsTheFormatsUnitVectors) {
  for (U32 i = 0; i < MD2NormalCount; i++) {
    const F32* n = MD2Normals[i];
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f) << i;
  }
  // Unit length alone would not reveal reordered rows or flipped signs, so the first and last
  // entries are compared with literal values.
  expectPoint(Point3F(MD2Normals[0][0], MD2Normals[0][1], MD2Normals[0][2]), -0.525731f, 0.0f, 0.850651f);
  expectPoint(Point3F(MD2Normals[161][0], MD2Normals[161][1], MD2Normals[161][2]), -0.688191f, -0.587785f,
              -0.425325f);
}

TEST_F(MD2ImportTest, TextureSeamsSplitVerticesCornerByCorner) {
  struct Case {
    const char* what;
    std::vector<std::pair<S16, S16>> texCoords;
    std::vector<MD2TestModel::Triangle> triangles;
    std::vector<U32> indices;  // as imported
    std::vector<U32> source;   // the file vertex each mesh vertex copies
    std::vector<S32> texCoord; // its coordinate index, -1 for none
  };
  const std::vector<std::pair<S16, S16>> st = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
  // In the second case triangle 1 wants vertex 0 at coordinate 3, (64, 64), but vertex 0 already
  // holds (0, 0), so copy 4 is appended. Corners {0, 2, 3} become {4, 2, 3}, and the corner swap
  // makes {2, 4, 3}. The third case asks for the same pair again and gets copy 5, not copy 4. The
  // fourth compares values, not indices: coordinate 3 equals coordinate 0, so no copy is made.
  const Case cases[] = {
      {"one coordinate per vertex keeps the vertex count", st,
       {{{0, 1, 2}, {0, 1, 2}}, {{2, 1, 3}, {2, 1, 3}}},
       {1, 0, 2, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"a seam corner copies its vertex", st,
       {{{0, 1, 2}, {0, 1, 2}}, {{0, 2, 3}, {3, 2, 3}}},
       {1, 0, 2, 2, 4, 3}, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 3}},
      {"two corners needing one new coordinate make two copies", st,
       {{{0, 1, 2}, {0, 1, 2}}, {{0, 2, 3}, {3, 2, 3}}, {{3, 0, 1}, {3, 3, 1}}},
       {1, 0, 2, 2, 4, 3, 5, 3, 1}, {0, 1, 2, 3, 0, 0}, {0, 1, 2, 3, 3, 3}},
      {"equal coordinates under another index share the vertex", {{0, 0}, {64, 0}, {0, 64}, {0, 0}},
       {{{0, 1, 2}, {0, 1, 2}}, {{0, 2, 1}, {3, 2, 1}}},
       {1, 0, 2, 2, 0, 1}, {0, 1, 2, 3}, {0, 1, 2, -1}},
      {"a vertex no triangle uses gets (0, 0)", {{0, 0}, {64, 32}, {32, 64}, {16, 16}},
       {{{0, 1, 2}, {1, 2, 3}}},
       {1, 0, 2}, {0, 1, 2, 3}, {1, 2, 3, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MD2TestModel m;
    m.texCoords = c.texCoords;
    m.triangles = c.triangles;
    // Distinct places and normals make a copy taken from the wrong vertex show up.
    m.frames[0].verts = distinctVertices(4);
    std::unique_ptr<TSShape> shape = import(m.bytes());
    ASSERT_TRUE(shape);
    const TSMesh& mesh = *shape->meshes[0];
    EXPECT_EQ(mesh.indices, c.indices);
    ASSERT_EQ(mesh.verts.size(), c.source.size());
    ASSERT_EQ(mesh.norms.size(), c.source.size());
    ASSERT_EQ(mesh.tverts.size(), c.source.size());
    for (size_t i = 0; i < c.source.size(); i++) {
      SCOPED_TRACE(i);
      // Copies are appended after the file's vertices, so a source index, here below 4, finds the
      // original in the mesh itself.
      const Point3F& p = mesh.verts[c.source[i]];
      expectPoint(mesh.verts[i], p.x, p.y, p.z);
      const Point3F& n = mesh.norms[c.source[i]];
      expectPoint(mesh.norms[i], n.x, n.y, n.z);
      // The test for -1 comes first because it would otherwise index the coordinate list; such a
      // vertex is expected at (0, 0).
      const F32 s = c.texCoord[i] < 0 ? 0.0f : c.texCoords[c.texCoord[i]].first / 64.0f;
      const F32 t = c.texCoord[i] < 0 ? 0.0f : c.texCoords[c.texCoord[i]].second / 64.0f;
      EXPECT_EQ(mesh.tverts[i].x, s);
      EXPECT_EQ(mesh.tverts[i].y, t);
    }
  }
}

TEST_F(MD2ImportTest, OnlyTheFirstFrameIsImportedWhateverNumFramesSays) {
  MD2TestModel m = quadModel();
  MD2TestModel::Frame later = m.frames[0];
  // Leaking a later frame would be plain to see: the file's first axis becomes mesh y, so going
  // from 1 to 100 moves each vertex by 99 / 32, about 3.1.
  later.translate[0] = 100.0f;
  for (auto& v : later.verts) v.normal = 5;
  m.frames.push_back(later);
  m.frames.push_back(later);
  const std::unique_ptr<TSShape> reference = import(quadModel().bytes());
  // Three frames are stored, so 3 is the true count. Zero, a negative count and one beyond the
  // stored frames must all give the same mesh.
  for (S32 numFrames : {3, 0, -7, 200}) {
    SCOPED_TRACE(numFrames);
    std::vector<U8> bytes = m.bytes();
    MD2TestModel::setField(bytes, MD2TestModel::NumFrames, numFrames);
    std::unique_ptr<TSShape> shape = import(bytes);
    ASSERT_TRUE(shape);
    const TSMesh& mesh = *shape->meshes[0];
    const TSMesh& expected = *reference->meshes[0];
    ASSERT_EQ(mesh.verts.size(), expected.verts.size());
    for (size_t i = 0; i < mesh.verts.size(); i++) {
      expectPoint(mesh.verts[i], expected.verts[i].x, expected.verts[i].y, expected.verts[i].z);
      expectPoint(mesh.norms[i], expected.norms[i].x, expected.norms[i].y, expected.norms[i].z);
    }
  }
}

TEST_F(MD2ImportTest, OddIdentVersionAndSkinSizeArePrintedAndStillLoad) {
  MD2TestModel m = quadModel();
  m.ident = 0x44434241;  // "ABCD"
  m.version = -3;
  m.skinWidth = 0;
  m.skinHeight = -1;
  // A skin name prints its texture line at error level, which would break the check below that no
  // errors were logged.
  m.skins.clear();
  std::unique_ptr<TSShape> shape = import(m.bytes());
  ASSERT_TRUE(shape);
  EXPECT_TRUE(hasLine(Level::Normal, "ident = 1145258561"));
  EXPECT_TRUE(hasLine(Level::Normal, "version = -3"));
  EXPECT_TRUE(hasLine(Level::Normal, "skinWidth = 0, skinHeight = -1"));
  EXPECT_TRUE(linesAt(Level::Error).empty());
  EXPECT_TRUE(linesAt(Level::Warning).empty());
  // The coordinates still count in 64ths.
  EXPECT_EQ(shape->meshes[0]->tverts[1].x, 1.0f);
}

TEST_F(MD2ImportTest, NormalIndexPastTheTablePointsUpWithOneWarning) {
  MD2TestModel m = quadModel();
  // 162 is the first index past the table and 255 the largest a byte holds. Two bad vertices give
  // one warning, which names the first.
  m.frames[0].verts[0].normal = 162;
  m.frames[0].verts[2].normal = 255;
  std::unique_ptr<TSShape> shape = import(m.bytes(), "bad-normals.md2");
  ASSERT_TRUE(shape);
  const std::vector<std::string> warnings = linesAt(Level::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "MD2 model bad-normals.md2: normal index 162 of vertex 0 is past the table of 162; such vertices "
            "point up");
  const TSMesh& mesh = *shape->meshes[0];
  // The replacement normal (0, 0, 1) looks the same before and after the axis exchange, as its
  // first two components are equal.
  expectPoint(mesh.norms[0], 0, 0, 1);
  expectPoint(mesh.norms[2], 0, 0, 1);
  expectPoint(mesh.norms[1], 0.238856f, -0.442863f, 0.864188f);
}

TEST_F(MD2ImportTest, VerticesStopWhereSixteenBitIndicesDo) {
  // 32768 vertices fit; one seam copy more does not.
  MD2TestModel m;
  m.texCoords = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
  // 32768 vertices have indices 0 to 32767, and 32767 is the largest value a signed 16-bit index
  // holds. The triangle below uses it.
  m.frames[0].verts = distinctVertices(32768);
  m.triangles = {{{0, 1, 32767}, {0, 1, 2}}};
  ASSERT_TRUE(import(m.bytes()));
  EXPECT_EQ(import(m.bytes())->meshes[0]->verts.size(), 32768u);

  clearLines();
  // Vertex 32767 already holds coordinate 2, (0, 64). Asking for coordinate 3, (64, 64), needs a
  // copy, which would be vertex number 32769.
  m.triangles.push_back({{32767, 1, 2}, {3, 1, 2}});
  EXPECT_FALSE(import(m.bytes(), "big.md2"));
  EXPECT_EQ(linesAt(Level::Error),
            std::vector<std::string>{"MD2 model big.md2 refused: more than 32768 vertices with the seam copies, "
                                     "beyond what 16-bit indices address"});

  clearLines();
  m.frames[0].verts = distinctVertices(32769);
  // Drops the seam triangle, so the file's own vertex count causes the refusal, with a different
  // message from the one for copies.
  m.triangles.resize(1);
  EXPECT_FALSE(import(m.bytes(), "big.md2"));
  EXPECT_EQ(linesAt(Level::Error),
            std::vector<std::string>{
                "MD2 model big.md2 refused: 32769 vertices, more than the 32768 that 16-bit indices address"});
}

TEST_F(MD2ImportTest, BrokenFilesAreRefusedWithTheirReason) {
  // The quad model: skins at 68, coordinates at 132, triangles at 148, the frame at 172, 228 bytes.
  using Bytes = std::vector<U8>;
  using Field = MD2TestModel::Field;
  // The helpers return closures that capture by value, because they run in the loop further down,
  // after the helper's parameters are gone.
  const auto set = [](Field field, S32 value) {
    return [=](Bytes& b) { MD2TestModel::setField(b, field, value); };
  };
  const auto cut = [](size_t size) { return [=](Bytes& b) { b.resize(size); }; };
  // Writes the value low byte first. -4 would be stored as 0xFC, 0xFF; going through U16 keeps the
  // shift on an unsigned value.
  const auto putS16 = [](size_t at, S16 value) {
    return [=](Bytes& b) {
      b[at] = U8(U16(value));
      b[at + 1] = U8(U16(value) >> 8);
    };
  };
  struct Case {
    // The exact text after "refused: ". Block sizes in it need more than 32 bits: 2147483647
    // triangles * 12 bytes = 25769803764, which would wrap to 4294967284.
    const char* reason;
    std::function<void(Bytes&)> breakIt;
  };
  // A triangle is 12 bytes: three vertex indices, then three coordinate indices, two bytes each.
  // So 148 + 12 + 4 is the third vertex of triangle 1, and 148 + 10 the third coordinate of
  // triangle 0. A frame takes 40 bytes plus 4 per vertex: 56 for 4 vertices, 40000 for 9990.
  const Case cases[] = {
      {"the header is cut short (0 of 68 bytes)", cut(0)},
      {"the header is cut short (67 of 68 bytes)", cut(67)},
      {"a negative count (numSkins = -5)", set(MD2TestModel::NumSkins, -5)},
      {"a negative count (numVerts = -1)", set(MD2TestModel::NumVerts, -1)},
      {"a negative count (numST = -2147483648)", set(MD2TestModel::NumST, S32(0x80000000u))},
      {"a negative count (numTris = -1)", set(MD2TestModel::NumTris, -1)},
      {"the skin names block lies outside the file (ofsSkins = 200, 64 bytes of 228)",
       set(MD2TestModel::OfsSkins, 200)},
      {"the texture coordinates block lies outside the file (ofsST = -4, 16 bytes of 228)",
       set(MD2TestModel::OfsST, -4)},
      {"the texture coordinates block lies outside the file (ofsST = 132, 4000000000 bytes of 228)",
       set(MD2TestModel::NumST, 1000000000)},
      {"the triangles block lies outside the file (ofsTris = 148, 25769803764 bytes of 228)",
       set(MD2TestModel::NumTris, 0x7fffffff)},
      {"the first frame block lies outside the file (ofsFrames = 2147483632, 56 bytes of 228)",
       set(MD2TestModel::OfsFrames, 0x7ffffff0)},
      {"the first frame block lies outside the file (ofsFrames = 172, 56 bytes of 227)", cut(227)},
      {"the first frame block lies outside the file (ofsFrames = 172, 40000 bytes of 228)",
       [](Bytes& b) {
         // Enough vertices for the triangles, but not in the file.
         MD2TestModel::setField(b, MD2TestModel::NumVerts, 9990);
       }},
      {"skin name 0 has no terminator", [](Bytes& b) { std::memset(&b[68], 'a', 64); }},
      {"triangle 0 names vertex -1 of 4", putS16(148, -1)},
      {"triangle 1 names vertex 4 of 4", putS16(148 + 12 + 4, 4)},
      {"triangle 0 names texture coordinate 4 of 4", putS16(148 + 10, 4)},
      {"triangle 1 names texture coordinate -32768 of 4", putS16(148 + 12 + 6, -32768)},
      {"triangle 0 names vertex 0 of 0", set(MD2TestModel::NumVerts, 0)},
      {"triangle 0 names texture coordinate 2 of 2", set(MD2TestModel::NumST, 2)},
  };
  const Bytes good = quadModel().bytes();
  // 68 header + 64 skin name + 16 coordinates + 24 triangles + 56 frame = 228. The patches use
  // fixed byte positions, so another layout would make them hit the wrong fields.
  ASSERT_EQ(good.size(), 228u);
  // The unpatched file must load; otherwise the refusals below would prove nothing about the
  // patches.
  ASSERT_TRUE(import(good));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    Bytes bytes = good;
    c.breakIt(bytes);
    clearLines();
    EXPECT_FALSE(import(bytes, "broken.md2"));
    // The list must hold this one line, so the skin's error-level texture line may not appear for
    // a refused file.
    EXPECT_EQ(linesAt(Level::Error), std::vector<std::string>{std::string("MD2 model broken.md2 refused: ") + c.reason});
    EXPECT_TRUE(linesAt(Level::Warning).empty());
  }
}

// A stream whose seeks past a point fail, or whose bytes end early although it claims its full size.
class FlakyStream : public Stream {
 public:
  // Keeps a reference to the bytes, so the vector must outlive the stream.
  FlakyStream(const std::vector<U8>& bytes, U32 seekLimit, U32 readLimit)
      : mBytes(bytes), mSeekLimit(seekLimit), mReadLimit(readLimit) {}
  U32 getPosition() const override { return mPos; }
  bool setPosition(U32 pos) override {
    // A refused seek leaves both position and status as they were.
    if (pos > mBytes.size() || pos > mSeekLimit) return false;
    mPos = pos;
    setStatus(Ok);
    return true;
  }
  // Reports the full size even when readLimit is lower, so size checks on the blocks pass and the
  // failure appears at the read.
  U32 getStreamSize() const override { return U32(mBytes.size()); }

 protected:
  U32 readBytes(U32 size, void* dst) override {
    const U32 end = std::min<U32>(mReadLimit, U32(mBytes.size()));
    // The comparison with end comes first because end - mPos is unsigned and would wrap when a
    // seek went past the read limit. With a limit of 150, a 24-byte read at 148 yields 2 bytes.
    const U32 n = mPos >= end ? 0 : std::min(size, end - mPos);
    if (n) std::memcpy(dst, mBytes.data() + mPos, n);
    mPos += n;
    return n;
  }

 private:
  const std::vector<U8>& mBytes;
  U32 mSeekLimit;
  U32 mReadLimit;
  U32 mPos = 0;
};

TEST_F(MD2ImportTest, FailedSeeksAndReadsRefuseTheFile) {
  const std::vector<U8> bytes = quadModel().bytes();
  struct Case {
    U32 seekLimit;
    U32 readLimit;
    const char* line;
  };
  // ~0u leaves a limit without effect. With a seek limit of 140 the blocks at 68 and 132 are still
  // reachable, and the triangles at 148 are the first that are not. A read limit of 40 ends inside
  // the 68-byte header.
  const Case cases[] = {
      {140, ~0u, "MD2 model refused: a seek to byte 148 failed"},
      {~0u, 150, "MD2 model refused: a read of 24 bytes at byte 148 failed"},
      {~0u, 40, "MD2 model refused: a read of the header failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    clearLines();
    FlakyStream stream(bytes, c.seekLimit, c.readLimit);
    // This entry point takes no name, so the messages have nothing between "model" and "refused".
    EXPECT_EQ(constructTSShapeMD2(stream), nullptr);
    EXPECT_EQ(linesAt(Level::Error), std::vector<std::string>{c.line});
  }
}

class MD2ResourceTest : public MD2ImportTest {
 protected:
  void SetUp() override {
    MD2ImportTest::SetUp();
    // The process id in the directory name keeps test processes running at the same time out of
    // each other's files.
    mDir = std::filesystem::temp_directory_path() / ("md2Import." + std::to_string(::getpid()));
    std::filesystem::create_directories(mDir);
    ResourceManager->reset();
    ResourceManager->setRoot(mDir.c_str());
    ResourceManager->registerExtension(".md2", constructTSShapeMD2);
    ResourceManager->registerExtension(".dts", constructTSShape);
  }
  void TearDown() override {
    // The manager is reset before its root directory is deleted, and the base fixture goes last,
    // the reverse of SetUp.
    ResourceManager->reset();
    std::filesystem::remove_all(mDir);
    MD2ImportTest::TearDown();
  }
  void write(const char* name, const std::vector<U8>& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before a test loads it.
    std::ofstream(mDir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        std::streamsize(bytes.size()));
  }
  std::filesystem::path mDir;
};

TEST_F(MD2ResourceTest, LoadsThroughTheMd2ExtensionOnly) {
  const std::vector<U8> bytes = quadModel().bytes();
  // Identical bytes under three names leave the extension as the only difference between the
  // loads.
  for (const char* name : {"hero.md2", "hero.bin", "hero.dts"}) write(name, bytes);

  // The upper-case name has to find hero.md2, so the lookup ignores case.
  Resource<TSShape> shape = ResourceManager->load("HERO.MD2", true);
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->meshes.size(), 1u);
  EXPECT_STREQ(shape->materialList->getMaterialName(0), "wizard");
  EXPECT_EQ(shape.getCRC(), calculateFinishedCRC(bytes.data(), U32(bytes.size())));
  EXPECT_TRUE(hasLine(Level::Normal, "numVerts = 4, numTris = 2"));

  // Under another extension the same bytes are no model.
  clearLines();
  // No constructor is registered for ".bin", so the load fails without printing a line. The ".dts"
  // load below does reach a constructor, which refuses the bytes with an error.
  EXPECT_FALSE(ResourceManager->load("hero.bin"));
  EXPECT_TRUE(lines().empty());
  EXPECT_FALSE(ResourceManager->load("hero.dts"));
  ASSERT_EQ(linesAt(Level::Error).size(), 1u);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(linesAt(Level::Error)[0].rfind("Shape file ", 0), 0u);
  EXPECT_NE(linesAt(Level::Error)[0].find("hero.dts refused: "), std::string::npos);
  EXPECT_FALSE(hasLine(Level::Normal, "numVerts = 4, numTris = 2"));

  clearLines();
  write("broken.md2", {1, 2, 3, 4});
  EXPECT_FALSE(ResourceManager->load("broken.md2"));
  // Through the resource manager the line names the file as found.
  ASSERT_EQ(linesAt(Level::Error).size(), 1u);
  const std::string line = linesAt(Level::Error)[0];
  EXPECT_EQ(line.rfind("MD2 model ", 0), 0u) << line;
  const std::string tail = "/broken.md2 refused: the header is cut short (4 of 68 bytes)";
  // The directory part varies from run to run, so only the end is compared. The length check keeps
  // the subtraction from wrapping on a shorter line, which is then compared whole and shown in the
  // failure.
  EXPECT_EQ(line.size() >= tail.size() ? line.substr(line.size() - tail.size()) : line, tail);
}

}  // namespace
