// tests/core/ReportStandIns.cpp
#include "tests/core/ReportStandIns.h"

#include "core/ppPopupMenus.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"

#include <QTimer>

// Supplies simple report, band, component, designer, dialog and pipeline classes that tests can
// run the core report code against, and a fixture that wires them together. The report and the
// region keep plain lists of what is attached to them, the designer records the messages it gets
// as text, and the dialogs answer themselves through one script shared by the whole program. The
// properties published in the describe methods are what the streaming helpers at the end carry,
// going from component to binary to text and back. Classes must be registered before text that
// names them is read, which StreamRegistration does while it lives.
VCL_DEFINE_CLASS_NAMED(standins::TstReport, "TstReport")
VCL_DEFINE_CLASS_NAMED(standins::TstBand, "TstBand")
VCL_DEFINE_CLASS_NAMED(standins::TstPublishingBand, "TstPublishingBand")
VCL_DEFINE_CLASS_NAMED(standins::TstWideBand, "TstWideBand")
VCL_DEFINE_CLASS_NAMED(standins::TstPrintable, "TstPrintable")
VCL_DEFINE_CLASS_NAMED(standins::TstComponent, "TstComponent")
VCL_DEFINE_CLASS_NAMED(standins::TstLabel, "TstLabel")
VCL_DEFINE_CLASS_NAMED(standins::TstDBText, "TstDBText")
VCL_DEFINE_CLASS_NAMED(standins::TstVariable, "TstVariable")
VCL_DEFINE_CLASS_NAMED(standins::TstMemo, "TstMemo")
VCL_DEFINE_CLASS_NAMED(standins::TstRegion, "TstRegion")
VCL_DEFINE_CLASS_NAMED(standins::TstDesigner, "TstDesigner")
VCL_DEFINE_CLASS_NAMED(standins::TstPositionDialog, "TstPositionDialog")
VCL_DEFINE_CLASS_NAMED(standins::TstBandPositionDialog, "TstBandPositionDialog")
VCL_DEFINE_CLASS_NAMED(standins::TstShiftDialog, "TstShiftDialog")
VCL_DEFINE_CLASS_NAMED(standins::TstCalcOrderDialog, "TstCalcOrderDialog")
VCL_DEFINE_CLASS_NAMED(standins::TstPipeline, "TstPipeline")

namespace standins {

// ---- report ---------------------------------------------------------------------------------------

void TstReport::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    // An upright A4 page in thousandths of a millimetre: 210000 is 210 mm. The 6350 margins (a
    // quarter inch) leave 210000 - 2 * 6350 = 197300 across and 297000 - 2 * 6350 = 284300 down
    // for content.
    pageDef = vcl::make<TppPageDef>();
    pageDef->setmmWidth(210000);
    pageDef->setmmHeight(297000);
    pageDef->setmmMarginLeft(6350);
    pageDef->setmmMarginRight(6350);
    pageDef->setmmMarginTop(6350);
    pageDef->setmmMarginBottom(6350);
}

void TstReport::destroy()
{
    // The report owns its cached menus, so they are freed here; clearing the map alone would only
    // drop the pointers.
    for (TppPopupMenu *menu : std::as_const(menus))
        menu->free();
    menus.clear();
    // Set to null before the inherited teardown, so code reached from there finds no page
    // definition instead of a freed one.
    vcl::freeAndNil(pageDef);
    inherited::destroy();
}

void TstReport::Convert(int aVersionNo)
{
    inherited::Convert(aVersionNo);
    // The loop runs over a copy, so a change to bands during a conversion cannot disturb it.
    const QList<TppBand *> list = bands;
    for (TppBand *band : list)
        band->ConvertVersion(aVersionNo);
}

void TstReport::AddBand(TppBand *aBand)
{
    // Adding a band again keeps its single entry and its place in the order.
    if (!bands.contains(aBand))
        bands.append(aBand);
}

void TstReport::CachePopupMenu(const vcl::ClassInfo &aClass, TppPopupMenu *aMenu)
{
    // The cache takes over the menu. Another menu held for the same class is freed first, but
    // caching the same pointer twice must not free it, or the map would keep a dead menu.
    if (TppPopupMenu *old = menus.value(&aClass); old && old != aMenu)
        old->free();
    menus.insert(&aClass, aMenu);
}

