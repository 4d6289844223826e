// output/ppPreview_Form.cpp
// The print-preview window (unit ppPrvDlg).
#include "output/ppPreview.h"

#include "core/ppProd.h"
#include "core/ppUtils.h"
#include "output/OutputUnits.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"

#include <QIcon>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

VCL_DEFINE_CLASS(TppPrintPreview)

void TppPrintPreview::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppPrintPreview"));
    setCaption(QStringLiteral("Print Preview"));
    setPosition(vcl::poScreenCenter);
    resize(547, 323);
    QFont font(vcl::mapFontFamily(QStringLiteral("MS Sans Serif")));
    font.setPixelSize(11);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, vcl::toQColor(vcl::clBtnFace));
    setPalette(palette);
    // The window's own icon until the producer gives it the report's.
    setWindowIcon(QIcon(ppLoadGlyph(QStringLiteral("PPPRINTPREVIEW"))));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(true);
    layout->addWidget(m_statusBar);
    m_preview = TppPreviewPlugIn::CreateInstance(this);
    m_preview->SetStatusBar(m_statusBar);
    m_preview->CloseHook = [this](TppCustomPreview *) { closeForm(); };
}

void TppPrintPreview::destroy()
{
    if (m_preview) {
        m_preview->EndPreview();
        m_preview.reset();
    }
    inherited::destroy();
}

TppViewer *TppPrintPreview::GetViewer() const { return m_preview ? m_preview->Viewer() : nullptr; }

void TppPrintPreview::Init()
{
    if (!m_preview)
        return;
    if (Report())
        m_preview->Viewer()->SetReport(Report());
    m_preview->BeginPreview();
}

void TppPrintPreview::LanguageChanged()
{
    setCaption(ppLoadStr(23));
    if (m_preview)
        m_preview->LanguageChanged();
}

void TppPrintPreview::doClose(vcl::CloseAction &aAction)
{
    inherited::doClose(aAction);
    TppViewer *viewer = GetViewer();
    if (viewer && viewer->IsBusy()) {
        // Pages are being made for this window: the job is still on the stack below this close
        // (its status texts let the close in). Freeing the window now would free the screen device
        // under the job; the job is cancelled and the window closes once it has ended.
        viewer->Cancel();
        hide();
        aAction = vcl::caNone;
        QTimer::singleShot(0, this, [this] { vcl::guarded([this] { closeForm(); }); });
        return;
    }
    aAction = vcl::caFree;
}

void TppPrintPreview::keyPressEvent(QKeyEvent *aEvent)
{
    bool used = false;
    vcl::guarded([&] { used = m_preview && m_preview->KeyDown(aEvent->key(), aEvent->modifiers()); });
    if (!used)
        inherited::keyPressEvent(aEvent);
}

void ppPrvDlgInitialize()
{
    ppRegisterFormClass(TppCustomPreviewer::staticClassInfo(), TppPrintPreview::staticClassInfo());
}

void ppPrvDlgFinalize() { ppUnRegisterFormClass(&TppCustomPreviewer::staticClassInfo()); }
