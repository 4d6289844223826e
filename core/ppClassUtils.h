// core/ppClassUtils.h
#pragma once
#include <QString>

namespace vcl {
class ClassInfo;
class Component;
class StringList;
} // namespace vcl
class TppCommunicator;
class TppComponent;

// Helpers that walk a report's bands and components for the designer, the dialogs, the wizards and
// the report itself. Each takes the report (or a component) first; an argument that is not a report
// (or null) makes the function do nothing, or answer null.

/// The one way components are made in code: an instance of aClass without owner, named by the
/// report (a Name free in the report's owner), inserted into the report's owner (or into the report
/// when it has none) and given a fresh UserName. The caller puts it on a band. Null for a report
/// argument that is not a report.
TppComponent *ppCreateReportComponent(vcl::Component *aReport, const vcl::ClassInfo &aClass);
/// The same for any report object (groups and bands too): named, owned and given a UserName as a
/// component is. Null for a class that is no report object or a report argument that is no report.
TppCommunicator *ppCreateReportObject(vcl::Component *aReport, const vcl::ClassInfo &aClass);
/// Appends every text component of the report, band by band and in z-order: its description
/// ("UserName: caption") with aUseUserNames, else its Name. Each entry's object is the component.
void ppGetTextComponentNames(vcl::Component *aReport, vcl::StringList *aList, bool aUseUserNames);
/// Appends the field names of the report's pipeline, then of the detail band's own pipeline; each
/// entry's object is its pipeline. With aQualify, "pipeline UserName.field alias".
void ppGetDataFieldNames(vcl::Component *aReport, vcl::StringList *aList, bool aQualify);
/// Appends the other components of aSubReport's band that can be drill-down components (all but
/// subreports): description or Name.
void ppGetDrillDownComponentNames(TppComponent *aSubReport, vcl::StringList *aList, bool aUseDescriptions);
/// Appends the stretchables of aComponent's band that can be its ShiftRelativeTo target without a
/// cycle: description or Name. Each entry's object is the candidate.
void ppGetShiftRelativeToCandidates(TppComponent *aComponent, vcl::StringList *aList, bool aUseDescriptions);
/// Makes the tab stops of every memo of the report readable in any locale. Tab stops are whole
/// thousandths of a millimetre; an entry with a decimal point (an older or hand-edited template)
/// becomes its value rounded to whole thousandths, all other entries are left alone.
void ppLocalizeMemoTabStops(vcl::Component *aReport);
/// For a communicator whose UserName starts with aPrefix: aNumber := the rest read as an integer
/// (0 when it is none), true when that number is above 0. Otherwise false and aNumber unchanged.
bool ppIsNumberedUserName(const QString &aPrefix, const TppCommunicator *aCommunicator, int &aNumber);