void TstReport::getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *)
{
    // Reports the attached bands in list order, whoever owns them, and ignores the root.
    const QList<TppBand *> list = bands;
    for (TppBand *band : list)
        aProc(band);
}

void TstPublishingBand::describe(vcl::ClassBuilder<TstPublishingBand> &b)
{
    // Properties marked stored(false) can be reached by name but are left out when the band is
    // written; PrintHeight is left out only while it equals phStatic.
    b.prop(QStringLiteral("BottomOffset"), &TppBand::BottomOffset, &TppBand::SetBottomOffset).stored(false);
    b.prop(QStringLiteral("Height"), &TppBand::Height, &TppBand::SetHeight).stored(false);
    b.prop(QStringLiteral("PrintHeight"), &TppBand::PrintHeight, &TppBand::SetPrintHeight).defaultValue(phStatic);
    b.prop(QStringLiteral("PrintPosition"), &TppBand::PrintPosition, &TppBand::SetPrintPosition).stored(false);
}

// ---- components -----------------------------------------------------------------------------------

void TstLabel::describe(vcl::ClassBuilder<TstLabel> &b)
{
    b.prop(QStringLiteral("AutoSize"), &TppPrintable::AutoSize, &TppPrintable::SetAutoSize).defaultValue(false);
    b.prop(QStringLiteral("Caption"), &TstLabel::caption, &TstLabel::setCaption);
    b.prop(QStringLiteral("Color"), &TppPrintable::Color, &TppPrintable::SetColor).defaultValue(vcl::clWhite);
    b.subObject(QStringLiteral("Font"), &TppPrintable::Font, &TppPrintable::SetFont);
    // The cast turns a pointer to an inherited member into a pointer to a TstLabel member, which
    // the language allows from base to derived.
    b.event(QStringLiteral("OnDrawCommandClick"),
            static_cast<TppDrawCommandEvent TstLabel::*>(&TppPrintable::OnDrawCommandClick));
    b.event(QStringLiteral("OnDrawCommandCreate"),
            static_cast<TppDrawCommandEvent TstLabel::*>(&TppPrintable::OnDrawCommandCreate));
    b.prop(QStringLiteral("Save"), &TstLabel::Save, &TstLabel::SetSave).defaultValue(false);
    b.prop(QStringLiteral("SaveOrder"), &TstLabel::SaveOrder, &TstLabel::SetSaveOrder).defaultValue(-1);
    b.prop(QStringLiteral("ShiftWithParent"), &TppPrintable::ShiftWithParent, &TppPrintable::SetShiftWithParent)
        .defaultValue(false);
    b.prop(QStringLiteral("TextAlignment"), &TppPrintable::TextAlignment, &TppPrintable::SetTextAlignment)
        .defaultValue(taLeftJustified);
    b.prop(QStringLiteral("Transparent"), &TppPrintable::Transparent, &TppPrintable::SetTransparent)
        .defaultValue(false);
    b.prop(QStringLiteral("Visible"), &TppPrintable::Visible, &TppPrintable::SetVisible).defaultValue(true);
    b.prop(QStringLiteral("WordWrap"), &TppPrintable::WordWrap, &TppPrintable::SetWordWrap).defaultValue(false);
    // Published for access by name only; the writer skips these four.
    b.prop(QStringLiteral("Left"), &TppPrintable::Left, &TppPrintable::SetLeft).stored(false);
    b.prop(QStringLiteral("Top"), &TppPrintable::Top, &TppPrintable::SetTop).stored(false);
    b.prop(QStringLiteral("Width"), &TppPrintable::Width, &TppPrintable::SetWidth).stored(false);
    b.prop(QStringLiteral("Height"), &TppPrintable::Height, &TppPrintable::SetHeight).stored(false);
}

void TstLabel::SetSave(bool aValue)
{
    if (aValue == m_save)
        return;
    // The flag changes before the band is told, so anything the band calls back already sees the
    // new value. While loading, or without a band, the flag is all that changes.
    m_save = aValue;
    if (hasState(vcl::csReading) || !Band())
        return;
    if (aValue)
        Band()->AddSave(this);
    else
        Band()->RemoveSave(this);
}

