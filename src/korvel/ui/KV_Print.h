// Printing the drawing: what the preview shows in view, or the whole project, on one page
// with a header line (project and what is printed), to a printer, through a print preview,
// or into a PDF file. TfmKV_Print asks what and where; the painting itself is one function
// that any paint device takes, so the PDF output is tested without a printer or a dialog.
#pragma once

#include <QString>

#include "korvel/ui/KV_PreviewScene.h"
#include "ui/OkCancelDialog.h"

class QPainter;
class QRadioButton;
class QGroupBox;
class QRectF;

namespace korvel {
class TMObject;
}

namespace korvel::shell {

class TfrKV_Preview;

// What is printed: the object and, for the part in view, the view's centre, scale and size.
struct TKV_PrintJob {
  TMObject* object = nullptr;
  bool inView = false;
  TKV_PreviewScene::TPos centre;
  double scale = 1;
  double viewWidth = 0, viewHeight = 0;  // pixels
  QString header;
};

// The job for the drawing `preview` shows: its view (`inView`), or the whole `project`.
TKV_PrintJob PrintJobOf(TfrKV_Preview& preview, TMObject* project, bool inView);

// Paints the job's drawing into `page` (device coordinates of `painter`): the header at the
// top, the drawing fitted into the rest.
void PaintDrawing(QPainter& painter, const QRectF& page, const TKV_PrintJob& job);

// Writes the job as a one-page PDF (A4, landscape) at `path`, through a temporary file
// renamed over it when complete. Raises EFileError when it cannot be written.
void WriteDrawingPdf(const QString& path, const TKV_PrintJob& job);

// Whether this build can print on a printer (Qt's print support); the PDF output is always
// there.
bool CanPrintOnPrinter();

class TfmKV_Print : public ui::TfmOkCancelDialog {
  Q_OBJECT

 public:
  TfmKV_Print(QWidget* owner, TfrKV_Preview* preview, TMObject* project);

  // Prints, previews or writes the PDF as chosen; the PDF's path is asked through the file
  // dialogs (ui/FileDialogs.h). Whether something was printed or written.
  void Apply() override;
  // What the last Apply did, for the status bar (empty: nothing).
  QString Outcome() const { return outcome_; }

 private:
  TKV_PrintJob Job() const;
  TfrKV_Preview* preview_;
  TMObject* project_;
  QString outcome_;

 private:
  // The controls; tests reach them by their object names.
  QGroupBox* gbWhat = nullptr;
  QRadioButton* rbInView = nullptr;
  QRadioButton* rbWhole = nullptr;
  QGroupBox* gbWhere = nullptr;
  QRadioButton* rbPrinter = nullptr;
  QRadioButton* rbPreview = nullptr;
  QRadioButton* rbPdf = nullptr;
};

}  // namespace korvel::shell
