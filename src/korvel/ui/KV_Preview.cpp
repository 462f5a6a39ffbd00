#include "korvel/ui/KV_Preview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "base/Numbers.h"
#include "points/KV_Project.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::shell {
namespace {

// Markers smaller than this many pixels across are drawn as single pixels.
constexpr double kDotBelowPixels = 1.5;
constexpr std::size_t kBigDotsUpTo = 100000;
// Labels are drawn when their text is at least this many pixels high and not more markers
// than this are in view.
constexpr double kLabelPixels = 6.0;
constexpr std::size_t kMaxLabelled = 4000;
// The pointer finds a point this many pixels away.
constexpr double kHoverPixels = 5.0;
// Margin around the drawing when it is fitted in, in pixels.
constexpr double kFitMargin = 24.0;
// Fitting in shows at least this many drawing units across, so that a single point or a
// close group is seen with its labels at a readable size.
constexpr double kFitLeast = 40.0;

// A colour number of the CAD palette as drawn on white: 1..9 the standard colours (white
// as black), 10..249 24 hues of ten shades (even shades full, odd ones pale; the higher the
// shade, the darker), 250..255 greys.
QColor PaletteColor(std::int32_t number) {
  static const QColor standard[] = {Qt::red,  QColor(200, 160, 0), QColor(0, 150, 0), Qt::darkCyan,
                                    Qt::blue, Qt::magenta,         Qt::black,         Qt::darkGray,
                                    Qt::gray};
  if (number >= 1 && number <= 9) return standard[number - 1];
  if (number >= 250 && number <= 255) return QColor::fromHsv(0, 0, 40 * (number - 250));
  if (number < 10 || number > 255) return Qt::black;
  const int hue = (number - 10) / 10 * 15;
  const int shade = number % 10;
  // Full colours as light as the palette has them are hard to see on white: at most 210.
  static const int values[] = {210, 165, 127, 76, 38};
  return QColor::fromHsv(hue, shade % 2 ? 128 : 255, values[shade / 2]);
}

// The colour of a tree layer when the drawing gives its layers none: the layer's colour
// number when it names one of the standard colours, else one of a fixed set by the layer's
// place.
QColor LayerColor(const TKV_DxfLayer* layer, std::int32_t place) {
  static const QColor cycle[] = {QColor(31, 119, 180),  QColor(214, 39, 40),  QColor(44, 160, 44),
                                 QColor(148, 103, 189), QColor(255, 127, 14), QColor(140, 86, 75),
                                 QColor(227, 119, 194), QColor(23, 190, 207)};
  const std::int32_t number = layer ? layer->Color() : 0;
  if (number >= 1 && number <= 7) return PaletteColor(number);
  return cycle[static_cast<std::size_t>(place) % std::size(cycle)];
}

// The colours of a file's (or a code's) markers, name labels, height labels and code labels.
struct TFileColors {
  QColor marker, name, height, code;
};
TFileColors ColorsOf(const TKV_PreviewScene& scene, const TKV_PreviewScene::TItem& item) {
  const TKV_PreviewScene::TFile& file = scene.Files()[item.file];
  if (file.markerColour) {
    const TKV_PreviewScene::TColours c = scene.ColoursOf(item);
    return {PaletteColor(c.marker), PaletteColor(c.name), PaletteColor(c.height),
            PaletteColor(c.code)};
  }
  const QColor own =
      LayerColor(dynamic_cast<const TKV_DxfLayer*>(file.file->Container()), file.layer);
  return {own, own, own, own};
}

}  // namespace

TfrKV_Preview::TfrKV_Preview(QWidget* parent) : QWidget(parent) {
  setObjectName("frKV_Preview");
  setMouseTracking(true);
  setFocusPolicy(Qt::WheelFocus);
  setAutoFillBackground(false);
  setMinimumSize(100, 100);
  // Computed: the point under the pointer is told anew in the new language.
  ui::TTextBinder::Of(this).Computed([this] {
    if (hovered_.isEmpty()) return;
    hovered_ = PointTextAt(hoverAt_);
    if (PointHovered) PointHovered(hovered_);
  });
}