void TstLabel::SetSaveOrder(int aValue)
{
    // During loading the band's list may still be incomplete, so the order is only remembered here
    // and no move is made.
    if (hasState(vcl::csReading)) {
        m_loadedSaveOrder = int16_t(aValue);
        return;
    }
    MoveToSaveOrder(aValue);
}

void TstLabel::MoveToSaveOrder(int aIndex)
{
    // Only a label that is saved and sits in a band has a place in the band's save list.
    if (!m_save || !Band())
        return;
    // Clamps the request to the list: with three saves, 7 becomes 2 and -1 becomes 0. The upper
    // bound is skipped for an empty list, where it would give -1.
    int index = qMax(aIndex, 0);
    if (Band()->SaveCount() > 0)
        index = qMin(index, Band()->SaveCount() - 1);
    // A label already in its place is left alone, so setting the same order twice does not touch
    // the list.
    if (index != Band()->IndexOfSave(this))
        Band()->InsertSave(index, this);
}

void TstDBText::describe(vcl::ClassBuilder<TstDBText> &b)
{
    b.prop(QStringLiteral("DataField"), &TppPrintable::DataField, &TppPrintable::SetDataField);
    b.prop(QStringLiteral("DataPipeline"), &TstDBText::dataPipeline, &TstDBText::setDataPipeline);
    b.prop(QStringLiteral("ParentDataPipeline"), &TppComponent::ParentDataPipeline,
           &TppComponent::SetParentDataPipeline)
        .defaultValue(true);
}

void TstVariable::describe(vcl::ClassBuilder<TstVariable> &b)
{
    b.prop(QStringLiteral("CalcOrder"), &TstVariable::CalcOrder, &TstVariable::SetCalcOrder).defaultValue(-1);
}

void TstVariable::SetCalcOrder(int aValue)
{
    // As with SaveOrder, a value read from a stream is kept for later instead of moving the
    // variable at once.
    if (hasState(vcl::csReading)) {
        m_loadedCalcOrder = aValue;
        return;
    }
    MoveToCalcOrder(aValue);
}

void TstVariable::MoveToCalcOrder(int aIndex)
{
    if (!Band())
        return;
    // The same clamping as for saves: with four variables, 9 becomes 3 and -1 becomes 0, while an
    // empty list leaves only the lower bound.
    int index = qMax(aIndex, 0);
    if (Band()->VariableCount() > 0)
        index = qMin(index, Band()->VariableCount() - 1);
    if (index != Band()->IndexOfVariable(this))
        Band()->InsertVariable(index, this);
}

void TstMemo::describe(vcl::ClassBuilder<TstMemo> &b)
{
    b.prop(QStringLiteral("KeepTogether"), &TppStretchable::KeepTogether, &TppStretchable::SetKeepTogether)
        .defaultValue(false);
    b.prop(QStringLiteral("ShiftRelativeTo"), &TstMemo::shiftRelativeTo, &TstMemo::setShiftRelativeTo);
    b.prop(QStringLiteral("Stretch"), &TppStretchable::Stretch, &TppStretchable::SetStretch).defaultValue(false);
    b.prop(QStringLiteral("Visible"), &TppPrintable::Visible, &TppPrintable::SetVisible).defaultValue(true);
    b.prop(QStringLiteral("BottomOffset"), &TppStretchable::BottomOffset, &TppStretchable::SetBottomOffset)
        .stored(false);
    b.prop(QStringLiteral("Left"), &TppPrintable::Left, &TppPrintable::SetLeft).stored(false);
}

void TstMemo::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    tabStops = vcl::make<vcl::StringList>();
}

void TstMemo::destroy()
{
    vcl::freeAndNil(tabStops);
    inherited::destroy();
}

