// core/ppForms.cpp
#include "core/ppForms.h"
#include "core/CoreUnits.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Timer.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>
#include <utility>

// Supplies the behaviour the report dialogs share, and the table that leads from an abstract
// dialog class to its concrete form. Setters store a value and then call a virtual method, through
// which the concrete form refreshes itself. The cancel dialog runs its work from its first
// activation; CloseModal then starts a timer whose tick sets the modal result. Warnings raised
// while a mouse button is down are queued and shown from a polling timer. The form table is one
// global list, made by the first registration and freed by ppFormsFinalize.
VCL_DEFINE_CLASS(TppForm)
VCL_DEFINE_CLASS(TppCustomPreviewer)
VCL_DEFINE_CLASS(TppCustomRTFEditor)
VCL_DEFINE_CLASS(TppCustomMailMergeDialog)
VCL_DEFINE_CLASS(TppCustomAutoSearchDialog)
VCL_DEFINE_CLASS(TppCustomPageSettingDialog)
VCL_DEFINE_CLASS(TppCustomPrintDialog)
VCL_DEFINE_CLASS(TppCustomCancelDialog)
VCL_DEFINE_CLASS(TppCustomNoDataDialog)
VCL_DEFINE_CLASS(TppCustomPageSetupDialog)
VCL_DEFINE_CLASS(TppCustomPrintToFileSetupDialog)
VCL_DEFINE_CLASS(TppCustomDataDialog)
VCL_DEFINE_CLASS(TppCustomGroupDialog)
VCL_DEFINE_CLASS(TppCustomFormatDialog)
VCL_DEFINE_CLASS(TppCustomGridDialog)
VCL_DEFINE_CLASS(TppCustomAboutDialog)
VCL_DEFINE_CLASS(TppCustomPositionDialog)
VCL_DEFINE_CLASS(TppCustomBandPositionDialog)
VCL_DEFINE_CLASS(TppCustomMemoDialog)
VCL_DEFINE_CLASS(TppCustomDBTextDialog)
VCL_DEFINE_CLASS(TppCustomDBCalcDialog)
VCL_DEFINE_CLASS(TppCustomCalcTimingDialog)
VCL_DEFINE_CLASS(TppCustomCalcDialog)
VCL_DEFINE_CLASS(TppCustomShiftDialog)
VCL_DEFINE_CLASS(TppCustomDrillDownDialog)
VCL_DEFINE_CLASS(TppCustomTemplateDialog)
VCL_DEFINE_CLASS(TppCustomTemplateErrorDialog)
VCL_DEFINE_CLASS(TppCustomBarCodeDialog)
VCL_DEFINE_CLASS(TppCustomNewDialog)
VCL_DEFINE_CLASS(TppCustomCalcOrderDialog)

// ---- TppForm

void TppForm::destroy()
{
    // Whoever made the dialog hears of its end before anything of it is gone.
    if (CloseHook)
        CloseHook(this);
    if (DestroyHook)
        DestroyHook(this);
    Form::destroy();
}

void TppForm::SetLanguageIndex(int aLanguageIndex)
{
    // Stored first, because LanguageChanged takes no argument and overrides read the index from
    // the form. Setting the same index again still calls it.
    m_languageIndex = aLanguageIndex;
    LanguageChanged();
}

void TppForm::SetReport(TppProducer *aReport)
{
    // A null report is stored and announced like any other, so overrides of ReportAssigned must be
    // ready for it.
    m_report = aReport;
    ReportAssigned();
}

void TppForm::DoCancel()
{
    if (CancelHook)
        CancelHook(this);
}

void TppForm::GetScreenCenter(int &aLeft, int &aTop) const
{
    const QPoint p = screenCenter();
    aLeft = p.x();
    aTop = p.y();
}

