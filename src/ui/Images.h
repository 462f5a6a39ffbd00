// TdmImages: the program's image lists. The pictures come from the Breeze icon theme,
// compiled into the program at build time (images.table names them); each list gives the
// picture of an image number at its own size.
#pragma once

#include <QIcon>
#include <QObject>
#include <QSize>
#include <QString>

namespace korvel::ui {

// The picture sets of images.table.
enum class TImageSet { Actions, Tree, Options };

// The picture of an image number in a set; an empty icon for a number without one.
QIcon ImageIcon(TImageSet set, int index);
// Whether the set has a picture for the number.
bool HasImage(TImageSet set, int index);

// One image list: its name, its picture size and the picture set it draws from.
struct TImageList {
  const char* Name;
  QSize Size;
  TImageSet Set;
  QIcon Icon(int index) const { return ImageIcon(Set, index); }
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
