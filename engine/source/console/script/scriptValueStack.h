#pragma once
// Frames and temporaries of the evaluator come from this stack so that a call or a temporary
// costs a pointer bump, and the text buffers of values are reused from call to call.

#include <memory>
#include <vector>

#include "console/script/scriptValue.h"

class ScriptValueStack {
public:
  struct Mark {
    dsize_t chunk = 0;
    dsize_t offset = 0;
  };

  // `count` consecutive values, each reset to "".
  ScriptValue* push(dsize_t count) {
    if (mChunks.empty() || mChunks[mChunk].size - mOffset < count)
      nextChunk(count);
    ScriptValue* values = mChunks[mChunk].values.get() + mOffset;
    mOffset += count;
    for (dsize_t i = 0; i < count; ++i)
      values[i].setEmpty();
    return values;
  }
  Mark mark() const { return {mChunk, mOffset}; }
  void release(Mark m) {
    mChunk = m.chunk;
    mOffset = m.offset;
  }
  // Frees everything (between runs, when nothing is on the stack).
  void clear() {
    mChunks.clear();
    mChunk = 0;
    mOffset = 0;
  }

private:
  struct Chunk {
    std::unique_ptr<ScriptValue[]> values;
    dsize_t size = 0;
  };
  void nextChunk(dsize_t count) {
    dsize_t next = mChunks.empty() ? 0 : mChunk + 1;
    while (next < mChunks.size() && mChunks[next].size < count)
      ++next;   // skip too-small spare chunks; they are reused by smaller requests later
    if (next >= mChunks.size()) {
      Chunk c;
      c.size = count > 4096 ? count : 4096;
      c.values = std::make_unique<ScriptValue[]>(c.size);
      mChunks.push_back(std::move(c));
      next = mChunks.size() - 1;
    }
    mChunk = next;
    mOffset = 0;
  }

  std::vector<Chunk> mChunks;
  dsize_t mChunk = 0;
  dsize_t mOffset = 0;
};

// A temporary value on the stack, released when it goes out of scope.
class ScriptTemp {
public:
  explicit ScriptTemp(ScriptValueStack& stack, dsize_t count = 1)
      : mStack(stack), mMark(stack.mark()), mValues(stack.push(count)) {}
  ~ScriptTemp() { mStack.release(mMark); }
  ScriptTemp(const ScriptTemp&) = delete;
  ScriptTemp& operator=(const ScriptTemp&) = delete;
  ScriptValue& operator*() { return *mValues; }
  ScriptValue* operator->() { return mValues; }
  ScriptValue* get() { return mValues; }
  ScriptValue& operator[](dsize_t i) { return mValues[i]; }

private:
  ScriptValueStack& mStack;
  ScriptValueStack::Mark mMark;
  ScriptValue* mValues;
};
