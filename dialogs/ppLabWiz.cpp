// dialogs/ppLabWiz.cpp
#include "dialogs/ppLabWiz.h"
#include "dialogs/DialogUnits.h"

#include "components/ppCtrls_Graphic.h"
#include "core/ppBandKinds.h"
#include "core/ppBands.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "dialogs/ppDlgUtils.h"
#include "dialogs/ppRptWiz.h"
#include "output/ppViewr.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringList.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

VCL_DEFINE_CLASS(TppLabelTemplateWizardDialog)
VCL_DEFINE_CLASS(TppLabelTemplateWizard)

namespace {

QLabel *label(QWidget *aParent, int aX, int aY, int aW = 120, int aH = 16)
{
    auto *l = new QLabel(aParent);
    l->setGeometry(aX, aY, aW, aH);
    return l;
}

/// A size as the label information shows it: 7 significant digits and the unit's mark.
QString sizeText(float aValue, uint8_t aUnits)
{
    const QString number = ppFormatGeneral7(aValue);
    if (aUnits == utInches)
        return number + QLatin1Char('"');
    if (aUnits == utMillimeters)
        return number + QStringLiteral("mm");
    return number;
}

const TppLabelSet *setOf(const QVariant &aData) { return static_cast<const TppLabelSet *>(aData.value<const void *>()); }

} // namespace

// ---- the dialog

void TppLabelTemplateWizardDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    Wizard = nullptr;
    buildControls();
    buildPreviewReport();
    wire();
    SetPrinterKind(false);
    FillPaperTrays();
}

void TppLabelTemplateWizardDialog::destroy()
{
    // The viewer lets go of the report before either goes.
    if (m_viewer) {
        m_viewer->SetReport(nullptr);
        vcl::freeAndNil(m_viewer);
    }
    inherited::destroy();
}

void TppLabelTemplateWizardDialog::buildControls()
{
    setFixedSize(620, 400);
    setCaption(QStringLiteral("Label Templates"));
    auto *printer = new QGroupBox(this);
    printer->setGeometry(10, 10, 250, 110);
    lblPrinterInfo = label(this, 18, 4, 120);
    lblPrinterInfo->setAutoFillBackground(true);
    rdbDotMatrix = new QRadioButton(QStringLiteral("Dot Matrix"), printer);
    rdbDotMatrix->setGeometry(10, 18, 230, 20);
    rdbDotMatrix->setProperty("tag", 1);
    rdbLaser = new QRadioButton(QStringLiteral("Laser and Ink Jet"), printer);
    rdbLaser->setGeometry(10, 40, 230, 20);
    rdbLaser->setProperty("tag", 0);
    rdbLaser->setChecked(true);
    lblPaperTray = label(printer, 10, 64, 230);
    lblPaperTray->setText(QStringLiteral("Paper Tray"));
    cbxPaperTrays = new QComboBox(printer);
    cbxPaperTrays->setGeometry(10, 80, 230, 24);

    lblProducts = label(this, 10, 128, 250);
    lblProducts->setText(QStringLiteral("Products"));
    cbxLabelProducts = new QComboBox(this);
    cbxLabelProducts->setEditable(true);
    cbxLabelProducts->setInsertPolicy(QComboBox::NoInsert);
    cbxLabelProducts->setGeometry(10, 146, 250, 24);
    lbxLabels = new QListWidget(this);
    lbxLabels->setGeometry(10, 176, 250, 120);

    auto *info = new QGroupBox(this);
    info->setGeometry(10, 306, 250, 84);
    lblLabelInfo = label(this, 18, 300, 120);
    lblLabelInfo->setAutoFillBackground(true);
    lblLabelInfoType = label(info, 10, 12, 70);
    lblLabelInfoHeight = label(info, 10, 30, 70);
    lblLabelInfoWidth = label(info, 10, 48, 70);
    lblLabelInfoPageSize = label(info, 10, 66, 70);
    lblType = label(info, 84, 12, 160);
    lblHeight = label(info, 84, 30, 160);
    lblWidth = label(info, 84, 48, 160);
    lblPageSize = label(info, 84, 66, 160);
    lblLabelInfoType->setText(QStringLiteral("Type:"));
    lblLabelInfoHeight->setText(QStringLiteral("Height:"));
    lblLabelInfoWidth->setText(QStringLiteral("Width:"));
    lblLabelInfoPageSize->setText(QStringLiteral("Page Size:"));

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setGeometry(440, 366, 80, 26);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setGeometry(530, 366, 80, 26);
    setButtonModalResult(btnOK, vcl::mrOk);
    setButtonModalResult(btnCancel, vcl::mrCancel);
}

