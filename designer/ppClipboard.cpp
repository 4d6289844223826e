// designer/ppClipboard.cpp
// Copy, paste, delete and undo of report components on the design surface (unit ppClipbrd).
#include "designer/ppClipboard.h"

#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppComm.h"
#include "core/ppDB.h"
#include "core/ppReport.h"
#include "core/ppStrtch.h"
#include "core/ppUtils.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgner.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Streams.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QWidget>

namespace {

TppClipboardService *g_service = nullptr;

/// Every paste after the first of a copy moves this far right and down.
constexpr int kPasteStep = 8;

/// A scoped mode flag: set for the scope, cleared however it is left.
struct FlagScope
{
    explicit FlagScope(bool &aFlag) : flag(aFlag) { flag = true; }
    ~FlagScope() { flag = false; }
    bool &flag;
};

} // namespace

// ---- the clipboard service

QString ppClipboardMimeType() { return QStringLiteral("application/x-qt-windows-mime;value=\"CF_PPDATA\""); }

QByteArray ppClipboardBlock(const QByteArray &aBlock, const QString &aCountText)
{
    bool ok = false;
    const qlonglong count = aCountText.trimmed().toLongLong(&ok);
    if (!ok)
        throw vcl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(aCountText));
    // The count comes from whoever filled the clipboard: never read past the block it describes.
    return aBlock.left(int(qBound<qlonglong>(0, count, aBlock.size())));
}

void TppClipboardService::Put(const QByteArray &aBytes)
{
    auto *data = new QMimeData;
    data->setData(ppClipboardMimeType(), aBytes);
    data->setText(QString::number(aBytes.size()));
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}

QByteArray TppClipboardService::Get() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(ppClipboardMimeType()))
        return {};
    return ppClipboardBlock(data->data(ppClipboardMimeType()), data->text());
}

bool TppClipboardService::HasComponents() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(ppClipboardMimeType());
}

bool TppClipboardService::HasText() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

TppClipboardService &TppClipboardService::Current()
{
    static TppClipboardService platform;
    return g_service ? *g_service : platform;
}

void TppClipboardService::SetCurrent(TppClipboardService *aService) { g_service = aService; }

void ppClipboardFinalize() { g_service = nullptr; }

// ---- copy, paste, delete, undo

TppCustomReport *TppDesignClipboard::report() const { return m_window->CurrentReport(); }

bool TppDesignClipboard::UndoAvailable() const { return m_window->HasState(ppdsUndoAvailable); }

void TppDesignClipboard::SetUndoAvailable(bool aValue)
{
    if (aValue)
        m_window->IncludeDesignerState(ppdsUndoAvailable);
    else
        m_window->ExcludeDesignerState(ppdsUndoAvailable);
}

QByteArray TppDesignClipboard::WriteSelection()
{
    TppCustomReport *aReport = report();
    if (!aReport || !m_window->Selection())
        return {};
    const QList<TppComponent *> selection = m_window->Selection()->SelectedComponents();
    vcl::MemoryStream stream;
    {
        vcl::Writer writer(stream);
        writer.setRoot(aReport->owner());
        for (int i = 0; i < selection.size(); ++i) {
            TppComponent *c = selection.at(i);
            // A region writes its children: they are not written again on their own.
            if (auto *region = c->Region(); region && selection.contains(region))
                continue;
            if (i == 0 && !m_deleting)
                m_copyOrigin = QPoint(c->spLeft(), c->spTop());
            m_pastePosition = m_copyOrigin;
            c->IncludeState(ppcsCopying);
            const auto clear = qScopeGuard([c] { c->ExcludeState(ppcsCopying); });
            writer.writeSignature();
            writer.writeComponent(c);
        }
        writer.writeListEnd();
    }
    return stream.bytes();
}

void TppDesignClipboard::CopySelection()
{
    SetUndoAvailable(false);
    TppClipboardService::Current().Put(WriteSelection());
}

void TppDesignClipboard::PasteComponents()
{
    // Components join the main report's owner, as those made from the palette do: without one
    // there is nowhere to put them.
    if (!report() || !m_window->MainReport() || !m_window->MainReport()->owner())
        return;
    SetUndoAvailable(false);
    ReadComponents(TppClipboardService::Current().Get());
}

void TppDesignClipboard::DeleteSelection()
{
    TppCustomReport *aReport = report();
    if (!aReport || !m_window->Selection())
        return;
    QList<TppComponent *> selection = m_window->Selection()->SelectedComponents();
    if (selection.isEmpty())
        return;
    {
        FlagScope deleting(m_deleting);
        m_undoStream = WriteSelection();
        // Deselected in one go before they go: a component freed while selected would leave the
        // selection on its own, one notice per component.
        m_window->Selection()->DeselectAll();
        // Freeing a region frees its children: each is freed only while still alive.
        QList<std::pair<TppComponent *, uint64_t>> doomed;
        for (TppComponent *c : selection)
            doomed.append({c, c->serial()});
        for (auto it = doomed.crbegin(); it != doomed.crend(); ++it)
            if (vcl::Component::isAlive(it->first, it->second))
                it->first->free();
    }
    SetUndoAvailable(true);
    m_window->Modified();
}

