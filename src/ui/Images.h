// TdmImages: the program's image lists. The pictures come from the Breeze icon theme,
// compiled into the program at build time (images.table names them); each list gives the
// picture of an image number at its own size.
#pragma once

#include <QIcon>
#include <QObject>
#include <QSize>
#include <QString>

#include "ui/ImageNumbers.h"

namespace korvel::ui {

// The picture sets of images.table.
enum class TImageSet { Actions, Tree, Options };

// The picture of an image number in a set; an empty icon for a number without one.
QIcon ImageIcon(TImageSet set, int index);
// Whether the set has a picture for the number.
bool HasImage(TImageSet set, int index);

// The number of a named picture.
template <class TImage>
constexpr int ImageNumber(TImage image) {
  return static_cast<int>(image);
}
// The picture of a named number, in the set the name belongs to.
inline QIcon ImageIcon(TActionImage image) {
  return ImageIcon(TImageSet::Actions, ImageNumber(image));
}
inline QIcon ImageIcon(TTreeImage image) { return ImageIcon(TImageSet::Tree, ImageNumber(image)); }
inline QIcon ImageIcon(TOptionImage image) {
  return ImageIcon(TImageSet::Options, ImageNumber(image));
}

// One image list: its name, its picture size and the picture set it draws from.
struct TImageList {
  const char* Name;
  QSize Size;
  TImageSet Set;
  QIcon Icon(int index) const { return ImageIcon(Set, index); }
  template <class TImage>
  QIcon Icon(TImage image) const {
    return ImageIcon(Set, ImageNumber(image));
  }
};

// The image lists the windows name (created by the main window, owned by it).
class TdmImages : public QObject {
  Q_OBJECT
 public:
  explicit TdmImages(QObject* owner = nullptr);

  static const TImageList ilAction, ilOptions, ilTreeObjects, ilPageImages, ilIconLarge, ilAction20,
      ilAction24, ilAction32, ilActBreeze20, ilActBreeze24, ilActBreeze32, ilComponent24, ilState1,
      ilDesignerForm, ilDBField;
  // Every list, in the order above.
  static const TImageList* const AllLists[15];
};

}  // namespace korvel::ui