void TppLabelTemplateWizardDialog::buildPreviewReport()
{
    // A Letter page of one label outline per detail band; applying a stock to it and sizing the
    // shape to one label fills the page with the stock's outlines.
    m_previewReport = vcl::make<TppReport>(this);
    m_previewReport->SetAutoStop(false);
    m_previewReport->SetPageLimit(1);
    m_previewReport->SetDeviceType(QStringLiteral("Screen"));
    m_previewReport->SetUnits(utMMThousandths);
    TppPrinterSetup *setup = m_previewReport->PrinterSetup();
    setup->setPaperWidth(215900);
    setup->setPaperHeight(279401);
    setup->setMarginLeft(6350);
    setup->setMarginTop(6350);
    setup->setMarginRight(6350);
    setup->setMarginBottom(6350);
    TppBand *detail = m_previewReport->GetDetailBand();
    detail->SetHeight(13229);
    m_previewShape = vcl::make<TppShape>(this);
    m_previewShape->SetBand(detail);
    m_previewShape->SetmmBounds(529, 0, 13229, 13229);

    m_viewer = vcl::make<TppViewer>(nullptr);
    m_viewer->SetZoomSetting(zsWholePage);
    m_viewer->SetPageColor(vcl::fromQColor(palette().color(QPalette::Base)));
    QWidget *panel = m_viewer->Control();
    panel->setParent(this);
    panel->setGeometry(270, 10, 340, 346);
    m_viewer->CreateControls();
    m_viewer->SetReport(m_previewReport);
}

void TppLabelTemplateWizardDialog::wire()
{
    for (QRadioButton *button : {rdbDotMatrix, rdbLaser})
        QObject::connect(button, &QAbstractButton::clicked, this, [this, button] {
            vcl::guarded([this, button] { SetPrinterKind(button->property("tag").toInt() == 1); });
        });
    // A product chosen from the list or typed: the stocks of the set of that name.
    QObject::connect(cbxLabelProducts, &QComboBox::activated, this, [this] { vcl::guarded([this] { FillLabels(); }); });
    QObject::connect(cbxLabelProducts->lineEdit(), &QLineEdit::textEdited, this,
                     [this] { vcl::guarded([this] { FillLabels(); }); });
    QObject::connect(lbxLabels, &QListWidget::currentRowChanged, this, [this] { vcl::guarded([this] { ShowLabel(); }); });
    // A preview that somebody else started ends: a stock chosen meanwhile is shown now.
    m_viewer->OnPrintStateChange.bind([this](vcl::Object *) {
        if (m_labelPending && !m_showingLabel)
            QTimer::singleShot(0, this, [this] { vcl::guarded([this] { ShowLabel(); }); });
    });
}

void TppLabelTemplateWizardDialog::LoadCaptions()
{
    setCaption(ppLoadStr(1119));
    lblPrinterInfo->setText(ppLoadStr(1120));
    lblPrinterInfo->adjustSize();
    rdbDotMatrix->setText(ppLoadStr(1121));
    rdbLaser->setText(ppLoadStr(1122));
    lblPaperTray->setText(ppLoadStr(221));
    lblProducts->setText(ppLoadStr(1123));
    lblLabelInfo->setText(ppLoadStr(1124));
    lblLabelInfo->adjustSize();
    lblLabelInfoType->setText(ppLoadStr(588));
    lblLabelInfoHeight->setText(ppLoadStr(184));
    lblLabelInfoWidth->setText(ppLoadStr(183));
    lblLabelInfoPageSize->setText(ppLoadStr(219));
    btnCancel->setText(ppLoadStr(5));
    btnOK->setText(ppLoadStr(17));
}