TfrKV_Preview::~TfrKV_Preview() = default;

void TfrKV_Preview::ShowObject(TMObject* object) {
  shown_ = object;
  marked_ = nullptr;
  Stale();
  fitPending_ = true;
}

void TfrKV_Preview::Stale() {
  if (!stale_) hadPoints_ = scene_.Count() != 0;
  stale_ = true;
  marked_ = nullptr;  // its file may have been read anew
  scene_.Clear();     // it may point at files that are going
  update();
}

const TKV_PreviewScene& TfrKV_Preview::Scene() {
  if (!stale_) return scene_;
  stale_ = false;
  watches_.clear();
  scene_.Build(shown_);
  Watch();
  // Points that came where there were none, or that lie wholly outside the view (a file
  // read anew with other options), are fitted in: the view never shows an empty corner
  // of a drawing as if it were the drawing.
  const TKV_PreviewScene::TBox bounds = scene_.Bounds();
  const TKV_PreviewScene::TBox view = VisibleBox();
  const bool outOfView = !bounds.Empty() && (bounds.right < view.left || bounds.left > view.right ||
                                             bounds.top < view.bottom || bounds.bottom > view.top);
  if (fitPending_ || (!hadPoints_ && scene_.Count() != 0) || outOfView) {
    fitPending_ = false;
    FitAll();
  }
  return scene_;
}

void TfrKV_Preview::Watch() {
  if (!shown_) return;
  watches_.emplace_back(TObserved::Of(shown_), [this](TBObject*, TObserverOperation op) {
    if (op == opFreeing) shown_ = nullptr;
    Stale();
  });
  auto watch = [this](TMObject* object) {
    watches_.emplace_back(TObserved::Of(object),
                          [this](TBObject*, TObserverOperation) { Stale(); });
  };
  // The project (its options), the lists whose children come and go, and every file's points.
  for (TMObject* up = shown_->Container(); up; up = up->Container())
    if (dynamic_cast<TKV_Project*>(up)) watch(up);
  if (auto* project = dynamic_cast<TKV_Project*>(shown_))
    for (std::int32_t i = 0; i < project->Count(); ++i)
      watch(project->Layer(i));
  for (const TKV_PreviewScene::TFile& file : scene_.Files())
    watch(&const_cast<TKV_PointFile*>(file.file)->Points());
}

// ---------------------------------------------------------------- the view
void TfrKV_Preview::FitAll() {
  TKV_PreviewScene::TBox box = Scene().Bounds();
  // Room for the labels right of and below the markers (about five characters).
  const double text = scene_.Layout().TextHeight();
  box.right += 3.5 * text;
  box.bottom -= (scene_.Layout().CodeLabel() ? 3.0 : 1.5) * text;
  if (Scene().Bounds().Empty()) {
    scale_ = 1;
    centre_ = {};
  } else {
    const double w = std::max(box.right - box.left, kFitLeast);
    const double h = std::max(box.top - box.bottom, kFitLeast);
    scale_ = std::min((width() - 2 * kFitMargin) / w, (height() - 2 * kFitMargin) / h);
    if (!(scale_ > 0)) scale_ = 1;
    centre_ = {(box.left + box.right) / 2, (box.bottom + box.top) / 2};
  }
  update();
}

void TfrKV_Preview::SetView(TKV_PreviewScene::TPos centre, double scale) {
  Scene();
  centre_ = centre;
  if (scale > 0) scale_ = std::clamp(scale, 1e-9, 1e6);
  update();
}

bool TfrKV_Preview::CentreOn(const TKV_Point* point) {
  const TKV_PreviewScene& scene = Scene();
  for (const TKV_PreviewScene::TItem& item : scene.Items()) {
    if (&scene.PointOf(item) != point) continue;
    // Near enough for the labels, closer only when the view was further out.
    const double readable = 2 * kLabelPixels / std::max(scene.Layout().TextHeight(), 1e-9);
    SetView(item.pos, std::max(scale_, readable));
    marked_ = point;
    return true;
  }
  return false;
}