// Imitates a stretching memo by its height alone. Each call is one pass that uses up part of
// contentHeight, so the field holds what is still to be printed and a test that wants a fresh run
// must set it again.
void TstMemo::LayoutContent()
{
    // The optional list records the order in which memos were laid out, one entry for each pass.
    if (generated)
        generated->append(this);
    layoutPageBottom = PageBottom();
    const int room = PageBottom() - PrintTop();
    // Content that exactly fills the room still counts as fitting. With 50000 of content and 30000
    // of room, the first pass uses 30000, reports overflow and leaves 20000; a second pass with
    // the same room uses 20000 and completes.
    if (contentHeight <= room) {
        SetSpaceUsed(contentHeight);
        SetOverFlow(false);
        SetGenerationComplete(true);
    } else {
        // Room is negative when the print position is already below the page bottom. It then
        // counts as 0, so no space is used and the content is carried over whole.
        SetSpaceUsed(qMax(room, 0));
        SetOverFlow(true);
        SetGenerationComplete(false);
        contentHeight -= qMax(room, 0);
    }
}

void TstRegion::describe(vcl::ClassBuilder<TstRegion> &b)
{
    b.prop(QStringLiteral("Stretch"), &TppStretchable::Stretch, &TppStretchable::SetStretch).defaultValue(false);
}

void TstRegion::destroy()
{
    destroying();
    // The list is copied and emptied before the children are detached, so a call back into
    // RemoveObject finds nothing to remove and cannot upset the loop. Children already being
    // destroyed are skipped.
    const QList<TppComponent *> list = children;
    children.clear();
    for (TppComponent *child : list)
        if (!child->hasState(vcl::csDestroying))
            child->SetRegion(nullptr);
    inherited::destroy();
}

void TstRegion::AddObject(TppComponent *aComponent)
{
    if (!children.contains(aComponent))
        children.append(aComponent);
}

void TstRegion::RemoveObject(TppComponent *aComponent) { children.removeAll(aComponent); }

int TstRegion::IndexOfObject(const TppComponent *aComponent) const
{
    // The list holds non-const pointers, hence the cast; nothing is modified. The result is -1 for
    // a component that is not in the region.
    return int(children.indexOf(const_cast<TppComponent *>(aComponent)));
}

void TstRegion::BringObjectToFront(TppComponent *aComponent)
{
    // The end of the list is the front. removeAll returns 0 for a component that is not in the
    // region, so a stranger is not added by accident.
    if (children.removeAll(aComponent))
        children.append(aComponent);
}

void TstRegion::SendObjectToBack(TppComponent *aComponent)
{
    // The start of the list is the back, with the same guard against strangers.
    if (children.removeAll(aComponent))
        children.prepend(aComponent);
}

// ---- designer -------------------------------------------------------------------------------------

TstDesignControl::~TstDesignControl()
{
    // A control may be freed without a component, in which case the entry has an empty name.
    if (log)
        log->append(QStringLiteral("free ") + (component ? component->name() : QString()));
}

void TstDesignControl::BringToFront()
{
    // Once a log is set, a component must be set too, because its name is read directly.
    if (log)
        log->append(QStringLiteral("front ") + component->name());
}

void TstDesignControl::SendToBack()
{
    if (log)
        log->append(QStringLiteral("back ") + component->name());
}

void TstDesigner::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    // One handler serves the whole message range, both ends included. Each message is logged
    // before it is acted on, so entries caused by creating a control follow the entry that asked
    // for it.
    for (uint32_t msg = ppFirstDesignerMessage; msg <= ppLastDesignerMessage; ++msg)
        onMessage(msg, [this](vcl::Message &m) {
            // A pipeline change is not read as carrying a component, so it is logged with "0",
            // just like a message without an object.
            vcl::Component *object = m.msg == PPM_DATAPIPELINECHANGE ? nullptr : vcl::messageObject(m);
            log.append(QString::number(m.msg) + QLatin1Char(':') + (object ? object->name() : QStringLiteral("0")));
            if (m.msg == PPM_CREATEDESIGNCONTROL) {
                if (auto *printable = dynamic_cast<TppPrintable *>(object))
                    printable->SetDesignControl(new TstDesignControl(nullptr));
            } else if (m.msg == PPM_CREATEDESIGNBAND) {
                if (auto *band = dynamic_cast<TppBand *>(object)) {
                    auto *designBand = new TstDesignBand;
                    // The offset is copied when the design band is made, so a test must set
                    // rulerOffset on the designer beforehand.
                    designBand->rulerOffset = rulerOffset;
                    designBand->text = QStringLiteral("  ^  ") + band->Caption();
                    band->SetDesignBand(designBand);
                    band->SetRuler(new TstRuler);
                }
            }
        });
}

