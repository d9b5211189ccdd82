#pragma once
// What the client's effect objects did, for tests: one entry per effect that was added to the
// simulation, and the registrations a test forces to fail. Nothing is drawn.

#include <vector>

#include "core/stringTable.h"
#include "math/mPoint3.h"

struct EffectRecord {
  enum Kind { Emitter, Splash, Explosion, Debris, KindCount };
  struct Entry {
    Kind kind;
    StringTableEntry dataBlock;  // the datablock's name ("" when unnamed)
    Point3F position;
    Point3F normal;  // splashes and explosions: their initial direction
  };

  std::vector<Entry> added;
  bool failAdd[KindCount] = {};  // refuse the next registrations of that kind

  static EffectRecord& get();
  // Forgets the entries and the forced failures.
  static void reset();

  void noteAdded(Kind kind, StringTableEntry dataBlock, const Point3F& position, const Point3F& normal);
  U32 count(Kind kind) const;
};
