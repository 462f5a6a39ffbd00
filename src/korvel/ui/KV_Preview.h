// TfrKV_Preview: the drawing the export would write, for the whole project, one layer or one
// point file: the markers and, once they are readable, the name and height labels where the
// project's drawing options put them, in the colours the drawing gives their layers (or, when
// it gives none, a colour per tree layer), north up as the project's swap option puts the
// drawing. The
// wheel zooms about the pointer, dragging pans, Home fits the whole drawing in; the point
// under the pointer is told through PointHovered.
//
// Far out, markers are single pixels written straight into the picture, so a million points
// take a few milliseconds; closer in they are circles, and labels come when they are at
// least a few pixels high. The widget watches the objects it shows and rebuilds its scene
// when they change or go; points that come into an empty view, or wholly outside it, are
// fitted in.
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <vector>

#include "korvel/ui/KV_PreviewScene.h"
#include "model/Observers.h"

namespace korvel::shell {

class TfrKV_Preview : public QWidget {
  Q_OBJECT

 public:
  explicit TfrKV_Preview(QWidget* parent);
  ~TfrKV_Preview() override;

  // Shows `object` (a project, a layer or a point file; anything else shows nothing) and
  // fits it in.
  void ShowObject(TMObject* object);
  TMObject* ShownObject() const { return shown_; }
  // The scene, built anew first when the shown objects changed.
  const TKV_PreviewScene& Scene();

  // --- the view: `scale` pixels per drawing unit, `centre` the drawing position shown in the
  // middle of the widget.
  void FitAll();
  void PanBy(QPointF pixels);
  void ZoomAt(QPointF pixel, double factor);
  double Scale() const { return scale_; }
  QPointF ToScreen(TKV_PreviewScene::TPos pos) const;
  TKV_PreviewScene::TPos ToDrawing(QPointF pixel) const;
  TKV_PreviewScene::TPos Centre() const { return centre_; }
  // Shows the drawing position `centre` in the middle at `scale`.
  void SetView(TKV_PreviewScene::TPos centre, double scale);
  // Centres the view on `point` (one of the shown points), near enough for its labels, and
  // marks it; false when the point is not shown.
  bool CentreOn(const TKV_Point* point);
  // The point marked by CentreOn, while it is shown.
  const TKV_Point* MarkedPoint() const { return marked_; }

  // The point under `pixel` (within a few pixels), described for the status bar: name,
  // coordinates as read, height and file; empty when there is none.
  QString PointTextAt(QPointF pixel);

  // Told whenever the point under the pointer changes (empty text: none).
  std::function<void(const QString& text)> PointHovered;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Watch();
  void Stale();
  void PaintDots(QPainter& painter, const TKV_PreviewScene::TBox& box);
  void PaintMarkers(QPainter& painter, const TKV_PreviewScene::TBox& box, bool labels);
  // A ring around the marked point.
  void PaintMark(QPainter& painter);
  TKV_PreviewScene::TBox VisibleBox() const;

  TMObject* shown_ = nullptr;
  TKV_PreviewScene scene_;
  bool stale_ = true;
  bool fitPending_ = true;
  bool hadPoints_ = false;  // the scene before it went stale
  std::vector<TObservation> watches_;
  double scale_ = 1;
  TKV_PreviewScene::TPos centre_;
  QPointF dragFrom_;
  bool dragging_ = false;
  QImage dots_;
  QString hovered_;
  QPointF hoverAt_;
  const TKV_Point* marked_ = nullptr;
};

}  // namespace korvel::shell
