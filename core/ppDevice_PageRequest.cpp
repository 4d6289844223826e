// core/ppDevice_PageRequest.cpp
// Page requests: which pages a device, the publisher or the engine wants.
#include "core/ppDevice.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StringList.h"

VCL_DEFINE_CLASS(TppPageRequest)

namespace {
/// The page a single-page or first-page request stands for. A first-page request always means page
/// 1, whatever stale PageRequested it carries.
int wantedPage(const TppPageRequest *aRequest)
{
    return aRequest->PageSetting() == psFirstPage ? 1 : aRequest->PageRequested();
}
} // namespace

void TppPageRequest::describe(vcl::ClassBuilder<TppPageRequest> &b)
{
    b.prop("PageSetting", &TppPageRequest::PageSetting, &TppPageRequest::setPageSetting).defaultValue(psAll);
    b.prop("PageRange", &TppPageRequest::PageRange, &TppPageRequest::setPageRange).defaultValue(prAll);
    b.prop("PageRequested", &TppPageRequest::PageRequested, &TppPageRequest::setPageRequested).defaultValue(1);
    b.subObject("PageList", &TppPageRequest::PageList, &TppPageRequest::setPageList);
}

void TppPageRequest::create()
{
    inherited::create();
    m_pageList = vcl::make<vcl::StringList>();
}

void TppPageRequest::destroy()
{
    vcl::freeAndNil(m_pageList);
    inherited::destroy();
}

void TppPageRequest::setPageSetting(TppPageSettingType aValue)
{
    // A range request carries no bounds of its own: it would generate the whole report, output no
    // page and still end as a success. Pages are chosen with a page list.
    if (aValue == psPageRange)
        throw EInvalidPropertyError(QStringLiteral("A page request of kind psPageRange names no pages; use psPageList"));
    m_pageSetting = aValue;
}

void TppPageRequest::setPageList(vcl::StringList *aList)
{
    if (aList && aList != m_pageList)
        m_pageList->assign(aList);
}

void TppPageRequest::assign(vcl::Persistent *aSource)
{
    auto *src = dynamic_cast<TppPageRequest *>(aSource);
    if (!src || src == this)
        return;
    m_pageList->assign(src->m_pageList);
    m_pageRequested = src->m_pageRequested;
    m_pageSetting = src->m_pageSetting;
    m_pageRange = src->m_pageRange;
    m_lastPageForPagesPastTheEnd = src->m_lastPageForPagesPastTheEnd;
}

void TppPageRequest::Reset()
{
    m_pageList->clear();
    m_pageSetting = psAll;
    m_pageRange = prAll;
    m_pageRequested = 1;
    m_lastPageForPagesPastTheEnd = false;
}

bool TppPageRequest::listHolds(int aPageNo) const
{
    for (int i = 0; i < m_pageList->count(); ++i) {
        bool ok = false;
        if ((*m_pageList)[i].trimmed().toInt(&ok) == aPageNo && ok)
            return true;
    }
    return false;
}

void TppPageRequest::addInPageOrder(int aPageNo)
{
    if (listHolds(aPageNo))
        return;
    // The report makes its pages in order: a page listed after a later one is made only once that
    // one is, and not at all when the run stops on the way (an error, a cancel).
    int at = 0;
    while (at < m_pageList->count()) {
        bool ok = false;
        const int listed = (*m_pageList)[at].trimmed().toInt(&ok);
        if (ok && listed > aPageNo)
            break;
        ++at;
    }
    m_pageList->insert(at, QString::number(aPageNo));
}

bool TppPageRequest::IsRequestedPage(TppPage *aPage)
{
    const int pageNo = aPage->AbsolutePageNo();
    bool wanted = false;
    switch (m_pageSetting) {
    case psAll:
        wanted = true;
        break;
    case psPageList:
        wanted = listHolds(pageNo);
        break;
    case psSinglePage:
        if (aPage->AbsolutePageCount() < m_pageRequested && aPage->LastPage())
            m_pageRequested = aPage->AbsolutePageCount();
        else if (m_pageRequested < 1 && pageNo == 1)
            m_pageRequested = 1;
        wanted = pageNo == m_pageRequested;
        break;
    case psFirstPage:
        wanted = aPage->FirstPage();
        break;
    case psLastPage:
        wanted = aPage->LastPage();
        break;
    case psPageRange:
        wanted = false;
        break;
    }
    if (m_pageRange == prOddPages)
        wanted = wanted && (pageNo % 2 != 0);
    else if (m_pageRange == prEvenPages)
        wanted = wanted && (pageNo % 2 == 0);
    return wanted;
}

bool TppPageRequest::IsComplete(TppPage *aPage)
{
    switch (m_pageSetting) {
    case psAll:
    case psLastPage:
        return aPage->LastPage();
    case psSinglePage:
        return aPage->AbsolutePageNo() == m_pageRequested;
    case psFirstPage:
        return aPage->FirstPage();
    case psPageList: {
        // Looked up as the "%8d" key, not in the plain form the list holds: a list of plain page
        // numbers is never used up, so it stays whole for the next collated copy, and a device
        // with a page list takes its pages to the end of the run.
        const int index = m_pageList->indexOf(QStringLiteral("%1").arg(aPage->AbsolutePageNo(), 8));
        if (index >= 0)
            m_pageList->deleteAt(index);
        return m_pageList->count() == 0;
    }
    case psPageRange:
        return false;
    }
    return false;
}

void TppPageRequest::Merge(const TppPageRequest *aOther)
{
    if (!aOther)
        return;
    const TppPageSettingType other = aOther->PageSetting();
    if (other != psSinglePage && other != psFirstPage) {
        m_pageSetting = psAll;
        return;
    }
    // This request names no page by its number (the last page, as the preview asks after its Last
    // button, or a range): the other device's page would be made for neither. Both are served by
    // making every page.
    if (m_pageSetting != psSinglePage && m_pageSetting != psFirstPage && m_pageSetting != psPageList) {
        m_pageSetting = psAll;
        return;
    }
    const int otherPage = wantedPage(aOther);
    // The other device asked for its page alone: past the end it takes the last page, and so does
    // its entry in the list.
    if ((m_pageSetting == psSinglePage && m_pageRequested != otherPage) ||
        (m_pageSetting == psFirstPage && otherPage != 1)) {
        const int ownPage = wantedPage(this);
        m_pageSetting = psPageList;
        m_pageList->add(QString::number(ownPage));
        addInPageOrder(otherPage);
        m_lastPageForPagesPastTheEnd = true;
    } else if (m_pageSetting == psPageList) {
        addInPageOrder(otherPage);
        m_lastPageForPagesPastTheEnd = true;
    }
}
