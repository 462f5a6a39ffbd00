/*
 * Turns the drawing a preview shows into one printed page. A job is first captured from the live
 * preview (object, view, header text), and from then on the painting works from that job and a
 * second, hidden preview widget of its own, so the one on the screen is not resized or moved. PDF
 * output and printer output share the same painting function and the same page layout; they differ
 * in the device and in how the page size is obtained. The dialog picks the job and the target, and
 * leaves a status text behind when something was done.
 */
#include "korvel/ui/KV_Print.h"

#include <QBuffer>
#include <QGroupBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/AtomicFile.h"
#include "korvel/ui/KV_Preview.h"
#include "model/ManagedObject.h"
#include "ui/FileDialogs.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

#if KORVEL_PRINTING
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#endif

namespace korvel::shell {
namespace {

// The drawing is laid out on a sheet this many pixels across its longer side, then scaled
// onto the page: markers and labels keep the sizes they have on the screen.
constexpr double kSheetPixels = 1600;

// The page of a PDF or a printer: A4, landscape, margins of 10 mm.
QPageLayout PageLayout() {
  // Landscape A4 is 297 by 210 mm, so these margins leave 277 by 190 mm to paint on.
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                     QPageLayout::Millimeter);
}

}  // namespace

// A request for the view falls back to the whole project when the preview shows no object, so
// callers read job.inView rather than trust what they asked for. With no project either,
// job.object stays null.
TKV_PrintJob PrintJobOf(TfrKV_Preview& preview, TMObject* project, bool inView) {
  TKV_PrintJob job;
  job.inView = inView && preview.ShownObject();
  job.object = job.inView ? preview.ShownObject() : project;
  if (job.inView) {
    // Called for its effect, the result is dropped: the scene has to be built and fitted before
    // the centre and scale below are read from it.
    preview.Scene();
    job.centre = preview.Centre();
    job.scale = preview.Scale();
    job.viewWidth = preview.width();
    job.viewHeight = preview.height();
  }
  const QString project_name = project ? ui::ToQ(project->GetName()) : QString();
  const QString shown = job.object ? ui::ToQ(job.object->GetName()) : QString();
  // The second argument is the shown object's name for a view, and the fixed text for the whole
  // project otherwise.
  job.header = ui::TrFormat(RS::rskv_printheader, ui::FromQ(project_name),
                            ui::FromQ(job.inView ? shown : ui::Tr(RS::rskv_printwhole)));
  return job;
}

