#include "ui/About.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Images.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

#ifndef KORVEL_VERSION
// A build that defines no version still compiles and shows "0" in the version text.
#define KORVEL_VERSION "0"
#endif

namespace korvel::ui {
namespace {

// The caller gives the horizontal alignment and centring in height is added here. The palette is
// copied from the label and just its text colour replaced, so the other colour roles stay as they
// were.
QLabel* InfoLabel(QWidget* parent, const char* name, Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAlignment(alignment | Qt::AlignVCenter);
  QFont font("Arial");
  font.setPixelSize(13);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 128));  // navy
  label->setPalette(palette);
  return label;
}

}  // namespace

QString TfmAbout::ProgramDateText(const QString& programFile) {
  const QFileInfo info(programFile);
  if (programFile.isEmpty() || !info.exists()) return {};
  QDateTime time = info.lastModified();
  // Packed file dates keep even seconds.
  time = time.addSecs(-(time.time().second() % 2));
  // Odd seconds were lowered by one, so 10:15:07 became 10:15:06. The step never leaves the
  // minute: 23:59:59 becomes 23:59:58, and the printed day stays the same.
  return time.toString("dd.MM.yyyy");
}

TfmAbout::TfmAbout(QWidget* owner) : QDialog(owner) {
  setObjectName("fmAbout");
  setFixedSize(568, 365);
  // This call replaces the whole set of window flags, so the title bar, system menu and close
  // button must be named here to be kept.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  QFont font("Tahoma");
  font.setPixelSize(13);
  setFont(font);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* pnTop = new QWidget(this);
  pnTop->setObjectName("pnTop");
  pnTop->setFixedHeight(40);
  auto* top = new QHBoxLayout(pnTop);
  top->setContentsMargins(8, 2, 8, 2);
  lbProgramName = InfoLabel(pnTop, "lbProgramName", Qt::AlignLeft);
  // Made without a parent; addLayout below hands it to the top row, which then owns it.
  auto* versions = new QVBoxLayout();
  versions->setSpacing(0);
  lbNomVersion = InfoLabel(pnTop, "lbNomVersion", Qt::AlignRight);
  lbDateVersion = InfoLabel(pnTop, "lbDateVersion", Qt::AlignRight);
  versions->addWidget(lbNomVersion);
  versions->addWidget(lbDateVersion);
  top->addWidget(lbProgramName, 1);
  top->addLayout(versions);
  layout->addWidget(pnTop);

  imgSplash = new QLabel(this);
  imgSplash->setObjectName("imgSplash");
  imgSplash->setAlignment(Qt::AlignCenter);
  imgSplash->setPixmap(ImageIcon(TActionImage::ExportDrawing).pixmap(160, 160));
  // The other bands take 40 + 26 + 37 = 103 of the 365 pixels, and the stretch gives the remaining
  // 262 to the picture, which is centred there.
  layout->addWidget(imgSplash, 1);

  auto* pnBottom = new QWidget(this);
  pnBottom->setObjectName("Panel1");
  pnBottom->setFixedHeight(26);
  auto* bottom = new QHBoxLayout(pnBottom);
  bottom->setContentsMargins(8, 0, 8, 0);
  lbTrademark = InfoLabel(pnBottom, "lbTrademark", Qt::AlignLeft);
  lbCopyright = InfoLabel(pnBottom, "lbCopyright", Qt::AlignRight);
  bottom->addWidget(lbTrademark, 1);
  bottom->addWidget(lbCopyright, 1);
  layout->addWidget(pnBottom);

  auto* pnlButtons = new QFrame(this);
  pnlButtons->setObjectName("pnlButtons");
  pnlButtons->setFixedHeight(37);
  pnlButtons->setFrameShape(QFrame::StyledPanel);
  pnlButtons->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(0, 1, 0, 1);
  btnOk = new QPushButton("OK", pnlButtons);
  btnOk->setObjectName("btnOk");
  btnOk->setFixedSize(141, 35);
  QFont buttonFont("Tahoma");
  buttonFont.setPixelSize(17);
  btnOk->setFont(buttonFont);
  btnOk->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addStretch(1);
  layout->addWidget(pnlButtons);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

  TTextBinder::Of(this)
      .WindowTitle(this, RS::rsuiaboutcaption)
      .Text(lbProgramName, RS::rsuiaboutprogramname)
      .Text(lbTrademark, RS::rsuiabouttrademark)
      .Text(lbCopyright, RS::rsuiaboutcopyright)
      // Computed: the version is formatted into its text, and the date is the program
      // file's, with a text of its own only when it cannot be read.
      .Computed([this] {
        lbNomVersion->setText(TrFormat(RS::rsuiaboutversion, std::string(KORVEL_VERSION)));
        const QString date = ProgramDateText(QApplication::applicationFilePath());
        lbDateVersion->setText(date.isEmpty() ? Tr(RS::rsuiaboutnodate) : date);
      });
}

}  // namespace korvel::ui