void TppForm::ShowWarning(const QString &aText)
{
    // Comes before the branch, so a result that was already set is withdrawn at once, whether the
    // box opens now or later.
    setModalResult(vcl::mrNone);
    // A warning that comes while a mouse button is held down is about the edit the press took the
    // focus from, most often by a press on OK or Apply. A box shown now would take the button's
    // release into its own modal loop: the button would never be clicked, and OK would apply none
    // of the other values the user changed. The box waits until the button is up and its click
    // is over.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        // Warnings raised during one press pile up here and later appear one after the other, in
        // the order they came.
        m_heldWarnings << aText;
        if (!m_releaseWatch) {
            // Made once and reused; as a child of the form it is deleted with it.
            m_releaseWatch = new QTimer(this);
            m_releaseWatch->setInterval(10);
            QObject::connect(m_releaseWatch, &QTimer::timeout, this, [this] { vcl::guarded([this] { showHeldWarnings(); }); });
        }
        m_releaseWatch->start();
        return;
    }
    vcl::messageDlg(aText, vcl::mtWarning, vcl::MsgDlgButtons{vcl::mbOK});
}

void TppForm::showHeldWarnings()
{
    // The timer keeps running while the button is down. If it comes up after 35 ms, the ticks at
    // about 10, 20 and 30 ms return here and the next one goes on.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    // Stopped before any box opens, since the box's own event loop would let the timer fire again.
    m_releaseWatch->stop();
    // The queue is emptied before the first box, so a warning raised while a box is open starts a
    // new queue and does not alter the list being walked.
    const QStringList texts = std::exchange(m_heldWarnings, {});
    for (const QString &text : texts)
        vcl::messageDlg(text, vcl::mtWarning, vcl::MsgDlgButtons{vcl::mbOK});
}

void TppForm::SetReportIcon(const vcl::Icon *aIcon)
{
    if (aIcon && !aIcon->empty())
        setWindowIcon(QIcon(QPixmap::fromImage(aIcon->image())));
}

void TppForm::ExitActiveEdit()
{
    QWidget *focus = QApplication::focusWidget();
    // Focus in another window, or an edit already finished by Return, is left alone; a second
    // signal would process the same value twice.
    if (!focus || !isAncestorOf(focus) || focus == editFinishedByReturn())
        return;
    // Emitting the signal by hand leaves the focus where it is. Directly connected slots have run
    // by the time this method returns.
    if (auto *edit = qobject_cast<QLineEdit *>(focus))
        emit edit->editingFinished();
}

void TppForm::activate()
{
    Form::activate();
    if (ActivateHook)
        ActivateHook(this);
}

// ---- TppUpDown

TppUpDown::TppUpDown(QWidget *aParent) : QWidget(aParent) { resize(16, 21); }

TppUpDown *TppUpDown::CreateForEdit(QLineEdit *aEdit)
{
    auto *upDown = new TppUpDown(aEdit->parentWidget());
    upDown->m_associate = aEdit;
    // The coordinates are those of the shared parent. An edit at (10, 20) sized 100 by 21 gets
    // 16-pixel-wide arrows at (92, 22), 17 high, which leaves a 2-pixel margin at the top, right
    // and bottom.
    upDown->setGeometry(aEdit->x() + aEdit->width() - upDown->width() - 2, aEdit->y() + 2, upDown->width(),
                        aEdit->height() - 4);
    return upDown;
}

void TppUpDown::SetMin(int aMin)
{
    m_min = aMin;
    // Setting the position again moves it into the new range and rewrites the edit: with position
    // 0, SetMin(5) makes it 5.
    SetPosition(m_position);
}

void TppUpDown::SetMax(int aMax)
{
    m_max = aMax;
    SetPosition(m_position);
}

void TppUpDown::SetPosition(int aPosition)
{
    // std::clamp needs its lower bound not to exceed the upper, so a Max below Min counts as Min.
    // SetMin(200) with Max still 100 gives 200, and a following SetMax(300) keeps it.
    m_position = std::clamp(aPosition, m_min, std::max(m_min, m_max));
    if (m_associate)
        m_associate->setText(QString::number(m_position));
}

void TppUpDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect();
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    painter.setPen(Qt::black);
    // Each arrow is three rows of 2, 4 and 6 pixels. At width 16 the upper one covers x 7 to 8, 6
    // to 9 and 5 to 10 going down; the lower one mirrors it from the bottom edge.
    const int w = width() / 2;
    for (int i = 0; i <= 2; ++i) {
        painter.drawLine(w - i - 1, i + 2, w + i, i + 2);
        painter.drawLine(w - i - 1, height() - i - 3, w + i, height() - i - 3);
    }
}

void TppUpDown::mousePressEvent(QMouseEvent *event)
{
    vcl::guarded([&] {
        // y grows downwards, so the upper half steps up. At height 17 the border is 8.5: y 8 gives
        // +1 and y 9 gives -1.
        const int direction = event->position().y() < height() / 2.0 ? 1 : -1;
        if (OnClick)
            OnClick(direction);
        else
            SetPosition(m_position + direction);
    });
}

// ---- the cancel dialog

void TppCustomCancelDialog::create(vcl::Component *aOwner)
{
    TppForm::create(aOwner);
    m_timer = vcl::make<vcl::Timer>(this);
    m_timer->setEnabled(false);
    m_timer->setInterval(10);
    m_timer->setOnTimer([this](vcl::Object *) {
        // Switched off first, so each CloseModal leads to one tick only.
        m_timer->setEnabled(false);
        setModalResult(vcl::mrOk);
    });
}

void TppCustomCancelDialog::destroy()
{
    // Done while the window still exists. After a hide this finds nothing left to do, because
    // giveFocusBack forgets the remembered window.
    if (!m_modal)
        giveFocusBack();
    TppForm::destroy();
}

int TppCustomCancelDialog::ShowModalLoop()
{
    // Set before the dialog is shown, because showEvent and the error path of activate read it. It
    // stays set for the rest of the dialog's life.
    m_modal = true;
    return showModal();
}

// Only starts the timer, so the caller gets control back before the modal result changes.
void TppCustomCancelDialog::CloseModal() { m_timer->setEnabled(true); }

void TppCustomCancelDialog::SetPrintProgress(const QString &aText)
{
    m_printProgress = aText;
    PrintProgressChanged();
}

void TppCustomCancelDialog::activate()
{
    // Calls Form's version and skips TppForm's, which would fire ActivateHook on every activation.
    Form::activate();
    // The print runs from the first activation only: a message box shown during the print takes
    // the activation away and gives it back, and that must not start the print again inside itself.
    TppFormHook hook = std::move(ActivateHook);
    // A moved-from std::function may still hold something, so it is cleared explicitly. The local
    // copy keeps the running hook alive.
    ActivateHook = nullptr;
    if (!hook)
        return;
    try {
        hook(this);
    } catch (...) {
        // The print failed: the dialog still has to end its modal loop, or nobody would.
        if (m_modal)
            CloseModal();
        throw;
    }
}

void TppCustomCancelDialog::showEvent(QShowEvent *event)
{
    // Read before the base class handles the event, to catch the window that was active before
    // this one.
    if (!m_modal)
        m_activeForm = QApplication::activeWindow();
    TppForm::showEvent(event);
}

void TppCustomCancelDialog::hideEvent(QHideEvent *event)
{
    TppForm::hideEvent(event);
    if (!m_modal)
        vcl::guarded([this] { giveFocusBack(); });
}

void TppCustomCancelDialog::giveFocusBack()
{
    // Taken and cleared at once, so that hiding and then destroying restores the focus only once.
    // The QPointer is null if that window has been deleted meanwhile.
    QWidget *form = m_activeForm;
    m_activeForm = nullptr;
    if (!form || form == this)
        return;
    if (!form->isEnabled())
        form->setEnabled(true);
    // Activation is handed over only while this dialog still has it; a user who has gone to
    // another window is not pulled back.
    if (form->isVisible() && form->focusPolicy() != Qt::NoFocus && QApplication::activeWindow() == this)
        form->activateWindow();
}

// ---- small operations of the abstract dialogs

void TppCustomPrintToFileSetupDialog::SetExportReport(TppCustomReport *aReport)
{
    m_exportReport = aReport;
    SaveReportAssigned();
}