void TfrKV_Preview::PanBy(QPointF pixels) {
  centre_.x -= pixels.x() / scale_;
  centre_.y += pixels.y() / scale_;
  update();
}

void TfrKV_Preview::ZoomAt(QPointF pixel, double factor) {
  const TKV_PreviewScene::TPos fixed = ToDrawing(pixel);
  scale_ = std::clamp(scale_ * factor, 1e-9, 1e6);
  const QPointF moved = ToScreen(fixed);
  PanBy(pixel - moved);
}

QPointF TfrKV_Preview::ToScreen(TKV_PreviewScene::TPos pos) const {
  return {width() / 2.0 + (pos.x - centre_.x) * scale_,
          height() / 2.0 - (pos.y - centre_.y) * scale_};
}

TKV_PreviewScene::TPos TfrKV_Preview::ToDrawing(QPointF pixel) const {
  return {centre_.x + (pixel.x() - width() / 2.0) / scale_,
          centre_.y - (pixel.y() - height() / 2.0) / scale_};
}

TKV_PreviewScene::TBox TfrKV_Preview::VisibleBox() const {
  const TKV_PreviewScene::TPos lowLeft = ToDrawing(QPointF(0, height()));
  const TKV_PreviewScene::TPos upRight = ToDrawing(QPointF(width(), 0));
  return {lowLeft.x, lowLeft.y, upRight.x, upRight.y};
}

QString TfrKV_Preview::PointTextAt(QPointF pixel) {
  const TKV_PreviewScene& scene = Scene();
  const TKV_PreviewScene::TItem* item = scene.Nearest(ToDrawing(pixel), kHoverPixels / scale_);
  if (!item) return {};
  const TKV_Point& point = scene.PointOf(*item);
  const TKV_PointFile& file = *scene.Files()[item->file].file;
  return ui::TrFormat(RS::rskv_previewpoint, point.GetName(), FloatToStr(point.X()),
                      FloatToStr(point.Y()), point.HasHeight() ? FloatToStr(point.Height()) : "-",
                      file.FileName());
}

// ---------------------------------------------------------------- painting
void TfrKV_Preview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const TKV_PreviewScene& scene = Scene();
  if (!scene.Count()) return;
  const TKV_PreviewScene::TBox box = VisibleBox();
  const double markerPixels = 2 * TKV_PointLayout::kMarkerRadius * scale_;
  if (markerPixels < kDotBelowPixels) {
    PaintDots(painter, box);
    PaintMark(painter);
    return;
  }
  std::size_t inView = 0;
  scene.ForEachIn(box, [&inView](const TKV_PreviewScene::TItem&) { ++inView; });
  PaintMarkers(painter, box,
               scene.Layout().TextHeight() * scale_ >= kLabelPixels && inView <= kMaxLabelled);
  PaintMark(painter);
}

void TfrKV_Preview::PaintMark(QPainter& painter) {
  if (!marked_) return;
  for (const TKV_PreviewScene::TItem& item : scene_.Items()) {
    if (&scene_.PointOf(item) != marked_) continue;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(230, 0, 0), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ToScreen(item.pos), 9, 9);
    return;
  }
}

