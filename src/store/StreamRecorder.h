// The binary stream format of object trees, and of the project files (".krv").
//
// All integers are little-endian. A root record is the start marker 53 4F, the root
// object's class code (int32) and its body. A body is the number of property records
// (int32), the records, zero or more sections each opened by a uint16 code, and the end
// marker FF FF:
//
//   property record   type code (uint32), property code (int32), the value by type code
//   section 53 49     sub-item lists: count (int32), then per list its class code and body
//   section 4F 4C     children: count (int32), then per child its class code and body
//
// Values: fixed-size kinds as their little-endian image (1, 2, 4, 8, 10 or 16 bytes);
// 8-bit strings as int32 L = length + 1, then, when L > 1, the bytes and a zero byte;
// wide strings as int32 B = (UTF-16 units + 1) * 2, then, when B > 2, the units and a zero
// unit; BLOBs as int32 size and the bytes; arrays as int32 count and the elements; an
// object-valued property (type code = the held object's class code) as the held object's
// body, type code 2052 for none; custom types (129 to 2047) and codes without an encoding
// carry nothing. There is no header, version, record length or checksum.
//
// Reading is defensive: every length and count is checked against what the stream still
// holds before anything is allocated (ERWError naming the offset), records the object
// cannot take are passed over by their widths and length prefixes, and object bodies may
// nest at most TMStreamRecorder::kMaxDepth levels.
#pragma once

#include <iosfwd>
#include <memory>
#include <string_view>

#include "store/Recorders.h"

namespace korvel {

// Stores an object tree in a byte stream taken from a TRWStreamParam, in the binary format.
class TMStreamRecorder : public TMRecorder {
 public:
  // Object bodies nest at most this deep; deeper input fails with an ERWError instead of
  // exhausting the call stack.
  static constexpr int kMaxDepth = 256;

  ~TMStreamRecorder() override;

  // The stream, owned from Init on; none when the parameter gave none.
  std::iostream* Stream() const { return stream_.get(); }

  // No stream: ERWError. Writes at the stream's position.
  void SaveObject(TBObject* object) override;
  // No stream or no object: ERWError. Reads from the stream's position and leaves it after
  // the record; bytes after the root body are never looked at. Input that starts no record
  // of the object's class (no start marker, another class code) raises EForeignRecord;
  // input that ends too soon EReadError, other damage ERWError.
  void LoadObject(TBObject* object) override;

 protected:
  friend class TMRecorder;
  explicit TMStreamRecorder(TRWParam* param) : TMRecorder(param) {}
  // Stream := the parameter's GetStream (none unless the parameter is a TRWStreamParam).
  void Init() override;
  // Flushes the stream; EWriteError when it did not take every byte.
  void Complete() override;

 private:
  std::unique_ptr<std::iostream> stream_;
  std::string_view savedClass_;  // the class of the object last saved, for write errors
};

// The recorder of files: a TMStreamRecorder on a TRWFileParam. A save is completed by
// renaming the finished temporary file over the target. A file holds exactly one record:
// a load fails with an ERWError when bytes follow the root body.
class TMFileRecorder : public TMStreamRecorder {
 public:
  void LoadObject(TBObject* object) override;

 protected:
  friend class TMRecorder;
  explicit TMFileRecorder(TRWParam* param) : TMStreamRecorder(param) {}
  void Complete() override;
};

}  // namespace korvel
