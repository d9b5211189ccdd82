#pragma once
// Reading an entry encrypted with the traditional PKWARE zip encryption. The stream reads from the
// attached archive stream up to its end position; it starts with the 12-byte encryption header,
// which attachStream consumes, and then gives the decrypted bytes that follow.

#include "core/stream.h"

class ZipCryptRStream : public Stream {
 public:
  static constexpr U32 HeaderSize = 12;

  // The key state starts from the password; set it before attaching.
  void setPassword(const char* password);
  // Where the encrypted data ends in the attached stream (its header included).
  void setStreamEnd(U32 pos) { mStreamEnd = pos; }
  // Reads and decrypts the header at the stream's current position; false when it does not fit
  // before the end position. The stream is not owned.
  bool attachStream(Stream* stream);
  void detachStream() { mStream = nullptr; }

  // The header's last decrypted byte: the check byte a correct password reproduces.
  U8 getCheckByte() const { return mCheckByte; }

  // Positions count the decrypted bytes after the header. Seeking goes forward only.
  U32 getPosition() const override { return mPos; }
  bool setPosition(U32 pos) override { return skipForwardTo(pos); }
  U32 getStreamSize() const override { return mSize; }

 protected:
  U32 readBytes(U32 size, void* dst) override;

 private:
  void updateKeys(U8 plain);
  U8 decryptByte() const;
  void decrypt(U8* bytes, U32 count);

  Stream* mStream = nullptr;
  U32 mStreamEnd = 0;
  U32 mPos = 0;
  U32 mSize = 0;
  U32 mPasswordKeys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
  U32 mKeys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
  U8 mCheckByte = 0;
};