void TppDesignClipboard::UndoDelete()
{
    if (!UndoAvailable())
        return;
    const QByteArray stream = std::exchange(m_undoStream, QByteArray());
    const auto done = qScopeGuard([this] { SetUndoAvailable(false); });
    FlagScope undoing(m_undoing);
    ReadComponents(stream);
}

void TppDesignClipboard::CutSelection()
{
    CopySelection();
    DeleteSelection();
    SetUndoAvailable(false);
}

void TppDesignClipboard::ReadComponents(const QByteArray &aStream)
{
    TppCustomReport *aReport = report();
    TppDesignSelection *selection = m_window->Selection();
    if (!aReport || !selection || aStream.isEmpty())
        return;
    selection->BeginSelectionUpdate();
    selection->DeselectAll();
    TppDataPipelineList pipelines(aReport);
    m_pipelines = &pipelines;
    m_firstOfPaste = true;
    const auto end = qScopeGuard([&] {
        m_pipelines = nullptr;
        selection->EndSelectionUpdate();
    });
    vcl::Component *root = aReport->owner();
    vcl::MemoryStream stream(aStream);
    stream.setPosition(0);
    vcl::Reader reader(stream);
    // A name taken in the window gets the report's proposal for a new one; a pasted communicator
    // then renews its user name with the new name.
    reader.onSetName = [root](vcl::Reader &aReader, vcl::Component *aComponent, QString &aName) {
        if (aReader.root() != root || !root->findComponent(aName))
            return;
        if (auto *communicator = dynamic_cast<TppCommunicator *>(aComponent))
            communicator->IncludeState(ppcsPastedRename);
        aName = ppGetUniqueName(root, aComponent->className().mid(1), aComponent);
    };
    // Event handlers the window does not have are dropped without a word.
    reader.onFindMethod = [](vcl::Reader &, const QString &, vcl::MethodRef &, bool &aError) { aError = false; };
    reader.readComponents(root, nullptr, [this](vcl::Component *aComponent) {
        if (auto *c = dynamic_cast<TppComponent *>(aComponent))
            PlacePastedComponent(c);
    });
    m_window->Modified();
}

void TppDesignClipboard::PlacePastedComponent(TppComponent *aComponent)
{
    TppCustomReport *aReport = report();
    if (!aReport)
        return;
    // Only a default caption ("Label1": the short class name, as the class spells it, and a
    // number) becomes the new user name; a caption of the user's own ("Shipping Label", "Memo:",
    // a bar code's default data "Barcode") is kept.
    const QString shortName = aComponent->className().mid(3);
    static const QRegularExpression digits(QStringLiteral("^\\d*$"));
    const QString caption = aComponent->GetCaption();
    if (!shortName.isEmpty() && caption.startsWith(shortName) &&
        digits.match(caption.mid(shortName.size())).hasMatch())
        aComponent->SetCaption(aComponent->GetUserName());

    if (!aComponent->Band()) {
        aComponent->SetBand(aReport->GetBand(TppBandTypeNo(aComponent->BandType()), aComponent->GroupNo()));
        if (!aComponent->Band() && aReport->BandCount() > 0)
            aComponent->SetBand(aReport->Bands(0));
    }
    if (aComponent->IsDataAware() && m_pipelines)
        aComponent->ResolveDataPipeline(m_pipelines);

    if (m_firstOfPaste) {
        m_firstOfPaste = false;
        const bool atOrigin = aComponent->spLeft() == m_copyOrigin.x() && aComponent->spTop() == m_copyOrigin.y();
        m_pasteOffset = atOrigin && !m_undoing ? m_pastePosition - m_copyOrigin + QPoint(kPasteStep, kPasteStep)
                                               : QPoint(0, 0);
    }
    // A region's children move with their region.
    if (!aComponent->Region()) {
        int x = aComponent->spLeft() + m_pasteOffset.x();
        const int workspaceWidth = m_window->Workspace() ? m_window->Workspace()->width() : 0;
        if (workspaceWidth > 0 && x + aComponent->spWidth() > workspaceWidth)
            x = workspaceWidth - aComponent->spWidth();
        int y = aComponent->spTop() + m_pasteOffset.y();
        if (TppBand *band = aComponent->Band(); band && y + aComponent->spHeight() > band->spHeight())
            y = band->spHeight() - aComponent->spHeight();
        aComponent->SetspLeft(qMax(0, x));
        aComponent->SetspTop(qMax(0, y));
        // Dropped onto a region of its band: it joins the region, as one made there does.
        TppDesignSurface *surface = m_window->Surface();
        if (TppBand *band = aComponent->Band(); surface && band)
            if (TppComponent *region = surface->RegionAtPoint(
                    band, QPoint(aComponent->spLeft(), band->spTop() + aComponent->spTop()), aComponent))
                aComponent->SetRegion(region);
        if (TppDesignSelection *selection = m_window->Selection())
            selection->SelectComponent(aComponent);
    }
    m_pastePosition += QPoint(kPasteStep, kPasteStep);
}
