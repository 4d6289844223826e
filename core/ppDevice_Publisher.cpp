// core/ppDevice_Publisher.cpp
// The publisher: job broadcasts, merged page requests, the page cache and page delivery.
#include "core/ppDevice.h"

#include "platform/vcl/CaseKey.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StringList.h"

#include <QScopeGuard>
#include <algorithm>
#include <utility>

VCL_DEFINE_CLASS(TppPublisher)

namespace {
QString groupKey(const QString &aName)
{
    return vcl::caseKey(aName);
}

/// The devices a broadcast reaches: taken before it starts, since a device may leave meanwhile.
template <class Pred>
QList<TppDevice *> receivers(const QList<TppDevice *> &aDevices, Pred aPred)
{
    QList<TppDevice *> result;
    for (TppDevice *d : aDevices)
        if (d->Active() && aPred(d))
            result.append(d);
    return result;
}

/// Keeps a copy of aPage under its page number in aPages, in place of the copy kept before.
TppPage *keepCopy(std::map<int, TppPage *> &aPages, TppPage *aPage)
{
    auto *copy = vcl::make<TppPage>();
    try {
        copy->assign(aPage);
    } catch (...) {
        copy->free();
        throw;
    }
    auto [it, added] = aPages.emplace(aPage->AbsolutePageNo(), copy);
    if (!added)
        std::exchange(it->second, copy)->free();
    return copy;
}

/// Frees the pages kept in aPages; the map is emptied first, as a page's freeing may reach it.
void freeKept(std::map<int, TppPage *> &aPages)
{
    std::map<int, TppPage *> kept;
    kept.swap(aPages);
    for (auto &[no, page] : kept)
        page->free();
}
} // namespace

void TppPublisher::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_pageRequest = vcl::make<TppPageRequest>();
}

void TppPublisher::destroy()
{
    freeHeldPages();
    freeCache();
    // Devices hear of the publisher's end through the notify links of the communicator part.
    inherited::destroy();
    m_devices.clear();
    m_groups.clear();
    vcl::freeAndNil(m_pageRequest);
}

void TppPublisher::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    // A device going is no longer given the pages held: they wait for the others.
    if (aOperation == ppopRemove)
        if (auto *device = dynamic_cast<TppDevice *>(aCommunicator))
            removeDevice(device);
}

bool TppPublisher::isAttached(const TppDevice *aDevice) const
{
    if (m_devices.contains(aDevice))
        return true;
    for (const auto &[key, stack] : m_groups)
        if (stack.contains(aDevice))
            return true;
    return false;
}

void TppPublisher::AddDevice(TppDevice *aDevice)
{
    if (!aDevice || isAttached(aDevice))
        return;
    // The pages held were made for the devices attached then (a section's own print job takes
    // the pages in place of the report's printer from its first page on).
    deliverHeldPages();
    if (aDevice->Grouping()) {
        QList<TppDevice *> &stack = m_groups[groupKey(aDevice->GroupName())];
        if (!stack.isEmpty())
            m_devices.removeOne(stack.first());
        stack.prepend(aDevice);
    }
    m_devices.append(aDevice);
    AddNotify(aDevice);
}

void TppPublisher::RemoveDevice(TppDevice *aDevice)
{
    // A device leaving (a section's own print job, ending) takes the pages held for it first.
    if (aDevice && isAttached(aDevice))
        deliverHeldPages();
    removeDevice(aDevice);
}

void TppPublisher::removeDevice(TppDevice *aDevice)
{
    if (!aDevice || !isAttached(aDevice))
        return;
    m_devices.removeOne(aDevice);
    if (aDevice->Grouping()) {
        auto it = m_groups.find(groupKey(aDevice->GroupName()));
        if (it != m_groups.end()) {
            QList<TppDevice *> &stack = it->second;
            const bool wasTop = !stack.isEmpty() && stack.first() == aDevice;
            stack.removeOne(aDevice);
            if (wasTop && !stack.isEmpty())
                m_devices.append(stack.first());
            if (stack.isEmpty())
                m_groups.erase(it);
        }
    }
    RemoveNotify(aDevice);
}

void TppPublisher::StartJob()
{
    for (TppDevice *d : receivers(m_devices, [](TppDevice *) { return true; }))
        d->StartJob();
}

void TppPublisher::EndJob()
{
    for (TppDevice *d : receivers(m_devices, [](TppDevice *) { return true; }))
        d->EndJob();
    m_pageRequest->Reset();
    m_replaceNext = true;
}

void TppPublisher::CancelJob()
{
    // A device whose request was met before the cancel has its pages: its job ends normally.
    // Left out, it would stay busy for good (a preview that pages no more).
    for (TppDevice *d : receivers(m_devices, [](TppDevice *) { return true; })) {
        if (d->NeedsPages())
            d->CancelJob();
        else
            d->EndJob();
    }
}