void TppCustomGroupDialog::DoGetBreakDescription(const QString &aBreakName, vcl::Object *&aDataPipeline,
                                                 QString &aDescription)
{
    // Without a hook both output arguments keep the values the caller gave them.
    if (OnGetBreakDescription)
        OnGetBreakDescription(this, aBreakName, aDataPipeline, aDescription);
}

void TppCustomPositionDialog::DoApply()
{
    // The modal result is not touched, so applying does not by itself end the dialog.
    if (OnApply)
        OnApply(this);
}

void TppCustomBandPositionDialog::DoApply()
{
    if (OnApply)
        OnApply(this);
}

void TppCustomBarCodeDialog::DoApply()
{
    if (OnApply)
        OnApply(this);
}

void TppCustomCalcTimingDialog::SetCalcComponents(const vcl::StringList &aList) { CalcComponents.assign(const_cast<vcl::StringList *>(&aList)); }
void TppCustomCalcTimingDialog::SetResetComponents(const vcl::StringList &aList) { ResetComponents.assign(const_cast<vcl::StringList *>(&aList)); }
void TppCustomCalcTimingDialog::SetDataPipelines(const vcl::StringList &aList) { DataPipelines.assign(const_cast<vcl::StringList *>(&aList)); }

// ---- the form-class registry

namespace {

// Holds plain pointers, so both class descriptions must outlive the entry.
struct FormClassEntry
{
    const vcl::ClassInfo *abstractClass;
    const vcl::ClassInfo *formClass;
};

// Made on first use, freed at shut-down; in registration order.
std::unique_ptr<QList<FormClassEntry>> g_formClasses;

int indexOfFormClass(const QString &aAbstractName)
{
    if (!g_formClasses)
        return -1;
    // Matches by name and not by address. The answer -1 covers both an unknown name and a table
    // that was not made yet.
    for (int i = 0; i < g_formClasses->size(); ++i)
        if (g_formClasses->at(i).abstractClass->name().compare(aAbstractName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

void ppRegisterFormClass(const vcl::ClassInfo &aAbstractClass, const vcl::ClassInfo &aFormClass)
{
    // Must come before registerClass: when the same form is registered again, removing the old
    // entry afterwards would take the form out of the class registry.
    ppUnRegisterFormClass(&aAbstractClass);
    vcl::ClassRegistry::registerClass(aFormClass);
    if (!g_formClasses)
        g_formClasses = std::make_unique<QList<FormClassEntry>>();
    g_formClasses->append(FormClassEntry{&aAbstractClass, &aFormClass});
}

void ppUnRegisterFormClass(const vcl::ClassInfo *aAbstractClass)
{
    if (!aAbstractClass || !g_formClasses)
        return;
    const int index = indexOfFormClass(aAbstractClass->name());
    if (index < 0)
        return;
    // Read before the removal, which destroys the entry; the loop below then sees only the other
    // entries.
    const vcl::ClassInfo *formClass = g_formClasses->at(index).formClass;
    g_formClasses->removeAt(index);
    // Another abstract class may still name the same form; it stays known to the streams then.
    for (const FormClassEntry &entry : std::as_const(*g_formClasses))
        if (entry.formClass == formClass)
            return;
    vcl::ClassRegistry::unregisterClass(*formClass);
}

const vcl::ClassInfo *ppGetFormClass(const vcl::ClassInfo &aAbstractClass)
{
    // Looks for this exact class and does not try its ancestors. An index of 0 or more also proves
    // that the table exists.
    const int index = indexOfFormClass(aAbstractClass.name());
    return index < 0 ? nullptr : g_formClasses->at(index).formClass;
}

void ppFormsFinalize()
{
    if (!g_formClasses)
        return;
    for (const FormClassEntry &entry : std::as_const(*g_formClasses))
        vcl::ClassRegistry::unregisterClass(*entry.formClass);
    // Back to null, so later lookups answer null and later removals do nothing.
    g_formClasses.reset();
}
