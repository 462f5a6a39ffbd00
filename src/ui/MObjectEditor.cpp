/*
 * Edits a managed object's name and comment: the controls are filled when an object is set and
 * written back when the dialog closes with OK. Closing any other way leaves the object as it was.
 * The caption is worked out again both when an object is loaded and when the new flag changes, so
 * SetObject and SetIsNew may be called in either order. The object is borrowed and has to stay
 * alive while the dialog holds it.
 */
#include "ui/MObjectEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/Guid.h"
#include "model/ManagedObject.h"
#include "ui/MessageBoxes.h"
#include "ui/TextBinder.h"
#include "ui/TextKinds.h"
#include "ui/UiText.h"

namespace korvel::ui {

TfmMObjectEditor::TfmMObjectEditor(QWidget* owner) : TfmOkCancelDialog(owner, "fmMObjectEditor") {
  resize(516, 234);

  pnlName = new QWidget(this);
  pnlName->setObjectName("pnlName");
  auto* nameRow = new QHBoxLayout(pnlName);
  nameRow->setContentsMargins(0, 0, 0, 4);
  lbNameObject = new QLabel(pnlName);
  lbNameObject->setObjectName("lbNameObject");
  edNameObject = new QLineEdit(pnlName);
  edNameObject->setObjectName("edNameObject");
  lbNameObject->setBuddy(edNameObject);
  nameRow->addWidget(lbNameObject);
  nameRow->addWidget(edNameObject, 1);
  ClientLayout()->addWidget(pnlName);

  pnlClient = new QWidget(this);
  pnlClient->setObjectName("Panel1");
  auto* panelLayout = new QVBoxLayout(pnlClient);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  pcPages = new QTabWidget(pnlClient);
  pcPages->setObjectName("pcPages");
  // Made without a parent; addTab below hands the page to the tab widget, which then owns it.
  tsProperty = new QWidget();
  tsProperty->setObjectName("tsProperty");
  auto* pageLayout = new QVBoxLayout(tsProperty);
  pageLayout->setContentsMargins(5, 5, 5, 5);
  // The stretch comes before the comment, so the label and the fixed-height box stay at the bottom
  // of the page however tall the dialog gets.
  pageLayout->addStretch(1);
  lbComment = new QLabel(tsProperty);
  lbComment->setObjectName("lbComment");
  meComment = new QPlainTextEdit(tsProperty);
  meComment->setObjectName("meComment");
  meComment->setFixedHeight(104);
  lbComment->setBuddy(meComment);
  pageLayout->addWidget(lbComment);
  pageLayout->addWidget(meComment);
  pcPages->addTab(tsProperty, QString());
  panelLayout->addWidget(pcPages);
  ClientLayout()->addWidget(pnlClient, 1);

  // A right click on the name label offers to copy the object's GUID.
  pmName = new QMenu(this);
  pmName->setObjectName("pm");
  miCopyGUID = pmName->addAction(QString());
  miCopyGUID->setObjectName("miCopyGUID");
  connect(miCopyGUID, &QAction::triggered, this, &TfmMObjectEditor::CopyGUID);
  // Without this policy Qt does not emit customContextMenuRequested and the menu would not open.
  lbNameObject->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lbNameObject, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmName->popup(lbNameObject->mapToGlobal(at)); });

  // The labels, the tab and the menu action were created without text and get it here, so they
  // must all exist by this point.
  TTextBinder::Of(this)
      .Text(lbNameObject, RS::rsuinamelabel)
      .Tab(pcPages, tsProperty, RS::rsuigeneralpage)
      .Text(lbComment, RS::rsuicommentlabel)
      .Text(miCopyGUID, RS::rsuicopyguid)
      // Computed: the caption names the object edited.
      .Computed([this] { ApplyCaption(); });
  if (QWidget* first = FirstPage()) pcPages->setCurrentWidget(first);
  isNew_ = false;
}

bool TfmMObjectEditor::event(QEvent* event) {
  // The Activated hook runs before the base class handles the event, and the event is still passed
  // on.
  if (event->type() == QEvent::WindowActivate) Activated();
  return TfmOkCancelDialog::event(event);
}

void TfmMObjectEditor::ApplyCaption() {
  if (!editedObject_) {
    setWindowTitle(Tr(RS::rsuieditobjectcaption));
  } else if (isNew_) {
    // A new object is named by its class, as its own name is only a proposal so far; an existing
    // one is named by its display text.
    setWindowTitle(TrFormat(RS::rsuinewobjectcaption,
                            FromQ(TextTemplate(editedObject_->MClass(), TCommandKind::ClassName))));
  } else {
    setWindowTitle(Tr(RS::rsuieditprefix) + DisplayText(*editedObject_, TDisplayKind::Caption));
  }
}

void TfmMObjectEditor::SetIsNew(bool value) {
  isNew_ = value;
  ApplyCaption();
}

void TfmMObjectEditor::SetObject(TMObject* object) {
  // Setting the same object again does not reload it, so text the user has already typed is kept.
  if (object == editedObject_) return;
  // Stored before loading, because ApplyCaption reads this field and not the argument.
  editedObject_ = object;
  LoadFromObject(object);
}

QWidget* TfmMObjectEditor::FirstPage() const { return tsProperty; }

QWidget* TfmMObjectEditor::InitialControl() {
  if (edNameObject->isEnabled()) return edNameObject;
  // Asks isHidden and not isVisible: before the dialog is shown no child is visible, while
  // isHidden already tells whether LoadFromObject hid the box. Null means neither control takes
  // input.
  return meComment->isEnabled() && !meComment->isHidden() ? meComment : nullptr;
}

void TfmMObjectEditor::LoadFromObject(TMObject* object) {
  if (!object) {
    edNameObject->clear();
    edNameObject->setEnabled(false);
    return;
  }
  edNameObject->setText(ToQ(object->GetName()));
  edNameObject->setEnabled(object->CanEditName());
  const bool hasComment = object->MClass()->HasComment();
  lbComment->setVisible(hasComment);
  meComment->setVisible(hasComment);
  if (hasComment) {
    meComment->setPlainText(ToQ(object->GetComment()));
    meComment->setEnabled(object->CanEditComment());
  }
  ApplyCaption();
}

void TfmMObjectEditor::SaveToObject(TMObject* object) {
  if (!object) return;
  object->SetName(FromQ(edNameObject->text()));
  // Both conditions match LoadFromObject: a comment box that was hidden or disabled is not written
  // back.
  if (object->MClass()->HasComment() && object->CanEditComment())
    object->SetComment(FromQ(meComment->toPlainText()));
}

bool TfmMObjectEditor::ValidateName() {
  // Only an empty text fails; the text is not trimmed, so a single space passes.
  if (!edNameObject->text().isEmpty()) return true;
  WarningBox(Tr(RS::rsuinoname));
  edNameObject->setFocus();
  return false;
}

bool TfmMObjectEditor::CanClose(int result) {
  if (result != QDialog::Accepted) return true;
  if (!ValidateName()) return false;
  // The order matters: the derived editor's hook runs on an object that already has the new
  // values, and observers are told last, when both steps are done.
  SaveToObject(editedObject_);
  AfterSaveToObject();
  if (editedObject_) editedObject_->Changed();
  return true;
}

void TfmMObjectEditor::CopyGUID() {
  if (!editedObject_) return;
  QApplication::clipboard()->setText(ToQ(GUIDToString(editedObject_->ObjectGUID())));
}

}  // namespace korvel::ui