void TppPublisher::ResetDevices()
{
    for (TppDevice *d : receivers(m_devices, [](TppDevice *) { return true; }))
        d->Reset();
}

void TppPublisher::RequestPages()
{
    m_collecting = true;
    m_replaceNext = true;
    try {
        for (TppDevice *d : receivers(m_devices, [](TppDevice *d) { return d->NeedsPages(); })) {
            if (d->OnPageRequest)
                d->OnPageRequest(d);
            m_satisfied = false;
            if (m_replaceNext) {
                m_pageRequest->assign(d->PageRequest());
                m_replaceNext = false;
            } else if (m_pageRequest->PageSetting() != psAll) {
                m_pageRequest->Merge(d->PageRequest());
            }
        }
    } catch (...) {
        m_collecting = false;
        throw;
    }
    m_collecting = false;

    if (m_collecting || m_satisfied)
        return;
    m_satisfied = serveFromCache();
    if (!m_satisfied && OnPageRequest)
        OnPageRequest(this, m_pageRequest);
}

void TppPublisher::sendCached(TppPage *aPage)
{
    ReceivePage(aPage);
}

bool TppPublisher::serveFromCache()
{
    if (!m_cachePages)
        return false;
    struct Answering
    {
        bool &flag;
        explicit Answering(bool &f) : flag(f) { flag = true; }
        ~Answering() { flag = false; }
    } answering(m_answering);

    switch (m_pageRequest->PageSetting()) {
    case psAll: {
        if (!m_lastPageKnown)
            return false;
        TppPage *first = GetCachedPage(1);
        if (!first || int(m_cache.size()) != first->AbsolutePageCount())
            return false;
        const int count = first->AbsolutePageCount();
        for (int n = 1; n <= count; ++n)
            if (TppPage *p = GetCachedPage(n))
                sendCached(p);
        return true;
    }
    case psPageList: {
        // Pages reach a device in page order (a file keeps them as they come): a cached page goes
        // now only while every page listed before it went too. From the first page to be made on,
        // the rest stay listed and come as the report makes them.
        vcl::StringList *list = m_pageRequest->PageList();
        for (;;) {
            int first = -1;
            int firstPageNo = 0;
            bool numbered = true;
            for (int i = 0; i < list->count(); ++i) {
                bool ok = false;
                const int pageNo = (*list)[i].trimmed().toInt(&ok);
                if (!ok)
                    numbered = false;
                else if (first < 0 || pageNo < firstPageNo) {
                    first = i;
                    firstPageNo = pageNo;
                }
            }
            TppPage *p = first >= 0 ? GetCachedPage(firstPageNo) : nullptr;
            if (!p)
                return first < 0 && numbered;
            list->deleteAt(first);
            sendCached(p);
        }
    }
    case psSinglePage:
        if (TppPage *p = GetCachedPage(m_pageRequest->PageRequested())) {
            sendCached(p);
            return true;
        }
        return false;
    case psFirstPage:
        if (TppPage *p = GetCachedPage(1)) {
            sendCached(p);
            return true;
        }
        return false;
    case psLastPage:
        if (m_lastPageKnown)
            if (TppPage *p = GetCachedPage(m_lastPageNo)) {
                sendCached(p);
                return true;
            }
        return false;
    case psPageRange:
        return false;
    }
    return false;
}

void TppPublisher::cachePage(TppPage *aPage)
{
    TppPage *copy = keepCopy(m_cache, aPage);
    copy->setCalculation(false);
    if (m_cache.size() < 2)
        return;
    for (auto &[no, cached] : m_cache) {
        if (cached == copy || cached->AbsolutePageCount() >= copy->AbsolutePageCount())
            continue;
        cached->setAbsolutePageCount(copy->AbsolutePageCount());
        if (cached->ControlGroupBreakNo() == copy->ControlGroupBreakNo() && cached->PageCount() < copy->PageCount())
            cached->setPageCount(copy->PageCount());
        if (cached->HasDeferredCommands())
            cached->UpdateDeferredCommands(nullptr);
    }
}

void TppPublisher::ReceivePage(TppPage *aPage)
{
    if (!aPage)
        return;
    // Only the pages a device prints are held: a calculation page goes on to the preview, whose
    // page on show learns the count from it, and every other device passes it by.
    if (m_holding && aPage->Final() && !aPage->Calculation()) {
        holdPage(aPage);
        return;
    }
    if (m_cachePages && !m_answering && aPage->Final() && !aPage->Calculation())
        cachePage(aPage);
    for (TppDevice *d : receivers(m_devices, [](TppDevice *d) { return d->NeedsPages(); }))
        d->ReceivePage(aPage);
    m_satisfied = m_pageRequest->IsComplete(aPage);
    if (!m_lastPageKnown && aPage->LastPage()) {
        m_lastPageKnown = true;
        m_lastPageNo = aPage->AbsolutePageNo();
    }
}

