// core/ppClassUtils.cpp
#include "core/ppClassUtils.h"

#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppCompIntf.h"
#include "core/ppDB.h"
#include "core/ppProd.h"
#include "core/ppReportIntf.h"
#include "core/ppStrtch.h"
#include "platform/vcl/StringList.h"

#include <cmath>

namespace {
// Helpers for callers that hold a report as a plain component: they create named objects in it,
// fill lists with names to choose from, and tidy stored values. Functions that take a report cast
// it to its interface here first and do nothing, or return null, when it isn't one. The list
// functions append without clearing, and store the component or pipeline beside each name so that
// a choice leads back to its object.
TppReportIntf *reportOf(vcl::Component *aReport) { return dynamic_cast<TppReportIntf *>(aReport); }

// Goes band by band and, within a band, in list order, skipping null bands. Positions are plain
// indexes, so aProc must not add, remove or reorder components, or some would be missed or seen
// twice.
template <class F>
void forEachComponent(TppReportIntf *aReport, F &&aProc)
{
    for (int b = 0; b < aReport->BandCount(); ++b)
        if (TppBand *band = aReport->GetBand(b))
            for (int i = 0; i < band->ObjectCount(); ++i)
                aProc(band->Objects(i));
}

QString nameOf(TppComponent *aComponent, bool aUseDescription)
{
    return aUseDescription ? aComponent->GetDescription() : aComponent->name();
}

// Names and fields are matched by index. Qualified, a pipeline called Orders with a field alias
// Total gives "Orders.Total"; where GetField finds no field, the plain field name takes the
// alias's place.
void addFieldNames(TppDataPipeline *aPipeline, vcl::StringList *aList, bool aQualify)
{
    vcl::StringList names;
    aPipeline->GetFieldNames(names);
    for (int i = 0; i < names.count(); ++i) {
        QString entry = names[i];
        if (aQualify) {
            TppField *field = aPipeline->GetField(i);
            entry = aPipeline->GetUserName() + QLatin1Char('.') + (field ? field->FieldAlias() : names[i]);
        }
        aList->add(entry, aPipeline);
    }
}
} // namespace

TppCommunicator *ppCreateReportObject(vcl::Component *aReport, const vcl::ClassInfo &aClass)
{
    TppReportIntf *report = reportOf(aReport);
    // An abstract class can't be instantiated, and the inheritance test is what makes the
    // static_cast below valid.
    if (!report || aClass.isAbstract() || !aClass.inheritsFrom(TppCommunicator::staticClassInfo()))
        return nullptr;
    TppProducer *producer = report->ReportProducer();
    // Created without an owner, so until insertComponent succeeds nothing else would free it; the
    // catch block does.
    auto *component = static_cast<TppCommunicator *>(aClass.newInstance(nullptr));
    try {
        QString name;
        producer->GetNewComponentName(component, name);
        component->setName(name);
        // The new object belongs to whatever owns the producer, or to the producer itself when
        // that has no owner. The name is set before insertion, the user name after it. Placing the
        // object on a band is left to the caller.
        vcl::Component *owner = producer->owner() ? producer->owner() : producer;
        owner->insertComponent(component);
        QString userName;
        producer->GetNewUserName(component, userName);
        component->SetUserName(userName);
    } catch (...) {
        component->free();
        throw;
    }
    return component;
}

TppComponent *ppCreateReportComponent(vcl::Component *aReport, const vcl::ClassInfo &aClass)
{
    // Narrows the check of ppCreateReportObject to components, so that its result can be cast
    // down.
    if (!aClass.inheritsFrom(TppComponent::staticClassInfo()))
        return nullptr;
    return static_cast<TppComponent *>(ppCreateReportObject(aReport, aClass));
}

void ppGetTextComponentNames(vcl::Component *aReport, vcl::StringList *aList, bool aUseUserNames)
{
    TppReportIntf *report = reportOf(aReport);
    if (!report || !aList)
        return;
    forEachComponent(report, [&](TppComponent *c) {
        if (dynamic_cast<TppSaveTextIntf *>(c))
            aList->add(nameOf(c, aUseUserNames), c);
    });
}

