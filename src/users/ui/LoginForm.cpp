/*
 * Builds the login window and fills it whenever it becomes active; the typed login, the password
 * and the check box state stay in the controls. The constructor stacks a picture band, a hidden
 * message line and the grid of fields in the client area of the base dialog. FormActivate is the
 * one place that fills in the login name and moves the focus, and both BeforeExecute and the
 * WindowActivate event lead to it. It can therefore run several times for one dialog and must keep
 * a login that is already there.
 */
#include "users/ui/LoginForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/LoginName.h"
#include "ui/About.h"
#include "ui/Images.h"
#include "ui/TextBinder.h"
#include "ui/UiText.h"

#ifndef KORVEL_VERSION
// Lets the file compile when the build defines no version. A value from the build must be a string
// literal, since a std::string is made from it below.
#define KORVEL_VERSION "0"
#endif

namespace korvel::users {

using ui::Tr;

namespace {

// The operating system's call takes a name of at most this many characters (with its end).
constexpr qsizetype kLoginNameBuffer = 100;

QLabel* FontLabel(QWidget* parent, const char* name, const char* family, QColor color) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  QFont font(family);
  font.setPixelSize(13);
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

}  // namespace

TfmLoginForm::TfmLoginForm(QWidget* owner) : TfmOkCancelDialog(owner, "fmLoginForm") {
  setObjectName("fmLoginForm");
  resize(519, 251);
  // setWindowFlags replaces the whole set, so the title and each button are named here. It also
  // hides a window already on screen, so it belongs before the first show.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  // The picture band across the top, with the version and its date at its top right.
  imgSplash = new QLabel(this);
  imgSplash->setObjectName("imgSplash");
  imgSplash->setFixedHeight(95);
  imgSplash->setMinimumWidth(509);
  imgSplash->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  imgSplash->setIndent(12);
  imgSplash->setPixmap(ui::ImageIcon(ui::TTreeImage::User).pixmap(72, 72));
  // A label does not fill its background by default; without this the Window color set below would
  // not show.
  imgSplash->setAutoFillBackground(true);
  QPalette sky = imgSplash->palette();
  sky.setColor(QPalette::Window, QColor(0xE8, 0xF0, 0xFF));
  imgSplash->setPalette(sky);
  lbVersionInfo = FontLabel(imgSplash, "lbVersionInfo", "Arial", QColor(0, 0, 128));
  lbDateVersion = FontLabel(imgSplash, "lbDateVersion", "Arial", QColor(0, 0, 128));
  // The layout sits on the picture label itself, so both texts lie over the band, opposite the
  // left-aligned picture.
  auto* versions = new QVBoxLayout(imgSplash);
  versions->setContentsMargins(4, 4, 8, 4);
  for (QLabel* label : {lbVersionInfo, lbDateVersion}) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    versions->addWidget(label, 0, Qt::AlignRight);
  }
  versions->addStretch(1);
  ClientLayout()->addWidget(imgSplash);

  // While hidden, this line takes no room in the layout and the fields stand directly under the
  // band.
  lblInfo = FontLabel(this, "lblInfo", "Tahoma", QColor(0xFF, 0, 0));
  lblInfo->hide();
  ClientLayout()->addWidget(lblInfo);

  auto* fields = new QGridLayout();
  fields->setContentsMargins(8, 8, 8, 0);
  fields->setHorizontalSpacing(10);
  edLogin = new QLineEdit(this);
  edLogin->setObjectName("edLogin");
  lbLogin = new QLabel(this);
  lbLogin->setObjectName("Label1");
  lbLogin->setBuddy(edLogin);
  edPassword = new QLineEdit(this);
  edPassword->setObjectName("edPassword");
  edPassword->setEchoMode(QLineEdit::Password);
  edPassword->setStyleSheet("lineedit-password-character: 42");  // "*"
  lbPassword = new QLabel(this);
  lbPassword->setObjectName("Label2");
  lbPassword->setBuddy(edPassword);
  cbxSavePassword = new QCheckBox(this);
  cbxSavePassword->setObjectName("cbxSavePassword");
  fields->addWidget(lbLogin, 0, 0);
  fields->addWidget(edLogin, 0, 1);
  fields->addWidget(lbPassword, 1, 0);
  fields->addWidget(edPassword, 1, 1);
  fields->addWidget(cbxSavePassword, 2, 1);
  fields->setColumnStretch(1, 1);
  ClientLayout()->addLayout(fields);
  ClientLayout()->addStretch(1);
  // Each call puts its second control right after its first, so the pairs are chained in this
  // order.
  setTabOrder(edLogin, edPassword);
  setTabOrder(edPassword, cbxSavePassword);

  ui::TTextBinder::Of(this)
      .WindowTitle(this, RS::rsloginformcaption)
      .Text(lbLogin, RS::rsloginlabel)
      .ToolTip(edLogin, RS::rsloginhint)
      .Text(lbPassword, RS::rsloginpasswordlabel)
      .ToolTip(edPassword, RS::rsloginpasswordhint)
      .Text(cbxSavePassword, RS::rsloginsavepassword)
      .ToolTip(cbxSavePassword, RS::rsloginsavepasswordhint)
      .ToolTip(btOk, RS::rsloginokhint)
      .ToolTip(btCancel, RS::rslogincancelhint)
      .ToolTip(btHelp, RS::rsloginhelphint)
      // Computed: the version is formatted into its text.
      .Computed([this] {
        lbVersionInfo->setText(ui::TrFormat(RS::rsuiaboutversion, std::string(KORVEL_VERSION)));
      });
}

// The event comes again on each return to the window: a login that was emptied is filled in anew
// and the focus moves. The base class still gets the event afterwards.
bool TfmLoginForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return TfmOkCancelDialog::event(event);
}

QWidget* TfmLoginForm::InitialControl() { return edPassword; }

void TfmLoginForm::BeforeExecute() { FormActivate(); }

void TfmLoginForm::FormActivate() {
  // isHidden, not isVisible: before the window is shown its children are not visible yet, and the
  // date would be left out.
  if (!lbVersionInfo->isHidden())
    lbDateVersion->setText(ui::TfmAbout::ProgramDateText(QApplication::applicationFilePath()));
  const QString name = ui::ToQ(LoginName());
  // Names of up to 99 characters are taken; a longer one leaves edLogin empty, and the focus then
  // goes there.
  if (edLogin->text().isEmpty() && name.size() < kLoginNameBuffer) edLogin->setText(name);
  (edLogin->text().isEmpty() ? edLogin : edPassword)->setFocus();
}

}  // namespace korvel::users