void PaintDrawing(QPainter& painter, const QRectF& page, const TKV_PrintJob& job) {
  painter.save();
  // The header line.
  QFont font = painter.font();
  // The font follows the page height, with 8 pixels as the floor for small pages. A4 landscape at
  // 300 dpi is about 2244 pixels high inside its margins, which gives 49 pixels of font and a
  // header strip of 78.4.
  font.setPixelSize(std::max(8, static_cast<int>(page.height() / 45)));
  painter.setFont(font);
  const double headerHeight = font.pixelSize() * 1.6;
  painter.setPen(Qt::black);
  painter.drawText(QRectF(page.left(), page.top(), page.width(), headerHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, job.header);
  const QRectF area(page.left(), page.top() + headerHeight, page.width(),
                    page.height() - headerHeight);
  // The drawing, laid out on a sheet of screen-like pixels and scaled onto the area.
  const double factor = std::max(area.width(), area.height()) / kSheetPixels;
  // A preview without a parent that lives for this call and is not shown; it does the layout and
  // drawing exactly as the widget on the screen does.
  TfrKV_Preview sheet(nullptr);
  sheet.setAttribute(Qt::WA_DontShowOnScreen);
  // With the 300 dpi page the area is about 3271 by 2166, the factor about 2.04 and the sheet
  // about 1600 by 1059 pixels. The size must be set before Scene() runs, because the fit depends
  // on it. The floor of 1 keeps a tiny page from giving an empty widget.
  sheet.resize(std::max(1, static_cast<int>(area.width() / factor)),
               std::max(1, static_cast<int>(area.height() / factor)));
  sheet.ShowObject(job.object);
  sheet.Scene();  // built and fitted in
  // Without a usable view size the fitted drawing stays as it is; the test also keeps the
  // divisions below from dividing by zero.
  if (job.inView && job.viewWidth > 0 && job.viewHeight > 0) {
    // The same part of the drawing as on the screen, as large as the sheet takes it.
    const double grow = std::min(sheet.width() / job.viewWidth, sheet.height() / job.viewHeight);
    // The smaller ratio wins, so nothing that was in view is cut off. A view of 800 by 600 on a
    // sheet of 1600 by 1059 gives min(2, 1.765) = 1.765; across the width there is then room left,
    // and the sheet shows a little more than the screen did.
    sheet.SetView(job.centre, job.scale * grow);
  }
  // Move first, then scale: the offset is in page units and would be multiplied by the factor the
  // other way round. From here on all coordinates are sheet pixels.
  painter.translate(area.topLeft());
  painter.scale(factor, factor);
  painter.setClipRect(QRectF(0, 0, sheet.width(), sheet.height()));
  // DrawWindowBackground is left out of the flags, so no window background is forced onto the
  // paper.
  sheet.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  // The clip ends before the frame is drawn, since the frame runs along its very edge. Pen width 0
  // is cosmetic in Qt: the line stays one device pixel wide despite the scaling.
  painter.setClipping(false);
  painter.setPen(QPen(Qt::gray, 0));
  painter.drawRect(QRectF(0, 0, sheet.width(), sheet.height()));
  painter.restore();
}

void WriteDrawingPdf(const QString& path, const TKV_PrintJob& job) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner block matters: at its end the painter goes first and then the writer, which
    // completes the PDF in the buffer. Reading the buffer before that would give a truncated
    // document.
    QPdfWriter pdf(&buffer);
    // Set before the paint rectangle is computed, which converts millimetres to pixels at this
    // resolution.
    pdf.setResolution(300);
    pdf.setPageLayout(PageLayout());
    pdf.setTitle(job.header);
    pdf.setCreator(QStringLiteral("Korvel"));
    // The painter starts at the top left corner inside the margins.
    QPainter painter(&pdf);
    const QRect paintRect = pdf.pageLayout().paintRectPixels(pdf.resolution());
    PaintDrawing(painter, QRectF(QPointF(0, 0), QSizeF(paintRect.size())), job);
  }
  // Reached once the whole document is in memory, so a failure while painting leaves an existing
  // file at the path untouched.
  WriteFileAtomically(ui::FromQ(path), buffer.data().toStdString());
}

// Decided when the program is compiled. The same switch encloses the printer part of Apply, so the
// buttons offered and the code behind them agree.
bool CanPrintOnPrinter() {
#if KORVEL_PRINTING
  return true;
#else
  return false;
#endif
}