void ppGetDataFieldNames(vcl::Component *aReport, vcl::StringList *aList, bool aQualify)
{
    TppReportIntf *report = reportOf(aReport);
    if (!report || !aList)
        return;
    TppDataPipeline *pipeline = report->GetDataPipeline();
    // A report without a pipeline still lists the detail band's fields, since the test below then
    // compares against null.
    if (pipeline)
        addFieldNames(pipeline, aList, aQualify);
    TppBand *detail = report->FindDetailBand();
    TppDataPipeline *detailPipeline = detail ? detail->GetDataPipeline() : nullptr;
    // The detail band follows the report's pipeline unless it has its own: list those fields once.
    if (detailPipeline && detailPipeline != pipeline)
        addFieldNames(detailPipeline, aList, aQualify);
}

void ppGetDrillDownComponentNames(TppComponent *aSubReport, vcl::StringList *aList, bool aUseDescriptions)
{
    // Only components on the subreport's own band are offered, and never the subreport itself.
    TppBand *band = aSubReport ? aSubReport->Band() : nullptr;
    if (!band || !aList)
        return;
    for (int i = 0; i < band->ObjectCount(); ++i) {
        TppComponent *c = band->Objects(i);
        if (c != aSubReport && c->CanDrillDown())
            aList->add(nameOf(c, aUseDescriptions), c);
    }
}

void ppGetShiftRelativeToCandidates(TppComponent *aComponent, vcl::StringList *aList, bool aUseDescriptions)
{
    TppBand *band = aComponent ? aComponent->Band() : nullptr;
    if (!band || !aList)
        return;
    const bool isStretchable = dynamic_cast<TppStretchable *>(aComponent) != nullptr;
    for (int i = 0; i < band->ObjectCount(); ++i) {
        TppComponent *c = band->Objects(i);
        if (!dynamic_cast<TppStretchable *>(c) || c == aComponent)
            continue;
        // Applies only when the component can stretch itself; for any other component each
        // stretchable neighbour on the band is offered.
        if (isStretchable && !ppIsNotShiftedRelativeTo(aComponent, c))
            continue;
        aList->add(nameOf(c, aUseDescriptions), c);
    }
}

void ppLocalizeMemoTabStops(vcl::Component *aReport)
{
    TppReportIntf *report = reportOf(aReport);
    if (!report)
        return;
    forEachComponent(report, [](TppComponent *c) {
        auto *memo = dynamic_cast<TppTabStopsIntf *>(c);
        vcl::StringList *stops = memo ? memo->GetTabStopPositions() : nullptr;
        if (!stops)
            return;
        // A decimal entry (an older or hand-edited template) becomes whole thousandths: written with
        // the locale's separator instead, a ',' locale would make the wrapper skip the stop.
        for (int i = 0; i < stops->count(); ++i) {
            const QString entry = (*stops)[i];
            if (!entry.contains(QLatin1Char('.')))
                continue;
            bool ok = false;
            const double value = entry.trimmed().toDouble(&ok);
            // The limit keeps the rounded number within a 32-bit int, whose maximum is 2147483647;
            // infinite and NaN values are left alone too.
            if (ok && std::isfinite(value) && std::abs(value) < 2.0e9)
                stops->setString(i, QString::number(qRound64(value)));
        }
    });
}

// With prefix "Label", "Label12" gives 12 and true, while "Label" and "LabelX" give 0 and false.
// "Label-3" stores -3 but still returns false. aNumber is left untouched when there is no object
// or the prefix, compared with case, doesn't match.
bool ppIsNumberedUserName(const QString &aPrefix, const TppCommunicator *aCommunicator, int &aNumber)
{
    if (!aCommunicator)
        return false;
    const QString userName = aCommunicator->GetUserName();
    if (!userName.startsWith(aPrefix))
        return false;
    bool ok = false;
    int number = userName.mid(aPrefix.size()).toInt(&ok);
    if (!ok)
        number = 0;
    aNumber = number;
    return number > 0;
}
