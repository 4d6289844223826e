// core/ppDevice_Page.cpp
// Pages and the draw-command base.
#include "core/ppDevice.h"

#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/ClassBuilder.h"

// ---- TppDrawCommand -------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TppDrawCommand)

void TppDrawCommand::describe(vcl::ClassBuilder<TppDrawCommand> &b)
{
    b.prop("Clickable", &TppDrawCommand::Clickable, &TppDrawCommand::setClickable).defaultValue(false);
    b.prop("DataType", &TppDrawCommand::DataType, &TppDrawCommand::setDataType).defaultValue(dtString);
    b.prop("Left", &TppDrawCommand::Left, &TppDrawCommand::setLeft).defaultValue(0);
    b.prop("Top", &TppDrawCommand::Top, &TppDrawCommand::setTop).defaultValue(0);
    b.prop("Width", &TppDrawCommand::Width, &TppDrawCommand::setWidth).defaultValue(0);
    b.prop("Height", &TppDrawCommand::Height, &TppDrawCommand::setHeight).defaultValue(0);
}

// Detaches from the page first, so none of the page's three lists keeps a pointer to a dead
// command. When the page itself is clearing, m_page is already null and this step is skipped.
void TppDrawCommand::destroy()
{
    if (m_page)
        m_page->RemoveDrawCommand(this);
    inherited::destroy();
}

// Null just takes the command off its page. Passing the current page again is not a no-op: the
// command is removed and appended, so it moves to the end of the drawing order.
void TppDrawCommand::SetPage(TppPage *aPage)
{
    if (m_page)
        m_page->RemoveDrawCommand(this);
    if (aPage)
        aPage->AddDrawCommand(this); // sets m_page
}

void TppDrawCommand::SetOnClick(vcl::Component *aData, std::function<void(vcl::Component *, TppDrawCommand *)> aCode)
{
    m_onClick = {};
    // A null component leaves the command with no handler, since the old one was dropped above.
    if (!aData)
        return;
    m_onClick.Data = aData;
    // The serial is stored beside the pointer so that DoClick can tell this component from a later
    // one allocated at the same address.
    m_onClick.Serial = aData->serial();
    m_onClick.Code = std::move(aCode);
}

void TppDrawCommand::DoClick()
{
    if (!m_onClick.isAssigned())
        return;
    // The component that made the command may have been freed by a template load since the page
    // was cached or shown; its address may even hold a new component by now.
    if (!vcl::Component::isAlive(m_onClick.Data, m_onClick.Serial))
        return;
    m_onClick.Code(m_onClick.Data, this);
}

bool TppDrawCommand::Draw(TppDevice *aDevice)
{
    return aDevice ? aDevice->Draw(this) : false;
}

// Compares position and size only: two commands of different classes or with different content are
// equal when their rectangles match.
bool TppDrawCommand::Equals(const TppDrawCommand *aOther) const
{
    return aOther && m_left == aOther->m_left && m_height == aOther->m_height && m_top == aOther->m_top &&
           m_width == aOther->m_width;
}

// Copies the fields directly and leaves m_page and the page's lists alone. Fill a command before
// putting it on a page, because the page reads Clickable() when the command is added.
void TppDrawCommand::assign(vcl::Persistent *aSource)
{
    auto *src = dynamic_cast<TppDrawCommand *>(aSource);
    if (!src) {
        inherited::assign(aSource);
        return;
    }
    m_clickable = src->m_clickable;
    m_dataType = src->m_dataType;
    m_drawRect = src->m_drawRect;
    m_expansionKey = src->m_expansionKey;
    m_left = src->m_left;
    m_top = src->m_top;
    m_width = src->m_width;
    m_height = src->m_height;
    m_onClick = src->m_onClick;
    setTag(src->tag());
}

vcl::Component *TppDrawCommand::getParentComponent() const
{
    return m_page;
}

// A parent that is not a page, null included, is ignored and the command stays where it was.
void TppDrawCommand::setParentComponent(vcl::Component *aParent)
{
    if (auto *page = dynamic_cast<TppPage *>(aParent))
        SetPage(page);
}

// ---- TppPage ------------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TppPage)