// ---------------------------------------------------------------- the dialog
TfmKV_Print::TfmKV_Print(QWidget* owner, TfrKV_Preview* preview, TMObject* project)
    : ui::TfmOkCancelDialog(owner, "fmKV_Print"), preview_(preview), project_(project) {
  setObjectName("fmKV_Print");
  // Makes a titled box of radio buttons, storing each through the pointer given. Buttons and names
  // are matched by position, so both lists must have the same length. Sharing the box as parent
  // makes the buttons of one group exclude each other without touching the other group.
  auto group = [this](const char* name, std::initializer_list<QRadioButton**> buttons,
                      std::initializer_list<const char*> names) {
    auto* box = new QGroupBox(this);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    auto nameIt = names.begin();
    for (QRadioButton** button : buttons) {
      *button = new QRadioButton(box);
      (*button)->setObjectName(*nameIt++);
      layout->addWidget(*button);
    }
    ClientLayout()->addWidget(box);
    return box;
  };
  gbWhat = group("gbWhat", {&rbInView, &rbWhole}, {"rbInView", "rbWhole"});
  gbWhere = group("gbWhere", {&rbPrinter, &rbPreview, &rbPdf}, {"rbPrinter", "rbPreview", "rbPdf"});
  ClientLayout()->addStretch(1);
  rbInView->setChecked(true);
  rbInView->setEnabled(preview_ && preview_->ShownObject());
  // Moves the choice off a disabled button, so that the dialog does not open with an option that
  // cannot be used.
  if (!rbInView->isEnabled()) rbWhole->setChecked(true);
  rbPrinter->setEnabled(CanPrintOnPrinter());
  rbPreview->setEnabled(CanPrintOnPrinter());
  (CanPrintOnPrinter() ? rbPreview : rbPdf)->setChecked(true);
  ui::TTextBinder& texts = ui::TTextBinder::Of(this)
                               .WindowTitle(this, RS::rskv_printtitle)
                               .Text(gbWhat, RS::rskv_printwhat)
                               .Text(rbInView, RS::rskv_printinview)
                               .Text(rbWhole, RS::rskv_printwhole)
                               .Text(gbWhere, RS::rskv_printwhere)
                               .Text(rbPrinter, RS::rskv_printprinter)
                               .Text(rbPreview, RS::rskv_printpreview)
                               .Text(rbPdf, RS::rskv_printpdf);
  // Printing on a printer says why it is not offered, where it is not.
  if (!CanPrintOnPrinter()) texts.ToolTip(rbPrinter, RS::rskv_noprinting);
}

// Dereferences the preview, so callers check it for null first, as Apply does.
TKV_PrintJob TfmKV_Print::Job() const {
  return PrintJobOf(*preview_, project_, rbInView->isChecked());
}

void TfmKV_Print::Apply() {
  // Cleared first, so that every early return below, such as a cancelled dialog, reports that
  // nothing was done.
  outcome_.clear();
  if (!preview_) return;
  // Taken before any further dialog opens: the view printed is the one at this moment.
  const TKV_PrintJob job = Job();
  if (rbPdf->isChecked()) {
    ui::TFileDialogRequest request;
    request.Kind = ui::TFileDialogKind::Save;
    request.Title = ui::Tr(RS::rskv_pdftitle);
    request.Filter = ui::Tr(RS::rskv_pdffilter);
    request.DefaultExt = "pdf";
    request.FileName = (project_ ? ui::ToQ(project_->GetName()) : QString("korvel")) + ".pdf";
    const QStringList chosen = ui::RunFileDialog(request, this);
    if (chosen.isEmpty()) return;
    // An error leaves through here before the outcome is set, so a failed write does not report
    // success.
    WriteDrawingPdf(chosen.front(), job);
    outcome_ = ui::TrFormat(RS::rskv_pdfwritten, ui::FromQ(chosen.front()));
    return;
  }
#if KORVEL_PRINTING
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(PageLayout());
  printer.setDocName(job.header);
  // Shared by the preview and the direct print. The page size is asked from the device on each
  // call, so paper or orientation changed in a dialog is honoured. The job is captured by
  // reference, which holds because it outlives both modal dialogs.
  auto paint = [&job](QPrinter* device) {
    QPainter painter(device);
    PaintDrawing(painter, QRectF(QPointF(0, 0), device->pageRect(QPrinter::DevicePixel).size()),
                 job);
  };
  if (rbPreview->isChecked()) {
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName("fmKV_PrintPreview");
    // The signal comes again whenever the preview needs its page anew, so painting must not change
    // the job.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, paint);
    if (preview.exec() == QDialog::Accepted) outcome_ = ui::Tr(RS::rskv_printed);
    return;
  }
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Painted after the dialog is accepted, as the dialog puts the user's printer and page settings
  // into this same printer object.
  paint(&printer);
  outcome_ = ui::Tr(RS::rskv_printed);
#endif
}

}  // namespace korvel::shell
