#include "ts/md2Import.h"

#include "core/resManager.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "ts/md2File.h"
#include "ts/md2Normals.h"
#include "ts/tsShapeBuilder.h"

namespace {

// The mesh's indices are read back as signed 16-bit values, so 32767 is the last usable one.
constexpr size_t MaxVertices = 32768;
// Texture coordinates are in 64ths whatever skin size the header claims.
constexpr F32 TexCoordScale = 1.0f / 64.0f;
constexpr F32 ModelScale = 1.0f / 32.0f;
// The fixed box every imported model claims: one unit tall, standing on the origin.
const Box3F ModelBounds(Point3F(-0.5f, 0.0f, -0.5f), Point3F(0.5f, 1.0f, 0.5f));
const Point3F ModelCenter(0.0f, 0.5f, 0.0f);
// The shape format versions an imported model claims to have been written and read with.
constexpr S32 ExporterVersion = 124;
constexpr S32 ReadVersion = 24;

std::string describe(const char* fileName) {
  return fileName && *fileName ? std::string("MD2 model ") + fileName : std::string("MD2 model");
}

TSShape* refuse(const char* fileName, const std::string& reason) {
  Con::errorf("%s refused: %s", describe(fileName).c_str(), reason.c_str());
  return nullptr;
}

// The mesh's vertices after the texture seams are split: for each one the file vertex it copies
// and its texture-coordinate index (-1 when no triangle uses it), and the triangles' corners.
struct SeamedMesh {
  std::vector<U32> source;
  std::vector<S32> texCoord;
  std::vector<U32> indices;
};

bool splitSeams(const MD2File& file, SeamedMesh* out, std::string* error) {
  const size_t numVerts = file.vertices.size();
  if (numVerts > MaxVertices) {
    *error = std::to_string(numVerts) + " vertices, more than the " + std::to_string(MaxVertices) +
             " that 16-bit indices address";
    return false;
  }
  out->source.resize(numVerts);
  for (size_t i = 0; i < numVerts; i++) out->source[i] = U32(i);
  out->texCoord.assign(numVerts, -1);
  out->indices.clear();
  out->indices.reserve(file.triangles.size() * 3);
  for (const MD2File::Triangle& tri : file.triangles) {
    // The first two corners swap, which reverses the winding.
    const U32 order[3] = {1, 0, 2};
    for (U32 k : order) {
      const U32 vertex = U32(tri.vertex[k]);
      const S32 tex = tri.texCoord[k];
      // A corner compares only with the coordinate of the vertex the file names, so two corners
      // that need the same new coordinate each make their own copy.
      const S32 assigned = out->texCoord[vertex];
      U32 index = vertex;
      if (assigned < 0) {
        out->texCoord[vertex] = tex;
      } else if (assigned != tex && (file.texCoords[assigned].s != file.texCoords[tex].s ||
                                     file.texCoords[assigned].t != file.texCoords[tex].t)) {
        if (out->source.size() >= MaxVertices) {
          *error = "more than " + std::to_string(MaxVertices) +
                   " vertices with the seam copies, beyond what 16-bit indices address";
          return false;
        }
        index = U32(out->source.size());
        out->source.push_back(vertex);
        out->texCoord.push_back(tex);
      }
      out->indices.push_back(index);
    }
  }
  return true;
}

}  // namespace