void TppPage::describe(vcl::ClassBuilder<TppPage> &b)
{
    b.prop("AbsolutePageNo", &TppPage::AbsolutePageNo, &TppPage::setAbsolutePageNo).defaultValue(0);
    b.prop("AbsolutePageCount", &TppPage::AbsolutePageCount, &TppPage::setAbsolutePageCount).defaultValue(0);
    b.prop("Calculation", &TppPage::Calculation, &TppPage::setCalculation).defaultValue(false);
    b.prop("ControlGroupBreakNo", &TppPage::ControlGroupBreakNo, &TppPage::setControlGroupBreakNo).defaultValue(0);
    b.prop("DocumentName", &TppPage::DocumentName, &TppPage::setDocumentName);
    b.prop("Final", &TppPage::Final, &TppPage::setFinal).defaultValue(false);
    b.prop("FirstPage", &TppPage::FirstPage, &TppPage::setFirstPage).defaultValue(false);
    b.prop("LanguageIndex", &TppPage::LanguageIndex, &TppPage::setLanguageIndex).defaultValue(0);
    b.prop("LastPage", &TppPage::LastPage, &TppPage::setLastPage).defaultValue(false);
    b.prop("PageDef", &TppPage::PageDef);
    b.prop("PageNo", &TppPage::PageNo, &TppPage::setPageNo).defaultValue(0);
    b.prop("PageCount", &TppPage::PageCount, &TppPage::setPageCount).defaultValue(0);
    b.prop("PassSetting", &TppPage::PassSetting, &TppPage::setPassSetting).defaultValue(psOnePass);
    b.prop("PrintDateTime", &TppPage::PrintDateTime, &TppPage::setPrintDateTime).type(vcl::types::dateTime());
    b.subObject("PrinterSetup", &TppPage::PrinterSetup, &TppPage::setPrinterSetup);
}

void TppPage::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    // Made here because setPrinterSetup and assign copy into this object without testing it for
    // null.
    m_printerSetup = vcl::make<TppPrinterSetup>();
    m_printerSetup->setOwnerComponent(this);
}

void TppPage::destroy()
{
    ClearDrawCommands();
    vcl::freeAndNil(m_printerSetup);
    inherited::destroy();
}

// Copies the settings into the page's own object, so the caller keeps ownership of aSetup. Null
// and the page's own setup are ignored.
void TppPage::setPrinterSetup(TppPrinterSetup *aSetup)
{
    if (aSetup && aSetup != m_printerSetup)
        m_printerSetup->assign(aSetup);
}

TppPageDef *TppPage::PageDef() const
{
    return m_printerSetup ? m_printerSetup->PageDef() : nullptr;
}

// The stored pointer may outlive the report, so it is handed out only while the component with the
// recorded serial is alive; otherwise the result is null.
vcl::Component *TppPage::Report() const
{
    return vcl::Component::isAlive(m_report, m_reportSerial) ? m_report : nullptr;
}

void TppPage::SetReport(vcl::Component *aReport)
{
    m_report = aReport;
    m_reportSerial = aReport ? aReport->serial() : 0;
}

// An index outside the list gives null: with two clickable commands, 0 and 1 are valid, while -1
// and 2 return null.
TppDrawCommand *TppPage::GetClickableCommand(int aIndex) const
{
    return aIndex >= 0 && aIndex < m_clickable.size() ? m_clickable.at(aIndex) : nullptr;
}

// Sorts by what the command answers at this moment and does not check for duplicates, so callers
// must pass a command that is not yet in the side lists.
void TppPage::addToSideLists(TppDrawCommand *aCommand)
{
    if (aCommand->IsDeferred())
        m_deferred.append(aCommand);
    if (aCommand->Clickable())
        m_clickable.append(aCommand);
}

void TppPage::AddDrawCommand(TppDrawCommand *aCommand)
{
    // A command lists itself on its page and nowhere else: the page it names says where it is.
    if (!aCommand || aCommand->m_page == this)
        return;
    // Leaving the old page first clears its lists and, if that page owned the command, its
    // ownership too, so a command is never listed on two pages.
    if (aCommand->m_page && aCommand->m_page != this)
        aCommand->m_page->RemoveDrawCommand(aCommand);
    m_drawCommands.append(aCommand);
    addToSideLists(aCommand);
    aCommand->m_page = this;
    // The page must own what it lists. A command already owned by this page skips the transfer;
    // one with another owner is released there before it is inserted here.
    if (aCommand->owner() != this) {
        if (aCommand->owner())
            aCommand->owner()->removeComponent(aCommand);
        insertComponent(aCommand);
    }
}

// Unlists the command and gives up ownership without freeing it. The caller must then free it or
// give it to another page. A command that is not listed here passes through the searches unharmed.
void TppPage::RemoveDrawCommand(TppDrawCommand *aCommand)
{
    if (!aCommand)
        return;
    m_drawCommands.removeOne(aCommand);
    m_clickable.removeOne(aCommand);
    m_deferred.removeOne(aCommand);
    if (aCommand->m_page == this)
        aCommand->m_page = nullptr;
    if (aCommand->owner() == this)
        removeComponent(aCommand);
}

void TppPage::ClearDrawCommands()
{
    // The lists go first and the commands leave last first: a page of n commands clears in n steps,
    // not n x n (a long report clears a page for every page it generates).
    QList<TppDrawCommand *> commands;
    commands.swap(m_drawCommands);
    m_clickable.clear();
    m_deferred.clear();
    // With m_page null, each command's destroy() does not call back into RemoveDrawCommand and
    // search the lists.
    for (TppDrawCommand *c : std::as_const(commands))
        c->m_page = nullptr;
    for (auto it = commands.crbegin(); it != commands.crend(); ++it)
        (*it)->free();
}