void TfrKV_Preview::PaintDots(QPainter& painter, const TKV_PreviewScene::TBox& box) {
  const QSize size = this->size();
  if (dots_.size() != size) dots_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
  dots_.fill(Qt::transparent);
  // A file's colour, unless its points have their codes' (see TKV_PreviewScene::TFile).
  std::vector<QRgb> colors;
  bool byCode = false;
  for (std::uint32_t f = 0; f < scene_.Files().size(); ++f) {
    colors.push_back(ColorsOf(scene_, {{}, f, 0}).marker.rgba());
    byCode = byCode || !scene_.Files()[f].pointSets.empty();
  }
  auto* bits = reinterpret_cast<QRgb*>(dots_.bits());
  const qsizetype stride = dots_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
  const int w = size.width();
  const int h = size.height();
  const double halfW = w / 2.0, halfH = h / 2.0;
  // A few points get dots of 3 x 3 pixels, so that they are seen; many get one pixel each.
  const int reach = scene_.Count() <= kBigDotsUpTo ? 1 : 0;
  scene_.ForEachIn(box, [&](const TKV_PreviewScene::TItem& item) {
    const int x = static_cast<int>(std::floor(halfW + (item.pos.x - centre_.x) * scale_));
    const int y = static_cast<int>(std::floor(halfH - (item.pos.y - centre_.y) * scale_));
    if (x < reach || y < reach || x >= w - reach || y >= h - reach) return;
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx)
        bits[(y + dy) * stride + x + dx] =
            byCode ? ColorsOf(scene_, item).marker.rgba() : colors[item.file];
  });
  painter.drawImage(0, 0, dots_);
}

void TfrKV_Preview::PaintMarkers(QPainter& painter, const TKV_PreviewScene::TBox& box,
                                 bool labels) {
  painter.setRenderHint(QPainter::Antialiasing);
  const double r = TKV_PointLayout::kMarkerRadius * scale_;
  const TKV_PointLayout& layout = scene_.Layout();
  // The labels' insertion points are their base lines, as in the drawing; they reach
  // further than the markers, so the box grows by their size.
  const double reach = labels ? 12 * layout.TextHeight() : 0;
  const TKV_PreviewScene::TBox wide{box.left - reach, box.bottom - reach, box.right + reach,
                                    box.top + reach};
  QFont font = painter.font();
  // A drawing's text height is the height of its capitals.
  font.setPixelSize(
      std::max(1, static_cast<int>(std::lround(layout.TextHeight() * scale_ / 0.72))));
  painter.setFont(font);
  std::int32_t lastFile = -1;
  TFileColors colors;
  TKV_PointGeometry g;
  scene_.ForEachIn(wide, [&](const TKV_PreviewScene::TItem& item) {
    // A file's colours, or each point's by its code.
    if (static_cast<std::int32_t>(item.file) != lastFile ||
        !scene_.Files()[item.file].pointSets.empty()) {
      lastFile = static_cast<std::int32_t>(item.file);
      colors = ColorsOf(scene_, item);
    }
    painter.setPen(QPen(colors.marker, 1.2));
    painter.drawEllipse(ToScreen(item.pos), r, r);
    if (!labels) return;
    layout.Place(scene_.PointOf(item), g);
    painter.setPen(colors.name);
    painter.drawText(ToScreen({g.NameX, g.NameY}), ui::ToQ(g.Name));
    if (g.HasHeightLabel) {
      painter.setPen(colors.height);
      painter.drawText(ToScreen({g.HeightX, g.HeightY}), ui::ToQ(g.HeightText));
    }
    if (g.HasCodeLabel) {
      painter.setPen(colors.code);
      painter.drawText(ToScreen({g.CodeX, g.CodeY}), ui::ToQ(g.CodeText));
    }
  });
}

// ---------------------------------------------------------------- input
void TfrKV_Preview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!stale_ && fitPending_) FitAll();
}

void TfrKV_Preview::wheelEvent(QWheelEvent* event) {
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0) ZoomAt(event->position(), std::pow(1.25, steps));
  event->accept();
}

void TfrKV_Preview::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  dragFrom_ = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void TfrKV_Preview::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) {
    PanBy(event->position() - dragFrom_);
    dragFrom_ = event->position();
    return;
  }
  hoverAt_ = event->position();
  const QString text = PointTextAt(event->position());
  if (text == hovered_) return;
  hovered_ = text;
  if (PointHovered) PointHovered(text);
}

void TfrKV_Preview::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return QWidget::mouseReleaseEvent(event);
  dragging_ = false;
  unsetCursor();
}

void TfrKV_Preview::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Home) return QWidget::keyPressEvent(event);
  Scene();
  FitAll();
}

}  // namespace korvel::shell
