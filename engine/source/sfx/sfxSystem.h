#pragma once
// The sound system: makes sources for profiles and plays one-shot sounds. Nothing is heard; what
// was created, played, stopped and deleted is kept in a record that tests read. Moving a source
// is kept on the source itself (it happens every frame and would swamp the record).

#include <vector>

#include "core/stringTable.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

class SFXProfile;
class SFXSource;

class SFXSystem {
 public:
  struct Event {
    enum Kind { Created, CreateFailed, Played, Stopped, Deleted };
    Kind kind;
    U32 source;                // the source's serial; 0 for a failed creation
    StringTableEntry profile;  // the profile's name ("" for none or an unnamed profile)
    Point3F position;          // where the source was at the time
    bool oneShot;
  };

  static SFXSystem* getSingleton();
  // Deletes the one-shot sources, forgets the record and the forced failure, restarts serials.
  static void reset();

  // A stopped source at the transform (identity when none). None without a profile, for a profile
  // without a description, or while creation is forced to fail.
  SFXSource* createSource(SFXProfile* profile, const MatrixF* transform = nullptr,
                          const VectorF* velocity = nullptr);
  // Plays the profile once at the transform. The system owns the source; null when none could be
  // made.
  SFXSource* playOnce(SFXProfile* profile, const MatrixF* transform = nullptr);

  void setForceCreateFailure(bool fail) { mForceFailure = fail; }

  const std::vector<Event>& getEvents() const { return mEvents; }
  void clearEvents() { mEvents.clear(); }
  // Events of a kind, for one profile by name (ignoring case) or for all when profileName is null.
  U32 countEvents(Event::Kind kind, const char* profileName = nullptr) const;
  // Every source that exists now, in creation order.
  const std::vector<SFXSource*>& getSources() const { return mSources; }

 private:
  friend class SFXSource;
  void record(Event::Kind kind, const SFXSource* source);
  void sourceDestroyed(SFXSource* source);
  bool isOneShot(const SFXSource* source) const;

  std::vector<Event> mEvents;
  std::vector<SFXSource*> mSources;
  std::vector<SFXSource*> mOneShots;
  U32 mNextSerial = 1;
  bool mForceFailure = false;
};

#define SFX (SFXSystem::getSingleton())
