/*
 * Shows a point file as read-only text with one line marked. Of finds the window's viewer or makes
 * it, and ShowFile then reads the file, rebuilds the text, marks the line and ends in ShowTitles,
 * which words the caption and the label from path_, line_ and reason_. Line numbers count from 1
 * and 0 means no mark, while the editor's text blocks count from 0.
 */
#include "korvel/ui/KV_FileViewer.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "base/FileRead.h"
#include "points/TextLines.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

namespace korvel::shell {

TfmKV_FileViewer::TfmKV_FileViewer(QWidget* owner) : QDialog(owner) {
  setObjectName("fmKV_FileViewer");
  setModal(false);
  // A closed viewer deletes itself, so callers should ask Of again rather than keep the pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(760, 520);
  auto* layout = new QVBoxLayout(this);
  mmText = new QPlainTextEdit(this);
  mmText->setObjectName("mmText");
  mmText->setReadOnly(true);
  mmText->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  mmText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  layout->addWidget(mmText, 1);
  lbLine = new QLabel(this);
  lbLine->setObjectName("lbLine");
  lbLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(lbLine);
  ui::TTextBinder::Of(this).Computed([this] { ShowTitles(); });
}

TfmKV_FileViewer* TfmKV_FileViewer::Of(QWidget* owner) {
  // Without an owner there is no window to search, so each such call makes a new viewer.
  QWidget* window = owner ? owner->window() : nullptr;
  if (window)
    if (auto* viewer =
            window->findChild<TfmKV_FileViewer*>("fmKV_FileViewer", Qt::FindDirectChildrenOnly))
      return viewer;
  return new TfmKV_FileViewer(window);
}

void TfmKV_FileViewer::ShowFile(const QString& path, TKV_Encoding encoding, long long line,
                                const QString& reason) {
  // As the reader sees the file: decoded, broken into lines at CR LF, LF or CR.
  TTextLines lines(DecodePointFileText(ReadFileBytes(ui::FromQ(path)), encoding).text);
  QString text;
  for (std::size_t i = 0; i < lines.Count(); ++i) {
    // Breaks go between lines and not after the last: 3 lines get 2 breaks and so 3 blocks, which
    // keeps line n in block n - 1.
    if (i) text += '\n';
    text += ui::ToQ(lines[i]);
  }
  // Nothing of the viewer is changed before this point, so an exception while reading leaves the
  // old text and titles together.
  path_ = path;
  reason_ = reason;
  // A line outside the text becomes 0: in a file of 10 lines, 12 marks nothing. Testing for at
  // least 1 first keeps a negative number from turning into a huge unsigned one.
  line_ = line >= 1 && static_cast<std::size_t>(line) <= lines.Count() ? line : 0;
  mmText->setPlainText(text);
  QList<QTextEdit::ExtraSelection> marks;
  if (line_) {
    QTextCursor cursor(mmText->document()->findBlockByNumber(static_cast<int>(line_ - 1)));
    QTextEdit::ExtraSelection mark;
    mark.cursor = cursor;
    mark.format.setBackground(QColor(0xFF, 0xE8, 0x80));
    // The cursor selects no characters; this property paints the whole width of its line.
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks << mark;
    mmText->setTextCursor(cursor);
    mmText->centerCursor();
  }
  // Also set when the list is empty, which removes the mark of the call before.
  mmText->setExtraSelections(marks);
  // Comes last because the label includes LineCount, which is taken from the new text.
  ShowTitles();
}

long long TfmKV_FileViewer::LineCount() const { return mmText->document()->blockCount(); }

QString TfmKV_FileViewer::MarkedText() const {
  return line_ ? mmText->document()->findBlockByNumber(static_cast<int>(line_ - 1)).text()
               : QString();
}

// The position is the top left corner of the visible text; the block found there counts from 0,
// hence the 1 added.
long long TfmKV_FileViewer::FirstVisibleLine() const {
  return mmText->cursorForPosition(QPoint(0, 0)).blockNumber() + 1;
}

void TfmKV_FileViewer::ShowTitles() {
  const QString name = QFileInfo(path_).fileName();
  setWindowTitle(line_ ? ui::TrFormat(RS::rskv_viewertitle, ui::FromQ(name), line_) : name);
  lbLine->setText(line_ ? ui::TrFormat(RS::rskv_viewerline, line_, LineCount(), ui::FromQ(reason_))
                        : ui::TrFormat(RS::rskv_viewerfile, ui::FromQ(path_)));
}

}  // namespace korvel::shell
