/*
 * Creates sound sources, tracks the living ones and records what happens to them. createSource
 * hands the source to its caller, while playOnce also lists it in mOneShots, whose sources reset
 * deletes. A source reports back through record and, when deleted, sourceDestroyed.
 */
#include "sfx/sfxSystem.h"

#include <algorithm>

#include "console/console.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"

namespace {
// A long session plays sounds for hours: keep only the recent part of the record.
constexpr size_t kMaxEvents = 4096;
}  // namespace

SFXSystem* SFXSystem::getSingleton() {
  static SFXSystem system;
  return &system;
}

void SFXSystem::reset() {
  SFXSystem* sys = getSingleton();
  std::vector<SFXSource*> oneShots;
  // Each delete calls sourceDestroyed, which erases from mOneShots, so the loop runs over a
  // swapped-out list. The record is cleared afterwards because those deletes add to it.
  oneShots.swap(sys->mOneShots);
  for (SFXSource* s : oneShots) delete s;
  sys->mEvents.clear();
  sys->mForceFailure = false;
  sys->mNextSerial = 1;
}

SFXSource* SFXSystem::createSource(SFXProfile* profile, const MatrixF* transform, const VectorF* velocity) {
  if (!profile || !profile->getDescription() || mForceFailure) {
    if (profile && !profile->getDescription() && !mForceFailure)
      Con::warnf("SFXSystem::createSource - profile '%s' has no description",
                 profile->getName() ? profile->getName() : "");
    // A failure uses serial 0 and leaves mNextSerial alone.
    Event e{Event::CreateFailed, 0,
            StringTable->insert(profile && profile->getName() ? profile->getName() : ""),
            transform ? transform->getPosition() : Point3F(0, 0, 0), false};
    mEvents.push_back(e);
    return nullptr;
  }
  SFXSource* source = new SFXSource(profile, mNextSerial++, transform ? *transform : MatrixF(),
                                    velocity ? *velocity : VectorF(0, 0, 0));
  mSources.push_back(source);
  record(Event::Created, source);
  return source;
}

SFXSource* SFXSystem::playOnce(SFXProfile* profile, const MatrixF* transform) {
  SFXSource* source = createSource(profile, transform);
  if (!source) return nullptr;
  mOneShots.push_back(source);
  // Created was recorded before the source joined mOneShots, so its flag is set here, while it is
  // still the last event; play then adds Played.
  mEvents.back().oneShot = true;
  source->play();
  return source;
}

U32 SFXSystem::countEvents(Event::Kind kind, const char* profileName) const {
  // Interned names can be compared as pointers.
  StringTableEntry name = profileName ? StringTable->insert(profileName) : nullptr;
  U32 n = 0;
  for (const Event& e : mEvents)
    if (e.kind == kind && (!name || e.profile == name)) ++n;
  return n;
}

void SFXSystem::record(Event::Kind kind, const SFXSource* source) {
  // At 4096 events the oldest 2048 go at once, so the costly front erase is rare.
  if (mEvents.size() >= kMaxEvents) mEvents.erase(mEvents.begin(), mEvents.begin() + kMaxEvents / 2);
  mEvents.push_back({kind, source->getSerial(), source->getProfileName(),
                     source->getTransform().getPosition(), isOneShot(source)});
}

bool SFXSystem::isOneShot(const SFXSource* source) const {
  return std::find(mOneShots.begin(), mOneShots.end(), source) != mOneShots.end();
}

void SFXSystem::sourceDestroyed(SFXSource* source) {
  // Recorded before the removals, so isOneShot still finds the source.
  record(Event::Deleted, source);
  mSources.erase(std::remove(mSources.begin(), mSources.end(), source), mSources.end());
  mOneShots.erase(std::remove(mOneShots.begin(), mOneShots.end(), source), mOneShots.end());
}