TSShape* importMD2Shape(Stream& stream, const char* fileName) {
  MD2File file;
  std::string reason;
  if (!file.readHeader(stream, &reason)) return refuse(fileName, reason);
  const MD2File::Header& header = file.header;
  // The ident, version and skin size are only reported: files in the wild disagree about them.
  Con::printf("ident = %d", header.ident);
  Con::printf("version = %d", header.version);
  Con::printf("skinWidth = %d, skinHeight = %d", header.skinWidth, header.skinHeight);
  Con::printf("numVerts = %d, numTris = %d", header.numVerts, header.numTris);

  SeamedMesh seamed;
  if (!file.readBlocks(stream, &reason) || !splitSeams(file, &seamed, &reason))
    return refuse(fileName, reason);
  for (size_t i = 0; i < file.skins.size(); i++)
    Con::errorf("texName[%d] = %s", S32(i), file.skins[i].c_str());

  TSShapeBuilder builder;
  // Name order matters to users of the shape: "Detail2", "Mesh2", "Mesh".
  const S32 detail = builder.addDetail("Detail2", 2.0f);
  // The node's rotation is all zeros, as the format has it; turned into a matrix (which treats a
  // zero quaternion as no rotation) it leaves the mesh as it is.
  const S32 node = builder.addNode("Mesh2", -1, Point3F(0.0f, 0.0f, 0.0f), QuatF(0.0f, 0.0f, 0.0f, 0.0f));
  const S32 object = builder.addObject("Mesh", node);
  builder.shape()->materialList->push_back(
      "wizard", TSMaterialList::S_Wrap | TSMaterialList::T_Wrap | TSMaterialList::NeverEnvMap, 0, -1, -1,
      1.0f, 1.0f, -1);

  auto mesh = std::make_unique<TSMesh>();
  const size_t count = seamed.source.size();
  mesh->verts.resize(count);
  mesh->norms.resize(count);
  mesh->tverts.resize(count);
  mesh->initialNorms.resize(count);
  mesh->tangents.resize(count);
  bool warned = false;
  for (size_t i = 0; i < count; i++) {
    const U32 source = seamed.source[i];
    const MD2File::Vertex& v = file.vertices[source];
    // The file's first two axes swap, and the model shrinks by 32.
    mesh->verts[i].set((v.packed[1] * file.scale[1] + file.translate[1]) * ModelScale,
                       (v.packed[0] * file.scale[0] + file.translate[0]) * ModelScale,
                       (v.packed[2] * file.scale[2] + file.translate[2]) * ModelScale);
    if (v.normal < MD2NormalCount) {
      const F32* n = MD2Normals[v.normal];
      mesh->norms[i].set(n[1], n[0], n[2]);
      // The second normal list and the tangents keep the file's axis order.
      mesh->initialNorms[i].set(n[0], n[1], n[2]);
      mesh->tangents[i].set(n[0], n[1], n[2], -1.0f);
    } else {
      if (!warned) {
        Con::warnf("%s: normal index %d of vertex %d is past the table of %d; such vertices point up",
                   describe(fileName).c_str(), S32(v.normal), S32(source), S32(MD2NormalCount));
        warned = true;
      }
      mesh->norms[i].set(0.0f, 0.0f, 1.0f);
      mesh->initialNorms[i].set(0.0f, 0.0f, 1.0f);
      mesh->tangents[i].set(0.0f, 0.0f, 1.0f, -1.0f);
    }
    const S32 tex = seamed.texCoord[i];
    if (tex >= 0)
      mesh->tverts[i].set(file.texCoords[tex].s * TexCoordScale, file.texCoords[tex].t * TexCoordScale);
    else
      mesh->tverts[i].set(0.0f, 0.0f);
  }
  mesh->indices = std::move(seamed.indices);
  mesh->primitives.push_back({0, S32(mesh->indices.size()), 0});
  builder.setObjectMesh(object, detail, std::move(mesh));

  std::string error;
  TSShape* shape = builder.finish(&error);
  if (!shape) return refuse(fileName, error);
  // The importer states its bounds rather than measuring the model.
  TSMesh& built = *shape->meshes[0];
  built.bounds = ModelBounds;
  built.center = ModelCenter;
  built.radius = 0.0f;
  // Per frame the file's own vertices count, not the seam copies.
  built.vertsPerFrame = header.numVerts;
  shape->bounds = ModelBounds;
  shape->center = ModelCenter;
  shape->radius = std::sqrt(3.0f) * 0.5f;
  shape->tubeRadius = std::sqrt(2.0f) * 0.5f;
  shape->exporterVersion = ExporterVersion;
  shape->readVersion = ReadVersion;
  shape->details[detail].polyCount = 32;
  return shape;
}

ResourceInstance* constructTSShapeMD2(Stream& stream) {
  return importMD2Shape(stream, ResourceManager->getLoadingPath());
}