const TppLabelSet *TppLabelTemplateWizardDialog::chosenSet() const
{
    const int index = cbxLabelProducts->findText(cbxLabelProducts->currentText(), Qt::MatchFixedString);
    return index < 0 ? nullptr : setOf(cbxLabelProducts->itemData(index));
}

void TppLabelTemplateWizardDialog::SetPrinterKind(bool aDotMatrix)
{
    m_dotMatrix = aDotMatrix;
    (aDotMatrix ? rdbDotMatrix : rdbLaser)->setChecked(true);
    auto *sets = vcl::make<vcl::StringList>();
    ppGetLabelSets(aDotMatrix, sets);
    cbxLabelProducts->clear();
    for (int i = 0; i < sets->count(); ++i)
        cbxLabelProducts->addItem(sets->string(i), QVariant::fromValue<const void *>(sets->object(i)));
    sets->free();
    int standard = cbxLabelProducts->findText(QStringLiteral("Avery Standard"), Qt::MatchFixedString);
    if (standard < 0 && cbxLabelProducts->count() > 0)
        standard = 0;
    cbxLabelProducts->setCurrentIndex(standard);
    FillLabels();
}

void TppLabelTemplateWizardDialog::FillLabels()
{
    auto *names = vcl::make<vcl::StringList>();
    ppGetLabelNames(cbxLabelProducts->currentText(), m_dotMatrix, names);
    {
        const QSignalBlocker block(lbxLabels);
        lbxLabels->clear();
        lbxLabels->addItems(names->toStringList());
        if (lbxLabels->count() > 0)
            lbxLabels->setCurrentRow(0);
    }
    names->free();
    ShowLabel();
}

void TppLabelTemplateWizardDialog::ShowLabel()
{
    // The preview page draws while the user goes on choosing (drawing lets input through): a
    // stock chosen meanwhile is shown as soon as the page is done, so that the list, the
    // information, the picture and OK always agree.
    if (m_showingLabel || m_viewer->IsBusy()) {
        m_labelPending = true;
        return;
    }
    m_showingLabel = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_showingLabel};
    do {
        m_labelPending = false;
        showChosenLabel();
    } while (m_labelPending);
}

void TppLabelTemplateWizardDialog::showChosenLabel()
{
    // Without a product or a chosen stock there is nothing to show; the last stock stays.
    const TppLabelSet *set = chosenSet();
    const int index = lbxLabels->currentRow();
    if (!set || index < 0 || index >= lbxLabels->count())
        return;
    try {
        ppParseLabelDefinition(set, index, m_definition);
    } catch (const EppLabelDefinitionError &e) {
        // A stock whose layout is not known: say so where its sizes would be; OK cannot apply it.
        m_hasDefinition = false;
        btnOK->setEnabled(false);
        lblType->setText(e.message());
        lblType->setWordWrap(true);
        lblType->setGeometry(lblType->x(), lblType->y(), lblType->width(), 66);
        lblType->setToolTip(e.message());
        for (QLabel *l : {lblHeight, lblWidth, lblPageSize})
            l->clear();
        // Nor does the picture go on showing the previous stock.
        m_viewer->Reset();
        return;
    }
    m_hasDefinition = true;
    btnOK->setEnabled(true);
    lblType->setWordWrap(false);
    lblType->setGeometry(lblType->x(), lblType->y(), lblType->width(), 16);
    lblType->setToolTip(QString());

    ppApplyLabelDefinition(m_definition, m_previewReport);
    m_previewShape->SetWidth(m_definition.LabelWidth);
    m_previewShape->SetHeight(m_definition.LabelHeight);

    lblType->setText(m_definition.Kind);
    lblHeight->setText(sizeText(m_definition.LabelHeight, m_definition.Units));
    lblWidth->setText(sizeText(m_definition.LabelWidth, m_definition.Units));
    TppPrinterSetup *setup = m_previewReport->PrinterSetup();
    QString pageSize = setup->PaperName();
    if (pageSize.compare(QStringLiteral("Custom"), Qt::CaseInsensitive) == 0)
        pageSize = QStringLiteral("(") + ppFormatGeneral7(setup->PaperWidth()) + QStringLiteral(" x ") +
                   ppFormatGeneral7(setup->PaperHeight()) + QStringLiteral(")");
    lblPageSize->setText(pageSize);

    m_viewer->Reset();
    m_previewReport->PrintToDevices();
}