QStringList TstDesigner::messages(uint32_t aMsg) const
{
    QStringList list;
    // The colon belongs to the prefix, so that asking for message 10 does not also match an entry
    // such as "105:Label1". What is left of each entry is the object name, in the order received.
    const QString prefix = QString::number(aMsg) + QLatin1Char(':');
    for (const QString &entry : log)
        if (entry.startsWith(prefix))
            list.append(entry.mid(prefix.size()));
    return list;
}

// ---- dialogs ------------------------------------------------------------------------------------------

namespace {
DialogScript g_script;

void runScript(TppForm *aDialog)
{
    // After the modal loop has started: the script fills the dialog as a user would and closes it.
    QTimer::singleShot(0, aDialog, [aDialog] {
        if (g_script)
            g_script(aDialog);
        // A result chosen by the script, such as cancel, is kept. Without a script, or with one
        // that sets no result, the dialog closes with OK, so a modal call does not hang the test.
        if (aDialog->modalResult() == vcl::mrNone)
            aDialog->setModalResult(vcl::mrOk);
    });
}
} // namespace

void setDialogScript(DialogScript aScript) { g_script = std::move(aScript); }

void TstPositionDialog::showEvent(QShowEvent *event)
{
    inherited::showEvent(event);
    // Runs on every show event, so a dialog shown twice gets the script twice.
    runScript(this);
}

void TstBandPositionDialog::showEvent(QShowEvent *event)
{
    inherited::showEvent(event);
    runScript(this);
}

void TstShiftDialog::showEvent(QShowEvent *event)
{
    inherited::showEvent(event);
    runScript(this);
}

void TstCalcOrderDialog::showEvent(QShowEvent *event)
{
    inherited::showEvent(event);
    runScript(this);
}

DialogRegistration::DialogRegistration()
{
    ppRegisterFormClass(TppCustomPositionDialog::staticClassInfo(), TstPositionDialog::staticClassInfo());
    ppRegisterFormClass(TppCustomBandPositionDialog::staticClassInfo(), TstBandPositionDialog::staticClassInfo());
    ppRegisterFormClass(TppCustomShiftDialog::staticClassInfo(), TstShiftDialog::staticClassInfo());
    ppRegisterFormClass(TppCustomCalcOrderDialog::staticClassInfo(), TstCalcOrderDialog::staticClassInfo());
}

DialogRegistration::~DialogRegistration()
{
    ppUnRegisterFormClass(&TppCustomPositionDialog::staticClassInfo());
    ppUnRegisterFormClass(&TppCustomBandPositionDialog::staticClassInfo());
    ppUnRegisterFormClass(&TppCustomShiftDialog::staticClassInfo());
    ppUnRegisterFormClass(&TppCustomCalcOrderDialog::staticClassInfo());
    // The script may capture locals of the test that set it, so it must not outlast the
    // registration.
    g_script = nullptr;
}

// ---- data -----------------------------------------------------------------------------------------------

bool TstPipeline::GetActive() const
{
    // Checked before the stored value, so a pipeline with both flags set throws.
    if (failActive)
        throw EDataError(QStringLiteral("connection lost"));
    return active;
}

bool TstPipeline::GetFieldNames(vcl::StringList &aList)
{
    // The prepared names are given only while fields are being created; at other times the
    // inherited lookup answers.
    if (!IsCreatingFields())
        return inherited::GetFieldNames(aList);
    // Cleared first so the list holds exactly fieldNames; the result is true even when there are
    // none.
    aList.clear();
    for (const QString &name : std::as_const(fieldNames))
        aList.add(name);
    return true;
}

// ---- fixture ----------------------------------------------------------------------------------------

void ReportFixture::SetUp()
{
    // The form owns the report and the bands, so freeing the form is enough to release them.
    form = vcl::make<vcl::Component>();
    form->setName(QStringLiteral("Form1"));
    report = vcl::make<TstReport>(form);
    report->setName(QStringLiteral("Report1"));
    band = addBand(QStringLiteral("Band1"));
}

void ReportFixture::TearDown()
{
    // The designer is made without an owner and needs its own free. It goes last because the
    // report points to it until the form has taken the report down.
    form->free();
    vcl::freeAndNil(designer);
}