void TppPage::notification(vcl::Component *aComponent, vcl::Operation aOperation)
{
    // Draw commands keep no references to each other: a command joining or leaving the page is not
    // announced to every other command of the page.
    if (auto *command = dynamic_cast<TppDrawCommand *>(aComponent); command && command->owner() == this) {
        if (aOperation == vcl::Operation::opRemove)
            removeFreeNotification(aComponent);
        // Returning here also skips the inherited handling. The draw lists are not touched, so
        // keeping them right is left to RemoveDrawCommand and ClearDrawCommands.
        return;
    }
    inherited::notification(aComponent, aOperation);
}

// Empties the page for reuse but keeps its printer setup and report reference.
void TppPage::Clear()
{
    ClearDrawCommands();
    m_absolutePageNo = 0;
    m_absolutePageCount = 0;
    m_calculation = false;
    m_controlGroupBreakNo = 0;
    m_documentName.clear();
    m_final = false;
    m_languageIndex = 0;
    m_lastPage = false;
    m_pageCount = 0;
    m_pageNo = 0;
}

void TppPage::UpdateDeferredCommands(TppDevice *aDevice)
{
    // Works on a copy, so the loop stays valid if an update or redraw changes m_deferred.
    const QList<TppDrawCommand *> deferred = m_deferred;
    for (TppDrawCommand *c : deferred)
        if (c->UpdateDeferred() && aDevice)
            aDevice->RedrawCommand(c);
}

// Returns the first match in drawing order, descendants of aClass included, or null.
TppDrawCommand *TppPage::FindDrawCommandOfClass(const vcl::ClassInfo &aClass) const
{
    for (TppDrawCommand *c : m_drawCommands)
        if (c->inheritsFrom(aClass))
            return c;
    return nullptr;
}

TppDrawCommand *TppPage::FindDrawOutline() const
{
    // Looked up by its registered name; if no such class is registered, the result is null.
    const vcl::ClassInfo *outline = vcl::ClassRegistry::getClass(QStringLiteral("TppDrawOutline"));
    return outline ? FindDrawCommandOfClass(*outline) : nullptr;
}

// For page 3 of 12 the result is string 18, 3, string 16 and 12, joined by single spaces.
QString TppPage::GetPageOfPagesText() const
{
    return ppLoadStr(18) + u' ' + QString::number(m_absolutePageNo) + u' ' + ppLoadStr(16) + u' ' +
           QString::number(m_absolutePageCount);
}

QString TppPage::GetPageNoText() const
{
    return ppLoadStr(18) + u' ' + QString::number(m_absolutePageNo);
}

void TppPage::assign(vcl::Persistent *aSource)
{
    auto *src = dynamic_cast<TppPage *>(aSource);
    if (!src) {
        inherited::assign(aSource);
        return;
    }
    // Without this exit, assigning a page to itself would clear the very commands about to be
    // copied.
    if (src == this)
        return;
    m_absolutePageNo = src->m_absolutePageNo;
    m_absolutePageCount = src->m_absolutePageCount;
    m_calculation = src->m_calculation;
    m_controlGroupBreakNo = src->m_controlGroupBreakNo;
    m_documentName = src->m_documentName;
    m_final = src->m_final;
    m_firstPage = src->m_firstPage;
    m_languageIndex = src->m_languageIndex;
    m_lastPage = src->m_lastPage;
    m_pageNo = src->m_pageNo;
    m_pageCount = src->m_pageCount;
    m_passSetting = src->m_passSetting;
    m_printDateTime = src->m_printDateTime;
    m_printerSetup->assign(src->m_printerSetup);
    m_report = src->m_report;
    m_reportSerial = src->m_reportSerial;
    ClearDrawCommands();
    for (TppDrawCommand *source : src->m_drawCommands) {
        // Created from the source's own class information, so each copy has the same derived class
        // as its original.
        auto *copy = static_cast<TppDrawCommand *>(source->classInfo().newInstance(this));
        copy->assign(source);
        // Comes after assign because joining the page files the command in the side lists by its
        // copied values.
        copy->SetPage(this);
    }
}

void TppPage::loaded()
{
    // The page's size is its stored thousandths, read straight into the page definition. The
    // published PaperWidth and PaperHeight read alongside are only recorded: converting them again
    // through the units would round a page written 123456 wide to 123457, and make a page that
    // carries only the thousandths 0 x 0. Only the report converts them, for its oldest templates.
    m_clickable.clear();
    m_deferred.clear();
    // Commands that joined during loading were filed by the values they had then; both side lists
    // are rebuilt now from the final ones.
    for (TppDrawCommand *c : m_drawCommands)
        addToSideLists(c);
    inherited::loaded();
}

// Hands out the commands in drawing order from the live list, so aProc must not add or remove
// commands.
void TppPage::getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *)
{
    for (TppDrawCommand *c : m_drawCommands)
        aProc(c);
}