void TppLabelTemplateWizardDialog::FillPaperTrays()
{
    cbxPaperTrays->clear();
    cbxPaperTrays->addItems(m_previewReport->PrinterSetup()->BinNames());
    if (cbxPaperTrays->count() > 0)
        cbxPaperTrays->setCurrentIndex(0);
    for (int i = 0; i < cbxPaperTrays->count(); ++i)
        if (cbxPaperTrays->itemText(i).contains(QStringLiteral("Manual")))
            cbxPaperTrays->setCurrentIndex(i);
}

// ---- the wizard

QString TppLabelTemplateWizard::DisplayName() { return ppLoadStr(1119); }

QPixmap TppLabelTemplateWizard::BitmapHandle() { return ppLoadBitmap(QStringLiteral("TPPREPORTWIZARD")); }

QString TppLabelTemplateWizard::Description() const { return ppReportTemplateDescription(m_report); }

bool TppLabelTemplateWizard::Execute()
{
    m_dialog = vcl::make<TppLabelTemplateWizardDialog>(nullptr);
    struct FreeDialog
    {
        TppLabelTemplateWizardDialog *&dialog;
        ~FreeDialog()
        {
            if (dialog)
                dialog->free();
            dialog = nullptr;
        }
    } freeDialog{m_dialog};
    m_dialog->Wizard = this;
    m_dialog->LoadCaptions();
    if (OnDialogShown)
        OnDialogShown(m_dialog);
    if (m_dialog->showModal() != vcl::mrOk)
        return false;
    vcl::Object *report = nullptr;
    DoCreateReport(QString(), report);
    m_report = dynamic_cast<TppCustomReport *>(report);
    if (!m_report || !m_dialog->HasDefinition())
        return true;
    ApplyToReport(m_report, m_dialog->Definition(), m_dialog->cbxPaperTrays->currentText());
    ResultCode = 1;
    return true;
}

namespace {

void freeAllButTheDetailBand(TppCustomReport *aReport)
{
    for (int i = aReport->BandCount() - 1; i >= 0; --i) {
        TppBand *band = aReport->Bands(i);
        if (band && !band->is<TppDetailBand>())
            band->free();
    }
}

} // namespace

void TppLabelTemplateWizard::ApplyToReport(TppCustomReport *aReport, const TppLabelDefinition &aDefinition,
                                           const QString &aTray)
{
    if (aReport->BandCount() == 0)
        aReport->CreateDefaultBands();
    // Groups go with their bands: a group left without its header and footer would be broken on
    // the next preview.
    while (aReport->GroupCount() > 0)
        aReport->Groups(aReport->GroupCount() - 1)->free();
    freeAllButTheDetailBand(aReport);
    ppApplyLabelDefinition(aDefinition, aReport);
    // A stock of two or more columns has the report make an empty column header and footer as its
    // columns are set: a label sheet keeps its detail band alone.
    freeAllButTheDetailBand(aReport);
    // The tray as chosen, though it was listed from the default printer: a printer without a tray
    // of that name prints from its own, and the report keeps the choice for a printer that has it.
    aReport->PrinterSetup()->setBinName(aTray);
}

// ---- unit

void ppLabWizInitialize() { ppRegisterWizard(TppWizardClass::Of<TppLabelTemplateWizard>()); }

void ppLabWizFinalize() { ppUnRegisterWizard(TppWizardClass::Of<TppLabelTemplateWizard>()); }
