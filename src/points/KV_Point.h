// TKV_Point and TKV_PointList: one surveyed point read from one line of a point file, and
// the ordered points of one point file. Both are transient: the point file builds them at
// every read and frees them before the next one; they are never stored with a document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/ObjectList.h"
#include "points/KV_ReadOptions.h"
#include "points/KV_ReadProblem.h"

namespace korvel {

class TFixedPool;

class TKV_Point : public TMObject {
  KORVEL_CLASS(TKV_Point, TMObject)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 65540; }
  // Kind 1, the class display text: "точка".
  static std::string TextTemplate(TMObjectClass self, int kind);

  // A file holds up to millions of points: they live in a pool of their own, without a heap
  // header each (see base/FixedPool.h). Classes derived from TKV_Point use the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size) noexcept;
  static const TFixedPool& Pool();

  // As written in the file: swapping X and Y for the drawing is the export's business.
  double X() const { return x_; }
  double Y() const { return y_; }
  // The third number of the line; 0 when the line had none (HasHeight tells the cases apart).
  double Height() const { return height_; }
  bool HasHeight() const { return hasHeight_; }

  // Each stores the value and sets Modified only when it differs from the stored one
  // (IEEE comparison: a NaN on either side counts as different).
  void SetX(double value);
  void SetY(double value);
  void SetHeight(double value);

  // Fills the point from one data line of a point file: "name X Y" or "name X Y height",
  // fields separated by spaces, a comma allowed as decimal separator. Returns false and the
  // reason in `errorText` when the line does not make a complete point.
  bool ParseLine(std::string_view line, std::string& errorText);
  // The same with the reason as a record: its kind and the refused text (the line number is
  // left to the caller); LineProblemText gives the text of the other form.
  bool ParseLine(std::string_view line, TKV_ReadProblem& problem);
  // The same for a line in another layout (separator, column order, code column, or the
  // columns of a Fields layout). With a name column the name is set and `nameField`, when
  // given, receives it as a part of `line`; without one the name is left to the caller. A
  // code field becomes the comment.
  bool ParseLine(std::string_view line, const TKV_LineFormat& format, TKV_ReadProblem& problem,
                 std::string_view* nameField = nullptr);

  // The code read from the code column (see TKV_ReadOptions); empty without.
  std::string Code() const { return GetComment(); }

 protected:
  void Create(TBObject* owner) override;

 private:
  // ParseLine for a Fields layout, with `line` trimmed and not empty.
  bool ParseFields(std::string_view line, const TKV_LineFormat& format, TKV_ReadProblem& problem,
                   std::string_view* nameField);

  bool hasHeight_ = false;
  double x_ = 0;
  double y_ = 0;
  double height_ = 0;
};

// The points of one point file, in file order; owns them.
class TKV_PointList : public TMObjectList {
  KORVEL_CLASS(TKV_PointList, TMObjectList)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 65541; }
  // Kind 1, the class display text: "список точек".
  static std::string TextTemplate(TMObjectClass self, int kind);

  TKV_Point* Point(std::int32_t index) const { return static_cast<TKV_Point*>(Item(index)); }

 protected:
  void Create(TBObject* owner) override;
};

}  // namespace korvel
