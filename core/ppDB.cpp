// core/ppDB.cpp
// Unit start-up, link ranges, master field links and the pipeline list. The pipeline's traversal
// is in ppDB_Pipeline.cpp, fields and linked traversal in ppDB_Custom.cpp, the field classes in
// ppDB_Field.cpp.
#include "core/ppDB.h"

#include "core/CoreUnits.h"
#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"

// Registers the classes that templates stream, caches where each master record's detail records
// begin and end, publishes the properties of a field link and gathers the pipelines a communicator
// can reach. Range queries go through a lookup that adds nothing, while the setters create the
// entry they write to. The pipeline list is a snapshot taken when the communicator is set or the
// list refreshed, and both name searches look only at what it holds.
VCL_DEFINE_CLASS(TppMasterFieldLink)
VCL_DEFINE_CLASS(TppDataPipelineList)

namespace {
// The classes that templates holding fields, criteria and links need to be read.
const vcl::ClassInfo *const kStreamedClasses[] = {&TppField::staticClassInfo(), &TppAutoSearchField::staticClassInfo(),
                                                  &TppMasterFieldLink::staticClassInfo()};
} // namespace

void ppDBInitialize()
{
    for (const vcl::ClassInfo *c : kStreamedClasses)
        vcl::ClassRegistry::registerClass(*c);
}

// Walks the same table as the registration, so a class added there is also unregistered.
void ppDBFinalize()
{
    for (const vcl::ClassInfo *c : kStreamedClasses)
        vcl::ClassRegistry::unregisterClass(*c);
}

// ---- Link ranges -------------------------------------------------------------------------------------

const TppLinkRange *TppLinkRangeIndex::Find(int aMasterRecNo) const
{
    const auto it = m_ranges.find(aMasterRecNo);
    return it == m_ranges.end() ? nullptr : &it->second;
}

// A missing key gets the struct's initial values, -1 and -1. The reference survives later
// insertions but not Clear.
TppLinkRange &TppLinkRangeIndex::FindOrAdd(int aMasterRecNo) { return m_ranges[aMasterRecNo]; }

bool TppLinkRangeIndex::GetBeginRecordNo(int aMasterRecNo, int &aBegin) const
{
    const TppLinkRange *range = Find(aMasterRecNo);
    // Both -1 (unknown) and -99 (empty) fail here, so false does not mean "no details";
    // IsRangeEmpty tells them apart. aBegin is then left untouched.
    if (!range || range->BeginRecordNo < 0)
        return false;
    aBegin = range->BeginRecordNo;
    return true;
}

bool TppLinkRangeIndex::GetEndRecordNo(int aMasterRecNo, int &aEnd) const
{
    const TppLinkRange *range = Find(aMasterRecNo);
    // The two ends are learnt separately: after only SetBeginRecordNo(3, 10), the begin of master
    // 3 is 10 while this still answers false.
    if (!range || range->EndRecordNo < 0)
        return false;
    aEnd = range->EndRecordNo;
    return true;
}

void TppLinkRangeIndex::SetBeginRecordNo(int aMasterRecNo, int aValue)
{
    // The entry is made before the sign test, so SetBeginRecordNo(-1, 5) raises Count on first use
    // yet leaves the range at (-1, -1).
    TppLinkRange &range = FindOrAdd(aMasterRecNo);
    if (aMasterRecNo >= 0)
        range.BeginRecordNo = aValue;
}

void TppLinkRangeIndex::SetEndRecordNo(int aMasterRecNo, int aValue)
{
    TppLinkRange &range = FindOrAdd(aMasterRecNo);
    if (aMasterRecNo >= 0)
        range.EndRecordNo = aValue;
}

void TppLinkRangeIndex::SetRangeEmpty(int aMasterRecNo)
{
    TppLinkRange &range = FindOrAdd(aMasterRecNo);
    if (aMasterRecNo >= 0)
        range.BeginRecordNo = range.EndRecordNo = kppLinkRangeEmpty;
}