void TppPublisher::HoldPages()
{
    // A preview keeps its page and asks for the pages again: it is never kept waiting.
    m_holding = !HasOnlyScreenDevices();
}

void TppPublisher::holdPage(TppPage *aPage)
{
    keepCopy(m_held, aPage);
}

void TppPublisher::ReleaseHeldPages()
{
    m_holding = false;
    deliverHeldPages();
}

void TppPublisher::EndHeldCountOnLastPage()
{
    if (m_held.empty())
        return;
    TppPage *last = m_held.rbegin()->second;
    if (last->AbsolutePageCount() == last->AbsolutePageNo())
        return;
    const bool countsTheReport = last->PageCount() == last->AbsolutePageCount();
    last->setAbsolutePageCount(last->AbsolutePageNo());
    last->setPageCount(countsTheReport ? last->AbsolutePageNo() : last->PageNo());
    if (last->HasDeferredCommands())
        last->UpdateDeferredCommands(nullptr);
}

void TppPublisher::deliverHeldPages()
{
    std::map<int, TppPage *> held;
    held.swap(m_held);
    const auto freeHeld = qScopeGuard([&held] { freeKept(held); });
    if (held.empty())
        return;
    // The last page held carries the count the report ended with. A page drawn before a handler
    // freed an object carries the count made with it: it takes the report's count, or, where it
    // counts its page-number group's pages, the count its group's last page held carries.
    const int count = held.rbegin()->second->AbsolutePageCount();
    // A part is known by its first page: the group's break number a page carries moves on with
    // the break its part's last page ends with.
    const auto partOf = [](TppPage *aPage) { return aPage->AbsolutePageNo() - aPage->PageNo() + 1; };
    std::map<int, int> groupCounts;
    std::map<int, int> lastNumbers;
    for (const auto &[no, page] : held) {
        groupCounts[partOf(page)] = page->PageCount();
        int &last = lastNumbers[partOf(page)];
        last = std::max(last, page->PageNo());
    }
    // The held pages are all the pages the print delivers: no part runs on past the last page
    // numbered in it. Its last page may itself be one drawn before the object went, carrying the
    // count the part had then: after the free the next part may begin earlier, or the report end.
    for (auto &[part, partCount] : groupCounts)
        partCount = std::min(partCount, lastNumbers[part]);
    for (const auto &[no, page] : held) {
        if (page->AbsolutePageCount() == count)
            continue;
        const bool countsTheReport = page->PageCount() == page->AbsolutePageCount();
        page->setAbsolutePageCount(count);
        page->setPageCount(countsTheReport ? count : groupCounts[partOf(page)]);
        if (page->HasDeferredCommands())
            page->UpdateDeferredCommands(nullptr);
    }
    const bool holding = std::exchange(m_holding, false);
    const auto holdAgain = qScopeGuard([this, holding] { m_holding = holding; });
    for (const auto &[no, page] : held)
        ReceivePage(page);
}

void TppPublisher::freeHeldPages()
{
    m_holding = false;
    freeKept(m_held);
}

void TppPublisher::freeCache()
{
    freeKept(m_cache);
}

void TppPublisher::Reset()
{
    m_lastPageKnown = false;
    m_lastPageNo = 0;
    m_satisfied = false;
    m_pageRequest->Reset();
    m_replaceNext = true;
    freeCache();
}

void TppPublisher::ClearPages()
{
    m_lastPageKnown = false;
    m_lastPageNo = 0;
    m_satisfied = false;
    freeCache();
}

QString TppPublisher::GetStatus() const
{
    for (TppDevice *d : m_devices)
        if (!d->Status().isEmpty())
            return d->Status();
    return QString();
}

void TppPublisher::SetStatus(const QString &aText)
{
    for (TppDevice *d : m_devices)
        d->SetStatus(aText);
}

bool TppPublisher::HasOnlyScreenDevices() const
{
    auto isScreen = [](const TppDevice *d) {
        return d->className().compare(QLatin1String("TppScreenDevice"), Qt::CaseInsensitive) == 0;
    };
    for (const TppDevice *d : m_devices)
        if (!isScreen(d))
            return false;
    for (const auto &[key, stack] : m_groups)
        for (const TppDevice *d : stack)
            if (!isScreen(d))
                return false;
    return true;
}

TppPage *TppPublisher::GetCachedPage(int aPageNo) const
{
    auto it = m_cache.find(aPageNo);
    return it == m_cache.end() ? nullptr : it->second;
}
