/*
 * Maps a picture set and an image number to a path in the compiled-in Qt resource and hands out
 * one shared QIcon for that path. Both lookups build the path in the same helper, which registers
 * the resource on first use. The static image lists hold a name, a size and a set but no picture
 * of their own, so two lists of the same set return the same icon for a number.
 */
#include "ui/Images.h"

#include <QFile>
#include <QHash>

// The generated resource of the pictures lives in this static library; register it once.
static void InitImageResource() { Q_INIT_RESOURCE(images); }

namespace korvel::ui {
namespace {

const char* SetFolder(TImageSet set) {
  switch (set) {
    case TImageSet::Actions:
      return "actions";
    case TImageSet::Tree:
      return "tree";
    case TImageSet::Options:
      return "options";
  }
  return "actions";
}

// Tree with number 12 gives ":/images/tree/12." followed by the suffix that the build defines.
QString ImagePath(TImageSet set, int index) {
  // The static's initialiser runs on the first call alone, so the resource is registered before a
  // path is tried.
  static const bool registered = (InitImageResource(), true);
  (void)registered;
  // SVG, or where Qt has no Svg module (Windows) PNG rasterised by the build.
  return QStringLiteral(":/images/%1/%2.%3")
      .arg(QLatin1String(SetFolder(set)))
      .arg(index)
      .arg(QLatin1String(KORVEL_IMAGE_SUFFIX));
}

}  // namespace

bool HasImage(TImageSet set, int index) { return QFile::exists(ImagePath(set, index)); }

QIcon ImageIcon(TImageSet set, int index) {
  // One icon per picture for the whole program: a tree of ten thousand nodes shares them.
  static QHash<QString, QIcon> made;
  const QString path = ImagePath(set, index);
  // A number without a picture is stored too, as an empty icon, so the resource is searched for it
  // once and not on later calls.
  auto found = made.constFind(path);
  if (found == made.constEnd())
    found = made.insert(path, QFile::exists(path) ? QIcon(path) : QIcon());
  return *found;
}

TdmImages::TdmImages(QObject* owner) : QObject(owner) { setObjectName("dmImages"); }

const TImageList TdmImages::ilAction{"ilAction", {18, 18}, TImageSet::Actions};
const TImageList TdmImages::ilOptions{"ilOptions", {18, 18}, TImageSet::Options};
const TImageList TdmImages::ilTreeObjects{"ilTreeObjects", {16, 16}, TImageSet::Tree};
const TImageList TdmImages::ilPageImages{"ilPageImages", {16, 16}, TImageSet::Tree};
const TImageList TdmImages::ilIconLarge{"ilIconLarge", {48, 48}, TImageSet::Actions};
const TImageList TdmImages::ilAction20{"ilAction20", {20, 20}, TImageSet::Actions};
const TImageList TdmImages::ilAction24{"ilAction24", {24, 24}, TImageSet::Actions};
const TImageList TdmImages::ilAction32{"ilAction32", {32, 32}, TImageSet::Actions};
const TImageList TdmImages::ilActBreeze20{"ilActBreeze20", {20, 20}, TImageSet::Actions};
const TImageList TdmImages::ilActBreeze24{"ilActBreeze24", {24, 24}, TImageSet::Actions};
const TImageList TdmImages::ilActBreeze32{"ilActBreeze32", {32, 32}, TImageSet::Actions};
const TImageList TdmImages::ilComponent24{"ilComponent24", {24, 24}, TImageSet::Actions};
const TImageList TdmImages::ilState1{"ilState1", {16, 16}, TImageSet::Actions};
const TImageList TdmImages::ilDesignerForm{"ilDesignerForm", {24, 24}, TImageSet::Actions};
const TImageList TdmImages::ilDBField{"ilDBField", {16, 16}, TImageSet::Actions};

// Holds the lists' addresses. A new list needs its declaration, its definition, an entry here and
// a larger bound; a bound raised without an entry leaves a null pointer at the end.
const TImageList* const TdmImages::AllLists[15] = {
    &ilAction,      &ilOptions,     &ilTreeObjects, &ilPageImages,   &ilIconLarge,
    &ilAction20,    &ilAction24,    &ilAction32,    &ilActBreeze20,  &ilActBreeze24,
    &ilActBreeze32, &ilComponent24, &ilState1,      &ilDesignerForm, &ilDBField};

}  // namespace korvel::ui