bool TppLinkRangeIndex::IsRangeEmpty(int aMasterRecNo) const
{
    const TppLinkRange *range = Find(aMasterRecNo);
    // Both ends must carry the mark; a master without an entry is unknown, not empty.
    return range && range->BeginRecordNo == kppLinkRangeEmpty && range->EndRecordNo == kppLinkRangeEmpty;
}

// ---- Master field link -------------------------------------------------------------------------------

void TppMasterFieldLink::describe(vcl::ClassBuilder<TppMasterFieldLink> &b)
{
    b.prop("MasterFieldName", &TppMasterFieldLink::MasterFieldName, &TppMasterFieldLink::SetMasterFieldName);
    b.prop("DetailFieldName", &TppMasterFieldLink::DetailFieldName, &TppMasterFieldLink::SetDetailFieldName);
    // Always written, so that a template says which way its detail source must be sorted.
    b.prop("DetailSortOrder", &TppMasterFieldLink::DetailSortOrder, &TppMasterFieldLink::SetDetailSortOrder).noDefault();
    b.prop("IsCaseSensitive", &TppMasterFieldLink::IsCaseSensitive, &TppMasterFieldLink::SetIsCaseSensitive)
        .defaultValue(false);
    b.prop("CollationType", &TppMasterFieldLink::CollationType, &TppMasterFieldLink::SetCollationType)
        .defaultValue(ctANSI);
}

// Null without a parent, and also when the parent is something other than a pipeline.
TppDataPipeline *TppMasterFieldLink::DataPipeline() const { return dynamic_cast<TppDataPipeline *>(Parent()); }

// ---- Pipeline list -----------------------------------------------------------------------------------

void TppDataPipelineList::SetCommunicator(TppCommunicator *aCommunicator)
{
    m_communicator = aCommunicator;
    Refresh();
}

void TppDataPipelineList::addPipelinesOf(const vcl::Component *aOwner)
{
    for (vcl::Component *c : aOwner->components()) {
        auto *pipeline = dynamic_cast<TppDataPipeline *>(c);
        // Duplicates are judged by object, not by name, so a container visited twice adds nothing
        // the second time.
        if (pipeline && pipeline->Visible() && indexOfObject(pipeline) < 0)
            add(pipeline->GetUserName(), pipeline);
    }
}

void TppDataPipelineList::Refresh()
{
    beginUpdate();
    clear();
    if (m_communicator) {
        vcl::Component *owner = m_communicator->owner();
        // The owner's pipelines go in first, so they win when a search by component name meets the
        // same name elsewhere.
        if (owner)
            addPipelinesOf(owner);
        // Then the data modules and the open forms of the program, each in the order it came.
        const QList<vcl::Component *> globals = vcl::Application::globalComponents();
        // The first pass takes what is not a form, the second the forms: globals F1, M1, F2, M2,
        // with F for forms, are visited as M1, M2, F1, F2.
        for (bool forms : {false, true})
            for (vcl::Component *c : globals)
                if (c != owner && (dynamic_cast<vcl::Form *>(c) != nullptr) == forms)
                    addPipelinesOf(c);
        // The main window may be a plain component that never registered as a form.
        vcl::Component *mainForm = vcl::Application::mainForm();
        if (mainForm && mainForm != owner)
            addPipelinesOf(mainForm);
    }
    endUpdate();
}

TppDataPipeline *TppDataPipelineList::FindByName(const QString &aName) const
{
    // Compares the component's present name, so a rename is seen without a refresh.
    for (int i = 0; i < count(); ++i)
        if (TppDataPipeline *p = GetPipeline(i); p && ppTextEqual(p->name(), aName))
            return p;
    return nullptr;
}

TppDataPipeline *TppDataPipelineList::FindByUserName(const QString &aUserName) const
{
    // Searches the user names stored when the list was filled; one changed since is found only
    // after Refresh.
    const int index = indexOf(aUserName);
    return index < 0 ? nullptr : GetPipeline(index);
}

TppDataPipeline *TppDataPipelineList::GetPipeline(int aIndex) const
{
    return dynamic_cast<TppDataPipeline *>(object(aIndex));
}