TstBand *ReportFixture::addBand(const QString &aName)
{
    auto *b = vcl::make<TstBand>(form);
    // Named before it is attached, so anything the report does on attachment already sees the
    // name.
    b->setName(aName);
    b->SetReport(report);
    return b;
}

void ReportFixture::design()
{
    designer = vcl::make<TstDesigner>();
    // The designer and the state must be in place before the bands are asked for their controls.
    // Bands added afterwards are not covered by this loop.
    report->designer = designer;
    report->IncludeState(ppcsDesignControls);
    for (TppBand *b : report->bands)
        b->CreateDesignControl();
}

// ---- streaming --------------------------------------------------------------------------------------

namespace {
const vcl::ClassInfo *const kStreamed[] = {
    &TstReport::staticClassInfo(),   &TstBand::staticClassInfo(),     &TstPublishingBand::staticClassInfo(),
    &TstPrintable::staticClassInfo(), &TstComponent::staticClassInfo(), &TstLabel::staticClassInfo(),
    &TstDBText::staticClassInfo(),   &TstVariable::staticClassInfo(), &TstMemo::staticClassInfo(),
    &TstRegion::staticClassInfo(),
};
} // namespace

StreamRegistration::StreamRegistration()
{
    // A name that is already taken is left as it is, so registrations can be nested without a
    // clash.
    for (const vcl::ClassInfo *c : kStreamed)
        if (!vcl::ClassRegistry::getClass(c->name()))
            vcl::ClassRegistry::registerClass(*c);
}

StreamRegistration::~StreamRegistration()
{
    for (const vcl::ClassInfo *c : kStreamed)
        if (vcl::ClassRegistry::getClass(c->name()) == c)
            vcl::ClassRegistry::unregisterClass(*c);
}

QString textOf(vcl::Component *aObject, vcl::Component *aRoot) { return QString::fromUtf8(textBytesOf(aObject, aRoot)); }

// Without a root, aObject is written as a root component itself. With one, it is written as part
// of aRoot, so that references are named relative to that root.
QByteArray textBytesOf(vcl::Component *aObject, vcl::Component *aRoot)
{
    vcl::MemoryStream binary;
    vcl::Writer writer(binary);
    if (aRoot) {
        writer.setRoot(aRoot);
        // writeRootComponent puts the signature in by itself, but writeComponent does not, and the
        // text converter expects it at the start.
        writer.writeSignature();
        writer.writeComponent(aObject);
    } else
        writer.writeRootComponent(aObject);
    // Writing leaves the position at the end, so the converter would find nothing to read without
    // this.
    binary.setPosition(0);
    vcl::MemoryStream text;
    vcl::objectBinaryToText(binary, text);
    return text.bytes();
}

// Fills the existing aRoot from the text instead of creating a component; the two rewinds let each
// step read what the step before it wrote.
void readText(const QString &aText, vcl::Component *aRoot)
{
    vcl::MemoryStream text;
    const QByteArray bytes = aText.toUtf8();
    text.write(bytes.constData(), bytes.size());
    text.setPosition(0);
    vcl::MemoryStream binary;
    vcl::objectTextToBinary(text, binary);
    binary.setPosition(0);
    vcl::Reader reader(binary);
    reader.readRootComponent(aRoot);
}

vcl::Component *readTextInto(const QString &aText, vcl::Component *aOwner)
{
    return readTextInto(aText.toUtf8(), aOwner);
}

vcl::Component *readTextInto(const QByteArray &aText, vcl::Component *aOwner)
{
    vcl::MemoryStream text(aText);
    vcl::MemoryStream binary;
    vcl::objectTextToBinary(text, binary);
    // readComponents goes on until it meets an end marker, and the converted text holds only the
    // component.
    const char end = 0; // the end marker a template puts after its component
    binary.write(&end, 1);
    binary.setPosition(0);
    vcl::Reader reader(binary);
    vcl::Component *read = nullptr;
    // The callback gets each component read at the top level; the first one is returned, or null
    // if there was none.
    reader.readComponents(aOwner, nullptr, [&read](vcl::Component *c) {
        if (!read)
            read = c;
    });
    return read;
}

} // namespace standins
