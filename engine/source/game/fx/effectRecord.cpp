#include "game/fx/effectRecord.h"

namespace {
// Effects come and go all game long; the record keeps the recent ones.
constexpr size_t kMaxEntries = 4096;
}  // namespace

EffectRecord& EffectRecord::get() {
  static EffectRecord record;
  return record;
}

void EffectRecord::reset() { get() = EffectRecord(); }

void EffectRecord::noteAdded(Kind kind, StringTableEntry dataBlock, const Point3F& position,
                             const Point3F& normal) {
  if (added.size() >= kMaxEntries) added.erase(added.begin(), added.begin() + kMaxEntries / 2);
  added.push_back({kind, dataBlock ? dataBlock : StringTable->insert(""), position, normal});
}

U32 EffectRecord::count(Kind kind) const {
  U32 n = 0;
  for (const Entry& e : added)
    if (e.kind == kind) ++n;
  return n;
}
